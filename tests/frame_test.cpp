// The frame loop: the three phases of the gate array's display bit, the
// carried overshoot, the frame interrupt and its flag, the protected-cassette
// frame, the function keys, the exact-speed wait and fast loading's end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/control_menu.h"
#include "frontend/frame_loop.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/video.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"
#include "ui/toolbox.h"

namespace {

// A sampler: LDA from an address (5 cycles), STA ,X+ (6), BRA back (3): one
// byte stored every 14 cycles, X counting the samples.
void poke_sampler(uint16_t at, uint16_t address) {
    poke(at, {0xB6, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF), 0xA7,
              0x80, 0x20, 0xF9});
}

constexpr uint16_t PROGRAM = 0x6000;
constexpr uint16_t SAMPLES = 0x2000;

std::vector<uint16_t> samples(uint16_t from, uint16_t to) {
    std::vector<uint16_t> bytes;
    for (uint32_t a = from; a < to; ++a) bytes.push_back(read8(static_cast<uint16_t>(a)));
    return bytes;
}

class Frame : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        S = 0x8000;
        PC = PROGRAM;
        X = SAMPLES;
        poke(0xFFFE, {0x60, 0x00}); // reset vector
        poke(0xFFF8, {0x70, 0x00}); // interrupt vector
        poke(0x7000, {0x20, 0xFE}); // the interrupt routine: BRA *
    }
    void TearDown() override { SYNC_Unset(); }

    // The emulation entered, then frames; each must go on.
    void frames(int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(run_frame()) << "frame " << i;
    }
    void key(uint8_t code, bool pressed, uint64_t at_pump) {
        headless::queue_key_event(code, pressed, at_pump);
    }

    TempDir dir;
    ChangeDir here{dir.path()}; // no "remap.key" but the test's own
};

TEST_F(Frame, DisplayBitFollowsThePhasesAndTheOvershootIsCarried) {
    poke_sampler(PROGRAM, 0xA7E7);
    enter_emulation();
    frames(1);
    // Sample k is read at cycle 14k. The BRA that ends at 4102 opens phase 2,
    // so sample 293 is the first with the bit; the STA ending at 17 203 closes
    // it after sample 1228 was read. The STA ending at 20 003 ends the frame.
    const std::vector<uint16_t> got = samples(SAMPLES, X);
    ASSERT_EQ(got.size(), 1429u);
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k], (k >= 293 && k <= 1228) ? 0x80 : 0x00) << "sample " << k;
    EXPECT_EQ(cl, 3) << "the overshoot of the frame's last instruction";
    EXPECT_EQ(GA3, 0x00);
    EXPECT_EQ(read8(0xA7E7), 0x00);
    EXPECT_EQ(PC, PROGRAM + 5) << "the next frame goes on with the BRA";
}

TEST_F(Frame, NoInterruptWhileCrbBit0IsOff) {
    poke_sampler(PROGRAM, 0xA7C3);
    map8(0xA7C3, 0x04);
    enter_emulation();
    frames(3);
    EXPECT_EQ(S, 0x8000) << "nothing stacked";
    EXPECT_GE(PC, PROGRAM);
    EXPECT_LT(PC, PROGRAM + 7);
    for (uint16_t v : samples(SAMPLES, X)) ASSERT_EQ(v, 0x04);
    EXPECT_EQ(CRB, 0x04);
}

TEST_F(Frame, MaskedInterruptShowsTheFlagForTheFirst300Cycles) {
    poke_sampler(PROGRAM, 0xA7C3);
    map8(0xA7C3, 0x01);
    CC = CC_I;
    enter_emulation();
    frames(2);
    EXPECT_EQ(S, 0x8000) << "a masked request stacks nothing";
    const std::vector<uint16_t> got = samples(SAMPLES, X);
    ASSERT_GT(got.size(), 2000u);
    // Frame 1 ends at 20 003 (1429 samples); the flag goes up, and the loop
    // runs until the BRA ending at cycle 300: 21 samples see it. Frame 2's
    // interrupt step ends the run the same way.
    for (size_t k = 0; k < got.size(); ++k) {
        const bool flag = (k >= 1429 && k < 1450) || k >= got.size() - 21;
        EXPECT_EQ(got[k], flag ? 0x81 : 0x01) << "sample " << k;
    }
    EXPECT_EQ(CRB, 0x01) << "the flag is cleared by time alone";
    EXPECT_EQ(read8(0xA7C3), 0x01);
}

TEST_F(Frame, InterruptStacksTheWholeStateBelow0x8000) {
    poke(PROGRAM, {0x20, 0xFE}); // BRA *
    map8(0xA7C3, 0x01);
    A = 0x11, B = 0x22, DP = 0x33, X = 0x4455, Y = 0x6677, U = 0x8899, CC = 0x05;
    enter_emulation();
    frames(1);
    EXPECT_EQ(S, 0x7FF4);
    const std::vector<uint16_t> expected = {0x85, 0x11, 0x22, 0x33, 0x44, 0x55,
                                            0x66, 0x77, 0x88, 0x99, 0x60, 0x00};
    EXPECT_EQ(samples(0x7FF4, 0x8000), expected);
    EXPECT_EQ(CC, 0x85 | CC_I);
    EXPECT_EQ(PC, 0x7000) << "the routine runs, masked";
    EXPECT_GE(cl, 300);
    EXPECT_EQ(CRB, 0x01);
    // Masked now, the next frames stack nothing more.
    frames(2);
    EXPECT_EQ(S, 0x7FF4);
}

TEST_F(Frame, ProtectedCassetteFrameIsFiftySlicesOf416Cycles) {
    // A tape of 0-bits: the signal changes level once per bit, every 832 cycles.
    dir.write("IN.K7", std::vector<unsigned char>(64, 0x00));
    K7in = std::fopen(dir.file("IN.K7").c_str(), "rb");
    ASSERT_NE(K7in, nullptr);
    poke_sampler(PROGRAM, 0xA7C0);
    enter_emulation();
    set_protected_k7();
    set_ga3(0x80); // left alone by a protected frame
    const uint16_t store = instore;
    frames(1);
    const std::vector<uint16_t> got = samples(SAMPLES, X);
    // 20 800 cycles, with the last instruction's overshoot: 1486 samples of 14.
    EXPECT_EQ(got.size(), 1486u);
    int changes = 0;
    for (size_t k = 1; k < got.size(); ++k) changes += (got[k] ^ got[k - 1]) & 0x80 ? 1 : 0;
    EXPECT_EQ(changes, 25) << "25 bits: one half-bit step after each slice";
    EXPECT_EQ(read8(0xA7E7), 0x80);
    EXPECT_EQ(instore, store) << "no sound swap";
    EXPECT_LT(cl, 14);
}

TEST_F(Frame, F6HeldSwitchesToProtectedModeOnce) {
    poke(PROGRAM, {0x20, 0xFE});
    enter_emulation();
    key(KEY_F6, true, 1);
    frames(1);
    EXPECT_EQ(strictK7, 1);
    EXPECT_EQ(read8(TRAP_READ_BIT), 0xA6);
    EXPECT_EQ(read8(TRAP_READ_BIT + 1), 0xC4);
    poke(TRAP_READ_BIT, {0x12});
    frames(3);
    EXPECT_EQ(read8(TRAP_READ_BIT), 0x12) << "F6 acts only when protected mode is off";
    key(KEY_F6, false, 0);
    key(KEY_F5, true, 0);
    frames(1);
    EXPECT_EQ(strictK7, 0) << "F5 alone: back to normal";
    EXPECT_EQ(read8(TRAP_READ_BIT), 0x02);
    EXPECT_EQ(read8(TRAP_READ_BIT + 1), 0x39);
}

TEST_F(Frame, F5WithF6EndsEachFrameInProtectedMode) {
    poke(PROGRAM, {0x20, 0xFE});
    enter_emulation();
    key(KEY_F5, true, 1);
    key(KEY_F6, true, 1);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(strictK7, 1) << "frame " << i;
        EXPECT_EQ(read8(TRAP_READ_BIT), 0xA6) << "frame " << i;
    }
}

TEST_F(Frame, HeldF7RestartsEveryFrameAndWinsOverF8) {
    poke(PROGRAM, {0x7C, 0x21, 0x00, 0x20, 0xFE}); // INC $2100, BRA *
    write8(0x2200, 0x55);
    enter_emulation();
    key(KEY_F7, true, 1);
    key(KEY_F8, true, 1);
    key(KEY_F7, false, 5);
    key(KEY_F8, false, 5);
    frames(6);
    // Frames 1-5 start at the reset address after the first; frame 6 goes on.
    EXPECT_EQ(read8(0x2100), 5);
    EXPECT_EQ(read8(0x2200), 0x55) << "F7 wins: no cold reset";
    key(KEY_F8, true, 0);
    frames(1);
    EXPECT_EQ(read8(0x2200), 0x00) << "F8 alone clears the cold-start byte";
    EXPECT_EQ(PC, PROGRAM);
}

TEST_F(Frame, ExactSpeedWaitsForEachTickAndF1F2SwitchIt) {
    poke(PROGRAM, {0x20, 0xFE});
    enter_emulation();
    EXPECT_EQ(exact, -1);
    const uint16_t start = platform::tick();
    frames(4);
    EXPECT_EQ(platform::tick(), start + 4) << "one tick per frame";
    EXPECT_EQ(headless::slots_played(), 4u * platform::SLOTS_PER_TICK);

    // A slow frame: the ticks that passed are not made up, and no wait follows.
    headless::advance_ticks(3);
    frames(1);
    EXPECT_EQ(platform::tick(), start + 7);

    key(KEY_F1, true, 0);
    key(KEY_F1, false, headless::pumps() + 2);
    frames(10);
    EXPECT_EQ(exact, 0);
    EXPECT_EQ(platform::tick(), start + 7) << "full speed waits for nothing";
    key(KEY_F2, true, 0);
    frames(1);
    EXPECT_EQ(exact, -1);
    frames(2);
    EXPECT_EQ(platform::tick(), start + 10);
}

// Fast loading lasts while the tape is read and FAST_LOAD_LINGER frames
// more: the frames after the last that read run unwaited up to the one
// that makes FAST_LOAD_LINGER without, which waits for the clock again.
TEST_F(Frame, FastLoadingEndsExactlyAfterTheLingerFramesWithoutReading) {
    write_trap_sites();
    poke(PROGRAM, {0xBD, 0xF1, 0x68, 0x20, 0xFB}); // JSR to the read trap, BRA back
    enter_emulation();
    frames(3);
    ASSERT_TRUE(loading_at_full_speed());
    poke(PROGRAM, {0x20, 0xFE}); // BRA *: the reading stops
    PC = PROGRAM;
    for (int n = 1; n <= FAST_LOAD_LINGER + 2; ++n) {
        const uint16_t before = platform::tick();
        frames(1);
        EXPECT_EQ(loading_at_full_speed(), n < FAST_LOAD_LINGER) << n << " frames without";
        EXPECT_EQ(platform::tick() != before, n >= FAST_LOAD_LINGER)
            << "the frame clock waited for, " << n << " frames without";
    }
}

// A function key tapped between two frames, as a quick tap comes when the
// host pumps its events during the wait for the frame clock: pressed at that
// pump and let go at the frame's own, before the keys are looked at. It acts
// once, as if held for one frame, and not again at the frames after.
TEST_F(Frame, FunctionKeyTappedBetweenTwoFramesActsOnce) {
    const auto set = [](auto& what, int value) { return [&what, value] { what = value; }; };
    const auto text_row = [](int row, const char* text) {
        return
            [row, text] { return headless::row_text(row).find(text) != std::string::npos ? 1 : 0; };
    };
    const auto blank_text = [] { ui::New_Screen(' ', ui::WHITE, ui::BLUE); };
    struct Case {
        const char* name;
        uint8_t key;
        std::function<void()> start; // before the tap
        int text_key;                // what the text screen it opens reads, or 0
        std::function<int()> seen;
        int after_tap;
        std::function<void()> again; // the state put back before two frames more
        int later;
    } cases[] = {
        {"F1: full speed", KEY_F1, set(exact, -1), 0, [] { return exact; }, 0, set(exact, -1), -1},
        {"F2: exact speed", KEY_F2, set(exact, 0), 0, [] { return exact; }, -1, set(exact, 0), 0},
        {"F5: normal cassette", KEY_F5, set_protected_k7, 0, [] { return strictK7; }, 0,
         set_protected_k7, 1},
        {"F6: protected cassette", KEY_F6, set_normal_k7, 0, [] { return strictK7; }, 1,
         set_normal_k7, 0},
        {"F7: one warm reset", KEY_F7, [] {}, 0, [] { return read8(0x2100); }, 2, [] {}, 2},
        {"F8: one cold reset", KEY_F8, [] { write8(0x2200, 0x55); }, 0,
         [] { return read8(0x2200); }, 0, [] { write8(0x2200, 0x55); }, 0x55},
        {"Escape: the control menu, left by A", KEY_ESC,
         [] {
             Prepare();
             open_cover_window();
         },
         'a', text_row(25, "D\x82marrage"), 1, [] { ui::Aide("", ui::BLACK); }, 0},
        {"F3: the debugger, left by q", KEY_F3, blank_text, 'q', text_row(1, "PC"), 1, blank_text,
         0},
        {"Escape while typing: the typing stops", KEY_ESC, [] { type_text("HELLO"); }, 0,
         [] { return typing() ? 1 : 0; }, 0, [] { type_text("HELLO"); }, 1},
    };
    for (const Case& c : cases) {
        reset_machine();
        S = 0x8000;
        PC = PROGRAM;
        poke(0xFFFE, {0x60, 0x00});                    // reset vector
        poke(PROGRAM, {0x7C, 0x21, 0x00, 0x20, 0xFE}); // INC $2100, BRA *
        enter_emulation();
        c.start();
        frames(1);
        const uint64_t wait = headless::pumps() + 1;
        key(c.key, true, wait);
        key(c.key, false, wait + 1);
        if (c.text_key) headless::queue_text_key(c.text_key, wait + 2);
        platform::pump_events(); // the wait's
        EXPECT_NE(KEYstate[c.key], 0) << c.name << ": pressed during the wait";
        frames(2);
        EXPECT_EQ(KEYstate[c.key], 0) << c.name << ": let go at the frame's pump";
        EXPECT_EQ(c.seen(), c.after_tap) << c.name;
        c.again();
        frames(2);
        EXPECT_EQ(c.seen(), c.later) << c.name << ": the tap counted once";
        EXPECT_FALSE(platform::quit_requested()) << c.name;
        SYNC_Unset();
    }
}

TEST_F(Frame, EscapeAndTheMenusQuitHandTheHostBackAndEndTheRun) {
    poke(PROGRAM, {0x20, 0xFE});
    Prepare();
    open_cover_window();
    enter_emulation();
    EXPECT_TRUE(graphics_shown());
    EXPECT_TRUE(headless::clock_running());
    key(KEY_ESC, true, 2);
    headless::queue_text_key('q', 3); // read by the control menu
    EXPECT_TRUE(run_frame());
    EXPECT_FALSE(run_frame());
    EXPECT_FALSE(graphics_shown());
    EXPECT_EQ(platform::shown(), platform::Surface::Text);
    EXPECT_FALSE(headless::clock_running());
    EXPECT_EQ(rtsound, 0);
    // The host's keys are back with the text screen: no more key events here.
    key(0x1E, true, 0);
    platform::pump_events();
    EXPECT_EQ(KEYstate[0x1E], 0);
}

TEST_F(Frame, QuitRequestEndsTheRun) {
    poke(PROGRAM, {0x20, 0xFE});
    headless::queue_quit(3);
    enter_emulation();
    int count = 0;
    while (run_frame()) ASSERT_LT(++count, 10);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(headless::clock_running());
    EXPECT_EQ(platform::shown(), platform::Surface::Text);
}

TEST_F(Frame, F3RunsTheDebuggerOnTheTextScreenAndResumes) {
    poke(PROGRAM, {0x12, 0x20, 0xFD}); // NOP, BRA back
    enter_emulation();
    // F3 reaches the machine's keys at the frame's pump; the monitor's q is
    // typed once the text screen has the keys again, at the pump of its first
    // key read.
    const uint64_t frame_pump = headless::pumps() + 1;
    key(KEY_F3, true, frame_pump);
    headless::queue_text_key('q', frame_pump + 1);
    frames(1);
    EXPECT_FALSE(platform::quit_requested()) << "the monitor ended by its q, not by a quit";
    EXPECT_FALSE(headless::script_pending()) << "the q was read";
    EXPECT_TRUE(graphics_shown()) << "back to the picture";
    EXPECT_TRUE(headless::clock_running());
    EXPECT_EQ(KEYstate[KEY_F3], 0) << "the key table starts clean after the trip";
    EXPECT_NE(headless::row_text(1).find("PC"), std::string::npos)
        << "the monitor drew its registers";
    frames(1);
}

TEST_F(Frame, FullSpeedRunsFramesUntilTheMenusQuit) {
    poke(PROGRAM, {0x7C, 0x21, 0x00, 0x20, 0xFB}); // INC $2100, BRA back
    Prepare();
    open_cover_window();
    key(KEY_ESC, true, 5);
    headless::queue_text_key('q', 6);
    full_speed();
    // 10 cycles a turn: five frames of 2000 turns each (the counter wraps).
    EXPECT_EQ(read8(0x2100), (5 * 2000) & 0xFF);
    EXPECT_FALSE(headless::clock_running());
}

TEST_F(Frame, OutputCassetteIsOnDiskAtTheEndOfEachFrame) {
    ASSERT_TRUE(open_cassettes());
    // A, then the byte-writing trap, then wait.
    poke(PROGRAM, {0x86, 0x5A, 0xBD, 0xF1, 0xAF, 0x20, 0xFE});
    write_trap_sites();
    enter_emulation();
    frames(1);
    EXPECT_EQ(dir.read("OUT.K7"), (std::vector<unsigned char>{0x5A}))
        << "seen by another reader of the file before any close";
}

// A host that owns its loop: the machine made as the frame step's header
// says, and run by run_mo5_frame alone, the keys given at each frame's end,
// is the machine the frame loop runs, frame for frame: the same picture and
// the same record but for the sound's play position, which follows the
// host's clock.
constexpr int STEP_FRAMES = 160;
constexpr uint8_t STEP_KEY = 0x31; // the MO5's N
int step_frame = 0;
bool step_with_key = true;
// The key held from frame 120 to 125, when the monitor waits at its prompt:
// 1 pressed, 0 let go, -1 nothing.
int step_key_at(int frame) {
    if (!step_with_key) return -1;
    return frame == 120 ? 1 : frame == 125 ? 0 : -1;
}

struct Seen {
    std::vector<uint8_t> record, picture;
};
Seen seen_now() {
    auto copy = std::make_unique<Machine>(MO5);
    copy->sound = SoundState{};
    const uint8_t* fb = platform::framebuffer();
    return Seen{encode_record(*copy),
                std::vector<uint8_t>(fb, fb + platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT)};
}

Seen run_by_frame_step(bool with_key) {
    reset_machine();
    new_machine();
    EXPECT_TRUE(load_rom_file("mo5.rom"));
    power_on_reset();
    write_trap_sites();
    EXPECT_TRUE(open_cassettes());
    setup_fkey();
    graphmode();
    KEYB_Scanmode();
    SYNC_Set();
    step_with_key = with_key;
    FrameHost host;
    host.frame_end = [] {
        const int key = step_key_at(step_frame);
        if (key >= 0) scankey(STEP_KEY, key == 1);
        return true;
    };
    for (step_frame = 0; step_frame < STEP_FRAMES; ++step_frame)
        EXPECT_EQ(run_mo5_frame(host), FrameEnd::Done) << "frame " << step_frame;
    EXPECT_EQ(frames_run(), static_cast<uint64_t>(STEP_FRAMES));
    const Seen seen = seen_now();
    SYNC_Unset();
    reset_cassette();
    return seen;
}

TEST(FrameStep, AHostsOwnLoopRunsTheMachineTheFrameLoopRuns) {
    TempDir dir;
    ChangeDir here(dir.path());
    std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"));
    reset_machine();
    ASSERT_EQ(start_machine_quietly(), 0);
    enter_emulation();
    step_with_key = true;
    for (step_frame = 0; step_frame < STEP_FRAMES; ++step_frame) {
        const int key = step_key_at(step_frame);
        if (key >= 0) headless::queue_key_event(STEP_KEY, key == 1);
        ASSERT_TRUE(run_frame());
    }
    const Seen by_loop = seen_now();
    SYNC_Unset();
    reset_cassette();

    const Seen by_step = run_by_frame_step(true);
    EXPECT_TRUE(by_step.picture == by_loop.picture) << "the picture";
    EXPECT_TRUE(by_step.record == by_loop.record) << "the record";
    EXPECT_FALSE(run_by_frame_step(false).picture == by_step.picture) << "the key was seen";
}

} // namespace
