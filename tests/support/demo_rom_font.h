// The demo ROM's own font, to read its screen back as text.
#pragma once

#include <cstdint>
#include <vector>

// The committed image of the demo ROM (0xC000-0xFFFF).
std::vector<uint8_t> demo_rom_image();

// The character whose glyph the eight lines of a cell show, plain or inverted
// (as under the cursor); the accented letters come in code page 437, and
// '?' stands for anything else.
char demo_rom_char(const std::vector<uint8_t>& rom, const uint8_t lines[8]);
