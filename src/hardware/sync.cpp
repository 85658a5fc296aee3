// Sound sample buffers and their playback, one slot at a time, for the
// host's slot clock (whose every 200th period is a tick of the frame clock).
#include "hardware/sync.h"

#include <algorithm>
#include <atomic>

#include "hardware/hardware_host.h"

namespace {

void clear_slots(uint8_t* buffer, int count) { std::fill(buffer, buffer + count, SAMPLE_NONE); }

} // namespace

void store_sound_sample(uint16_t orb, uint16_t cycle) {
    if (rtsound) BSTORE()[cycle / 100] = static_cast<uint8_t>((orb & 1) << 1);
}

void restart_sound_buffers() {
    clear_slots(B2.data(), FRAME_SLOTS);
    instore = 1;
    rtclock = 0;
}

void swap_sound_buffers() {
    // The buffer just stored becomes the played one.
    rtclock = 0;
    instore = instore == 1 ? 2 : 1;
}

void clear_store_buffer() { clear_slots(BSTORE(), FRAME_SLOTS + 1); }

int echant() {
    if (rtsound) {
        const uint8_t sample = BPLAY()[rtclock];
        if (sample != SAMPLE_NONE) hardware_host.speaker = (sample & SAMPLE_HIGH) ? 1 : 0;
        // Past the frame's slots, slot 201 is played until the next swap.
        if (rtclock < LAST_PLAYED_SLOT) ++rtclock;
    }
    return hardware_host.muted.load(std::memory_order_relaxed) ? 0 : hardware_host.speaker;
}

int speaker_level() { return hardware_host.speaker; }

void set_sound_muted(bool on) { hardware_host.muted.store(on, std::memory_order_relaxed); }

bool sound_muted() { return hardware_host.muted.load(std::memory_order_relaxed); }

void reset_sync() {
    MO5.sound = SoundState{};
    hardware_host.speaker = 0;
    hardware_host.muted = false;
}
