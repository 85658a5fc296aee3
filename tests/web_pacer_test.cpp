// The page's frames by the display's refreshes (platform/web/frame_pacer.h):
// at any refresh rate, one frame for each tick of the frame clock, never two
// for one tick, and no more made up after a stall than the pacer allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/web/frame_pacer.h"

namespace {

using web::FramePacer;

constexpr int64_t SECOND_NS = 1000000000;

uint64_t ticks_at(int64_t ns) { return platform::host::slots_in(ns) / platform::SLOTS_PER_TICK; }

struct PacedRun {
    uint64_t frames = 0;
    uint64_t most_in_a_refresh = 0;
    bool tick_repeated = false; // a frame ran with the tick the last one saw
};

// The page's loop at the MO5's speed: every frame asks for the next tick.
// Refreshes every period_ns from 0 to end_ns, none in [gap_from, gap_to).
PacedRun run(int64_t period_ns, int64_t end_ns, int64_t gap_from = -1, int64_t gap_to = -1) {
    FramePacer pacer;
    PacedRun result;
    uint64_t last_seen = UINT64_MAX;
    for (int64_t t = 0; t <= end_ns; t += period_ns) {
        if (t >= gap_from && t < gap_to) continue;
        const uint64_t ticks = ticks_at(t);
        pacer.refresh(ticks);
        uint64_t in_refresh = 0;
        while (pacer.may_run(ticks)) {
            if (pacer.granted() == last_seen) result.tick_repeated = true;
            last_seen = pacer.granted();
            ++result.frames;
            ++in_refresh;
            pacer.ran(true);
        }
        result.most_in_a_refresh = std::max(result.most_in_a_refresh, in_refresh);
    }
    return result;
}

TEST(WebPacer, OneFrameForEachTickAtEveryRefreshRate) {
    struct Case {
        int hertz;
        uint64_t most_in_a_refresh; // frames one refresh may run
    };
    const Case cases[] = {{30, 2}, {50, 2}, {60, 1}, {75, 1}, {120, 1}, {144, 1}, {240, 1}};
    constexpr int64_t LENGTH = 60 * SECOND_NS;
    for (const Case& c : cases) {
        const PacedRun r = run(SECOND_NS / c.hertz, LENGTH);
        // The first frame runs at once, then one a tick: over a minute the
        // clock's 50.13 frames a second, not one drifted away.
        const uint64_t ticks = ticks_at(LENGTH / c.hertz * c.hertz);
        EXPECT_GE(r.frames, ticks) << c.hertz << " Hz";
        EXPECT_LE(r.frames, ticks + 1) << c.hertz << " Hz";
        EXPECT_LE(r.most_in_a_refresh, c.most_in_a_refresh) << c.hertz << " Hz";
        EXPECT_FALSE(r.tick_repeated) << c.hertz << " Hz";
    }
}

TEST(WebPacer, AStallMakesUpAFewTicksAndMissesTheRest) {
    constexpr int64_t PERIOD = SECOND_NS / 60;
    const PacedRun steady = run(PERIOD, 10 * SECOND_NS);
    // No refresh for two seconds (a hidden page): about a hundred ticks pass.
    const PacedRun stalled = run(PERIOD, 10 * SECOND_NS, 4 * SECOND_NS, 6 * SECOND_NS);
    EXPECT_EQ(stalled.most_in_a_refresh, FramePacer::MOST_TICKS_BEHIND);
    const uint64_t missed = steady.frames - stalled.frames;
    EXPECT_GT(missed, 90u);
    EXPECT_LT(missed, 102u);
    EXPECT_FALSE(stalled.tick_repeated);
}

TEST(WebPacer, FramesThatAskForNoTickRunAtOnce) {
    // Full speed, or a pause's wait: as many frames as the loop lets run.
    FramePacer pacer;
    pacer.refresh(0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(pacer.may_run(0));
        pacer.ran(false);
    }
    // Then a frame at the MO5's speed waits for the next tick.
    pacer.ran(true);
    EXPECT_FALSE(pacer.may_run(0));
    EXPECT_TRUE(pacer.may_run(1));
    EXPECT_EQ(pacer.granted(), 1u);
}

} // namespace
