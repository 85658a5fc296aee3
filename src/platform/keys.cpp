// Key translation: host key positions to the PC's set-1 key codes (what the
// emulated keyboard sees) and to DOS key codes (what the text screen reads);
// and the key queue.
#include <utility>

#include "platform/host.h"

namespace platform::host {

namespace {

// Key positions by SDL scancode number (USB HID usage), with the set-1 code a
// PC keyboard sends for the key in that place; 0x80 is added for the keys that
// come after the 0xE0 prefix.
constexpr std::pair<int, uint8_t> SET1_KEYS[] = {
    // Letters
    {4, 0x1E},
    {5, 0x30},
    {6, 0x2E},
    {7, 0x20},
    {8, 0x12},
    {9, 0x21},
    {10, 0x22},
    {11, 0x23},
    {12, 0x17},
    {13, 0x24},
    {14, 0x25},
    {15, 0x26},
    {16, 0x32},
    {17, 0x31},
    {18, 0x18},
    {19, 0x19},
    {20, 0x10},
    {21, 0x13},
    {22, 0x1F},
    {23, 0x14},
    {24, 0x16},
    {25, 0x2F},
    {26, 0x11},
    {27, 0x2D},
    {28, 0x15},
    {29, 0x2C},
    // Digit row 1-9, 0
    {30, 0x02},
    {31, 0x03},
    {32, 0x04},
    {33, 0x05},
    {34, 0x06},
    {35, 0x07},
    {36, 0x08},
    {37, 0x09},
    {38, 0x0A},
    {39, 0x0B},
    // Enter, Escape, Backspace, Tab, Space, - = [ ] \ (ISO #) ; ' ` , . /
    {40, 0x1C},
    {41, 0x01},
    {42, 0x0E},
    {43, 0x0F},
    {44, 0x39},
    {45, 0x0C},
    {46, 0x0D},
    {47, 0x1A},
    {48, 0x1B},
    {49, 0x2B},
    {50, 0x2B},
    {51, 0x27},
    {52, 0x28},
    {53, 0x29},
    {54, 0x33},
    {55, 0x34},
    {56, 0x35},
    // Caps Lock, F1-F12
    {57, 0x3A},
    {58, 0x3B},
    {59, 0x3C},
    {60, 0x3D},
    {61, 0x3E},
    {62, 0x3F},
    {63, 0x40},
    {64, 0x41},
    {65, 0x42},
    {66, 0x43},
    {67, 0x44},
    {68, 0x57},
    {69, 0x58},
    // Print Screen, Scroll Lock, Pause. Pause sends E1 1D 45 E1 9D C5, which
    // leaves no key held on a PC; it is the host's own key, and C5 (the code
    // no 0xE0 key has) names it.
    {70, 0xB7},
    {71, 0x46},
    {72, 0xC5},
    // Grey Insert, Home, PgUp, Delete, End, PgDn, Right, Left, Down, Up
    {73, 0xD2},
    {74, 0xC7},
    {75, 0xC9},
    {76, 0xD3},
    {77, 0xCF},
    {78, 0xD1},
    {79, 0xCD},
    {80, 0xCB},
    {81, 0xD0},
    {82, 0xC8},
    // Num Lock, keypad / * - + Enter
    {83, 0x45},
    {84, 0xB5},
    {85, 0x37},
    {86, 0x4A},
    {87, 0x4E},
    {88, 0x9C},
    // Keypad 1-9, 0, .
    {89, 0x4F},
    {90, 0x50},
    {91, 0x51},
    {92, 0x4B},
    {93, 0x4C},
    {94, 0x4D},
    {95, 0x47},
    {96, 0x48},
    {97, 0x49},
    {98, 0x52},
    {99, 0x53},
    // The ISO key left of Z, the menu key, keypad =
    {100, 0x56},
    {101, 0xDD},
    {103, 0x59},
    // F13-F15
    {104, 0x64},
    {105, 0x65},
    {106, 0x66},
    // Keypad comma (Brazil), the Japanese Ro, Katakana, Yen, Henkan, Muhenkan
    {133, 0x7E},
    {135, 0x73},
    {136, 0x70},
    {137, 0x7D},
    {138, 0x79},
    {139, 0x7B},
    // Left Ctrl, Shift, Alt, Windows; right Ctrl, Shift, Alt (AltGr), Windows
    {224, 0x1D},
    {225, 0x2A},
    {226, 0x38},
    {227, 0xDB},
    {228, 0x9D},
    {229, 0x36},
    {230, 0xB8},
    {231, 0xDC},
};

constexpr std::array<uint8_t, SCANCODE_COUNT> make_set1_table() {
    std::array<uint8_t, SCANCODE_COUNT> table{};
    for (const auto& [scancode, code] : SET1_KEYS) table[scancode] = code;
    return table;
}
constexpr std::array<uint8_t, SCANCODE_COUNT> SET1_TABLE = make_set1_table();

// The scan code DOS reports for an extended key: the set-1 code without the
// 0xE0 mark.
int extended(uint8_t set1) { return DOS_EXTENDED | (set1 & 0x7F); }

} // namespace

uint8_t set1_code(int scancode) {
    if (scancode < 0 || scancode >= SCANCODE_COUNT) return 0;
    return SET1_TABLE[scancode];
}

int scancode_of(uint8_t code) {
    if (code == 0) return 0;
    for (const auto& [scancode, set1] : SET1_KEYS)
        if (set1 == code) return scancode;
    return 0;
}

int dos_key(int scancode, unsigned modifiers) {
    const uint8_t code = set1_code(scancode);
    if (code == 0) return NO_DOS_KEY;
    switch (code) {
    case 0x1C:
    case 0x9C: return 13;
    case 0x01: return 27;
    case 0x0F: return (modifiers & MOD_SHIFT) ? extended(0x0F) : 9;
    case 0x0E: return 8;
    default: break;
    }
    // Grey editing keys and arrows.
    if (code >= 0xC7 && code <= 0xD3 && code != 0xCA && code != 0xCC && code != 0xCE)
        return extended(code);
    // The keypad's digits are editing keys while Num Lock is off.
    if (code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4E && !(modifiers & MOD_NUM_LOCK))
        return code == 0x4C ? NO_DOS_KEY : extended(code);
    // F1-F10, F11, F12.
    if ((code >= 0x3B && code <= 0x44) || code == 0x57 || code == 0x58) return extended(code);
    const bool letter = (code >= 0x10 && code <= 0x19) || (code >= 0x1E && code <= 0x26) ||
                        (code >= 0x2C && code <= 0x32);
    if (letter && (modifiers & MOD_ALT)) return extended(code);
    // Ctrl+letter is the control character of the letter's position (A = 1).
    if (letter && (modifiers & MOD_CTRL) && scancode >= 4 && scancode <= 29) return scancode - 3;
    return NO_DOS_KEY;
}

void KeyQueue::push(int dos_code) {
    if (dos_code & DOS_EXTENDED) {
        keys_.push_back(0);
        keys_.push_back(dos_code & 0xFF);
    } else {
        keys_.push_back(dos_code & 0xFF);
    }
}

void KeyQueue::push_character(char32_t character) { keys_.push_back(static_cast<int>(character)); }

int KeyQueue::pop() {
    if (keys_.empty()) return 0;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

} // namespace platform::host
