// The demo ROM built into the libretro core (generated from rom/kestrane.rom
// at build time), which it runs when the frontend's system folder holds no
// mo5.rom.
#pragma once

#include <cstddef>

extern const unsigned char BUILT_IN_ROM[];
extern const size_t BUILT_IN_ROM_SIZE;
