// The toolkit in the real window under Xvfb: a message box over a framed
// window, checked cell by cell on the screenshot against the console font's
// glyphs: the frames, the shadows, the accents and the red hot keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "support/program_window.h"
#include "support/text_screen.h"
#include "ui/toolbox.h"

namespace host = platform::host;
using namespace ui;

namespace {

// Also the length of one pixel row in the screenshot, used to turn a cell position into an index.
constexpr int VIEW_WIDTH = host::VIEW_WIDTH;

// Pixels of a cell that do not show its glyph in its colours; the first
// one described in where.
int wrong_pixels(const std::vector<uint32_t>& shot, const host::Font& font, int column, int row,
                 uint8_t code, int foreground, int background, std::string& where) {
    const auto& palette = host::text_palette();
    const uint8_t* glyph = font.glyph(code);
    int wrong = 0;
    for (int y = 0; y < host::CELL_HEIGHT; ++y)
        for (int x = 0; x < host::CELL_WIDTH; ++x) {
            // Bit 7 of a glyph row is its leftmost pixel, so x counts down from there.
            const bool ink = (glyph[y] >> (7 - x)) & 1;
            const uint32_t want =
                palette[static_cast<size_t>(ink ? foreground : background)] & 0xFFFFFF;
            // Columns and rows count from 1. The top left pixel of column 3, row 2 is at
            // CELL_HEIGHT * VIEW_WIDTH + 2 * CELL_WIDTH. There is no bounds check here, so the
            // caller must check the size of the shot first.
            const size_t at = static_cast<size_t>(((row - 1) * host::CELL_HEIGHT + y) * VIEW_WIDTH +
                                                  (column - 1) * host::CELL_WIDTH + x);
            // The mask drops the top byte, so just the three colour channels are compared.
            if ((shot[at] & 0xFFFFFF) == want) continue;
            // Written for the first wrong pixel alone; where stays untouched if the cell is right.
            if (wrong++ == 0) where = "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    return wrong;
}

TEST(ToolkitWindow, MessageBoxOverAFramedWindowShowsItsGlyphsAndColours) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    ProgramWindow window(KESTRANE_UI_DEMO);
    ASSERT_TRUE(window.run("ui_demo_session.sh", 60));
    EXPECT_EQ(window.text("status"), "0\n") << "SIGTERM ends the demo's box";
    const std::vector<uint32_t> shot = screenshot(window.dir(), "box.png");
    ASSERT_EQ(shot.size(), static_cast<size_t>(VIEW_WIDTH * host::VIEW_HEIGHT));

    struct Case {
        const char* name;
        int column, row;
        const char* glyph; // UTF-8
        int foreground, background;
    };
    const Case cases[] = {
        {"framed window's corner", 3, 2, "╔", WHITE, CYAN},
        {"its top line", 4, 2, "═", WHITE, CYAN},
        {"its title's ê", 28, 2, "ê", WHITE, CYAN},
        {"its side", 60, 5, "║", WHITE, CYAN},
        {"its bottom corner", 60, 10, "╝", WHITE, CYAN},
        {"accent é", 16, 4, "é", BLACK, CYAN},
        {"accent à", 20, 4, "à", BLACK, CYAN},
        {"accent ç", 22, 4, "ç", BLACK, CYAN},
        {"half-block shadow beside", 61, 5, "█", BLACK, BLUE},
        {"half-block shadow below", 30, 11, "▀", BLACK, BLUE},
        {"box title bar", 5, 12, "█", WHITE, RED},
        {"box title", 35, 12, "A", RED, WHITE},
        {"box message's é", 27, 14, "é", YELLOW, BLUE},
        {"box message's à", 44, 14, "à", YELLOW, BLUE},
        {"grey shadow beside the box", 76, 13, " ", LIGHT_GREY, BLACK},
        {"grey shadow below the box", 40, 18, " ", LIGHT_GREY, BLACK},
        {"OK's red hot key", 38, 16, "O", RED, BLACK},
        {"OK's K, drawn focused", 39, 16, "K", WHITE, BLACK},
        {"OK's raised shadow", 36, 17, "▀", BLACK, BLUE},
        {"help line's red [", 13, 25, "[", RED, LIGHT_GREY},
        {"help line's black text", 1, 25, "C", BLACK, LIGHT_GREY},
        {"help line's red E of ENTER", 33, 25, "E", RED, LIGHT_GREY},
    };
    for (const Case& c : cases) {
        const std::string code = cp437(c.glyph);
        ASSERT_EQ(code.size(), 1u) << c.name;
        std::string where;
        EXPECT_EQ(wrong_pixels(shot, font, c.column, c.row, static_cast<uint8_t>(code[0]),
                               c.foreground, c.background, where),
                  0)
            << c.name << " at " << c.column << "," << c.row << ": first wrong " << where;
    }
}

} // namespace
