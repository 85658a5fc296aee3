// Keys and typed entries on the console, each character echoed at the
// cursor as the DOS console's formatted input echoes it.
#include "debugger/entry.h"

#include <vector>

#include "debugger/symbols.h"
#include "platform/console.h"
#include "platform/text_input.h"

// Turns the console's key queue into key codes, hexadecimal numbers and typed text. The readers
// fetch keys through console_key and loop until Enter or Escape, echoing only what they accept, so
// that the screen and the collected entry stay in step. read_hex and read_address store their
// result only on success, while read_text clears the caller's string at once and fills it as the
// keys come.
int console_key() {
    const int key = platform::read_key();
    return key == 0 ? EXTENDED_KEY + platform::read_key() : key;
}

int lower_case(int key) { return (key >= 'A' && key <= 'Z') ? key - 'A' + 'a' : key; }

int hex_digit(int key) {
    if (key >= '0' && key <= '9') return key - '0';
    if (key >= 'a' && key <= 'f') return key - 'a' + 10;
    if (key >= 'A' && key <= 'F') return key - 'A' + 10;
    return -1;
}

bool read_hex(uint16_t& value) {
    std::vector<int> digits;
    for (;;) {
        const int key = console_key();
        if (key == KEY_ESCAPE) return false;
        if (key == KEY_ENTER) break;
        // On an empty entry Backspace falls through to the digit test, which ignores it, so the
        // erasing never reaches the text before the entry.
        if (key == KEY_BACKSPACE && !digits.empty()) {
            digits.pop_back();
            platform::console_print("\b \b");
            continue;
        }
        if (hex_digit(key) >= 0 && digits.size() < 4) {
            digits.push_back(hex_digit(key));
            platform::console_print("%c", key);
        }
    }
    if (digits.empty()) return false;
    uint16_t number = 0;
    // Typing 1, F, 4 gives 1, then 0x1F, then 0x1F4; four digits at most cannot overflow 16 bits.
    for (int d : digits) number = static_cast<uint16_t>(number * 16 + d);
    value = number;
    return true;
}

namespace {

// Typed characters from first on, echoed, up to Enter or Escape.
bool read_text(std::string& text, size_t max, int first) {
    text.clear();
    for (;;) {
        const int key = console_key();
        if (key == KEY_ESCAPE) return false;
        if (key == KEY_ENTER) return true;
        if (key == KEY_BACKSPACE && !text.empty()) {
            text.pop_back();
            platform::console_print("\b \b");
        } else if (key >= first && key < 0x7F && text.size() < max) {
            text += static_cast<char>(key);
            platform::console_print("%c", key);
        }
    }
}

} // namespace

bool read_word(std::string& word, size_t max) { return read_text(word, max, ' ' + 1); }

bool read_line(std::string& line, size_t max) { return read_text(line, max, ' '); }

bool read_address(uint16_t& value) {
    if (symbol_count() == 0) return read_hex(value);
    std::string word;
    uint16_t address;
    if (!read_word(word, SYMBOL_NAME_LIMIT + 1) || !parse_address(word, address)) return false;
    value = address;
    return true;
}
