// What both hosts share: key tables and routing, code page 437 text, the
// palette, the font and text renderer, the surfaces' place in a window, the
// pointer cell, the slot clock arithmetic, the resampler, the file search,
// the banner's key wait, the quit signals and the debugger console.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/system.h"
#include "platform/video.h"
#include "support/temp_dir.h"

namespace host = platform::host;

namespace {

// SDL scancode numbers (USB HID usage codes) of the keys under test.
enum Scancode {
    // Letters follow the alphabet from here: M is 4 + 12 = 16 and Z is 4 + 25 = 29.
    SC_A = 4,
    SC_M = 16,
    SC_Q = 20,
    SC_Z = 29,
    // The digit row starts at 1 and puts 0 after 9, hence 39 for 0; the keypad does the same from
    // 89 to 98.
    SC_1 = 30,
    SC_0 = 39,
    SC_RETURN = 40,
    SC_ESCAPE = 41,
    SC_BACKSPACE = 42,
    SC_TAB = 43,
    SC_SPACE = 44,
    // The function keys are consecutive, which the tables below rely on when they write SC_F1 + 1
    // for F2.
    SC_F1 = 58,
    SC_F8 = 65,
    SC_INSERT = 73,
    SC_HOME = 74,
    SC_PAGEUP = 75,
    SC_DELETE = 76,
    SC_END = 77,
    SC_PAGEDOWN = 78,
    SC_RIGHT = 79,
    SC_LEFT = 80,
    SC_DOWN = 81,
    SC_UP = 82,
    SC_KP_DIVIDE = 84,
    SC_KP_ENTER = 88,
    SC_KP_1 = 89,
    SC_KP_5 = 93,
    SC_KP_8 = 96,
    SC_KP_0 = 98,
    SC_KP_PERIOD = 99,
    // A right-hand modifier is its left-hand twin plus 4.
    SC_LCTRL = 224,
    SC_LSHIFT = 225,
    SC_LALT = 226,
    SC_RCTRL = 228,
    SC_RSHIFT = 229,
    SC_RALT = 230,
};

// Bit 7 of a code marks the keys that send an E0 prefix on a PC keyboard, which keeps them apart
// from the key sharing their low seven bits: keypad 8 is 0x48 and grey Up 0x48 | 0x80 = 0xC8. The
// last three rows fix 0 as the answer for a scancode that is no key or lies outside the table,
// negative ones included.
TEST(KeyTable, Set1CodesByKeyPosition) {
    struct Case {
        const char* name;
        int scancode;
        uint8_t code;
    } cases[] = {
        {"A", SC_A, 0x1E},
        {"M (AZERTY comma)", SC_M, 0x32},
        {"Q", SC_Q, 0x10},
        {"Z", SC_Z, 0x2C},
        {"1", SC_1, 0x02},
        {"0", SC_0, 0x0B},
        {"Escape", SC_ESCAPE, 0x01},
        {"Enter", SC_RETURN, 0x1C},
        {"Space", SC_SPACE, 0x39},
        {"F1", SC_F1, 0x3B},
        {"F2", SC_F1 + 1, 0x3C},
        {"F3", SC_F1 + 2, 0x3D},
        {"F4", SC_F1 + 3, 0x3E},
        {"F5", SC_F1 + 4, 0x3F},
        {"F6", SC_F1 + 5, 0x40},
        {"F7", SC_F1 + 6, 0x41},
        {"F8", SC_F8, 0x42},
        {"keypad 0", SC_KP_0, 0x52},
        {"keypad 1", SC_KP_1, 0x4F},
        {"keypad 5", SC_KP_5, 0x4C},
        {"keypad 8", SC_KP_8, 0x48},
        {"keypad .", SC_KP_PERIOD, 0x53},
        {"keypad Enter", SC_KP_ENTER, 0x9C},
        {"keypad /", SC_KP_DIVIDE, 0xB5},
        {"grey Up", SC_UP, 0xC8},
        {"grey Down", SC_DOWN, 0xD0},
        {"grey Left", SC_LEFT, 0xCB},
        {"grey Right", SC_RIGHT, 0xCD},
        {"grey Home", SC_HOME, 0xC7},
        {"grey Insert", SC_INSERT, 0xD2},
        {"grey Delete", SC_DELETE, 0xD3},
        {"left Shift", SC_LSHIFT, 0x2A},
        {"right Shift", SC_RSHIFT, 0x36},
        {"left Ctrl", SC_LCTRL, 0x1D},
        {"right Ctrl", SC_RCTRL, 0x9D},
        {"left Alt", SC_LALT, 0x38},
        {"right Alt", SC_RALT, 0xB8},
        {"no key", 0, 0},
        {"out of range", 100000, 0},
        {"negative", -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(host::set1_code(c.scancode), c.code) << c.name;
}

TEST(KeyTable, EveryCodeBelongsToOneKey) {
    // Two positions with one code would make the emulated keyboard unable to
    // tell them apart; only ISO # and \ share a place on real keyboards.
    std::vector<int> owner(256, -1);
    // Scancodes are visited in rising order, so owner holds the latest earlier position with the
    // same code, or -1.
    for (int scancode = 0; scancode < host::SCANCODE_COUNT; ++scancode) {
        const uint8_t code = host::set1_code(scancode);
        if (code == 0) continue;
        // A code of 0x80 would be the prefix mark with no key behind it.
        EXPECT_NE(code & 0x7F, 0) << "scancode " << scancode;
        // The shared code is accepted just for the second position, while 49 is still the owner.
        // After that the owner moves on, so a third key with 0x2B would be reported.
        if (owner[code] >= 0 && !(code == 0x2B && owner[code] == 49))
            ADD_FAILURE() << "code " << int(code) << " for scancodes " << owner[code] << " and "
                          << scancode;
        owner[code] = scancode;
    }
}

TEST(DosKeys, PlainAndExtendedCodes) {
    using host::DOS_EXTENDED;
    using host::NO_DOS_KEY;
    // An extended code is the key's set 1 code with the DOS_EXTENDED mark: Home is 0x47 = 71,
    // Alt+A 0x1E = 30. Ctrl with a letter gives its place in the alphabet, so Ctrl+Z is 26. Keys
    // that type characters answer NO_DOS_KEY because they arrive separately as text; a queue fed
    // from both would otherwise hold them twice.
    struct Case {
        const char* name;
        int scancode;
        unsigned modifiers;
        int code;
    } cases[] = {
        {"Enter", SC_RETURN, 0, 13},
        {"keypad Enter", SC_KP_ENTER, 0, 13},
        {"Escape", SC_ESCAPE, 0, 27},
        {"Tab", SC_TAB, 0, 9},
        {"Backspace", SC_BACKSPACE, 0, 8},
        {"Home", SC_HOME, 0, DOS_EXTENDED | 71},
        {"Up", SC_UP, 0, DOS_EXTENDED | 72},
        {"PgUp", SC_PAGEUP, 0, DOS_EXTENDED | 73},
        {"Left", SC_LEFT, 0, DOS_EXTENDED | 75},
        {"Right", SC_RIGHT, 0, DOS_EXTENDED | 77},
        {"End", SC_END, 0, DOS_EXTENDED | 79},
        {"Down", SC_DOWN, 0, DOS_EXTENDED | 80},
        {"PgDn", SC_PAGEDOWN, 0, DOS_EXTENDED | 81},
        {"Insert", SC_INSERT, 0, DOS_EXTENDED | 82},
        {"Delete", SC_DELETE, 0, DOS_EXTENDED | 83},
        {"F1", SC_F1, 0, DOS_EXTENDED | 59},
        {"Alt+A", SC_A, host::MOD_ALT, DOS_EXTENDED | 30},
        {"Alt+Q", SC_Q, host::MOD_ALT, DOS_EXTENDED | 16},
        {"Ctrl+A", SC_A, host::MOD_CTRL, 1},
        {"Ctrl+Z", SC_Z, host::MOD_CTRL, 26},
        {"keypad 8, Num Lock off", SC_KP_8, 0, DOS_EXTENDED | 72},
        {"keypad 8, Num Lock on (text)", SC_KP_8, host::MOD_NUM_LOCK, NO_DOS_KEY},
        {"keypad . Num Lock off", SC_KP_PERIOD, 0, DOS_EXTENDED | 83},
        {"letter A (text)", SC_A, 0, NO_DOS_KEY},
        {"shifted A (text)", SC_A, host::MOD_SHIFT, NO_DOS_KEY},
        {"Space (text)", SC_SPACE, 0, NO_DOS_KEY},
        {"left Shift alone", SC_LSHIFT, 0, NO_DOS_KEY},
        {"no key", 0, 0, NO_DOS_KEY},
    };
    for (const Case& c : cases) EXPECT_EQ(host::dos_key(c.scancode, c.modifiers), c.code) << c.name;
}

// The callback is a plain function with no state of its own, so what it receives is collected here
// and cleared before each case.
std::vector<std::pair<int, bool>> routed;
void record_routed(uint8_t code, bool pressed) { routed.emplace_back(code, pressed); }

TEST(KeyRouting, CallbackOrQueueHostKeysAndTheHeldTap) {
    using host::KeyRoute;
    // What a step does to the router: begin a new poll, route a key event, hand over typed text,
    // or hand over a DOS code that came without a key event.
    enum Op { POLL, KEY, TEXT, DOS };
    // The defaults let a step name just the leading fields it needs; an omitted route means the
    // router is expected to answer Taken.
    struct Step {
        Op op;
        uint8_t code = 0;
        bool pressed = false, repeat = false;
        unsigned modifiers = 0;
        int dos = host::NO_DOS_KEY; // KEY: the press's DOS code; DOS: the code
        const char* text = "";
        KeyRoute route = KeyRoute::Taken;
    };
    const int UP = host::DOS_EXTENDED | 72;
    struct Case {
        const char* name;
        // True installs record_routed, false leaves the router without a callback. The case then
        // expects events in received or in queued, and the other list proves that nothing leaked
        // the wrong way.
        bool callback;
        std::vector<Step> steps;
        std::vector<std::pair<int, bool>> received;
        // An extended code comes out of the queue as two entries, 0 and then the key's number: UP
        // gives 0, 72. Text comes out as code points, é as 0xE9.
        std::vector<int> queued;
    } cases[] = {
        {"the callback alone gets presses and releases, never repeats",
         true,
         {{KEY, 0x1E, true, false, 0, 'a'},
          {POLL},
          {KEY, 0x1E, true, true, 0, 'a'},
          {KEY, 0x1E, false},
          {TEXT, 0, false, false, 0, host::NO_DOS_KEY, "é"},
          {DOS, 0, false, false, 0, 13}},
         {{0x1E, true}, {0x1E, false}},
         {}},
        {"no callback: DOS codes of presses, repeats too, and text",
         false,
         {{KEY, 0xC8, true, false, 0, UP},
          {KEY, 0xC8, true, true, 0, UP},
          {KEY, 0xC8, false},
          {KEY, 0x2A, true}, // Shift: no DOS code
          {TEXT, 0, false, false, 0, host::NO_DOS_KEY, "é"},
          {TEXT, 0, false, false, host::MOD_CTRL, host::NO_DOS_KEY, "a"},      // came as code 1
          {TEXT, 0, false, false, host::MOD_ALT, host::NO_DOS_KEY, "a"},       // came as Alt+A
          {TEXT, 0, false, false, host::MOD_RIGHT_ALT, host::NO_DOS_KEY, "@"}, // AltGr types
          {TEXT, 0, false, false, 0, host::NO_DOS_KEY, "\t\r\x1b"},            // no keys from text
          {DOS, 0, false, false, 0, 13}},
         {},
         {0, 72, 0, 72, 0xE9, '@', 13}},
        {"a tap within one poll: the release waits for the next",
         true,
         {{KEY, 0x01, true},
          {KEY, 0x01, false, false, 0, host::NO_DOS_KEY, "", KeyRoute::NextPoll},
          {POLL},
          {KEY, 0x01, false}},
         {{0x01, true}, {0x01, false}},
         {}},
        {"a key pressed in an earlier poll is released at once",
         true,
         {{KEY, 0x4C, true}, {POLL}, {KEY, 0x4C, false}},
         {{0x4C, true}, {0x4C, false}},
         {}},
        {"the text screen holds no tap",
         false,
         {{KEY, 0x1E, true, false, 0, 'a'}, {KEY, 0x1E, false}},
         {},
         {'a'}},
        {"Alt+Enter is the host's, press, repeat and release",
         true,
         {{KEY, 0x1C, true, false, host::MOD_ALT, 13, "", KeyRoute::FullScreen},
          {KEY, 0x1C, true, true, host::MOD_ALT, 13},
          {KEY, 0x1C, false}, // Alt let go first: the release is still the host's
          {POLL},
          {KEY, 0x1C, true},
          {KEY, 0x9C, true, false, host::MOD_RIGHT_ALT, 13, "", KeyRoute::FullScreen},
          {KEY, 0x9C, false, false, host::MOD_RIGHT_ALT}},
         {{0x1C, true}},
         {}},
        {"Alt+Enter on the text screen",
         false,
         {{KEY, 0x1C, true, false, host::MOD_ALT, 13, "", KeyRoute::FullScreen},
          {KEY, 0x1C, false}},
         {},
         {}},
        {"a key the PC lacks reaches no one", true, {{KEY, 0, true}, {KEY, 0, false}}, {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh router for each case, since held keys and queued codes would otherwise carry
        // over.
        host::KeyRouter router;
        routed.clear();
        router.set_callback(c.callback ? record_routed : nullptr);
        // A poll is opened before the first step, so a press and release with no POLL between them
        // fall in the same poll.
        router.begin_poll();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            switch (step.op) {
            case POLL: router.begin_poll(); break;
            case KEY: {
                host::KeyEvent event;
                event.code = step.code;
                event.pressed = step.pressed;
                event.repeat = step.repeat;
                event.modifiers = step.modifiers;
                event.dos = step.dos;
                // NextPoll means the release was not delivered: the caller has to keep the event
                // and route it again after the next begin_poll. The tap case does this by
                // repeating its release step, and received then shows one press and one release.
                EXPECT_EQ(router.route(event), step.route) << c.name << ", step " << i;
                break;
            }
            case TEXT: router.text(step.text, step.modifiers); break;
            case DOS: router.dos_code(step.dos); break;
            }
        }
        EXPECT_EQ(routed, c.received) << c.name;
        std::vector<int> queued;
        while (!router.queue().empty()) queued.push_back(router.queue().pop());
        EXPECT_EQ(queued, c.queued) << c.name;
    }
}

TEST(Palette, SixBitIntensitiesToEightBits) {
    // The scale is x 255 / 63 with the fraction dropped: 21 gives 85 = 0x55, and 62 gives 250.95,
    // so 0xFA. Intensities are first held to 0..63, which is why 99 counts as 63 and -5 as 0. The
    // top byte is always opaque.
    struct Case {
        int r, g, b;
        uint32_t argb;
    } cases[] = {
        {0, 0, 0, 0xFF000000},    {63, 63, 63, 0xFFFFFFFF}, {21, 42, 63, 0xFF55AAFF},
        {63, 21, 21, 0xFFFF5555}, {1, 62, 32, 0xFF04FA81},  {99, -5, 63, 0xFFFF00FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::rgb_from_6bit(c.r, c.g, c.b), c.argb) << c.r << "," << c.g << "," << c.b;
}

// The glyph bitmaps straight from the font file, read without the loader.
std::vector<uint8_t> font_file_bytes() {
    std::vector<uint8_t> bytes;
    // Unpacking with gzip gives a second opinion on the font. popen succeeds even when gzip then
    // fails, and that shows up as too few bytes, which the caller checks.
    FILE* pipe = popen((std::string("gzip -dc ") + host::FONT_PATH).c_str(), "r");
    if (!pipe) return bytes;
    // An int, because a char could not tell a 0xFF byte, which solid glyph lines contain, from the
    // end of the stream.
    int c;
    while ((c = std::fgetc(pipe)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    pclose(pipe);
    return bytes;
}

TEST(Font, GlyphsRenderAsInTheFontFile) {
    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    const std::vector<uint8_t> file = font_file_bytes();
    // A four-byte header, then 256 glyphs of 16 one-byte lines: 4100 bytes. The indexing below
    // depends on it.
    ASSERT_GE(file.size(), 4u + 256 * 16);

    // Each character in a cell of its own, white on blue.
    const uint8_t characters[] = {0xCD, 0xBB, 0xDB, 0xE6, 0x82, 'A', 0xC4, 0xFE};
    // 80 x 25 cells of two bytes, the character first and its attribute second.
    std::vector<uint8_t> cells(4000, 0);
    for (size_t i = 0; i < sizeof characters; ++i) {
        cells[i * 4] = characters[i]; // every other cell of row 1
        // The low half of the attribute is the foreground, 15, and the high half the background,
        // 1.
        cells[i * 4 + 1] = 0x1F;
    }
    host::TextOverlay overlay;
    overlay.cursor_start = 0x20; // hidden
    std::vector<uint32_t> pixels(640 * 400);
    host::render_text(cells.data(), font, overlay, pixels.data());

    const uint32_t white = host::text_palette()[15], blue = host::text_palette()[1];
    for (size_t i = 0; i < sizeof characters; ++i) {
        // For 'A', 65, the bitmap starts at 4 + 65 x 16 = 1044.
        const uint8_t* bitmap = &file[4 + characters[i] * 16];
        for (int line = 0; line < 16; ++line)
            for (int x = 0; x < 8; ++x) {
                // The leftmost pixel is the highest bit of the line's byte.
                const bool on = bitmap[line] & (0x80 >> x);
                // Filled cells are two columns apart, hence 16 pixels for each i. An ASSERT stops
                // at the first wrong pixel instead of reporting up to 1024 of them.
                ASSERT_EQ(pixels[line * 640 + i * 16 + x], on ? white : blue)
                    << "character " << int(characters[i]) << " line " << line << " x " << x;
            }
    }
    // Code page 437 order: the full block is solid, the double line ═ has
    // two rows of ink and nothing else.
    for (int line = 0; line < 16; ++line) EXPECT_EQ(font.glyph(0xDB)[line], 0xFF) << line;
    // Counts wholly solid lines, so a line with just part of its pixels set would not be taken for
    // one of the two strokes.
    int inked = 0;
    for (int line = 0; line < 16; ++line) inked += font.glyph(0xCD)[line] == 0xFF;
    EXPECT_EQ(inked, 2);
}

TEST(Font, EveryCharacterTheToolkitUsesHasItsShape) {
    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    // ─ │ ┌ ┐ └ ┘ ═ ║ ╔ ╗ ╚ ╝ ├ ┤ ╞ ╡ ╟ ╢ █ ▀ ▄ ▒ ■ √ µ ↑ ↓ and the French letters.
    const uint8_t used[] = {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xCD, 0xBA, 0xC9, 0xBB, 0xC8,
                            0xBC, 0xC3, 0xB4, 0xC6, 0xB5, 0xC7, 0xB6, 0xDB, 0xDF, 0xDC, 0xB1,
                            0xFE, 0xFB, 0xE6, 0x18, 0x19, 0x82, 0x8A, 0x85, 0x87, 0x97, 0x88,
                            0x83, 0x8C, 0x93, 0x96, 0x89, 0x8B, 0x81, 0x90};
    for (uint8_t a : used) {
        int ink = 0;
        for (int line = 0; line < 16; ++line) ink += font.glyph(a)[line] != 0;
        EXPECT_GT(ink, 0) << "character " << int(a) << " is blank";
        for (uint8_t b : used) {
            // Takes each pair once, and keeps a glyph from being compared with itself.
            if (a >= b) continue;
            EXPECT_NE(std::memcmp(font.glyph(a), font.glyph(b), 16), 0)
                << int(a) << " and " << int(b) << " look the same";
        }
    }
    // Shapes that pin the code page 437 order down.
    int rows_of_dash = 0;
    for (int line = 0; line < 16; ++line) {
        // Equal lines alone would also hold for a blank glyph; the ink count above rules that out.
        EXPECT_EQ(font.glyph(0xB3)[line], font.glyph(0xB3)[0]) << "│ runs the cell's height";
        EXPECT_EQ(font.glyph(0xBA)[line], font.glyph(0xBA)[0]) << "║ runs the cell's height";
        // ▀ and ▄ fill the cell between them, each line wholly one or the other.
        EXPECT_EQ(font.glyph(0xDF)[line] ^ font.glyph(0xDC)[line], 0xFF) << "▀ ▄ line " << line;
        // The exclusive or above would accept any two complementary patterns, such as 0xF0 with
        // 0x0F, so the line must also be wholly empty or wholly full.
        EXPECT_TRUE(font.glyph(0xDF)[line] == 0 || font.glyph(0xDF)[line] == 0xFF) << line;
        rows_of_dash += font.glyph(0xC4)[line] == 0xFF;
    }
    EXPECT_EQ(rows_of_dash, 1) << "─ is one line";
    // Together with the last line being empty, this settles which of the two half blocks is the
    // upper one; the loop would pass with them swapped.
    EXPECT_EQ(font.glyph(0xDF)[0], 0xFF) << "▀ is the upper half";
    EXPECT_EQ(font.glyph(0xDF)[15], 0x00);
    EXPECT_NE(font.glyph(0xB3)[0], 0);
}

TEST(Font, ColoursCursorAndPointer) {
    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    std::vector<uint8_t> cells(4000, 0);
    // Columns and rows count from 1 as on the text screen: cell 5, 3 lies at byte ((3 - 1) x 80 +
    // 4) x 2 = 328.
    auto cell = [&](int column, int row) { return &cells[((row - 1) * 80 + column - 1) * 2]; };
    cell(1, 1)[0] = ' ', cell(1, 1)[1] = 0xC0; // bright red background (12), not blinking
    cell(5, 3)[0] = ' ', cell(5, 3)[1] = 0x1E; // the cursor's cell: yellow on blue
    cell(79, 25)[0] = ' ', cell(79, 25)[1] = 0x70;
    cell(80, 25)[0] = ' ', cell(80, 25)[1] = 0x70; // the pointer's cell
    host::TextOverlay overlay;
    overlay.cursor_column = 5, overlay.cursor_row = 3;
    overlay.cursor_start = 12, overlay.cursor_end = 13;
    overlay.pointer_shown = true, overlay.pointer_column = 80, overlay.pointer_row = 25;
    std::vector<uint32_t> pixels(640 * 400);
    host::render_text(cells.data(), font, overlay, pixels.data());
    const auto& p = host::text_palette();
    // Pixels count from 0, so column 5 covers x 32 to 39 and row 3 covers y 32 to 47.
    auto at = [&](int x, int y) { return pixels[y * 640 + x]; };
    EXPECT_EQ(at(3, 3), p[12]);
    EXPECT_EQ(at(4 * 8 + 3, 2 * 16 + 11), p[1]);  // above the cursor lines
    EXPECT_EQ(at(4 * 8 + 3, 2 * 16 + 12), p[14]); // cursor line in the foreground colour
    EXPECT_EQ(at(4 * 8 + 7, 2 * 16 + 13), p[14]);
    EXPECT_EQ(at(4 * 8 + 3, 2 * 16 + 14), p[1]);
    // The neighbour of the pointer's cell has the same attribute and must keep its colours, so the
    // inversion stops at the cell's left edge.
    EXPECT_EQ(at(625, 399), p[7]); // black on light grey
    EXPECT_EQ(at(639, 399), p[0]); // the pointer: 0x70 inverted to 0x07
    // The first pixel of the pointer's cell; with the last one above, opposite corners are
    // inverted.
    EXPECT_EQ(at(632, 384), p[0]);

    // A start line with bit 5 set hides the cursor.
    overlay.cursor_start = 0x2C;
    // 0x2C is 0x20 | 12, so the start line itself is still 12 and bit 5 alone makes the
    // difference. Drawing into the same buffer also shows that the old cursor pixels are painted
    // over.
    host::render_text(cells.data(), font, overlay, pixels.data());
    EXPECT_EQ(at(4 * 8 + 3, 2 * 16 + 12), p[1]);
}

TEST(Font, MissingOrBadFileIsAnError) {
    host::Font font;
    std::string error;
    EXPECT_FALSE(host::load_font("/nonexistent/font.psf.gz", font, error));
    // The message has to name the file, so that a user can tell which path was tried.
    EXPECT_NE(error.find("/nonexistent/font.psf.gz"), std::string::npos) << error;
    TempDir dir;
    dir.write("bad.psf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_FALSE(host::load_font(dir.file("bad.psf"), font, error));
    // A valid header announcing 16-line glyphs, followed by three bytes where 256 x 16 are needed.
    dir.write("short.psf", {0x36, 0x04, 0x00, 0x10, 1, 2, 3});
    EXPECT_FALSE(host::load_font(dir.file("short.psf"), font, error));
    EXPECT_NE(error.find("short"), std::string::npos) << error;
    dir.write("8x8.psf", std::vector<unsigned char>(4 + 2048, 0));
    // This file is complete for its own header, 256 glyphs of 8 lines being 2048 bytes, so the
    // height is the one reason left to refuse it: the renderer draws 16 lines to a cell.
    std::vector<unsigned char> eight = {0x36, 0x04, 0x00, 0x08};
    eight.resize(4 + 2048);
    dir.write("8x8.psf", eight);
    EXPECT_FALSE(host::load_font(dir.file("8x8.psf"), font, error));
}

TEST(Graphics, PictureDoubledThroughThePalette) {
    std::vector<uint8_t> fb(320 * 200, 0);
    // The marks sit at the ends of the first row and in the last row, where a wrong row length or
    // a missed last line would show.
    fb[0] = 1;
    fb[319] = 15;
    fb[199 * 320 + 5] = 0x2A; // only the low four bits are a colour
    std::array<uint32_t, 16> palette{};
    // Sixteen distinct opaque greys, so a pixel's colour tells which entry it came from: entry 10
    // is 0xFFAAAAAA.
    for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
    std::vector<uint32_t> pixels(640 * 400);
    host::render_graphics(fb.data(), palette, pixels.data());
    auto at = [&](int x, int y) { return pixels[y * 640 + x]; };
    for (int y : {0, 1})
        for (int x : {0, 1}) EXPECT_EQ(at(x, y), palette[1]);
    // The pixel right after the doubled one belongs to the next source pixel.
    EXPECT_EQ(at(2, 0), palette[0]);
    EXPECT_EQ(at(639, 1), palette[15]);
    // Source pixel 5, 199 covers x 10 and 11, y 398 and 399; its value 0x2A & 15 is 10.
    EXPECT_EQ(at(11, 399), palette[10]);

    // One pixel for each, for a window that scales the picture itself.
    std::vector<uint32_t> picture(320 * 200);
    host::render_picture(fb.data(), palette, picture.data());
    for (size_t i = 0; i < fb.size(); ++i)
        ASSERT_EQ(picture[i], palette[fb[i] & 15]) << "pixel " << i % 320 << "," << i / 320;
}

TEST(Placement, LargestWholeScaleThatFitsCentredOrTheSmallestWholeFraction) {
    struct Case {
        const char* name;
        int output_width, output_height, width, height;
        // The size is multiplied by scale and divided by shrink, and at least one of them is 1. A
        // shrink must fit the output and divide both sides exactly: 640 x 400 in 140 x 90 needs
        // more than 4.57, so 5, giving 128 x 80 at (140 - 128) / 2 = 6 and (90 - 80) / 2 = 5. With
        // no output, 40 is the largest number dividing both 320 and 200, and the picture's 8 x 5
        // pixels are centred on nothing, hence the negative corner.
        int scale, shrink, x, y;
    } cases[] = {
        {"picture, the window's first size", 640, 400, 320, 200, 2, 1, 0, 0},
        {"text, the window's first size", 640, 400, 640, 400, 1, 1, 0, 0},
        {"picture in 960 x 600: 3, not 2 with borders", 960, 600, 320, 200, 3, 1, 0, 0},
        {"text in 960 x 600", 960, 600, 640, 400, 1, 1, 160, 100},
        {"picture full screen on 1920 x 1080: 5, not 4", 1920, 1080, 320, 200, 5, 1, 160, 40},
        {"text full screen on 1920 x 1080", 1920, 1080, 640, 400, 2, 1, 320, 140},
        {"picture in 1300 x 850", 1300, 850, 320, 200, 4, 1, 10, 25},
        {"wide window: the height decides", 1000, 420, 320, 200, 2, 1, 180, 10},
        {"tall window: the width decides", 700, 1000, 320, 200, 2, 1, 30, 300},
        {"an odd pixel left over goes right and below", 641, 401, 320, 200, 2, 1, 0, 0},
        {"one short of the next scale", 959, 599, 320, 200, 2, 1, 159, 99},
        {"picture in 400 x 300: whole, centred", 400, 300, 320, 200, 1, 1, 40, 50},
        {"text in 600 x 300: a half, centred", 600, 300, 640, 400, 1, 2, 140, 50},
        {"text one pixel short: a half", 639, 400, 640, 400, 1, 2, 159, 100},
        {"picture in 300 x 180: a half", 300, 180, 320, 200, 1, 2, 70, 40},
        {"text in 200 x 150: a quarter (a third divides no side)", 200, 150, 640, 400, 1, 4, 20,
         25},
        {"text in 140 x 90: a fifth", 140, 90, 640, 400, 1, 5, 6, 5},
        {"no output at all: the smallest fraction", 0, 0, 320, 200, 1, 40, -4, -2},
    };
    for (const Case& c : cases) {
        const host::Placement at =
            host::place_scaled(c.output_width, c.output_height, c.width, c.height);
        EXPECT_EQ(at.scale, c.scale) << c.name;
        EXPECT_EQ(at.shrink, c.shrink) << c.name;
        EXPECT_EQ(at.x, c.x) << c.name;
        EXPECT_EQ(at.y, c.y) << c.name;
        // Exact because a shrink divides both sides; otherwise the placed size would lose a
        // fraction here.
        EXPECT_EQ(at.width, c.width * c.scale / c.shrink) << c.name;
        EXPECT_EQ(at.height, c.height * c.scale / c.shrink) << c.name;
    }
}

TEST(Placement, ShrinkingAveragesEachBlockRoundedToNearest) {
    // 4 x 2 pixels shrunk by 2: two pixels, each the mean of a 2 x 2 block.
    const std::vector<uint32_t> in = {0xFF000000, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF,
                                      0xFF000001, 0xFF000000, 0xFFFFFFFF, 0xFF808080};
    std::vector<uint32_t> out(2);
    // The first block is input pixels 0, 1, 4 and 5, the second 2, 3, 6 and 7. Channels are
    // averaged apart, so no carry runs from blue into green, and opaque pixels stay opaque.
    host::shrink_pixels(in.data(), 4, 2, 2, out.data());
    EXPECT_EQ(out[0], 0xFF000040u) << "blue (255 + 1) / 4 = 64, red and green 0";
    EXPECT_EQ(out[1], 0xFFDFDFDFu) << "(3 x 255 + 128) / 4 = 223.25, rounded to 223";
}

TEST(Placement, WindowOpensAtTheScaleAskedLoweredToTheDisplay) {
    struct Case {
        const char* name;
        // The limit is the number of whole 320 x 200 pictures the display holds each way: 1024 x
        // 768 allows 3 across and 3 down, so 10 becomes 3. The result does not drop below 2 on a
        // small display, and a size of 0 sets no limit.
        int asked, display_width, display_height, scale;
    } cases[] = {
        {"the default on a large display", 2, 1920, 1080, 2},
        {"3 fits 1920 x 1080", 3, 1920, 1080, 3},
        {"5 fits 1920 x 1080 exactly in width", 5, 1600, 1080, 5},
        {"6 on 1920 x 1080: the height allows 5", 6, 1920, 1080, 5},
        {"10 on 1024 x 768: 3", 10, 1024, 768, 3},
        {"a display narrower than 640: still 2, the text screen's size", 4, 600, 400, 2},
        {"a display of unknown size: as asked", 7, 0, 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::window_scale(c.asked, c.display_width, c.display_height), c.scale)
            << c.name;
}

TEST(Pointer, CellUnderThePoint) {
    // Cells are 8 x 16 pixels and count from 1: 320, 200 gives 320 / 8 + 1 = 41 and 200 / 16 + 1 =
    // 13. Points outside the screen, which a dragged pointer can produce, are held to the nearest
    // edge cell.
    struct Case {
        int x, y, column, row;
    } cases[] = {
        {0, 0, 1, 1},       {7, 15, 1, 1},   {8, 16, 2, 2},       {639, 399, 80, 25},
        {320, 200, 41, 13}, {-20, -3, 1, 1}, {900, 1000, 80, 25},
    };
    for (const Case& c : cases) {
        int column = 0, row = 0;
        host::pointer_cell(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST(Pointer, CellUnderThePointOfAScaledScreen) {
    struct Case {
        const char* name;
        int output_width, output_height, x, y, column, row;
    } cases[] = {
        {"960 x 600: first pixel of the screen", 960, 600, 160, 100, 1, 1},
        {"960 x 600: the border keeps the edge", 959, 599, 159, 99, 1, 1},
        {"960 x 600: cell 13, 3", 960, 600, 160 + 100, 100 + 40, 13, 3},
        {"960 x 600: right border", 960, 600, 959, 300, 80, 13},
        {"1920 x 1080 at 2: cell 13, 3", 1920, 1080, 320 + 200, 140 + 80, 13, 3},
        {"1920 x 1080 at 2: last pixel of cell 1, 1", 1920, 1080, 320 + 15, 140 + 31, 1, 1},
        {"1920 x 1080 at 2: corner", 1920, 1080, 1919, 1079, 80, 25},
        {"left of a scaled screen by less than a pixel of it", 1920, 1080, 319, 139, 1, 1},
        {"400 x 300, the screen at half its size: cell 13, 2", 400, 300, 40 + 50, 50 + 10, 13, 2},
        {"400 x 300 at a half: corner", 400, 300, 359, 249, 80, 25},
    };
    for (const Case& c : cases) {
        // The point is taken relative to the placed text and then divided by its scale or
        // multiplied by its shrink. On 1920 x 1080 the text starts at 320, 140 at scale 2, so x
        // 520 is text pixel 100 and column 13. At half size, x 90 is (90 - 40) x 2 = 100, the same
        // column.
        const host::Placement text = host::place_scaled(c.output_width, c.output_height, 640, 400);
        int column = 0, row = 0;
        host::pointer_cell(text, c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
    }
}

TEST(Pointer, DriverCountsShowsAndHides) {
    host::PointerCounter pointer;
    // A new counter starts hidden, one show short of visible.
    EXPECT_FALSE(pointer.shown());
    pointer.show();
    pointer.show(); // the toolkit shows twice: the second is absorbed
    EXPECT_TRUE(pointer.shown());
    pointer.hide();
    EXPECT_FALSE(pointer.shown());
    // A second hide counts, unlike a second show, so two shows are needed to bring the pointer
    // back. Calls that hide and show in nested pairs rely on this.
    pointer.hide();
    pointer.show();
    EXPECT_FALSE(pointer.shown());
    pointer.show();
    EXPECT_TRUE(pointer.shown());
}

// Buttons are bits, so several can be down together. A read returns those held plus those pressed
// since the last read, then forgets the latter. Without that memory a click shorter than the
// interval between two reads would be lost.
TEST(Pointer, QuickClickIsSeenOnce) {
    host::ButtonLatch buttons;
    EXPECT_EQ(buttons.read(), 0);
    buttons.press(1);
    buttons.release(1); // both before anyone looked
    EXPECT_EQ(buttons.read(), 1);
    EXPECT_EQ(buttons.read(), 0);
    buttons.press(2);
    EXPECT_EQ(buttons.read(), 2);
    EXPECT_EQ(buttons.read(), 2) << "held";
    buttons.press(4);
    // Button 2 was held until now but its press had already been read, so the next read reports
    // the unseen 4 alone.
    buttons.release_all();
    EXPECT_EQ(buttons.read(), 4);
    EXPECT_EQ(buttons.read(), 0);
}

TEST(PresentPacer, DisplayRateAtExactSpeedAShareOfTheHostAtFullSpeed) {
    // Times are in nanoseconds; the steps below share one pacer and have to run in order.
    const int64_t ms = 1000000;
    host::PresentPacer pacer;
    pacer.set_refresh(16 * ms);
    // Nothing has been presented yet, so the first picture is due at once.
    EXPECT_TRUE(pacer.due(0));
    // Nothing new: the next look a refresh later, not at the next frame.
    pacer.unchanged(1 * ms);
    EXPECT_FALSE(pacer.due(16 * ms));
    EXPECT_TRUE(pacer.due(17 * ms));
    // A cheap picture at full speed: every refresh.
    pacer.presented(20 * ms, 20 * ms + ms / 2);
    // The arguments of presented are the start and end of the work. Half a millisecond x 25 is
    // 12.5 ms, less than a refresh, so the refresh rules: 20 + 16 = 36, counted from the start.
    EXPECT_FALSE(pacer.due(35 * ms));
    EXPECT_TRUE(pacer.due(36 * ms));
    // A picture of 2 ms at full speed: 25 times that before the next.
    pacer.presented(40 * ms, 42 * ms);
    // 2 ms x 25 = 50 ms from the start, so due at 40 + 50 = 90 and not at 92.
    EXPECT_FALSE(pacer.due(89 * ms));
    EXPECT_TRUE(pacer.due(90 * ms));
    // The same picture with the frame loop waiting on its clock: every refresh.
    pacer.clock_waited();
    // The wait has to be reported before the picture it applies to. This one is then due at 100 +
    // 16 = 116 instead of 150.
    pacer.presented(100 * ms, 102 * ms);
    EXPECT_TRUE(pacer.due(116 * ms));
    // The wait counts for the picture after it only.
    pacer.presented(120 * ms, 122 * ms);
    // The share rule is back: due at 120 + 50 = 170.
    EXPECT_FALSE(pacer.due(136 * ms));
    // A stalled display still gets a picture ten times a second.
    pacer.presented(200 * ms, 700 * ms);
    // 500 ms x 25 would be 12.5 s; the pause is capped at 100 ms from the start, 200 + 100.
    EXPECT_TRUE(pacer.due(300 * ms));
}

TEST(SlotClock, ArithmeticIsExactOverLongRuns) {
    const int64_t second = 1000000000;
    EXPECT_EQ(host::slots_in(0), 0u);
    // Time before the start counts as no slots, so a clock read slightly early cannot give a huge
    // unsigned number.
    EXPECT_EQ(host::slots_in(-5), 0u);
    // 1 193 181 / 119 = 10 026.73...: 10 026 slots in the first second.
    EXPECT_EQ(host::slots_in(second), 10026u);
    // 119 s hold exactly 1 193 181 slots, and so does every multiple.
    EXPECT_EQ(host::slots_in(119 * second), 1193181u);
    // One nanosecond short of the whole span must not count the last slot; rounding through
    // floating point could get this wrong.
    EXPECT_EQ(host::slots_in(119 * second - 1), 1193180u);
    // 119 such years are about 3.75e18 ns and still fit in an int64_t, but multiplying that by 1
    // 193 181 does not, so slots_in has to split or widen the product.
    const int64_t year = 365LL * 24 * 3600 * second; // past 64-bit products
    EXPECT_EQ(host::slots_in(119 * year), 1193181ull * 365 * 24 * 3600);
    // nanoseconds_for is the first instant holding that many slots.
    for (uint64_t slots : {1ull, 200ull, 10027ull, 1193181ull, 999999937ull}) {
        // The division has to round up: one slot lasts 99 733.4 ns, so its first whole nanosecond
        // is 99 734, and at 99 733 the count is still 0.
        const int64_t t = host::nanoseconds_for(slots);
        EXPECT_EQ(host::slots_in(t), slots) << slots;
        EXPECT_EQ(host::slots_in(t - 1), slots - 1) << slots;
    }
}

TEST(SlotClock, TicksStandStillWhileStopped) {
    host::SlotClock clock;
    const int64_t t0 = 5000000000;
    const int64_t tick_ns = host::nanoseconds_for(200); // 19.946 ms
    // A clock that was never started stands at 0, whatever the time.
    EXPECT_EQ(clock.tick(t0), 0);
    clock.start(t0);
    EXPECT_EQ(clock.tick(t0 + tick_ns - 1), 0);
    EXPECT_EQ(clock.tick(t0 + tick_ns), 1);
    EXPECT_EQ(clock.next_tick_deadline(t0), t0 + tick_ns);
    // A deadline already reached is not given again; the next one is. It is worked out from 400
    // slots and not as 2 x tick_ns, because rounding up twice would put it at 39 893 362 ns, one
    // nanosecond late.
    EXPECT_EQ(clock.next_tick_deadline(t0 + tick_ns), t0 + host::nanoseconds_for(400));
    // Three full ticks have passed at this point, and the time stopped afterwards is left out: the
    // fourth tick comes one tick after the restart.
    clock.stop(t0 + 3 * tick_ns + 5);
    EXPECT_EQ(clock.tick(t0 + 100 * tick_ns), 3);
    clock.start(t0 + 100 * tick_ns);
    EXPECT_EQ(clock.tick(t0 + 101 * tick_ns), 4);
    // 50.13 ticks a second over an hour: 180 481 ticks (1 193 181 x 3600 / 23 800).
    host::SlotClock hour;
    hour.start(0);
    EXPECT_EQ(static_cast<uint64_t>(hour.slots(3600LL * 1000000000) / 200), 180481u);
    // The counter wraps from 65535 to 0.
    EXPECT_EQ(hour.tick(host::nanoseconds_for(65536ull * 200)), 0);
    // Asking for an earlier time after a later one gives the earlier count, since the tick is
    // worked out from the time passed in and not stepped on by each call.
    EXPECT_EQ(hour.tick(host::nanoseconds_for(65535ull * 200)), 65535);
}

// A scripted slot source. The resampler is handed a plain function, so the script and its position
// have to be static, and each test sets both before filling.
struct LevelScript {
    static std::vector<int> levels;
    static size_t next;
    // Past the end it gives level 0 and stays put, so next is the number of scripted slots taken
    // and cannot exceed the script's length.
    static int source() { return next < levels.size() ? levels[next++] : 0; }
};
std::vector<int> LevelScript::levels;
size_t LevelScript::next = 0;

TEST(Resampler, BoxFilterAveragesEachSampleSpan) {
    // At 40 107 Hz a slot lasts four samples and a hair: every sample inside
    // a slot takes its level, one across an edge the mean of the two.
    host::BoxResampler quad;
    // Counting a sample as 1 193 181 units, a slot is 40 107 x 119 = 4 772 733 units: four samples
    // and 9 units over.
    quad.start(40107);
    LevelScript::levels = {0, 1, 1, 0, 0, 0};
    LevelScript::next = 0;
    std::vector<int16_t> out(20);
    quad.fill(&LevelScript::source, out.data(), static_cast<int>(out.size()), 1000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0) << i;
    // Sample 4 has 9 units of the low slot and the rest high: 1000 x 1 193 172 / 1 193 181 =
    // 999.99, with the fraction dropped.
    EXPECT_EQ(out[4], 999); // 9 units of 1 193 181 still in the low slot
    for (int i = 5; i < 12; ++i) EXPECT_EQ(out[i], 1000) << i;
    // The high level ends after slot 2, at 3 x 4 772 733 = 14 318 199 units. Sample 12 starts at
    // 14 318 172, which leaves 27 units, or 0.02 once scaled.
    EXPECT_EQ(out[12], 0); // 27 units of the high slot: less than a step
    for (int i = 13; i < 20; ++i) EXPECT_EQ(out[i], 0) << i;
    // Over any run, the ink kept equals the slots' own: 2 slots of level 1 in
    // 20 samples of 1/40 107 s.
    long sum = 0;
    for (int16_t v : out) sum += v;
    // The samples add up to 999 + 7 x 1000 = 7999 against an exact 8.00002, so the tolerance
    // covers the fractions dropped at the two edges.
    EXPECT_NEAR(sum / 1000.0, 2 * 40107.0 * 119 / 1193181, 0.01);
    // Twenty samples are 23 863 620 units, just under five slots, so a sixth must not be fetched
    // early.
    EXPECT_EQ(LevelScript::next, 5u);
}

TEST(Resampler, SlotsTakenAtTheSlotRate) {
    // 48 kHz for one second takes 10 026 or 10 027 slots, whatever the
    // buffer size.
    host::BoxResampler r;
    r.start(48000);
    // More levels than a second can take, so the script's end neither stops the count nor lets a 0
    // into the output.
    LevelScript::levels.assign(20000, 1);
    LevelScript::next = 0;
    std::vector<int16_t> out(480);
    // Each buffer is 10 ms, or 100.27 slots. The fraction has to carry over between calls:
    // starting afresh would take 101 slots a time and 10 100 in all.
    for (int i = 0; i < 100; ++i) r.fill(&LevelScript::source, out.data(), 480, 8000);
    EXPECT_GE(LevelScript::next, 10026u);
    EXPECT_LE(LevelScript::next, 10027u);
    // A constant level comes out at full amplitude to the last sample, with no dip where one
    // buffer meets the next.
    EXPECT_EQ(out[479], 8000);
}

TEST(Files, PatternsMatchWithoutRegardToCase) {
    // A star may stand for nothing, so ".K7" matches "*.K7", but the dot is an ordinary character
    // and "K7" does not. A question mark takes exactly one character. The long row of a's with
    // many stars has no match, and a matcher that retried every split would take extremely long to
    // say so.
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"GAME.K7", "*.K7", true},
        {"game.k7", "*.K7", true},
        {"Game.K7", "*.k7", true},
        {"IN.K7", "in.k7", true},
        {"GAME.K77", "*.K7", false},
        {"K7", "*.K7", false},
        {".K7", "*.K7", true},
        {"A.B.K7", "*.K7", true},
        {"AB.K7", "?.K7", false},
        {"A.K7", "?.K7", true},
        {"README", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"abc", "a*b*c", true},
        {"abbbc", "a*b*c", true},
        {"abcd", "a*b*c", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
        // Stars and question marks in the names themselves are plain characters.
        {"*game.K7", "*.K7", true},
        {"**.K7", "*.K7", true},
        {"a*b.K7", "*.K7", true},
        {"?game.K7", "*.K7", true},
        {"*game.K7", "*game.k7", true},
        {"*x", "*y", false},
        {"*", "?", true},
        {"x", "*x*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::name_matches(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(Files, ListsOrdinaryFilesSorted) {
    TempDir dir;
    for (const char* name : {"b.k7", "A.K7", "c.K7", "notes.txt", "in.k7x"}) dir.write(name, {1});
    std::filesystem::create_directory(dir.file("DIR.K7")); // not an ordinary file
    // A link to nothing matches the pattern by name, yet it cannot be opened as a file and must be
    // left out without an error.
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling.k7"));
    EXPECT_EQ(platform::list_files(dir.path(), "*.K7"),
              (std::vector<std::string>{"A.K7", "b.k7", "c.K7"}));
    // A missing directory gives an empty list and not an exception.
    EXPECT_TRUE(platform::list_files(dir.file("missing"), "*").empty());
    ChangeDir here(dir.path());
    EXPECT_EQ(platform::list_files("", "NOTES.*"), std::vector<std::string>{"notes.txt"});
}

// platform::nothing_at as a user without the superuser's rights (root reads
// any folder): asked in a child process that drops them when it has them.
bool nothing_at_unprivileged(const std::string& path) {
    constexpr uid_t NOBODY = 65534;
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(2);
        _exit(platform::nothing_at(path.c_str()) ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        ADD_FAILURE() << "no answer for " << path;
        return false;
    }
    EXPECT_NE(WEXITSTATUS(status), 2) << "cannot drop the superuser's rights";
    return WEXITSTATUS(status) == 1;
}

// Nothing at a name is no file and no link: a folder on the way missing or no
// folder. A link that leads nowhere or round a loop, or a folder on the way
// that cannot be searched, is something there that cannot be read.
TEST(Files, NothingAtANameIsNeitherAFileNorALink) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec |
                                    fs::perms::others_exec); // searched by anyone
    dir.write("file", {1});
    fs::create_symlink("nowhere", dir.file("dangling"));
    fs::create_symlink("loop", dir.file("loop"));
    fs::create_directory(dir.file("locked"));
    dir.write("locked/file", {1});
    fs::permissions(dir.file("locked"), fs::perms::none);
    struct Case {
        const char* name;
        bool nothing;
    };
    const Case cases[] = {
        {"file", false},      {"missing", true},      {"missing/file", true},
        {"file/file", true},  {"dangling", false},    {"loop", false},
        {"loop/file", false}, {"locked/file", false}, {"locked/missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nothing_at_unprivileged(dir.file(c.name)), c.nothing) << c.name;
    fs::permissions(dir.file("locked"), fs::perms::owner_all);
}

// The system's own figure of available memory, in kB; -1 without one.
long long mem_available_kb() {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return -1;
    // Keeps its -1 when the file has no such line, which is the value the caller skips on.
    long long kb = -1;
    char line[256];
    // The scan returns 1 just when the label matches and a number follows, so other lines are
    // passed over; a space in its format matches any run of blanks.
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

TEST(Terminal, FreeMemoryIsTheSystemsAvailableMemoryInBytes) {
    const long long before = mem_available_kb();
    if (before < 0) GTEST_SKIP() << "no MemAvailable in /proc/meminfo";
    const int64_t bytes = platform::free_memory_bytes();
    const long long after = mem_available_kb();
    // The two reads bracket the figure; other processes can still swing it
    // and back between them, so a sixty-fourth either way is allowed: less
    // than the gap between a kilobyte of 1000 bytes and one of 1024.
    const int64_t low = std::min(before, after) * 1024, high = std::max(before, after) * 1024;
    EXPECT_GE(bytes, low - low / 64);
    EXPECT_LE(bytes, high + high / 64);
}

// The civil date and time of a count of seconds since 1970 in UTC, worked out
// by days (H. Hinnant's algorithm), independently of the C library.
platform::DateTime civil(int64_t t) {
    // Division rounds towards zero, so negative times are shifted first to round down: -1 gives
    // day -1 and second 86399, which is 23:59:59.
    const int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const int64_t secs = t - days * 86400;
    // Days are counted from 1 March of year 0, so a leap day falls at the end of its year. 1
    // January 1970 is day 719468 of that count.
    const int64_t z = days + 719468;
    // The calendar repeats every 400 years, or 146097 days; again rounded down for negative days.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The year within the 400, with leap days taken out before dividing by 365. For day 719468,
    // era is 4, doe 135080 and yoe 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and five of them in a row have 153 days. Day 306 of the year
    // gives mp = 10, January, and the line below then gives day 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the year that began the March before, so one is added: 369 +
    // 4 x 400 + 1 = 1970.
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year,
            month,
            day,
            static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60),
            static_cast<int>(secs % 60)};
}

TEST(Terminal, LocalTimeIsTheClockInTheLocalZone) {
    struct Case {
        const char* zone; // a POSIX TZ value: no zone files needed
        int64_t offset;   // seconds east of UTC
    };
    // A POSIX zone counts hours west of UTC as positive, so the signs are opposite to offset. The
    // last one includes minutes, which a conversion by whole hours would miss.
    const Case cases[] = {{"UTC0", 0}, {"EST5", -5 * 3600}, {"ABC-13:45", 13 * 3600 + 45 * 60}};
    const char* saved = std::getenv("TZ");
    // A copy, because setting the variable below may invalidate the text getenv returned; after
    // that, saved is just tested for null.
    const std::string saved_zone = saved ? saved : "";
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        // Makes the C library read the changed variable; without it the conversion could go on
        // using the former zone.
        tzset();
        // Read the clock on both sides, until both fall in the same second.
        std::time_t before, after;
        platform::DateTime now;
        do {
            before = std::time(nullptr);
            now = platform::local_time();
            after = std::time(nullptr);
        } while (before != after);
        // Adding the zone's offset and then working out the date as if in UTC gives the local
        // date, including a change of day.
        const platform::DateTime expected = civil(static_cast<int64_t>(before) + c.offset);
        EXPECT_EQ(now.year, expected.year) << c.zone;
        EXPECT_EQ(now.month, expected.month) << c.zone;
        EXPECT_EQ(now.day, expected.day) << c.zone;
        EXPECT_EQ(now.hour, expected.hour) << c.zone;
        EXPECT_EQ(now.minute, expected.minute) << c.zone;
        EXPECT_EQ(now.second, expected.second) << c.zone;
    }
    // The zone belongs to the whole process, so later tests need it back as it was, with a
    // variable that was not set removed again.
    if (saved)
        setenv("TZ", saved_zone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The program started in a directory with its standard input on `input`,
// its output in the files out and err there, with the options `args` and
// SIGHUP left as `hangup` (SIG_IGN as nohup starts a program).
pid_t start_program(const TempDir& dir, int input, const std::vector<std::string>& args = {},
                    sighandler_t hangup = SIG_DFL) {
    const std::string out = dir.file("out"), err = dir.file("err");
    std::vector<char*> argv = {const_cast<char*>(KESTRANE_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || dup2(input, STDIN_FILENO) < 0 ||
            dup2(out_fd, STDOUT_FILENO) < 0 || dup2(err_fd, STDERR_FILENO) < 0 ||
            chdir(dir.path().c_str()) != 0)
            _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        signal(SIGHUP, hangup);
        execv(KESTRANE_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

// An ended child is also reaped by this call, so once it answers false the exit status is gone and
// exit_status_within can no longer fetch it.
bool still_running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// The program's exit status once it ends, waited for at most `seconds`; -1,
// the program killed, when it has not ended by then.
int exit_status_within(pid_t pid, int seconds) {
    // A hundred looks of 10 ms make a second, so 20 seconds are 2000 looks; time spent outside the
    // sleep comes on top.
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    // Collects the killed child, so no zombie is left behind for later tests.
    waitpid(pid, nullptr, 0);
    return -1;
}

// Without mo5.rom the program stops right after the key wait: 255.
constexpr const char* PROMPT_THEN_ALLOCATION = "Hit any key to start!\nAllocated 8kw VRAM\n";
// Where no key is awaited the banner ends with its key summary, the
// window's own keys after the MO5's.
constexpr const char* SUMMARY_THEN_ALLOCATION = "[Shift+Ins] Paste\nAllocated 8kw VRAM\n";

// A pseudo-terminal, both ends closed with it; master < 0 when the system
// has none.
struct PseudoTerminal {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    int terminal = -1;
    PseudoTerminal() {
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PseudoTerminal() {
        if (terminal >= 0) close(terminal);
        if (master >= 0) close(master);
    }
};

// Standard input that is no terminal holds nothing to wait for, even a pipe
// whose writer stays silent, and --no-wait waits for no key on a terminal
// either: the start goes on at once, and no prompt asks for a key.
TEST(Terminal, WithoutATerminalOrWithNoWaitTheStartNeitherWaitsNorPrompts) {
    struct Case {
        const char* name;
        bool terminal; // a pseudo-terminal; otherwise a pipe
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"a pipe that never writes", false, {}},
        {"--no-wait on a terminal", true, {"--no-wait"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PseudoTerminal pty;
        int pipe_fds[2];
        ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        if (c.terminal && pty.terminal < 0) GTEST_SKIP() << "needs a pseudo-terminal (/dev/ptmx)";
        const pid_t pid = start_program(dir, c.terminal ? pty.terminal : pipe_fds[0], c.args);
        ASSERT_GT(pid, 0);
        // The writing end stays open and silent for the whole run, as `sleep 60 |` keeps it.
        const int status = exit_status_within(pid, 20);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        EXPECT_EQ(status, 255) << "-1: still waiting for a key after 20 s";
        const std::string out = read_text(dir.file("out"));
        EXPECT_NE(out.find(SUMMARY_THEN_ALLOCATION), std::string::npos) << out;
        EXPECT_EQ(out.find("Hit any key"), std::string::npos) << out;
    }
}

TEST(Terminal, TerminalWaitsForOneKeyThenEndsThePromptLine) {
    PseudoTerminal pty;
    if (pty.master < 0) GTEST_SKIP() << "needs a pseudo-terminal (/dev/ptmx)";
    ASSERT_GE(pty.terminal, 0);
    TempDir dir;
    const pid_t pid = start_program(dir, pty.terminal);
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 2000 && read_text(dir.file("out")).find("start!") == std::string::npos; ++i)
        usleep(10000);
    usleep(300000);
    EXPECT_TRUE(still_running(pid)) << "no key typed yet";
    EXPECT_EQ(read_text(dir.file("out")).find("Allocated"), std::string::npos)
        << "the start waits at the prompt";
    ASSERT_EQ(write(pty.master, "k", 1), 1);
    EXPECT_EQ(exit_status_within(pid, 20), 255);
    const std::string out = read_text(dir.file("out"));
    EXPECT_NE(out.find(PROMPT_THEN_ALLOCATION), std::string::npos) << out;
}

// A hangup (the terminal closed) ends the program as SIGTERM does: status 0,
// the control socket removed and the trace written to its last whole line.
// Started by nohup, which leaves the hangup ignored, the program goes on
// until SIGTERM.
TEST(Signals, HangupEndsTheProgramAsSigtermDoesUnlessIgnoredAtStart) {
    struct Case {
        const char* name;
        int signal;
        sighandler_t hangup; // SIGHUP as the program finds it
        bool ends;           // the signal ends the program; otherwise SIGTERM does later
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, SIG_DFL, true},
        {"SIGHUP", SIGHUP, SIG_DFL, true},
        {"SIGHUP under nohup", SIGHUP, SIG_IGN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"));
        const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(input, 0);
        const pid_t pid = start_program(dir, input,
                                        {"--no-config", "--no-wait", "--control", dir.file("sock"),
                                         "--trace", dir.file("trace")},
                                        c.hangup);
        close(input);
        ASSERT_GT(pid, 0);
        // Running: the socket made and the first instructions traced.
        for (int i = 0;
             i < 2000 && !(dir.exists("sock") && read_bytes(dir.file("trace")).size() > 0); ++i)
            usleep(10000);
        ASSERT_TRUE(dir.exists("sock")) << read_text(dir.file("err"));
        kill(pid, c.signal);
        if (!c.ends) {
            usleep(300000);
            EXPECT_TRUE(still_running(pid)) << "the ignored hangup ended the program";
            kill(pid, SIGTERM);
        }
        EXPECT_EQ(exit_status_within(pid, 20), 0) << "-1: killed by the signal, or still running";
        EXPECT_FALSE(dir.exists("sock")) << "the socket removed";
        const std::string trace = read_text(dir.file("trace"));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n') << "the trace's last line whole";
        const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
        EXPECT_NE(last.find(" cl="), std::string::npos) << last;
    }
}

class Console : public ::testing::Test {
  protected:
    // The headless screen, its cursor and its colours outlive a test, so each one starts from a
    // reset.
    void SetUp() override { headless::reset(); }
};

TEST_F(Console, PrintsAtTheCursorInColourAndScrolls) {
    platform::console_clear();
    EXPECT_EQ(headless::row_text(1), std::string(80, ' '));
    platform::console_color(14);
    platform::console_goto(1, 5);
    platform::console_print("CC : %c%c %04x", 'E', '.', 0xBEEF);
    // The two blanks after "beef" show that printing touched nothing beyond its own text.
    EXPECT_EQ(headless::row_text(5).substr(0, 14), "CC : E. beef  ");
    // Colour 14 on a black background.
    EXPECT_EQ(headless::attribute_at(1, 5), 0x0E);
    int column, row;
    platform::cursor(column, row);
    // Twelve characters were printed from column 1, so the cursor stands on the next free one.
    EXPECT_EQ(column, 13);
    EXPECT_EQ(row, 5);
    // A newline also returns to column 1, which is why "next" is looked for at the start of row 6.
    platform::console_print("\nnext");
    EXPECT_EQ(headless::row_text(6).substr(0, 4), "next");
    // Off the screen's foot: everything moves up a row.
    platform::console_goto(1, 25);
    platform::console_print("bottom\nlast");
    EXPECT_EQ(headless::row_text(24).substr(0, 6), "bottom");
    EXPECT_EQ(headless::row_text(25).substr(0, 4), "last");
    // The scroll took "next" from row 6 to row 5, over the line first printed there.
    EXPECT_EQ(headless::row_text(5).substr(0, 4), "next");
    // A goto outside the screen is ignored.
    platform::console_goto(81, 1);
    platform::cursor(column, row);
    // Had the bad column merely been clipped, the cursor would now be on row 1.
    EXPECT_EQ(row, 25);
}

} // namespace
