// Code page 437 and Unicode: the source's texts and the typed characters to
// the screen's bytes, the names of the file system shown with a stand-in,
// and a typed name back to UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "support/text_screen.h"
#include "ui/cp437.h"

namespace {

TEST(Cp437, TextsBecomeTheScreensBytes) {
    struct Case {
        const char* text;
        std::string codes;
    } cases[] = {
        {"a", "a"},
        {"Az09 ~", "Az09 ~"},
        {"é", "\x82"},
        {"è", "\x8A"},
        {"à", "\x85"},
        {"ç", "\x87"},
        {"ù", "\x97"},
        {"ê", "\x88"},
        {"â", "\x83"},
        {"î", "\x8C"},
        {"ô", "\x93"},
        {"û", "\x96"},
        {"ë", "\x89"},
        {"ï", "\x8B"},
        {"ü", "\x81"},
        {"É", "\x90"},
        {"À", "A"},                   // a capital the page lacks loses its accent
        {"Œuf œuf", "Ouf ouf"},       // and a ligature its first one
        {"µ£§", "\xE6\x9C"},          // § has no place in code page 437
        {"█═╗", "\xDB\xCD\xBB"},      // the frames' glyphs
        {"\xC2\xA0", "\xFF"},         // the no-break space, the page's last
        {"tab\there\x7F", "tabhere"}, // control characters and DEL have no byte
        {"\x80x", "x"},               // a stray continuation byte
        {"\xC3", ""},                 // a sequence cut short
        {"\xE2\x82", ""},
        {"\xC3(", "("}, // a lead byte without its continuation
    };
    for (const Case& c : cases) EXPECT_EQ(ui::cp437(c.text), c.codes) << c.text;
}

TEST(Cp437, TypedCharactersAsTheToolkitReadsThem) {
    struct Case {
        char32_t character;
        int code;
    } cases[] = {
        {'a', 'a'},  {' ', ' '},     {'~', '~'},   {0xE9, 0x82}, {0xC9, 0x90},
        {0xC8, 'E'}, {0x2591, 0xB0}, {0xA0, 0xFF}, {0x20AC, -1}, {0x1F642, -1},
        {'\t', -1},  {0x7F, -1},     {0x82, -1}, // a C1 control, not code page 437's é
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::cp437_code(c.character), c.code) << std::hex << int(c.character);
}

TEST(Cp437, EveryByteGoesBackToUtf8AndReturns) {
    for (int code = 0x20; code <= 0xFF; ++code) {
        if (code == 0x7F) continue; // DEL: ASCII, but no glyph of the page's
        const std::string byte(1, static_cast<char>(code));
        const std::string utf8 = ui::utf8_text(byte);
        EXPECT_EQ(ui::cp437(utf8), byte) << std::hex << code;
        // The screen reader of the tests knows the glyphs by its own table.
        if (code != 0xFF) { EXPECT_EQ(utf8, glyph_utf8(static_cast<uint8_t>(code))) << code; }
    }
    EXPECT_EQ(ui::utf8_text("caf\x82 \xB0"), "café ░");
    EXPECT_EQ(ui::utf8_text(std::string("\x01\x1F\x7F", 3)), std::string("\x01\x1F\x7F", 3))
        << "the control codes stay themselves, not the page's ☺ and ▼";
}

TEST(Cp437, NamesShowAStandInForWhatThePageLacks) {
    struct Case {
        const char* name;
        const char* shown; // UTF-8 of the code page 437 text
    } cases[] = {
        {"GAME.K7", "GAME.K7"},      {"caf\xC3\xA9 \xC3\xA0.k7", "café à.k7"},
        {"\xE2\x82\xAC.k7", "?.k7"}, {"bad\xFF\xFE.k7", "bad??.k7"},
        {"tab\there", "tab?here"},   {"cut\xC3", "cut?"},
        {"\xC3(x", "?(x"}, // a broken sequence: its lead byte alone stands in
    };
    for (const Case& c : cases) EXPECT_EQ(ui::cp437_name(c.name), ui::cp437(c.shown)) << c.shown;
}

} // namespace
