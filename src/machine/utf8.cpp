// The UTF-8 decoder of the machine layer.
#include "machine/utf8.h"

#include <cstdint>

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
        return 0xFFFD; // 0x80-0xC1 and 0xF5-0xFF start no well-formed sequence
    }
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not taken: it starts the next.
        if (i >= text.size() || byte(i) < low || byte(i) > high) return 0xFFFD;
        c = (c << 6) | (byte(i++) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return c;
}
