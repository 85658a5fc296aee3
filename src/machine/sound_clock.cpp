// The sound buffers' clock: the host's slot clock playing echant, and the
// swap of the two buffers at each frame's end.
#include "machine/sound_clock.h"

#include "hardware/sync.h"

void SYNC_Set() {
    // The clock is stopped here: the slot clock reads none of this yet.
    restart_sound_buffers();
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
    with_slot_clock_held(swap_sound_buffers);
    clear_store_buffer();
}
