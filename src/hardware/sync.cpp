// Sound sample buffers and their playback on the host's slot clock, whose
// every 200th period is a tick of the frame clock.
#include "hardware/sync.h"

#include <algorithm>
#include <atomic>

#include "cpu/cpu.h"
#include "platform/platform.h"

std::array<uint8_t, SOUND_SLOTS> B1{}, B2{};
int16_t rtsound = 0;
uint8_t* BSTORE = B1.data();
uint8_t* BPLAY = B2.data();
uint16_t instore = 1;
uint16_t rtclock = 0;

namespace {

// The PC speaker's level between two events; the host's slot clock's alone.
int speaker = 0;
// Read by the slot thread.
std::atomic<bool> muted{false};

void clear_slots(uint8_t* buffer, int count) { std::fill(buffer, buffer + count, SAMPLE_NONE); }

} // namespace

void store_sound_sample(uint16_t orb) {
    if (rtsound) BSTORE[cl / 100] = static_cast<uint8_t>((orb & 1) << 1);
}

void SYNC_Set() {
    // The clock is stopped here: the slot clock reads none of this yet.
    clear_slots(B2.data(), FRAME_SLOTS);
    BSTORE = B1.data();
    instore = 1;
    BPLAY = B2.data();
    rtclock = 0;
    rtsound = -1;
    platform::start_slot_clock(echant);
}

void SYNC_Unset() {
    platform::stop_slot_clock();
    rtsound = 0;
}

void SWAP_SOUND(uint16_t) {
    if (!rtsound) return;
    // The slot clock must never see the new buffer with the old position.
    platform::lock_audio();
    rtclock = 0;
    BPLAY = BSTORE;
    platform::unlock_audio();
    if (instore == 1) {
        BSTORE = B2.data();
        instore = 2;
    } else {
        BSTORE = B1.data();
        instore = 1;
    }
    clear_slots(BSTORE, FRAME_SLOTS + 1);
}

int echant() {
    if (rtsound) {
        const uint8_t sample = BPLAY[rtclock];
        if (sample != SAMPLE_NONE) speaker = (sample & SAMPLE_HIGH) ? 1 : 0;
        // Past the frame's slots, slot 201 is played until the next swap.
        if (rtclock < LAST_PLAYED_SLOT) ++rtclock;
    }
    return muted.load(std::memory_order_relaxed) ? 0 : speaker;
}

int speaker_level() { return speaker; }

void set_sound_muted(bool on) { muted.store(on, std::memory_order_relaxed); }

bool sound_muted() { return muted.load(std::memory_order_relaxed); }

void reset_sync() {
    platform::stop_slot_clock();
    B1.fill(0);
    B2.fill(0);
    rtsound = 0;
    BSTORE = B1.data();
    BPLAY = B2.data();
    instore = 1;
    rtclock = 0;
    speaker = 0;
    muted = false;
}
