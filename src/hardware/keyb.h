// The MO5 keyboard seen through the PC keyboard: which PC keys are down, and
// which PC key stands for each MO5 key number.
#pragma once

#include <array>
#include <cstdint>

// One entry per PC key code (set-1 scan code, 0x80 added after 0xE0): nonzero
// while the key is held.
extern std::array<uint16_t, 256> KEYstate;
// PC key code of the MO5 key whose number is in port B bits 1-6.
extern std::array<uint16_t, 128> ftable;

// The keyboard answer of a port B write: bit 7 of the new ORB is 0 when the
// PC key of the MO5 key numbered in bits 1-6 is down, 1 otherwise.
inline uint16_t keyboard_answer(uint16_t orb) {
    return KEYstate[ftable[orb & 0x7E] & 0xFF] ? (orb & 0x7F) : (orb | 0x80);
}
