// Code page 437 and Unicode, both ways, from one table: the page's upper half
// as the characters its glyphs show (the lower half is ASCII, its control
// codes aside).
#include "ui/cp437.h"

#include <array>

#include "util/utf8.h"

namespace ui {

namespace {

constexpr int FIRST_PRINTABLE = 0x20;
constexpr int DELETE = 0x7F;
constexpr int UPPER_HALF = 0x80;

// Bytes 0x80-0xFF, eight to a row.
// clang-format off
constexpr std::array<char16_t, 128> UPPER_HALF_CHARACTERS{{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80 Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88 ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90 É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0 á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8 ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8 ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0 └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8 ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0 α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8 Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8 ° ∙ · √ ⁿ ² ■ (no-break space)
}};
// clang-format on

// The accented capitals the page lacks, and the ligatures, as the letters
// that stand for them.
struct Fallback {
    char32_t character;
    char letter;
};
constexpr Fallback FALLBACKS[] = {
    {0x00C0, 'A'}, {0x00C2, 'A'}, {0x00C8, 'E'}, {0x00CA, 'E'}, {0x00CB, 'E'}, {0x00CE, 'I'},
    {0x00CF, 'I'}, {0x00D4, 'O'}, {0x00D9, 'U'}, {0x00DB, 'U'}, {0x0152, 'O'}, {0x0153, 'o'},
};

} // namespace

int cp437_code(char32_t character) {
    if (character >= FIRST_PRINTABLE && character < DELETE) return static_cast<int>(character);
    for (const Fallback& fallback : FALLBACKS)
        if (fallback.character == character) return fallback.letter;
    for (size_t i = 0; i < UPPER_HALF_CHARACTERS.size(); ++i)
        if (UPPER_HALF_CHARACTERS[i] == character) return UPPER_HALF + static_cast<int>(i);
    return -1;
}

std::string cp437(const std::string& utf8) {
    std::string out;
    for (const char32_t character : code_points(utf8)) {
        const int code = cp437_code(character);
        if (code >= 0) out += static_cast<char>(code);
    }
    return out;
}

std::string cp437_name(const std::string& name) {
    std::string out;
    for (const char32_t character : code_points(name)) {
        const int code = cp437_code(character);
        out += code >= 0 ? static_cast<char>(code) : '?';
    }
    return out;
}

std::string utf8_text(const std::string& cp437_text) {
    std::string out;
    for (const char byte : cp437_text) {
        const unsigned char code = static_cast<unsigned char>(byte);
        append_utf8(out, code < UPPER_HALF ? code : UPPER_HALF_CHARACTERS[code - UPPER_HALF]);
    }
    return out;
}

} // namespace ui
