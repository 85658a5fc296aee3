// The program's one UTF-8 decoder and encoder: each ill-formed sequence
// counted as the usual substituting decoders count it, every length of
// sequence written at its boundaries, and the two agreeing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/utf8.h"

namespace {

TEST(Utf8, TextDecodesToCodePointsWithOneReplacementPerMaximalSubpart) {
    constexpr char32_t BAD = REPLACEMENT_CHARACTER;
    struct Case {
        const char* text;
        std::vector<char32_t> codes;
    } cases[] = {
        {"a", {'a'}},
        {"Az09 ~", {'A', 'z', '0', '9', ' ', '~'}},
        {"é", {0xE9}},
        {"À", {0xC0}},
        {"µ£§", {0xB5, 0xA3, 0xA7}},
        {"█═╗", {0x2588, 0x2550, 0x2557}},
        {"€", {0x20AC}},
        {"\xF0\x9F\x99\x82", {0x1F642}},
        {"\x80x", {BAD, 'x'}},                      // a stray continuation byte
        {"\xC3", {BAD}},                            // a sequence cut short
        {"\xE2\x82", {BAD}},                        // one maximal subpart, one U+FFFD
        {"\xE0\x83", {BAD, BAD}},                   // E0 takes A0-BF next: two subparts
        {"\xED\xA0\x80", {BAD, BAD, BAD}},          // a surrogate
        {"\xC1\x81", {BAD, BAD}},                   // an overlong form
        {"\xF4\x90\x80\x80", {BAD, BAD, BAD, BAD}}, // past U+10FFFF
        {"\xC3(", {BAD, '('}},                      // a lead byte without its continuation
        {"\xFF\xFE", {BAD, BAD}},
    };
    for (const Case& c : cases) EXPECT_EQ(code_points(c.text), c.codes) << c.text;
}

// Each length at both of its ends, written as the standard writes it and
// read back to itself.
TEST(Utf8, EveryLengthOfSequenceIsWrittenAtItsBoundariesAndReadsBack) {
    struct Case {
        char32_t code;
        const char* bytes; // U+0000 aside, which is its one NUL byte
    } cases[] = {
        {0x00, ""},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        std::string written;
        append_utf8(written, c.code);
        const std::string expected = c.code == 0 ? std::string(1, '\0') : std::string(c.bytes);
        EXPECT_EQ(written, expected) << std::hex << "U+" << static_cast<uint32_t>(c.code);
        size_t at = 0;
        EXPECT_TRUE(well_formed_at(written, at)) << std::hex << static_cast<uint32_t>(c.code);
        EXPECT_EQ(at, written.size());
        EXPECT_EQ(code_points(written), std::vector<char32_t>{c.code});
    }
}

// U+FFFD written in a text is a character like another; the decoder's own
// U+FFFD for bytes that are none is not.
TEST(Utf8, OnlyWholeSequencesAreWellFormed) {
    struct Case {
        const char* text;
        bool well_formed;
        size_t passed; // the bytes taken
    } cases[] = {
        {"\xEF\xBF\xBD!", true, 3},    {"\xEF\xBF!", false, 2}, {"\xC0\xAF", false, 1},
        {"\xF0\x9F\x99\x82", true, 4}, {"x", true, 1},
    };
    for (const Case& c : cases) {
        size_t at = 0;
        EXPECT_EQ(well_formed_at(c.text, at), c.well_formed) << c.text;
        EXPECT_EQ(at, c.passed) << c.text;
    }
}

} // namespace
