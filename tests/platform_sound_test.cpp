// The speaker's way to the audio device on the SDL host, without SDL: the
// lock-free ring, the batches the slots are played out in by time, and the
// player's latency policy on a simulated device whose pace is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/host.h"

namespace host = platform::host;

namespace {

TEST(LevelRing, KeepsOrderAcrossWrapsAndRefusesWhenFull) {
    host::LevelRing ring;
    EXPECT_EQ(ring.size(), 0u);
    uint8_t level = 7;
    EXPECT_FALSE(ring.pop(level));
    EXPECT_EQ(level, 7) << "an empty ring leaves the level alone";

    // Far more levels than the ring holds, in uneven bites, in order.
    uint32_t pushed = 0, popped = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 300 + round; ++i) ASSERT_TRUE(ring.push((pushed++ * 7) & 0xFF));
        for (int i = 0; i < 290 + round; ++i) {
            ASSERT_TRUE(ring.pop(level));
            ASSERT_EQ(level, (popped++ * 7) & 0xFF) << "level " << popped - 1;
        }
    }
    EXPECT_EQ(ring.size(), pushed - popped);

    while (ring.size() < host::LevelRing::CAPACITY) ASSERT_TRUE(ring.push((pushed++ * 7) & 0xFF));
    EXPECT_FALSE(ring.push(1)) << "full: the newest level is the one dropped";
    EXPECT_EQ(ring.drop(10), 10u);
    popped += 10;
    ASSERT_TRUE(ring.pop(level));
    EXPECT_EQ(level, (popped++ * 7) & 0xFF) << "drop takes the oldest";
    EXPECT_EQ(ring.drop(100000), host::LevelRing::CAPACITY - 11);
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.drop(5), 0u);
    ring.push(1);
    ring.clear();
    EXPECT_EQ(ring.size(), 0u);
}

TEST(LevelRing, OneProducerOneConsumerOnTwoThreads) {
    // Under ThreadSanitizer or on a weakly ordered processor a missing
    // barrier shows as a level out of order.
    host::LevelRing ring;
    constexpr uint32_t COUNT = 200000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < COUNT;)
            if (ring.push(i & 0xFF)) ++i;
    });
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < COUNT;) {
        uint8_t level = 0;
        if (!ring.pop(level)) continue;
        if (level != (i & 0xFF)) ++wrong;
        ++i;
    }
    producer.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(ring.size(), 0u);
}

TEST(SlotBatches, EndOnFixedSlotsWithTicksInTheirMiddle) {
    struct Case {
        uint64_t due, played;
    } cases[] = {
        {0, 0},     {4, 0},     {5, 5},     {14, 5},    {15, 15},
        {195, 195}, {199, 195}, {200, 195}, {204, 195}, {205, 205},
    };
    for (const Case& c : cases) EXPECT_EQ(host::batch_end(c.due), c.played) << "due " << c.due;
    // A swap shortly after any tick finds the same batches played before it.
    for (uint64_t tick = 1; tick < 20000; ++tick) {
        const uint64_t at = tick * platform::SLOTS_PER_TICK;
        ASSERT_EQ(host::batch_end(at) + platform::SLOTS_PER_TICK,
                  host::batch_end(at + platform::SLOTS_PER_TICK));
        ASSERT_EQ(host::batch_end(at), host::batch_end(at + host::SLOT_BATCH / 2 - 1))
            << "half a batch of room after tick " << tick;
        ASSERT_LT(at - host::batch_end(at), static_cast<uint64_t>(host::SLOT_BATCH));
    }
}

// The playout's source: counts its calls; a level that tells the order.
uint32_t calls = 0;
int counting_source() { return static_cast<int>(calls++ & 1); }

TEST(SlotPlayout, PlaysWholeBatchesByTimeInOrderAndStops) {
    calls = 0;
    host::LevelRing ring;
    host::SlotPlayout playout;
    const int64_t start = 123456789;
    const auto at = [&](uint64_t slots) { return start + host::nanoseconds_for(slots); };
    playout.start(counting_source, start);
    EXPECT_TRUE(playout.running());
    struct Step {
        uint64_t slots_passed, played;
    } steps[] = {
        {0, 0}, {4, 0}, {5, 5}, {14, 5}, {15, 15}, {5, 15}, {199, 195}, {200, 195}, {205, 205},
    };
    for (const Step& step : steps) {
        playout.catch_up(at(step.slots_passed), ring);
        EXPECT_EQ(calls, step.played) << step.slots_passed << " slots passed";
    }
    playout.catch_up(at(205) - 1, ring);
    EXPECT_EQ(calls, 205u) << "never ahead of time, never back";
    ASSERT_EQ(ring.size(), 205u);
    for (uint32_t i = 0; i < 205; ++i) {
        uint8_t level = 9;
        ASSERT_TRUE(ring.pop(level));
        ASSERT_EQ(level, i & 1) << "slot " << i;
    }
    // A host that stood still for minutes: a ring's worth, from the present.
    playout.catch_up(at(100000005), ring);
    EXPECT_EQ(ring.size(), host::LevelRing::CAPACITY);
    EXPECT_EQ(playout.played(), 100000005u);
    playout.stop();
    EXPECT_FALSE(playout.running());
    const uint32_t made = calls;
    playout.catch_up(at(200000005), ring);
    EXPECT_EQ(calls, made) << "no call once stopped";
}

// What the machine has in play, as its buffer swaps change it, and how many
// slots each buffer was asked for.
int buffer_in_play = 0;
std::vector<int> slots_of_buffer;
int buffer_source() {
    ++slots_of_buffer[static_cast<size_t>(buffer_in_play)];
    return 0;
}

// The frame loop swaps its buffers shortly after each tick, under the lock,
// which plays out what is due first; the device asks for sound whenever its
// own pace says, far less often than a batch. Every buffer is played for
// exactly the 200 slots of its frame, neither cut nor stretched.
TEST(SlotPlayout, EachFrameBufferPlaysWholeHoweverSeldomTheDeviceAsks) {
    struct Pace {
        const char* name;
        int64_t every_ns, jitter_ns;
    } devices[] = {
        {"10 ms callbacks", 10000000, 0},
        {"uneven callbacks of 5 to 25 ms", 15000000, 10000000},
        {"callbacks of a tenth of a second", 100000000, 0},
    };
    const int64_t start = 1000;
    const int ticks = 600;
    for (const Pace& device : devices) {
        host::LevelRing ring;
        host::SlotPlayout playout;
        buffer_in_play = 0;
        slots_of_buffer.assign(ticks + 2, 0);
        playout.start(buffer_source, start);
        uint32_t random = 12345;
        const auto next_random = [&](int64_t range) {
            random = random * 1103515245u + 12345u;
            return range > 0 ? static_cast<int64_t>((random >> 8) % static_cast<uint32_t>(range))
                             : 0;
        };
        int64_t callback = start + device.every_ns;
        for (int tick = 1; tick <= ticks; ++tick) {
            // The swap comes up to 4.9 slots after its tick, as a frame of
            // the emulation takes its time.
            const int64_t swap =
                start +
                host::nanoseconds_for(static_cast<uint64_t>(tick) * platform::SLOTS_PER_TICK) +
                next_random(host::nanoseconds_for(5) - 1);
            for (; callback < swap; callback += device.every_ns - device.jitter_ns / 2 +
                                                next_random(device.jitter_ns + 1)) {
                playout.catch_up(callback, ring);
                ring.drop(ring.size());
            }
            playout.catch_up(swap, ring); // lock_audio
            buffer_in_play = tick;
        }
        for (int buffer = 1; buffer < ticks; ++buffer)
            ASSERT_EQ(slots_of_buffer[static_cast<size_t>(buffer)], platform::SLOTS_PER_TICK)
                << device.name << ": the buffer of frame " << buffer;
    }
}

// A device that takes `samples` every `callback_ns` of host time, fed by a
// producer that pushes each batch when its last slot has come due, as the
// playout does, except while it is stalled; it then catches up at once.
struct Device {
    const char* name;
    int64_t callback_ns;
    int64_t stall_from_ns = 0, stall_ns = 0;
    bool tone = true; // 1002.7 Hz, five slots high, five low; else always high
};

struct Playback {
    std::vector<int16_t> samples;
    std::vector<size_t> skip_starts;   // sample index of each callback that skipped
    std::vector<size_t> left_by_skips; // in the ring after each skip
    size_t most_waiting = 0;           // in the ring when a callback plays, once playing
    uint64_t held = 0, skipped = 0;
    size_t first_sound = 0; // first sample played from the ring
};

constexpr int RATE = 48000;
constexpr int CALLBACK = 480;
constexpr int16_t AMPLITUDE = 6000;

Playback simulate(const Device& device, int64_t length_ns) {
    host::LevelRing ring;
    host::SlotPlayer player;
    player.start(RATE, CALLBACK);
    Playback result;
    uint64_t pushed = 0;
    std::vector<int16_t> chunk(CALLBACK);
    for (int64_t at = device.callback_ns; at < length_ns; at += device.callback_ns) {
        const bool stalled =
            at >= device.stall_from_ns && at < device.stall_from_ns + device.stall_ns;
        if (!stalled) {
            const uint64_t due = host::batch_end(host::slots_in(at));
            for (; pushed < due; ++pushed)
                ring.push(device.tone ? static_cast<uint8_t>((pushed / 5) % 2) : 1);
        }
        const size_t waiting = ring.size();
        const uint64_t skipped_before = player.skipped_slots();
        const bool was_playing = player.playing();
        player.fill(ring, chunk.data(), CALLBACK, AMPLITUDE);
        const size_t skipped_now = static_cast<size_t>(player.skipped_slots() - skipped_before);
        if (was_playing) result.most_waiting = std::max(result.most_waiting, waiting - skipped_now);
        if (!was_playing && player.playing()) result.first_sound = result.samples.size();
        if (skipped_now > 0) {
            result.skip_starts.push_back(result.samples.size());
            result.left_by_skips.push_back(waiting - skipped_now);
        }
        result.samples.insert(result.samples.end(), chunk.begin(), chunk.end());
    }
    result.held = player.held_slots();
    result.skipped = player.skipped_slots();
    return result;
}

// Spacing of the rising edges not of 47 or 48 samples (10 slots at 48 kHz
// are 47.87 samples).
int odd_periods(const std::vector<int16_t>& samples, size_t from) {
    int odd = 0;
    size_t last_rise = 0;
    for (size_t i = from + 1; i < samples.size(); ++i) {
        if (!(samples[i - 1] < AMPLITUDE / 2 && samples[i] >= AMPLITUDE / 2)) continue;
        if (last_rise != 0 && i - last_rise != 47 && i - last_rise != 48) ++odd;
        last_rise = i;
    }
    return odd;
}

TEST(SlotPlayer, FixedLatencyOnSimulatedDevices) {
    const int64_t ms = 1000000;
    const int64_t length = 3000 * ms;
    host::SlotPlayer probe;
    probe.start(RATE, CALLBACK);
    // 480 samples are 100.27 slots: two callbacks and a batch to start.
    EXPECT_EQ(probe.target(), 2u * 101 + host::SLOT_BATCH);
    EXPECT_EQ(probe.ceiling(), probe.target() + 3 * 101);

    struct Case {
        Device device;
        bool holds, skips;
        size_t most_skip_events;
        int most_odd_periods;
    } cases[] = {
        // In step with the monotonic clock: the tone exactly, nothing held,
        // nothing skipped.
        {{"steady", 10 * ms}, false, false, 0, 0},
        // 2 % slow: the surplus goes now and then, each time at one place.
        {{"slow device", 10200 * ms / 1000}, false, true, 3, 2 * 3},
        // 2 % fast: once the ring has run dry, a callback short of a couple
        // of slots holds them, one place in a callback at most.
        {{"fast device", 9800 * ms / 1000}, true, false, 0, 3000 * 1000 / 9800},
        // The producer stalled for 60 ms: held through, then the catch-up
        // is skipped back to the target in one go.
        {{"stalled producer", 10 * ms, 1000 * ms, 60 * ms}, true, true, 1, 4},
        // Stalled for 20 ms: held through; the catch-up is a latency of less
        // than the ceiling, kept.
        {{"short stall", 10 * ms, 1000 * ms, 20 * ms}, true, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.name);
        const Playback play = simulate(c.device, length);
        EXPECT_EQ(play.held > 0, c.holds) << play.held << " slots held";
        EXPECT_EQ(play.skipped > 0, c.skips) << play.skipped << " slots skipped";
        EXPECT_LE(play.skip_starts.size(), c.most_skip_events);
        EXPECT_LE(play.most_waiting, probe.ceiling()) << "latency bounded";
        for (size_t left : play.left_by_skips)
            EXPECT_EQ(left, probe.target()) << "back to the target";
        // Sound starts within the target's time, about 21 ms.
        EXPECT_LE(play.first_sound, static_cast<size_t>(RATE / 1000 * 30));
        EXPECT_LE(odd_periods(play.samples, play.first_sound), c.most_odd_periods);
    }
}

TEST(SlotPlayer, UnderrunHoldsTheLevelRatherThanDroppingLow) {
    const int64_t ms = 1000000;
    struct Case {
        Device device;
    } cases[] = {
        {{"stalled producer", 10 * ms, 500 * ms, 60 * ms, false}},
        {{"fast device", 9500 * ms / 1000, 0, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.name);
        const Playback play = simulate(c.device, 1500 * ms);
        EXPECT_GT(play.held, 0u);
        // A speaker held high stays high from the first sound on.
        const auto low = std::find_if(play.samples.begin() + play.first_sound + 1,
                                      play.samples.end(), [](int16_t v) { return v != AMPLITUDE; });
        EXPECT_EQ(low, play.samples.end()) << "dropped at sample " << (low - play.samples.begin());
    }
}

TEST(SlotPlayer, SilentUntilTheTargetThenPlaysFromIt) {
    host::LevelRing ring;
    host::SlotPlayer player;
    player.start(RATE, CALLBACK);
    std::vector<int16_t> out(CALLBACK, 123);
    for (size_t i = 0; i + 1 < player.target(); ++i) ring.push(1);
    player.fill(ring, out.data(), CALLBACK, AMPLITUDE);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), CALLBACK) << "silence while it fills";
    EXPECT_EQ(ring.size(), player.target() - 1) << "nothing taken yet";
    // Levels beyond the target at the start are old news: dropped unheard,
    // the oldest first, so that what plays is the newest target's worth.
    ring.clear();
    for (size_t i = 0; i < player.target() + 50; ++i) ring.push(i < 50 ? 0 : 1);
    player.fill(ring, out.data(), CALLBACK, AMPLITUDE);
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(std::count(out.begin(), out.end(), AMPLITUDE), CALLBACK);
    EXPECT_EQ(player.skipped_slots(), 0u) << "not a skip: nothing was heard";
    EXPECT_EQ(player.held_slots(), 0u);
}

} // namespace
