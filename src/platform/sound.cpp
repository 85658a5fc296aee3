// The speaker's way from the slot thread to the audio device: a lock-free
// ring of levels, and the callback's side that keeps the latency fixed.
#include <algorithm>

#include "platform/host.h"

namespace platform::host {

namespace {

constexpr size_t RING_MASK = LevelRing::CAPACITY - 1;
static_assert((LevelRing::CAPACITY & RING_MASK) == 0, "the ring wraps by masking");

} // namespace

bool LevelRing::push(uint8_t level) {
    const size_t written = written_.load(std::memory_order_relaxed);
    if (written - read_.load(std::memory_order_acquire) >= CAPACITY) return false;
    levels_[written & RING_MASK] = level;
    written_.store(written + 1, std::memory_order_release);
    return true;
}

bool LevelRing::pop(uint8_t& level) {
    const size_t read = read_.load(std::memory_order_relaxed);
    if (written_.load(std::memory_order_acquire) == read) return false;
    level = levels_[read & RING_MASK];
    read_.store(read + 1, std::memory_order_release);
    return true;
}

size_t LevelRing::drop(size_t count) {
    const size_t read = read_.load(std::memory_order_relaxed);
    const size_t gone = std::min(count, written_.load(std::memory_order_acquire) - read);
    read_.store(read + gone, std::memory_order_release);
    return gone;
}

size_t LevelRing::size() const {
    // Read first, so that a count read later can only be larger.
    const size_t read = read_.load(std::memory_order_acquire);
    return written_.load(std::memory_order_acquire) - read;
}

void LevelRing::clear() {
    written_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
}

void SlotPlayer::start(int device_rate, int callback_samples) {
    resampler_.start(device_rate);
    const int rate = std::max(device_rate, 1);
    const int64_t callback_ns =
        static_cast<int64_t>(std::max(callback_samples, 1)) * 1000000000 / rate;
    const size_t per_callback = static_cast<size_t>(slots_in(callback_ns)) + 1;
    target_ = std::min(2 * per_callback + SLOT_BATCH, LevelRing::CAPACITY / 2);
    // Devices that pace themselves by sleeping (SDL's disk driver) come a
    // callback or two late now and then and never catch up: the latency is
    // brought back only once it has clearly grown, seldom and in one place.
    ceiling_ = std::min(target_ + 3 * per_callback, LevelRing::CAPACITY - SLOT_BATCH);
    playing_ = false;
    level_ = 0;
    held_ = skipped_ = 0;
}

void SlotPlayer::fill(LevelRing& ring, int16_t* out, int count, int16_t amplitude) {
    const size_t waiting = ring.size();
    if (!playing_) {
        if (waiting < target_) {
            std::fill(out, out + count, static_cast<int16_t>(level_ ? amplitude : 0));
            return;
        }
        // Nothing heard yet: what came beyond the target goes unnoticed.
        ring.drop(waiting - target_);
        playing_ = true;
    } else if (waiting > ceiling_) {
        skipped_ += ring.drop(waiting - target_);
    }
    resampler_.fill(
        [&] {
            uint8_t level = 0;
            if (ring.pop(level))
                level_ = level;
            else
                ++held_;
            return level_;
        },
        out, count, amplitude);
}

} // namespace platform::host
