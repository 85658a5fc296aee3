// The console's keyboard entry: keys, hexadecimal numbers and words typed
// at the cursor with their echo, shared by the monitor's screens.
#pragma once

#include <cstdint>
#include <string>

// Extended keys (0 then a scan code on the key queue) as one value.
inline constexpr int EXTENDED_KEY = 0x100;
inline constexpr int KEY_UP = EXTENDED_KEY + 72, KEY_DOWN = EXTENDED_KEY + 80;
inline constexpr int KEY_LEFT = EXTENDED_KEY + 75, KEY_RIGHT = EXTENDED_KEY + 77;
inline constexpr int KEY_PAGE_UP = EXTENDED_KEY + 73, KEY_PAGE_DOWN = EXTENDED_KEY + 81;
inline constexpr int KEY_HOME = EXTENDED_KEY + 71, KEY_END = EXTENDED_KEY + 79;
inline constexpr int KEY_ENTER = 13, KEY_ESCAPE = 27, KEY_TAB = 9, KEY_BACKSPACE = 8;

// The next key, an extended one as EXTENDED_KEY + its scan code (PgDn and
// Delete must not read as Q and S).
int console_key();
int lower_case(int key);
// 0-15, or -1 for a key that is no hexadecimal digit.
int hex_digit(int key);

// Reads one hexadecimal number (up to four digits) at the cursor, echoed as
// typed, ended by Enter; Backspace takes the last digit back. False, with
// value unchanged, for an empty entry or Escape.
bool read_hex(uint16_t& value);
// Reads a word of up to max printable characters at the cursor, echoed,
// ended by Enter (Backspace takes one back); false for Escape.
bool read_word(std::string& word, size_t max);
// Reads a line of up to max printable characters, blanks among them, as
// read_word reads a word; false for Escape.
bool read_line(std::string& line, size_t max);
// An address: read_hex's number while no symbol is loaded; with symbols, a
// word that is a symbol's name or hexadecimal ($ makes it hexadecimal).
// False, value unchanged, for an empty entry, Escape or a word that is
// neither.
bool read_address(uint16_t& value);
