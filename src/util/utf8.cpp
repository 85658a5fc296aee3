// UTF-8 both ways, strict where it reads: a decoder that substitutes U+FFFD
// the way other tools count it, so that a skipped character is one there too.
#include "util/utf8.h"

#include <cstdint>

// Decodes one UTF-8 sequence at text[i]. An ill-formed one gives 0xFFFD for
// each maximal subpart (the longest start of a well-formed sequence), as a
// decoder substituting U+FFFD does, so that a skipped character is counted
// as other tools count it: "E0 83" is two, an encoded surrogate three.
char32_t next_code_point(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i++);
    if (lead < 0x80) return lead;
    // The continuation bytes that follow: how many, and the range the first
    // one must lie in (narrower after E0, ED, F0 and F4, which would
    // otherwise give overlong forms, surrogates or values past U+10FFFF).
    int extra = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return REPLACEMENT_CHARACTER; // 0x80-0xC1 and 0xF5-0xFF start no well-formed sequence
    }
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not taken: it starts the next.
        if (i >= text.size() || byte(i) < low || byte(i) > high) return REPLACEMENT_CHARACTER;
        c = (c << 6) | (byte(i++) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

std::vector<char32_t> code_points(const std::string& utf8) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) out.push_back(next_code_point(utf8, i));
    return out;
}

bool well_formed_at(const std::string& text, size_t& i) {
    const size_t start = i;
    // U+FFFD itself, written in the text, is well formed.
    return next_code_point(text, i) != REPLACEMENT_CHARACTER ||
           text.compare(start, 3, "\xEF\xBF\xBD") == 0;
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
