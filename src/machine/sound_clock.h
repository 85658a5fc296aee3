// The MO5's sound on the host's slot clock: the clock started and stopped
// with the emulation, the buffers swapped at each frame's end; and the one
// place where the host's audio lock is taken, around whatever changes what
// the slot clock reads (the play buffer and its position, and so every copy
// of the whole record in or out).
#pragma once

#include <cstdint>

#include "platform/audio.h"

// Starts the slot clock and the sound: playback from an empty B2, storing
// into B1.
void SYNC_Set();
// Stops them; tick stands still until the next SYNC_Set.
void SYNC_Unset();
// At the end of a frame: the frame just stored is played from its first slot,
// and the other buffer is emptied for storing. The argument is not used.
void SWAP_SOUND(uint16_t cycles);

// Runs change with the slot clock held off the record: no slot is played
// from it meanwhile, and every slot due before is played from what it was.
template <class Change> void with_slot_clock_held(Change&& change) {
    platform::lock_audio();
    change();
    platform::unlock_audio();
}
