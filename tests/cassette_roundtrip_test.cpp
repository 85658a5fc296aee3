// The whole machine saving a block to tape and loading it back: a test
// program as "mo5.rom" writes the block through the ROM's byte-writing
// routine, and run again with that OUT.K7 as IN.K7 reads it back through the
// bit-reading routine, by the trap (normal mode) or by timing the tape signal
// itself (protected mode).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/headless/headless.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The data the program saves (its table at DATA).
const Bytes kData = {0x00, 0xFF, 0x55, 0xAA, 0x01, 0x80, 0x3C, 0x5A, 0x0F, 0xF0, 0x12,
                     0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1, 0x7E, 0x81, 0xC3, 0xA5,
                     0x5A, 0x3C, 0x01, 0x01, 0xFE, 0x7F, 0x10, 0x08, 0xE7, 0x18};

// The tape the program writes: a leader, the sync bytes, the length, the data
// and their sum.
Bytes saved_block() {
    Bytes tape(16, 0x01);
    for (unsigned char b : {0x3C, 0x5A}) tape.push_back(b);
    tape.push_back(static_cast<unsigned char>(kData.size()));
    for (unsigned char b : kData) tape.push_back(b);
    unsigned sum = 0;
    for (unsigned char b : kData) sum += b;
    tape.push_back(static_cast<unsigned char>(sum));
    return tape;
}

// The program's report: 0 while it runs, 1 when it read a block with the
// right sum, 2 when the sum was wrong.
constexpr uint16_t STATUS = 0x6000;
constexpr uint16_t BUFFER = 0x6100;

class CassetteRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(CASSETTE_ROUNDTRIP_ROM, dir.file("mo5.rom"));
    }
    void TearDown() override { SYNC_Unset(); }

    // The program's start-up, as the real one does it in this directory, and
    // the emulation entered.
    void start() {
        reset_machine();
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
    }

    // Runs frames until the program reports, or the limit; the frames it took.
    int run_until_reported(int limit) {
        int frames = 0;
        while (read8(STATUS) == 0 && frames < limit) {
            EXPECT_TRUE(run_frame());
            ++frames;
        }
        return frames;
    }

    Bytes read_back() {
        Bytes bytes;
        for (size_t i = 0; i < kData.size(); ++i)
            bytes.push_back(static_cast<unsigned char>(read8(BUFFER + i)));
        return bytes;
    }

    // The first run saves the block; its own read finds only the empty tape.
    void save_block() {
        start();
        EXPECT_EQ(run_until_reported(10), 10) << "no block on an empty tape";
        EXPECT_EQ(read8(STATUS), 0);
        EXPECT_EQ(dir.read("OUT.K7"), saved_block()) << "OUT.K7 is flushed every frame";
        SYNC_Unset();
        reset_cassette();
        ASSERT_EQ(CopyK7("OUT.K7", "IN.K7"), K7CopyStatus::Copied);
    }

    TempDir dir;
    ChangeDir here{dir.path()};
};

// Bits at 832 cycles each, frames of 20 800 cycles.
const int kTapeFrames = static_cast<int>(saved_block().size() * 8 * 832 / 20800);

} // namespace

TEST_F(CassetteRoundTrip, NormalModeLoadsWhatWasSaved) {
    save_block();
    start();
    const int frames = run_until_reported(kTapeFrames);
    EXPECT_EQ(read8(STATUS), 1) << "the block's sum";
    EXPECT_EQ(read_back(), kData);
    EXPECT_LT(frames, kTapeFrames) << "the trap reads the tape without the tape's time";
    EXPECT_EQ(dir.read("OUT.K7"), saved_block()) << "saved again by the second run";
}

TEST_F(CassetteRoundTrip, ProtectedModeLoadsWhatWasSavedThroughItsOwnTiming) {
    save_block();
    start();
    // F6 goes down at the first frame's event pump, while the program pauses.
    headless::queue_key_event(KEY_F6, true, 1);
    headless::queue_key_event(KEY_F6, false, 3);
    const int frames = run_until_reported(4 * kTapeFrames);
    EXPECT_EQ(strictK7, 1);
    EXPECT_EQ(read8(TRAP_READ_BIT), 0xA6) << "the program's own reader: LDA ,U";
    EXPECT_EQ(read8(TRAP_READ_BIT + 1), 0xC4);
    EXPECT_EQ(read8(STATUS), 1) << "the block's sum";
    EXPECT_EQ(read_back(), kData);
    EXPECT_GE(frames, kTapeFrames) << "the tape plays in emulated time";
    EXPECT_EQ(dir.read("OUT.K7"), saved_block()) << "saving still goes through the trap";
}
