// The frame timer and the one-bit sound: sample buffers filled by port B
// writes during a frame and played during the next.
#pragma once

#include <array>
#include <cstdint>

// A slot per 100 cycles; cl is 16-bit, so whatever runs between two frames
// (the debugger's runs included) finds its slot below 656.
inline constexpr int SOUND_SLOTS = 656;
extern std::array<uint8_t, SOUND_SLOTS> B1, B2;

// Nonzero (-1) while sound output is on.
extern int16_t rtsound;
// Sample slots of the frame being stored: one per 100 cycles, 0x10 = no
// change, 0x00 speaker low, 0x02 speaker high.
extern uint8_t* BSTORE;

// The sound step of a port B write: the speaker level of ORB bit 0 goes into
// the slot of the current cycle count.
void store_sound_sample(uint16_t orb);
