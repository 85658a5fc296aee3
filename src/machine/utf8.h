// UTF-8 read one character at a time, as the text typed in and the control
// socket's strings come.
#pragma once

#include <string>

// Decodes one UTF-8 sequence at text[i] and moves i past it. An ill-formed
// one gives 0xFFFD for each maximal subpart (the longest start of a
// well-formed sequence), as a decoder substituting U+FFFD does, so that a
// skipped character is counted as other tools count it: "E0 83" is two, an
// encoded surrogate three.
char32_t next_code_point(const std::string& text, size_t& i);
