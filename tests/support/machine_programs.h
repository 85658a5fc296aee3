// What the frame loop's whole-machine programs (tests/asm/machine_*.asm) are
// known to produce, shared by the headless and the window tests, and ROM
// images made of a few bytes of program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace machine_programs {

// A ROM image of NOPs whose reset vector points at program, placed at 0xC000.
inline std::vector<unsigned char> rom_running(const std::vector<unsigned char>& program) {
    std::vector<unsigned char> rom(16384, 0x12);
    std::copy(program.begin(), program.end(), rom.begin());
    rom[0x3FFE] = 0xC0;
    rom[0x3FFF] = 0x00;
    return rom;
}

// machine_screen_keys.asm: group c (0-39) of row y has the colours c AND 15
// on (c + 5) AND 15, the form 0xF0 on even rows and 0x0F on odd ones.
inline uint8_t picture_colour(int x, int y) {
    const int c = x / 8, bit = x % 8;
    const bool fore = (y % 2 == 0) ? bit < 4 : bit >= 4;
    return static_cast<uint8_t>(fore ? (c & 15) : ((c + 5) & 15));
}

// PC key codes sent, one after the other: N, Space, Enter, grey Up.
inline constexpr uint8_t KEYS_SENT[] = {0x31, 0x39, 0x1C, 0xC8};

// The MO5 key numbers the program writes to tape for them: N is key 0,
// Space key 0x20, Enter keys 0x33 and 0x34, the up arrow key 0x31.
inline std::vector<unsigned char> tape_of_keys_sent() { return {0x00, 0x20, 0x33, 0x34, 0x31}; }

} // namespace machine_programs
