#include "support/demo_rom_font.h"

#include "support/temp_dir.h"

namespace {

constexpr unsigned FONT = 0xFC00 - 0xC000; // eight bytes per character from 0x20, bottom row first
constexpr int GLYPHS = 96;                 // 0x20-0x7F

// The accented letters the console writes, as PUTC draws them: the letter
// with its top two rows (or, for the cedilla, its bottom row) replaced.
struct Accented {
    char cp437;
    char letter;
    int row; // top-first row of the first replaced byte
    uint8_t bytes[2];
    int count;
};
constexpr Accented ACCENTED[] = {
    {'\x82', 'e', 0, {0x08, 0x10}, 2}, // é
    {'\x8A', 'e', 0, {0x20, 0x10}, 2}, // è
    {'\x85', 'a', 0, {0x20, 0x10}, 2}, // à
    {'\x88', 'e', 0, {0x10, 0x28}, 2}, // ê
    {'\x87', 'c', 7, {0x10, 0x00}, 1}, // ç
    {'\x97', 'u', 0, {0x20, 0x10}, 2}, // ù
};

// The glyph of character c, top row first.
void glyph(const std::vector<uint8_t>& rom, char c, uint8_t out[8]) {
    const unsigned at = FONT + static_cast<unsigned>(c - 0x20) * 8;
    for (int line = 0; line < 8; ++line) out[line] = rom[at + 7 - line];
}

bool shows(const uint8_t glyph[8], const uint8_t lines[8]) {
    bool plain = true, inverted = true;
    for (int line = 0; line < 8; ++line) {
        plain = plain && lines[line] == glyph[line];
        inverted = inverted && lines[line] == static_cast<uint8_t>(~glyph[line]);
    }
    return plain || inverted;
}

} // namespace

std::vector<uint8_t> demo_rom_image() { return read_bytes(DEMO_ROM); }

char demo_rom_char(const std::vector<uint8_t>& rom, const uint8_t lines[8]) {
    if (rom.size() < FONT + GLYPHS * 8) return '?';
    uint8_t g[8];
    for (int c = 0x20; c < 0x20 + GLYPHS; ++c) {
        glyph(rom, static_cast<char>(c), g);
        if (shows(g, lines)) return static_cast<char>(c);
    }
    for (const Accented& a : ACCENTED) {
        glyph(rom, a.letter, g);
        for (int i = 0; i < a.count; ++i) g[a.row + i] = a.bytes[i];
        if (shows(g, lines)) return a.cp437;
    }
    return '?';
}
