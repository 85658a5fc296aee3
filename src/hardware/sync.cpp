// Sound sample buffers.
#include "hardware/sync.h"

#include "cpu/cpu.h"

std::array<uint8_t, SOUND_SLOTS> B1{}, B2{};
int16_t rtsound = 0;
uint8_t* BSTORE = B1.data();

void store_sound_sample(uint16_t orb) {
    if (rtsound) BSTORE[cl / 100] = static_cast<uint8_t>((orb & 1) << 1);
}
