// Going back and ahead in the machine's time, on a program whose every frame
// leaves its mark (tests/asm/time_travel.asm): Home held takes the frame
// count, the picture and the tape back and letting go runs on from there,
// OUT.K7 never taken back; the same inputs from the same state give the same
// machine byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "machine/machine.h"
#include "machine/rewind.h"
#include "machine/savestate.h"
#include "machine/session.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/video.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Picture = std::vector<uint8_t>;

constexpr uint16_t COUNT = 0x2000;
constexpr uint8_t KEY_N = 0x31; // MO5 key 0, which the program watches
constexpr uint8_t HOME = platform::host::KEY_HOME;

Bytes pattern(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(i * 37 + 11));
    return b;
}

// What tells a frame of the program from another.
struct Moment {
    Picture picture;
    uint64_t tape_at = 0;
};

class TimeTravel : public MachineTest {
  protected:
    void boot() {
        std::filesystem::copy_file(TIME_TRAVEL_ROM, dir.file("mo5.rom"),
                                   std::filesystem::copy_options::overwrite_existing);
        dir.write("IN.K7", pattern(2000));
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
    }
    void TearDown() override { close_cassettes(); }

    void frame() { ASSERT_TRUE(run_frame()); }
    uint16_t count() { return read16(COUNT); }
    Picture picture() {
        const uint8_t* fb = platform::framebuffer();
        return Picture(fb, fb + platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT);
    }
    Moment moment() { return Moment{picture(), K7pos}; }
    Bytes out_k7() {
        flush_cassette_output();
        return dir.read("OUT.K7");
    }

    // Frames until the count reaches `until`, each remembered by its count.
    void run_until(uint16_t until) {
        while (count() < until) {
            frame();
            seen[count()] = moment();
        }
    }

    std::map<uint16_t, Moment> seen;
    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(TimeTravel, HomeTakesTheCountBackThenItGoesOnByOneAFrame) {
    boot();
    run_until(600);
    const Bytes out_before = out_k7();
    ASSERT_FALSE(out_before.empty()) << "the program writes to tape";

    // Home goes down at this frame's event pump; from the next frame on time
    // runs back, four frames of it a frame.
    headless::queue_key_event(HOME, true);
    frame();
    const uint16_t pressed_at = count();
    EXPECT_TRUE(rewinding());
    refresh_title(true);
    EXPECT_NE(headless::title().find("Kestrane - rewinding - "), std::string::npos)
        << headless::title();
    EXPECT_EQ(KEYstate[HOME], 0) << "Home is no MO5 key";
    uint16_t last = pressed_at;
    for (int n = 1; n <= 50; ++n) {
        frame();
        const uint16_t now = count();
        ASSERT_LE(now, last) << "rewind frame " << n;
        // The first step goes back to the newest kept state, at most three
        // frames; from then on four frames a step.
        EXPECT_LE(now, pressed_at - 4 * n + 3) << "rewind frame " << n;
        EXPECT_GE(now, pressed_at - 4 * n) << "rewind frame " << n;
        ASSERT_TRUE(seen.count(now));
        EXPECT_EQ(picture(), seen[now].picture) << "the picture of frame " << now;
        EXPECT_EQ(K7pos, seen[now].tape_at) << "the tape where it was at frame " << now;
        last = now;
    }
    EXPECT_EQ(out_k7(), out_before) << "OUT.K7 is never taken back";

    headless::queue_key_event(HOME, false);
    frame(); // the last frame back: Home is let go at its event pump
    EXPECT_FALSE(rewinding());
    const uint16_t landed = count();
    for (int n = 1; n <= 100; ++n) {
        frame();
        ASSERT_EQ(count(), landed + n) << "on by one a frame";
        EXPECT_EQ(picture(), seen[count()].picture) << "frame " << count() << " as the first time";
        EXPECT_EQ(K7pos, seen[count()].tape_at) << "frame " << count();
    }
    const Bytes out_after = out_k7();
    ASSERT_GT(out_after.size(), out_before.size()) << "the tape goes on being written";
    EXPECT_TRUE(std::equal(out_before.begin(), out_before.end(), out_after.begin()))
        << "what was written stays";
}

TEST_F(TimeTravel, RewindKeepsThirtySecondsAndStopsAtTheOldest) {
    boot();
    run_until(2000);
    const int kept = rewind_frames_kept();
    EXPECT_LE(kept, 30 * 50 + 4) << "thirty seconds back from the newest kept state";
    EXPECT_GE(kept, 30 * 50);
    headless::queue_key_event(HOME, true);
    frame();
    for (int n = 0; n < 30 * 50 / 4 + 20; ++n) frame();
    const uint16_t oldest = count();
    EXPECT_LE(oldest, 2001 - 30 * 50) << "thirty seconds back";
    EXPECT_GE(oldest, 2001 - 30 * 50 - 4);
    frame();
    EXPECT_EQ(count(), oldest) << "no further back than the oldest kept state";
    EXPECT_EQ(picture(), seen[oldest].picture);
    headless::queue_key_event(HOME, false);
    frame();
    frame();
    EXPECT_EQ(count(), oldest + 1);
}

// Tape A read for a while, tape B put in the player, then Home held back to
// A's time: A is no longer in the player, so B starts from its beginning (as
// F10 puts it there) and a notice says so; the states kept since B went in
// bring B back where it was then. Let go, the machine reads B's first byte.
TEST_F(TimeTravel, RewindAcrossATapeInsertStartsTheNewTapeFromItsBeginning) {
    boot();
    run_until(600);
    const uint16_t inserted_at = count();
    ASSERT_GT(K7pos, 50u) << "tape A read";
    Bytes b_tape;
    for (int i = 0; i < 1000; ++i) b_tape.push_back(static_cast<unsigned char>(i * 11 + 5));
    dir.write("b.k7", b_tape);
    ASSERT_EQ(insert_k7("b.k7"), K7CopyStatus::Copied);
    run_until(700);
    ASSERT_GT(K7pos, 5u) << "tape B read";

    headless::queue_key_event(HOME, true);
    frame();
    bool crossed = false;
    for (int n = 1; n <= 50; ++n) {
        frame();
        const uint16_t now = count();
        ASSERT_TRUE(seen.count(now));
        EXPECT_EQ(picture(), seen[now].picture) << "the picture of frame " << now;
        const uint64_t tape_then = now > inserted_at ? seen[now].tape_at : 0;
        EXPECT_EQ(K7pos, tape_then) << "frame " << now;
        EXPECT_EQ(std::ftell(K7in), static_cast<long>(tape_then)) << "frame " << now;
        if (now <= inserted_at) {
            EXPECT_EQ(K7bit, 0) << "no bit of A buffered, frame " << now;
            if (!crossed) {
                refresh_title(true);
                EXPECT_NE(headless::title().find("it starts from its beginning"), std::string::npos)
                    << headless::title();
            }
            crossed = true;
        }
    }
    ASSERT_TRUE(crossed) << "the rewind went back past the insert";
    headless::queue_key_event(HOME, false);
    frame();
    ASSERT_FALSE(rewinding());
    for (int n = 0; n < 20 && K7pos == 0; ++n) frame();
    ASSERT_EQ(K7pos, 1u);
    EXPECT_EQ(K7char, b_tape[0]) << "B read from its first byte";
}

// The keys the machine sees after a rewind are the keys held now, whatever
// the kept states held: key 0 was down from frame 100 to 200, and the
// rewind lands in that time. A key pressed and let go while going back is
// not held after it; one held on (since before Home or pressed meanwhile)
// is, and the program sees it at once.
TEST_F(TimeTravel, KeysAfterARewindAreTheKeysHeldNow) {
    struct Case {
        const char* name;
        int down_at, up_at; // rewind frames at which key 0 goes down and up; -1 never
        bool held_after;
    };
    const Case cases[] = {
        {"held back then only", -1, -1, false},
        {"pressed and let go while going back", 10, 20, false},
        {"pressed while going back and held on", 10, -1, true},
        {"held from before Home on", 0, -1, true},
    };
    constexpr uint16_t SUM = 0x2002;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        boot();
        run_until(100);
        headless::queue_key_event(KEY_N, true);
        run_until(200);
        headless::queue_key_event(KEY_N, false);
        run_until(350);
        headless::queue_key_event(HOME, true);
        if (c.down_at == 0) headless::queue_key_event(KEY_N, true);
        frame();
        for (int n = 1; n <= 45; ++n) {
            if (n == c.down_at) headless::queue_key_event(KEY_N, true);
            if (n == c.up_at) headless::queue_key_event(KEY_N, false);
            frame();
        }
        headless::queue_key_event(HOME, false);
        frame();
        ASSERT_FALSE(rewinding());
        ASSERT_GT(count(), 100);
        ASSERT_LT(count(), 200) << "landed while key 0 was down back then";
        EXPECT_EQ(KEYstate[KEY_N] != 0, c.held_after);
        // Port B shows key 0's number: its answer bit is 0 while the key is down.
        EXPECT_EQ(MO5.mem.HARD[PORT_B - 0xA000] & 0x80, c.held_after ? 0 : 0x80)
            << "the answer the program reads next";
        const uint16_t sum = read16(SUM);
        for (int n = 0; n < 5; ++n) frame();
        EXPECT_EQ(read16(SUM) != sum, c.held_after) << "what the program saw";
        headless::queue_key_event(KEY_N, false);
        frame();
    }
}

// The same inputs from the same state give the same machine: 500 frames with
// key 0 struck now and then, 200 frames back, the same strokes again from
// there, and at frame 500 the record and the picture are what they were.
TEST_F(TimeTravel, SameInputsAfterARewindGiveTheSameMachineByteForByte) {
    boot();
    // Frames (by the program's count) at which key 0 goes down and up again;
    // none straddles frame 300, where the rewind lands.
    const std::set<uint16_t> presses = {40, 97, 180, 260, 333, 340, 410, 477};
    const std::set<uint16_t> releases = {45, 99, 195, 272, 336, 352, 411, 490};
    const auto play_until = [&](uint16_t until) {
        while (count() < until) {
            if (presses.count(count())) headless::queue_key_event(KEY_N, true);
            if (releases.count(count())) headless::queue_key_event(KEY_N, false);
            frame();
        }
    };
    play_until(500);
    // On to the frame before a kept state: Home goes down in that one.
    while (rewind_frames_kept() % REWIND_INTERVAL != REWIND_INTERVAL - 1) play_until(count() + 1);
    headless::queue_key_event(HOME, true);
    play_until(count() + 1);
    const uint16_t end = count();
    const std::vector<uint8_t> first_record = encode_state();
    const Picture first_picture = picture();
    ASSERT_NE(read16(0x2002), 0) << "the strokes were seen";

    for (int n = 0; n < 49; ++n) frame();
    headless::queue_key_event(HOME, false);
    frame(); // the fiftieth step back, and Home let go
    ASSERT_FALSE(rewinding());
    ASSERT_EQ(count(), end - 200) << "four frames a step from a kept state";

    play_until(end);
    EXPECT_EQ(picture(), first_picture);
    EXPECT_EQ(encode_state(), first_record) << "the whole record, byte for byte";
}

// An address the program never runs: a breakpoint there is never met.
constexpr uint16_t NEVER_RUN = 0x9000;

// What the host showed at each event pump, by the frame count then.
std::map<uint16_t, Picture>* shown_at_pump = nullptr;
void take_the_picture_shown() {
    const uint8_t* fb = platform::framebuffer();
    (*shown_at_pump)[read16(COUNT)] =
        Picture(fb, fb + platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT);
}

// With --run-ahead N the host shows the machine's own picture of N frames
// later, whenever the keys do not change in between; and the machine, its
// sound, its tape and OUT.K7 are as they are without: the frames run ahead
// leave nothing behind.
TEST_F(TimeTravel, RunAheadShowsTheMachinesOwnFrameNFramesLater) {
    const std::set<uint16_t> strokes = {60, 75, 140, 141, 200, 230}; // key 0 down, up, ...
    struct Run {
        std::map<uint16_t, Picture> shown;
        std::vector<uint8_t> record, sound;
        Bytes out;
    };
    const auto run = [&](int frames_ahead, bool checked_go = false) {
        Run r;
        reset_machine();
        // The program reads a bit of tape every frame: it would run at full
        // speed, where nothing is run ahead.
        fast_load = false;
        boot();
        run_ahead = frames_ahead;
        if (checked_go) {
            EXPECT_TRUE(add_breakpoint(NEVER_RUN));
            start_go(GO_TOOL);
        }
        headless::clear_slot_levels();
        shown_at_pump = &r.shown;
        bool down = false;
        while (count() < 300) {
            if (strokes.count(count())) {
                down = !down;
                headless::queue_key_event(KEY_N, down);
            }
            headless::queue_call(take_the_picture_shown, headless::pumps() + 1);
            frame();
        }
        shown_at_pump = nullptr;
        r.record = encode_state();
        r.sound = headless::slot_levels();
        r.out = out_k7();
        return r;
    };
    const Run own = run(0);
    ASSERT_NE(std::count(own.sound.begin(), own.sound.end(), 1), 0) << "the program sounds";
    for (int n = 1; n <= RUN_AHEAD_MAX; ++n) {
        SCOPED_TRACE("--run-ahead " + std::to_string(n));
        const Run ahead = run(n);
        int compared = 0;
        for (const auto& [at, picture] : ahead.shown) {
            if (!own.shown.count(at + n)) continue;
            bool keys_change = false;
            for (int k = 0; k < n; ++k) keys_change = keys_change || strokes.count(at + k);
            if (keys_change) continue;
            EXPECT_EQ(picture, own.shown.at(at + n)) << "shown at frame " << at;
            ++compared;
        }
        EXPECT_GT(compared, 250);
        EXPECT_EQ(ahead.record, own.record) << "the machine's own time, untouched";
        EXPECT_EQ(ahead.sound, own.sound) << "the sound of the machine's own frames, once";
        EXPECT_EQ(ahead.out, own.out) << "OUT.K7 holds the machine's own bytes";
    }
    // A go that checks every instruction for its breakpoint runs no frame
    // ahead, which would run past its checks: the host shows the machine's
    // own frames.
    const Run checked = run(RUN_AHEAD_MAX, true);
    EXPECT_EQ(checked.shown, own.shown) << "during a checked go";
    EXPECT_EQ(checked.record, own.record);
    run_ahead = 0;
}

} // namespace
