// The host side of the MO5's frame timer: slot periods counted from the
// monotonic clock, and the speaker level resampled for an audio device.
#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/host.h"
#include "platform/platform.h"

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

void BoxResampler::fill(Source source, int16_t* out, int count, int16_t amplitude) {
    for (int i = 0; i < count; ++i) {
        uint64_t need = sample_length_, high = 0;
        while (need > 0) {
            if (left_in_slot_ == 0) {
                level_ = source() ? 1 : 0;
                left_in_slot_ = slot_length_;
            }
            const uint64_t take = std::min(need, left_in_slot_);
            if (level_) high += take;
            need -= take;
            left_in_slot_ -= take;
        }
        out[i] = static_cast<int16_t>(static_cast<int64_t>(high) * amplitude /
                                      static_cast<int64_t>(sample_length_));
    }
}

} // namespace platform::host
