// The frontend's keys as the machine's PC key codes.
#pragma once

#include <cstdint>

// The PC key code (set-1, 0x80 added for the keys that follow 0xE0) of the
// key a libretro key code names, by its place on a US keyboard; 0 for a
// code with no such key.
uint8_t pc_key_code(unsigned retro_key);
