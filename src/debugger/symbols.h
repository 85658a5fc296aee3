// Symbols: names for addresses, read from a file of NAME EQU $ADDR or NAME =
// $ADDR lines, from the symbol table an asm80 listing ends with (NAME: ADDR
// DEFINED AT LINE N, as scripts/asm-rom writes the demo ROM's .lst), or from
// the map lwlink writes (Symbol: NAME (OBJECT) = HHHH; its Section: lines and
// the others passed over).
// The listing shows them at their addresses and as branch targets, and the
// console and the control socket take a name wherever they take an address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A symbol file of at most this size is read.
inline constexpr long SYMBOL_FILE_LIMIT = 16L << 20;
// Longer names are refused: a branch to one must fit the listing's 41
// columns.
inline constexpr size_t SYMBOL_NAME_LIMIT = 24;

// Reads the file's symbols into the table, replacing those it held. Lines
// of neither form are passed over (a listing's code lines); a line of one of
// them that cannot be read, or a name given twice another value, is a
// warning ("FILE:LINE: ..."), the line skipped. False, the table as it was,
// with the reason in error, when the file cannot be read or is too large.
bool load_symbols(const std::string& path, std::vector<std::string>& warnings, std::string& error);
void clear_symbols();
size_t symbol_count();

// The name the listing gives an address: the first symbol read with that
// value, or null.
const char* symbol_at(uint16_t value);
// A name's value, the name in either case.
bool symbol_value(const std::string& name, uint16_t& value);
// An address as typed: a symbol's name, or one to four hexadecimal digits
// ("$" before them makes them hexadecimal even where a name is spelt so).
bool parse_address(const std::string& text, uint16_t& value);
