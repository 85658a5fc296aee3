// The host side of the MO5's frame timer: slot periods counted from the
// monotonic clock, their playout by time, and the speaker level resampled
// for an audio device.
#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/audio.h"
#include "platform/host.h"

namespace platform::host {

namespace {

// The slot period is 119 / 1 193 181 s, the PC timer's reload over its clock.
constexpr uint64_t TIMER_CLOCK = 1193181;
constexpr uint64_t TIMER_RELOAD = 119;
constexpr uint64_t NS_PER_S = 1000000000;

} // namespace

uint64_t slots_in(int64_t nanoseconds) {
    if (nanoseconds <= 0) return 0;
    // 128 bits: the product passes 64 bits after about four hours.
    const unsigned __int128 product = static_cast<unsigned __int128>(nanoseconds) * TIMER_CLOCK;
    return static_cast<uint64_t>(product / (TIMER_RELOAD * NS_PER_S));
}

int64_t nanoseconds_for(uint64_t slots) {
    const unsigned __int128 product =
        static_cast<unsigned __int128>(slots) * TIMER_RELOAD * NS_PER_S;
    return static_cast<int64_t>((product + TIMER_CLOCK - 1) / TIMER_CLOCK);
}

int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * static_cast<int64_t>(NS_PER_S) + now.tv_nsec;
}

void sleep_until_ns(int64_t deadline) {
    timespec when{};
    when.tv_sec = static_cast<time_t>(deadline / static_cast<int64_t>(NS_PER_S));
    when.tv_nsec = static_cast<long>(deadline % static_cast<int64_t>(NS_PER_S));
    // A signal cuts the sleep short; the caller looks at the clock again.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr);
}

void SlotClock::start(int64_t now) {
    if (running_) return;
    running_ = true;
    start_ = now;
}

void SlotClock::stop(int64_t now) {
    if (!running_) return;
    base_tick_ = tick(now);
    running_ = false;
}

uint64_t SlotClock::slots(int64_t now) const { return running_ ? slots_in(now - start_) : 0; }

uint16_t SlotClock::tick(int64_t now) const {
    return static_cast<uint16_t>(base_tick_ + slots(now) / SLOTS_PER_TICK);
}

int64_t SlotClock::next_tick_deadline(int64_t now) const {
    const uint64_t next = (slots(now) / SLOTS_PER_TICK + 1) * SLOTS_PER_TICK;
    return start_ + nanoseconds_for(next);
}

void BoxResampler::start(int device_rate) {
    slot_length_ = TIMER_RELOAD * static_cast<uint64_t>(std::max(device_rate, 1));
    sample_length_ = TIMER_CLOCK;
    left_in_slot_ = 0;
    level_ = 0;
}

uint64_t batch_end(uint64_t due) {
    if (due < SLOT_BATCH_PHASE) return 0;
    return (due - SLOT_BATCH_PHASE) / SLOT_BATCH * SLOT_BATCH + SLOT_BATCH_PHASE;
}

void SlotPlayout::start(SlotSource source, int64_t start_ns) {
    source_ = source;
    start_ns_ = start_ns;
    played_ = 0;
}

void SlotPlayout::catch_up(int64_t now, LevelRing& ring) {
    if (!source_) return;
    const uint64_t due = batch_end(slots_in(now - start_ns_));
    // Two callers may read the clock in one order and take the lock in the
    // other: a time already played out is no time to go back to.
    if (due <= played_) return;
    if (due - played_ > LevelRing::CAPACITY) played_ = due - LevelRing::CAPACITY;
    for (; played_ < due; ++played_) ring.push(source_() ? 1 : 0);
}

} // namespace platform::host
