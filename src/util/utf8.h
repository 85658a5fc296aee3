// UTF-8, the program's one encoding of text (the source's texts, titles, the
// clipboard, file names, typed text, the control socket's JSON): the one
// decoder and the one encoder every layer uses.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What an ill-formed sequence decodes to.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The code point at text[i], i moved past it. An ill-formed sequence gives
// U+FFFD for each of its maximal subparts, as the usual substituting decoders
// do: a stray continuation byte, a sequence cut short or broken, an overlong
// form, a surrogate and a value past U+10FFFF are each one or more U+FFFD.
char32_t next_code_point(const std::string& text, size_t& i);
// The code points of a whole text, decoded as next_code_point does.
std::vector<char32_t> code_points(const std::string& utf8);
// True when the bytes at text[i] are one whole, well-formed sequence; i is
// moved past them, or past the maximal subpart that is not.
bool well_formed_at(const std::string& text, size_t& i);

// Appends a code point (up to U+10FFFF, surrogates excluded) as UTF-8.
void append_utf8(std::string& out, char32_t code);
