// Input recording and replay on the free ROM: a session of keys, type-in,
// socket presses and a tape put in and rewound, recorded from the start or from a state, replays to
// a machine record identical to the recording's end, whatever the machine was before; a key of the
// PC stops a replay; a damaged or foreign file is refused with its fault named, the machine
// untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/arbiter.h"
#include "machine/input_record.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"
#include "platform/headless/headless.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t PC_D = 0x20, PC_ENTER = 0x1C, PC_C = 0x2E, PC_Q = 0x10;

class InputRecord : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        fs::copy_file(DEMO_ROM, dir.file("mo5.rom"));
        start();
    }
    void TearDown() override {
        stop_replay();
        SYNC_Unset();
    }
    void start() {
        reset_machine();
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(run_frame());
    }
    // What the hands do: keys of the PC keyboard, type-in, a tool's presses.
    void session() {
        headless::queue_key_event(PC_C, true);
        frames(3);
        headless::queue_key_event(PC_C, false);
        frames(2);
        headless::queue_key_event(PC_ENTER, true);
        frames(1);
        headless::queue_key_event(PC_ENTER, false);
        frames(5);
        dir.write("t.k7", TAPE_BYTES);
        ASSERT_EQ(insert_k7("t.k7"), K7CopyStatus::Copied);
        type_text("D 2000\nM 3000 41 42\n");
        frames(150);
        hold_key(KeySource::Socket, PC_D, true);
        frames(2);
        hold_key(KeySource::Socket, PC_D, false);
        rewind_k7();
        frames(4);
    }
    const std::vector<unsigned char> TAPE_BYTES{1, 2, 3, 4, 5};
    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(InputRecord, ASessionReplaysToAnIdenticalMachine) {
    struct Case {
        const char* name;
        int frames_before; // run, typed, and kept as a state loaded before the recording
    };
    for (const Case c : {Case{"from the start", 0}, Case{"from a state", 120}}) {
        SCOPED_TRACE(c.name);
        start();
        if (c.frames_before) {
            type_text("D 4000\n");
            frames(c.frames_before);
            ASSERT_EQ(save_state("before.sav"), StateStatus::Done);
            frames(7);
            ASSERT_EQ(load_state("before.sav"), StateStatus::Done);
        }
        std::string error;
        ASSERT_TRUE(start_input_recording("session.rec", error)) << error;
        session();
        ASSERT_TRUE(stop_input_recording(error)) << error;
        ASSERT_EQ(read8(0x3000), 0x41) << "the typed command ran";

        // Another machine, elsewhere in its time, keys of its own held: the
        // replay's start state and inputs alone decide.
        start();
        dir.write("other.k7", {9, 9});
        ASSERT_EQ(insert_k7("other.k7"), K7CopyStatus::Copied);
        frames(33);
        ASSERT_TRUE(start_replay("session.rec", error)) << error;
        EXPECT_TRUE(replaying());
        // The replay ends at the recording's end point, before the frame
        // from there runs: the machine is compared there.
        for (int i = 0; i < 1000 && replaying(); ++i) ASSERT_TRUE(run_frame());
        EXPECT_FALSE(replaying());
        EXPECT_EQ(read8(0x3000), 0x41);
        EXPECT_EQ(dir.read("IN.K7"), TAPE_BYTES) << "the tape the recording put in";
        EXPECT_EQ(replay_verdict(), "") << "said once, by the frame loop";
        EXPECT_EQ(frontend_session.keys.notice,
                  "replay ended: the machine is identical to the recording's");
    }
}

TEST_F(InputRecord, AKeyOfThePcStopsTheReplayAndTheUserGoesOn) {
    std::string error;
    ASSERT_TRUE(start_input_recording("session.rec", error)) << error;
    session();
    ASSERT_TRUE(stop_input_recording(error)) << error;
    start();
    ASSERT_TRUE(start_replay("session.rec", error)) << error;
    frames(20);
    ASSERT_TRUE(replaying());
    // The recording's keys are held off no more: the user's key plays.
    headless::queue_key_event(PC_Q, true);
    frames(1);
    EXPECT_FALSE(replaying());
    EXPECT_NE(frontend_session.keys.notice.find("stopped by hand"), std::string::npos);
    EXPECT_TRUE(KEYstate[PC_Q]);
    headless::queue_key_event(PC_Q, false);
    frames(1);
    EXPECT_FALSE(KEYstate[PC_Q]);
}

TEST_F(InputRecord, ADamagedOrForeignFileIsRefusedWithItsFault) {
    std::string error;
    ASSERT_TRUE(start_input_recording("good.rec", error)) << error;
    session();
    ASSERT_TRUE(stop_input_recording(error)) << error;
    const std::vector<unsigned char> good = dir.read("good.rec");
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* fault;
    };
    std::vector<unsigned char> version = good, flipped = good, cut = good;
    version[14] = 9;
    flipped[good.size() / 2] ^= 0x10;
    cut.resize(good.size() - 20);
    const Case cases[] = {
        {"empty", {}, "not an input recording of Kestrane"},
        {"foreign", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, "not an input recording of Kestrane"},
        {"another version", version, "an input recording of another version (9)"},
        {"a byte changed", flipped, "damaged or cut short: its digest does not match"},
        {"cut short", cut, "damaged or cut short: its digest does not match"},
    };
    start();
    frames(5);
    const uint64_t before = machine_digest();
    for (const Case& c : cases) {
        dir.write("bad.rec", c.bytes);
        EXPECT_FALSE(start_replay("bad.rec", error)) << c.name;
        EXPECT_EQ(error, c.fault) << c.name;
        EXPECT_FALSE(replaying()) << c.name;
        EXPECT_EQ(machine_digest(), before) << c.name << ": the machine untouched";
    }
    EXPECT_FALSE(start_replay("missing.rec", error));
    EXPECT_EQ(error, "No such file or directory");
}

// The command line: a replay refused ends the program with its fault named.
TEST_F(InputRecord, TheCommandLineNamesARefusedReplay) {
    dir.write("bad.rec", {'K', 'E', 'S'});
    const MainResult result = run_main({"--no-wait", "--replay", "bad.rec"});
    EXPECT_EQ(result.status, EXIT_USAGE);
    EXPECT_NE(result.err.find("cannot replay"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("not an input recording of Kestrane"), std::string::npos)
        << result.err;
}

} // namespace
