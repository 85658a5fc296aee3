// The headless host as tests and benchmarks drive it: scripted keys and
// mouse, the key queue, the screen read back, and the slot clock.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "platform/video.h"

namespace {

// The key callback is a plain function without a context argument, so what it hears has to be kept
// in a global. SetUp empties it for each test.
std::vector<std::pair<int, bool>> received;
void record_key(uint8_t code, bool pressed) { received.emplace_back(code, pressed); }

int slot_counter = 0;
// Speaker high on every third slot, so the record shows which calls came.
int every_third_slot() { return (slot_counter++ % 3) == 0; }

// The headless host's state is global, and so are the two records above. Resetting it on both
// sides of a test keeps scripts, callbacks and clocks from reaching the next one.
class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset();
        received.clear();
        slot_counter = 0;
    }
    void TearDown() override { headless::reset(); }
};

TEST_F(Headless, KeyEventsArriveAtTheirPumpInOrder) {
    platform::set_key_callback(record_key);
    // The two events for pump 2 are queued first on purpose: the pump number decides when an event
    // arrives, and the order of queueing only decides among events of the same pump.
    headless::queue_key_event(0x1E, true, 2);
    headless::queue_key_event(0xC8, false, 2);
    headless::queue_key_event(0xC8, true, 1);
    headless::queue_key_event(0x36, true); // the next pump
    EXPECT_TRUE(received.empty()) << "nothing before a pump";
    platform::pump_events();
    EXPECT_EQ(received, (std::vector<std::pair<int, bool>>{{0xC8, true}, {0x36, true}}));
    platform::pump_events();
    EXPECT_EQ(received.size(), 4u);
    EXPECT_EQ(received[2], std::make_pair(0x1E, true));
    EXPECT_EQ(received[3], std::make_pair(0xC8, false));
    EXPECT_EQ(headless::pumps(), 2u);
    // A pump number already passed means the next pump.
    headless::queue_key_event(0x3B, true, 1);
    platform::pump_events();
    EXPECT_EQ(received.back(), std::make_pair(0x3B, true));
    EXPECT_FALSE(headless::script_pending());
}

TEST_F(Headless, KeyEventsWithoutCallbackAreDropped) {
    headless::queue_key_event(0x1E, true, 1);
    platform::pump_events();
    // The callback is set after the pump at which the key was due. The second pump shows that the
    // event was dropped and not held until someone listens.
    platform::set_key_callback(record_key);
    platform::pump_events();
    EXPECT_TRUE(received.empty());
    // key_waiting also answers yes when the host gives up on an empty script, but then a quit is
    // requested as well. Only a yes without a quit would mean a real key.
    EXPECT_FALSE(platform::key_waiting() && !platform::quit_requested())
        << "the key queue gets nothing from key events";
}

TEST_F(Headless, TapWithinOnePumpHoldsTheKeyUntilTheNextPump) {
    // The machine looks at its keys once a frame: a tap in one pump would be
    // up again before anyone saw it down.
    platform::set_key_callback(record_key);
    // Pump 1 delivers the press of 0x01 and stops at its release. Pump 2 delivers that release,
    // drops the text key and presses 0x1E. Pump 3 releases 0x1E at once, since its press came a
    // pump earlier.
    headless::queue_key_event(0x01, true, 1);
    headless::queue_key_event(0x01, false, 1);
    headless::queue_text_key('x', 1); // dropped in its turn: the callback listens
    headless::queue_key_event(0x1E, true, 1);
    headless::queue_key_event(0x1E, false, 3);
    platform::pump_events();
    EXPECT_EQ(received, (std::vector<std::pair<int, bool>>{{0x01, true}}))
        << "the release waits, and what follows it keeps its place";
    platform::pump_events();
    EXPECT_EQ(received,
              (std::vector<std::pair<int, bool>>{{0x01, true}, {0x01, false}, {0x1E, true}}));
    platform::pump_events();
    EXPECT_EQ(received.back(), std::make_pair(0x1E, false)) << "pressed in an earlier pump";
    EXPECT_FALSE(headless::script_pending());
    // Without the callback a text key would be kept, so an 'x' that had slipped into the key queue
    // would show up here.
    platform::set_key_callback(nullptr);
    EXPECT_FALSE(platform::key_waiting() && !platform::quit_requested());
}

TEST_F(Headless, TextKeysAreDroppedWhileTheCallbackListens) {
    // Both ways a script gives a text key: at once, and at a pump.
    platform::set_key_callback(record_key);
    headless::queue_text_key('a');
    headless::queue_extended_key(72);
    headless::queue_text("é", 1);
    platform::pump_events();
    platform::set_key_callback(nullptr);
    // One pump has passed, so this key is due at the next one, which key_waiting makes itself.
    // That 'b' is the first key read proves that none of the three before it was stored.
    headless::queue_text_key('b', 2);
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), 'b') << "nothing typed while the callback listened";
    EXPECT_TRUE(received.empty());
}

TEST_F(Headless, AltEnterIsTheHostsAndReachesNoOne) {
    struct Case {
        const char* name;
        uint8_t code;
        unsigned modifiers;
        // Whether the host takes the key for itself: the full screen is then switched and neither
        // the press nor the release reaches the callback.
        bool toggles;
    } cases[] = {
        {"left Alt + Enter", 0x1C, platform::host::MOD_ALT, true},
        {"right Alt + keypad Enter", 0x9C, platform::host::MOD_RIGHT_ALT, true},
        {"Ctrl + Enter", 0x1C, platform::host::MOD_CTRL, false},
        {"Alt + A", 0x1E, platform::host::MOD_ALT, false},
    };
    for (const Case& c : cases) {
        // Full screen is a toggle, so without a reset the second case would switch off what the
        // first had switched on.
        headless::reset();
        received.clear();
        platform::set_key_callback(record_key);
        headless::queue_key_event(c.code, true, 1, c.modifiers);
        // The release is scripted with the same modifiers at a later pump, to show that the host
        // swallows it along with the press.
        headless::queue_key_event(c.code, false, 2, c.modifiers);
        platform::pump_events();
        platform::pump_events();
        EXPECT_EQ(headless::full_screen(), c.toggles) << c.name;
        const std::vector<std::pair<int, bool>> reached =
            c.toggles ? std::vector<std::pair<int, bool>>{}
                      : std::vector<std::pair<int, bool>>{{c.code, true}, {c.code, false}};
        EXPECT_EQ(received, reached) << c.name;
    }
}

TEST_F(Headless, TextKeysComeThroughTheQueue) {
    headless::queue_text_key('a');
    // An extended key takes two reads, 0 and then its code, as the DOS console calls did.
    headless::queue_extended_key(72);
    // The text is UTF-8, where this letter is two bytes, yet it must come out as one key. The 13
    // queued for the same pump has to follow it.
    headless::queue_text("é", 3);
    headless::queue_text_key(13, 3);
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), 'a');
    EXPECT_EQ(platform::read_key(), 0);
    EXPECT_EQ(platform::read_key(), 72);
    // The rest waits for pump 3: read_key pumps until it comes.
    EXPECT_EQ(headless::pumps(), 0u);
    EXPECT_EQ(platform::read_key(), 0xE9) << "é as its code point";
    EXPECT_EQ(headless::pumps(), 3u);
    EXPECT_EQ(platform::read_key(), 13);
    EXPECT_FALSE(platform::quit_requested());
}

TEST_F(Headless, WaitsEndWhenTheScriptRunsDry) {
    // read_key with nothing left to come gives Escape and asks to quit.
    EXPECT_EQ(platform::read_key(), 27);
    EXPECT_TRUE(platform::quit_requested());
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), 27);

    // key_waiting polls answer no for a while, then give up the same way.
    headless::reset();
    int polls = 0;
    while (!platform::key_waiting()) ASSERT_LT(++polls, 10 * headless::IDLE_POLL_LIMIT);
    // The loop counts only the polls answered no. The one that gives up answers yes and isn't
    // counted, hence the limit less one.
    EXPECT_GE(polls, headless::IDLE_POLL_LIMIT - 1);
    EXPECT_TRUE(platform::quit_requested());
    EXPECT_EQ(platform::read_key(), 27);

    // A mouse loop ends too.
    headless::reset();
    // The program's mouse loops look only at mouse_state and never at the keys, so that call too
    // has to give up when nothing is left in the script.
    int column, row, buttons = 1;
    polls = 0;
    while (!platform::quit_requested()) {
        platform::mouse_state(column, row, buttons);
        ASSERT_LT(++polls, 10 * headless::IDLE_POLL_LIMIT);
    }

    // A quit queued at a pump, or requested at once.
    headless::reset();
    headless::queue_quit(2);
    platform::pump_events();
    EXPECT_FALSE(platform::quit_requested());
    platform::pump_events();
    EXPECT_TRUE(platform::quit_requested());
    // A reset withdraws the quit as well; otherwise the check of request_quit below would pass
    // without it.
    headless::reset();
    EXPECT_FALSE(platform::quit_requested());
    headless::request_quit();
    EXPECT_TRUE(platform::quit_requested());
}

TEST_F(Headless, MouseScriptAndPointer) {
    EXPECT_TRUE(platform::mouse_present());
    headless::queue_mouse(12, 7, 0);
    headless::queue_mouse(40, 25, 1, 5);
    headless::queue_mouse(99, 0, 0, 6); // kept on the screen
    int column, row, buttons;
    // mouse_state pumps once before it answers, so this call is pump 1 and already sees the first
    // position. The loop below stops at 4 so that the next two calls are pumps 5 and 6.
    platform::mouse_state(column, row, buttons);
    EXPECT_EQ(std::make_pair(column, row), std::make_pair(12, 7));
    EXPECT_EQ(buttons, 0);
    while (headless::pumps() < 4) platform::pump_events();
    platform::mouse_state(column, row, buttons); // pump 5
    EXPECT_EQ(std::make_pair(column, row), std::make_pair(40, 25));
    EXPECT_EQ(buttons, 1);
    platform::mouse_state(column, row, buttons);
    // Positions count from 1 on a screen of 80 columns: 99 is brought back to 80, and row 0 to 1.
    EXPECT_EQ(std::make_pair(column, row), std::make_pair(80, 1));
    EXPECT_EQ(buttons, 0);

    // The pointer is shown at level 0 and hidden below it. Showing stops at 0 however often it is
    // called, while hiding keeps counting down, so two hides need two shows.
    EXPECT_EQ(headless::mouse_level(), -1);
    platform::show_mouse();
    platform::show_mouse();
    EXPECT_EQ(headless::mouse_level(), 0);
    platform::hide_mouse();
    platform::hide_mouse();
    EXPECT_EQ(headless::mouse_level(), -2);
    platform::reset_mouse();
    EXPECT_EQ(headless::mouse_level(), -1);

    headless::set_mouse_present(false);
    // The script holds a pressed button, but without a mouse the state must still report none.
    headless::queue_mouse(3, 3, 1);
    platform::mouse_state(column, row, buttons);
    EXPECT_FALSE(platform::mouse_present());
    EXPECT_EQ(buttons, 0);
}

TEST_F(Headless, ScreenStateReadsBack) {
    uint8_t* cells = platform::text_cells();
    EXPECT_EQ(cells[0], ' ');
    EXPECT_EQ(cells[1], 0x07);
    // Each cell is two bytes, the character and then its attribute. The offset counts from 0, so
    // row 2 and column 4 here are row 3 and column 5 for the functions that read the screen back.
    cells[(2 * 80 + 4) * 2] = 'K';
    cells[(2 * 80 + 4) * 2 + 1] = 0x4F;
    EXPECT_EQ(headless::row_text(3)[4], 'K');
    EXPECT_EQ(headless::attribute_at(5, 3), 0x4F);
    platform::set_cursor(85, 0);
    int column, row;
    platform::cursor(column, row);
    EXPECT_EQ(std::make_pair(column, row), std::make_pair(80, 1));
    // Bit 5 of the first value hides the cursor, as in the VGA's cursor start register; the other
    // bits are scan lines.
    platform::set_cursor_shape(0x20, 0x00);
    EXPECT_FALSE(headless::cursor_visible());
    platform::set_cursor_shape(0x0C, 0x0D);
    EXPECT_TRUE(headless::cursor_visible());

    EXPECT_EQ(platform::shown(), platform::Surface::Text);
    platform::show(platform::Surface::Graphics);
    EXPECT_EQ(platform::shown(), platform::Surface::Graphics);
    // Palette components run from 0 to 63, as on the VGA, so 63, 63, 0 is rendered as full yellow,
    // 0xFFFFFF00.
    platform::set_palette_entry(3, 63, 63, 0);
    platform::set_palette_entry(16, 1, 1, 1); // no such entry: ignored
    EXPECT_EQ(headless::palette_entry(3), (std::array<int, 3>{63, 63, 0}));
    platform::framebuffer()[0] = 3;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(headless::render(pixels));
    // Each framebuffer pixel is drawn as a square of two by two in a picture 640 wide. Index 641
    // is the second pixel of the second line, still inside the first square, and index 2 begins
    // the next one.
    EXPECT_EQ(pixels[0], 0xFFFFFF00u);
    EXPECT_EQ(pixels[641], 0xFFFFFF00u);
    EXPECT_EQ(pixels[2], 0xFF000000u);
    platform::show(platform::Surface::Text);
    ASSERT_TRUE(headless::render(pixels));
    // Characters are 8 by 16 pixels, so this is the top left corner of the cell written above. It
    // shows the ground, colour 4, from the high half of the attribute 0x4F.
    EXPECT_EQ(pixels[(2 * 16) * 640 + 4 * 8], platform::host::text_palette()[4]); // red ground
}

TEST_F(Headless, InitCanBeMadeToFail) {
    EXPECT_TRUE(platform::init());
    EXPECT_TRUE(headless::initialised());
    platform::shutdown();
    platform::shutdown(); // twice is harmless
    headless::fail_init("no display here");
    // The reason for a failed start goes to the error stream, which is captured here to compare
    // the message and its line end.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::init());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no display here\n");
}

TEST_F(Headless, SigtermAsksToQuitLikeTheWindowsClose) {
    // init comes before the signals are raised: by default either of them would end the test
    // process. The reset in the loop clears the quit request but must leave the handling of
    // signals in place.
    ASSERT_TRUE(platform::init());
    for (int signal : {SIGTERM, SIGINT}) {
        headless::reset();
        // Without the quit, read_key would pump on until this 'x' came. Getting Escape instead
        // shows that the signal cut the wait short.
        headless::queue_text_key('x', 100); // a wait that would go on
        EXPECT_FALSE(platform::quit_requested());
        std::raise(signal);
        EXPECT_TRUE(platform::quit_requested()) << signal;
        EXPECT_TRUE(platform::key_waiting());
        EXPECT_EQ(platform::read_key(), 27);
    }
    platform::shutdown();
}

TEST_F(Headless, FastClockPlaysTwoHundredSlotsPerTick) {
    EXPECT_EQ(platform::tick(), 0);
    platform::wait_for_tick_change(0); // stopped: returns at once
    EXPECT_EQ(platform::tick(), 0);

    platform::start_slot_clock(every_third_slot);
    uint16_t last = platform::tick();
    // In the fast mode nobody waits for real time: waiting for a tick moves the clock on by one
    // tick and plays its 200 slots, so 50 rounds play 10000.
    for (int frame = 0; frame < 50; ++frame) {
        platform::wait_for_tick_change(last);
        EXPECT_EQ(static_cast<uint16_t>(platform::tick() - last), 1) << frame;
        last = platform::tick();
    }
    EXPECT_EQ(headless::slots_played(), 50u * 200);
    ASSERT_EQ(headless::slot_levels().size(), 50u * 200);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(headless::slot_levels()[i], i % 3 == 0) << i;
    // A tick already passed is not waited for.
    headless::advance_ticks(2);
    platform::wait_for_tick_change(last);
    EXPECT_EQ(platform::tick(), 52);

    // Stopped, the tick stands still; started again, it goes on from there.
    platform::stop_slot_clock();
    // On a stopped clock advancing does nothing, and a wait returns at once, since no change could
    // ever end it.
    headless::advance_ticks(5);
    platform::wait_for_tick_change(52);
    EXPECT_EQ(platform::tick(), 52);
    platform::start_slot_clock(every_third_slot);
    platform::wait_for_tick_change(52);
    EXPECT_EQ(platform::tick(), 53);
    EXPECT_EQ(headless::slots_played(), 53u * 200);

    // The counter wraps.
    headless::record_slot_levels(false);
    headless::advance_ticks(65536 - 53);
    EXPECT_EQ(platform::tick(), 0);
    EXPECT_EQ(headless::slot_levels().size(), 53u * 200);
}

TEST_F(Headless, RealTimeClockFollowsTheMonotonicClock) {
    headless::set_clock_mode(headless::ClockMode::RealTime);
    platform::start_slot_clock(every_third_slot);
    // The clock was started just before this moment, so the first of the ten changes can come a
    // little less than a whole tick after it. The lower bound below therefore asks for nine ticks
    // and not ten.
    const auto begin = std::chrono::steady_clock::now();
    uint16_t last = platform::tick();
    for (int i = 0; i < 10; ++i) {
        platform::wait_for_tick_change(last);
        last = platform::tick();
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    platform::stop_slot_clock();
    // Ten ticks of 19.95 ms; a loaded machine may sleep longer, never shorter.
    EXPECT_GE(elapsed, 9 * 0.01994);
    EXPECT_LT(elapsed, 1.0);
    // A thread woken late finds that several ticks have passed, so the count may be above ten but
    // not below.
    EXPECT_GE(last, 10);
    // Every slot that time passed was played, 200 per tick.
    EXPECT_GE(headless::slots_played(), 200u * last);
    EXPECT_LT(headless::slots_played(), 200u * (last + 1));
    const uint16_t frozen = platform::tick();
    // 45 ms is more than two ticks, long enough for a clock that was still running to show it.
    std::this_thread::sleep_for(std::chrono::milliseconds(45));
    EXPECT_EQ(platform::tick(), frozen);

    // Switching modes keeps the count.
    platform::start_slot_clock(every_third_slot);
    headless::set_clock_mode(headless::ClockMode::Fast);
    const uint16_t now = platform::tick();
    EXPECT_GE(now, frozen);
    headless::advance_ticks(3);
    EXPECT_EQ(platform::tick(), static_cast<uint16_t>(now + 3));
}

TEST_F(Headless, AudioLockNests) {
    platform::lock_audio();
    platform::lock_audio();
    EXPECT_EQ(headless::audio_lock_depth(), 2);
    platform::start_slot_clock(every_third_slot);
    // The lock is held twice already when the slots are played. A lock that the same thread
    // couldn't take again would hang here.
    headless::advance_ticks(1); // the slots play under the same lock
    platform::unlock_audio();
    platform::unlock_audio();
    EXPECT_EQ(headless::audio_lock_depth(), 0);
    EXPECT_EQ(headless::slots_played(), 200u);
}

} // namespace
