// The sound: samples stored by port B writes in the slot of their cycle,
// the double buffer swapped at each frame's end, and the playback one slot per
// period of the host's slot clock.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

class Sound : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        map8(0xA7C3, 0x04); // port B's data address reaches ORB
    }
    void TearDown() override { SYNC_Unset(); }
    void port_b_at(uint16_t cycle, uint16_t value) {
        cl = cycle;
        map8(0xA7C1, value);
    }
    // The levels of the slots played from index `from` to `to` (excluded).
    static std::vector<uint8_t> levels(size_t from, size_t to) {
        const std::vector<uint8_t>& all = headless::slot_levels();
        return std::vector<uint8_t>(all.begin() + from, all.begin() + to);
    }
};

TEST_F(Sound, SyncSetStartsPlaybackFromAnEmptyB2) {
    B1[5] = SAMPLE_HIGH;
    B2.fill(0);
    SYNC_Set();
    EXPECT_EQ(rtsound, -1);
    EXPECT_TRUE(headless::clock_running());
    EXPECT_EQ(BSTORE(), B1.data());
    EXPECT_EQ(BPLAY(), B2.data());
    EXPECT_EQ(instore, 1);
    EXPECT_EQ(rtclock, 0);
    for (int i = 0; i < FRAME_SLOTS; ++i) ASSERT_EQ(B2[i], SAMPLE_NONE) << i;
    EXPECT_EQ(B2[200], 0);
    EXPECT_EQ(B1[5], SAMPLE_HIGH) << "B1 is not cleared";
    SYNC_Unset();
    EXPECT_EQ(rtsound, 0);
    EXPECT_FALSE(headless::clock_running());
    const uint16_t t = platform::tick();
    platform::wait_for_tick_change(t);
    EXPECT_EQ(platform::tick(), t) << "the clock stands still";
}

TEST_F(Sound, StoredSlotsPlayInTheNextFrame) {
    SYNC_Set();
    SWAP_SOUND(0); // from now on both buffers have been emptied
    port_b_at(5000, 0x01);
    port_b_at(5050, 0x00); // the same slot: the last write counts
    port_b_at(12345, 0x01);
    EXPECT_EQ(BSTORE()[50], SAMPLE_LOW);
    EXPECT_EQ(BSTORE()[123], SAMPLE_HIGH);
    EXPECT_EQ(BSTORE()[124], SAMPLE_NONE);
    uint8_t* const filled = BSTORE();
    SWAP_SOUND(0);
    EXPECT_EQ(BPLAY(), filled);
    EXPECT_EQ(rtclock, 0);
    for (int i = 0; i <= FRAME_SLOTS; ++i) ASSERT_EQ(BSTORE()[i], SAMPLE_NONE) << i;

    headless::clear_slot_levels();
    headless::advance_ticks(1);
    std::vector<uint8_t> expected(200, 0);
    for (int i = 123; i < 200; ++i) expected[i] = 1;
    EXPECT_EQ(levels(0, 200), expected);

    // No swap comes: slot 200 keeps the level, then slot 201 (0) holds it low.
    headless::advance_ticks(1);
    EXPECT_EQ(headless::slot_levels()[200], 1);
    EXPECT_EQ(levels(201, 400), std::vector<uint8_t>(199, 0));
    EXPECT_EQ(rtclock, LAST_PLAYED_SLOT);
}

TEST_F(Sound, FrameWithoutWritesKeepsTheSpeakerLevel) {
    SYNC_Set();
    SWAP_SOUND(0);
    port_b_at(100, 0x01);
    SWAP_SOUND(0);
    headless::clear_slot_levels();
    headless::advance_ticks(1);
    SWAP_SOUND(0); // a frame that wrote nothing
    headless::advance_ticks(1);
    std::vector<uint8_t> expected(400, 1);
    expected[0] = 0;
    EXPECT_EQ(levels(0, 400), expected);
    // Every write stores, even one that leaves bit 0 as it was.
    port_b_at(300, 0x01);
    EXPECT_EQ(BSTORE()[3], SAMPLE_HIGH);
}

TEST_F(Sound, NothingStoredOrSwappedWhileSoundIsOff) {
    uint8_t* const store = BSTORE();
    store[7] = 0x55;
    port_b_at(700, 0x01);
    EXPECT_EQ(store[7], 0x55);
    SWAP_SOUND(0);
    EXPECT_EQ(BSTORE(), store);
    EXPECT_EQ(instore, 1);
    EXPECT_EQ(store[7], 0x55);
}

TEST_F(Sound, SlotIndexStaysInsideTheBuffersForAnyCycleCount) {
    SYNC_Set();
    port_b_at(65535, 0x01);
    EXPECT_EQ(BSTORE()[655], SAMPLE_HIGH);
}

TEST_F(Sound, ToneOfTheProgramReachesThePlayback) {
    TempDir dir;
    ChangeDir here(dir.path());
    // A 1000-cycle loop that flips the speaker bit: LDB #196; DECB; BNE;
    // four NOPs; COM $A7C1; BRA. A square wave of 2000 cycles, 20 slots.
    poke(0x6000,
         {0xC6, 196, 0x5A, 0x26, 0xFD, 0x12, 0x12, 0x12, 0x12, 0x73, 0xA7, 0xC1, 0x20, 0xF2});
    PC = 0x6000;
    enter_emulation();
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(run_frame());
    // Each frame's wait played the frame before; the first frame stored into
    // the never-cleared B1, so look from the second on.
    const std::vector<uint8_t> played = levels(200, 1200);
    ASSERT_EQ(headless::slot_levels().size(), 1200u);
    std::vector<size_t> changes;
    for (size_t i = 1; i < played.size(); ++i)
        if (played[i] != played[i - 1]) changes.push_back(i);
    ASSERT_EQ(changes.size(), 100u);
    for (size_t k = 1; k < changes.size(); ++k)
        EXPECT_EQ(changes[k] - changes[k - 1], 10u) << "change " << k;
}

} // namespace
