// Code page 437, the characters of the text screen, to and from Unicode: the
// one place where the source's UTF-8 texts, the characters the host's key
// queue delivers (as code points) and the names of the file system meet the
// screen's bytes, and where a typed name goes back to UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// The code page 437 byte of a character, or -1 when the page lacks it.
// Printable ASCII is itself; the accented capitals the page lacks (a French
// keyboard types them with Caps Lock) lose their accent; control characters
// and DEL have none.
int cp437_code(char32_t character);

// UTF-8 text as code page 437 bytes: what every text of the toolkit goes
// through. A character the page lacks is dropped, and so is a byte that
// starts no whole UTF-8 character.
std::string cp437(const std::string& utf8);

// A name from the file system (UTF-8, or bytes that are not) as the screen
// shows it: one cell a character, '?' for a character the page lacks, a
// control character or a byte that starts no whole UTF-8 character.
std::string cp437_name(const std::string& name);

// Code page 437 bytes as UTF-8: bytes from 0x80 up become their glyphs'
// characters; the bytes below stay ASCII as they are (the screen's glyphs
// for the control codes, ☺ and the like, are no text).
std::string utf8_text(const std::string& cp437_text);

} // namespace ui
