// Keyboard state and key map.
#include "hardware/keyb.h"

std::array<uint16_t, 256> KEYstate{};
std::array<uint16_t, 128> ftable{};
