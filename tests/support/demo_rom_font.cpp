/*
 * Recognises characters by comparing a cell's eight lines with each glyph stored in the ROM image.
 * The lowest-numbered match wins.
 */
#include "support/demo_rom_font.h"

#include "support/temp_dir.h"

namespace {

constexpr unsigned FONT = 0xFC00 - 0xC000; // eight bytes per character from 0x20
constexpr int GLYPHS = 102;                // 0x20-0x7F, then é è à ê ç ù
constexpr const char* ACCENTED = "\x82\x8A\x85\x88\x87\x97";

} // namespace

std::vector<uint8_t> demo_rom_image() { return read_bytes(DEMO_ROM); }

char demo_rom_char(const std::vector<uint8_t>& rom, const uint8_t lines[8]) {
    // The table ends at 0x3C00 + 816 = 0x3F30, so a shorter or unread image gives '?' instead of
    // reading out of bounds.
    if (rom.size() < FONT + GLYPHS * 8) return '?';
    for (int g = 0; g < GLYPHS; ++g) {
        bool plain = true, inverted = true;
        for (int line = 0; line < 8; ++line) {
            const uint8_t glyph = rom[FONT + g * 8 + line];
            plain = plain && lines[line] == glyph;
            // ~ works on int; the cast brings ~0x3C back to 0xC3.
            inverted = inverted && lines[line] == static_cast<uint8_t>(~glyph);
        }
        if (plain || inverted) return g < 96 ? static_cast<char>(0x20 + g) : ACCENTED[g - 96];
    }
    return '?';
}
