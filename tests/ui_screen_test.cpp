// Text output on the headless screen: Print's memory order and clipping,
// centring, the µ rules of labels and of the help line, the cursor shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/headless/headless.h"
#include "support/text_screen.h"
#include "ui/toolbox.h"

using namespace ui;

namespace {

using ScreenTest = ToolkitTest;

TEST_F(ScreenTest, PrintFollowsMemoryOrderAndDropsCellsPastTheScreen) {
    struct Case {
        const char* name;
        int x, y;
        const char* text;
        int row;            // a row to check after
        int column;         // from this column
        const char* expect; // as shown
    };
    // A place counts as a cell number, (y - 1) * 80 + (x - 1), and text runs on from there. Column
    // 0 of row 8 is cell 559, the last of row 7. Column 0 of row 1 is cell -1, so the x is dropped
    // and y and z still land in columns 1 and 2.
    const Case cases[] = {
        {"plain", 3, 2, "abc", 2, 1, "  abc "},
        {"past column 80 goes on at column 1 below", 78, 5, "abcdef", 6, 1, "def "},
        {"past the last cell is dropped", 78, 25, "abcdef", 25, 77, " abc"},
        {"column 0 is column 80 of the row above", 0, 8, "xyz", 7, 79, " x"},
        {"column 0 of row 1 falls before the screen", 0, 1, "xyz", 1, 1, "yz "},
    };
    for (const Case& c : cases) {
        // The screen is blanked for each case, so the spaces in the expected text prove that the
        // neighbouring cells were not written.
        New_Screen(' ', LIGHT_GREY, BLACK);
        Print(c.x, c.y, c.text, YELLOW, BLUE);
        EXPECT_EQ(cells_text(c.column, c.row, static_cast<int>(std::string(c.expect).size())),
                  c.expect)
            << c.name;
    }
    // Places no caller gives: nothing outside the screen is touched.
    fill_patterned_screen();
    // Over a pattern a stray write shows up in the comparison, where a blank over a blank could
    // pass unseen. The row used next, times 80 cells, is 160000000000, more than a 32-bit int
    // holds.
    const auto patterned = screen_bytes();
    Print(2000000000, 2000000000, "far", WHITE, RED);
    Print(-2000000000, -5, "far", WHITE, RED);
    EXPECT_EQ(screen_bytes(), patterned) << "far outside";
    // Nothing to write, nothing written.
    fill_patterned_screen();
    const auto before = screen_bytes();
    Print(10, 10, "", WHITE, RED);
    EXPECT_EQ(screen_bytes(), before) << "an empty text";
}

TEST_F(ScreenTest, SprintCentresWithTheOddColumnToTheLeft) {
    Sprint(3, "abc", WHITE, BLUE); // (80 - 3) / 2 = 38
    EXPECT_EQ(cells_text(37, 3, 5), " abc ");
    EXPECT_EQ(headless::attribute_at(38, 3), attribute(WHITE, BLUE));
    // (80 - 78) / 2 is 1, and that is used as the column itself, so both spare cells, 79 and 80,
    // end up on the right.
    const std::string wide(78, 'w');
    Sprint(4, wide, WHITE, BLUE);
    EXPECT_EQ(cells_text(1, 4, 78), wide) << "78 characters start at column 1";
    EXPECT_EQ(cells_text(79, 4, 2), "  ");
}

TEST_F(ScreenTest, NewScreenFillsEveryCellAndFillStringRepeats) {
    New_Screen('#', WHITE, LIGHT_BLUE);
    for (int row = 1; row <= ROWS; ++row) ASSERT_EQ(row_utf8(row), std::string(80, '#')) << row;
    // The background goes in the high four bits: light blue is 9 and white 15, so 9 * 16 + 15 =
    // 0x9F.
    EXPECT_EQ(headless::attribute_at(80, 25), 0x9F) << "backgrounds of 8 and more set the top bit";
    // The old content shows that FillString replaces the string and does not append to it; a count
    // of 0 therefore leaves it empty.
    std::string out = "old";
    FillString(out, "ab", 3);
    EXPECT_EQ(out, "ababab");
    FillString(out, "ab", 0);
    EXPECT_EQ(out, "");
    // 100 copies would be 300 characters. The cut at 255 falls after exactly 85 copies, so the
    // string still ends in a whole "abc".
    FillString(out, "abc", 100);
    EXPECT_EQ(out.size(), 255u) << "the work buffer's 255 characters, no more";
    EXPECT_EQ(out.substr(252), "abc");
}

TEST_F(ScreenTest, HotKeyLabelDropsItsMarkerAndShowsTheKeyInRed) {
    const std::string label = cp437("  µOui   ");
    // In code page 437 the marker is one byte: 2 spaces, the marker, 3 letters and 3 spaces make
    // 9. The label is shown without the marker, so its width is 8.
    ASSERT_EQ(label.size(), 9u);
    EXPECT_EQ(label_width(label), 8);
    EXPECT_EQ(hot_key(label), 'O');
    EXPECT_EQ(hot_key(cp437("µoui")), 'O') << "a lower-case hot key is upper-cased";
    EXPECT_EQ(hot_key("Oui"), 0) << "no marker, no hot key";
    EXPECT_EQ(hot_key(cp437("Oui µ")), 0) << "a marker with nothing after it";

    New_Screen(' ', LIGHT_GREY, BLACK);
    // The hot key is drawn as a capital even if the label has it in lower case. The 8 bytes fill
    // columns 10 to 16, and column 17 keeps the colours of New_Screen.
    print_label(10, 5, cp437("µannuler"), BLACK, GREEN);
    EXPECT_EQ(cells_text(10, 5, 8), "Annuler ");
    EXPECT_EQ(headless::attribute_at(10, 5), attribute(RED, GREEN));
    EXPECT_EQ(headless::attribute_at(11, 5), attribute(BLACK, GREEN));
    EXPECT_EQ(headless::attribute_at(17, 5), attribute(LIGHT_GREY, BLACK)) << "one cell less";
}

TEST_F(ScreenTest, HelpLineSwitchesToRedAtEachMarkerAndFillsTheRow) {
    struct Case {
        const char* name;
        const char* text;
        const char* shown;
        const char* red; // the shown text with R under the red cells, . under the others
        int filler_colour;
    };
    // Each marker switches between the given colour and red, and the rest of the row is filled in
    // the colour in force at the end. Two or four markers end in black; the single one in "Fin µ"
    // leaves red on, which can be seen only in the filler.
    const Case cases[] = {
        {"the message box's line", "Cliquez sur µ[OK]µ ou appuyez sur µENTERµ pour continuer.",
         "Cliquez sur [OK] ou appuyez sur ENTER pour continuer.",
         "............RRRR................RRRRR...............", BLACK},
        {"accented words", "µDémarrageµ de l'émulation...", "Démarrage de l'émulation...",
         "RRRRRRRRR..................", BLACK},
        {"a marker at the end shows nothing", "Fin µ", "Fin ", "....", RED},
    };
    for (const Case& c : cases) {
        fill_patterned_screen();
        Aide(cp437(c.text), BLACK);
        const std::string shown = c.shown;
        const std::string red = c.red;
        // The length is taken after conversion, since an é is two bytes in UTF-8 but one cell on
        // the screen. The red pattern has one character per cell and is indexed the same way.
        const int length = static_cast<int>(cp437(shown).size());
        EXPECT_EQ(cells_text(1, 25, length), shown) << c.name;
        for (int i = 0; i < length; ++i) {
            EXPECT_EQ(background_at(i + 1, 25), LIGHT_GREY) << c.name << " column " << i + 1;
            EXPECT_EQ(foreground_at(i + 1, 25), red[static_cast<size_t>(i)] == 'R' ? RED : BLACK)
                << c.name << " column " << i + 1;
        }
        EXPECT_EQ(cells_text(length + 1, 25, 80 - length), std::string(80 - length, ' ')) << c.name;
        EXPECT_EQ(headless::attribute_at(80, 25), attribute(c.filler_colour, LIGHT_GREY)) << c.name;
        EXPECT_NE(row_utf8(24).substr(0, 3), "   ") << c.name << ": row 24 untouched";
    }
    const std::string full(80, 'h');
    Aide(full, BLUE);
    EXPECT_EQ(row_utf8(25), full) << "80 characters fill the row";
    const auto before = screen_bytes();
    Aide(std::string(90, 'k'), BLUE);
    EXPECT_EQ(row_utf8(25), std::string(80, 'k')) << "a longer text stops at column 80";
    // A cell is two bytes, character and attribute, so a row is 160 bytes and the first 24 rows
    // are 24 * 160 = 3840.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 24 * 160, screen_bytes().begin()))
        << "rows 1-24 untouched";
}

TEST_F(ScreenTest, CursorShapeReadsTheBiosUnderlineAsTheCellsUnderline) {
    Set_Cursor(0x0607);
    EXPECT_EQ(Get_Cursor(), 0x0C0D);
    // Setting the value just read must change nothing, so that code can save the cursor and
    // restore it later. A second conversion would move the lines again.
    Set_Cursor(Get_Cursor());
    uint8_t start = 0, end = 0;
    headless::cursor_shape(start, end);
    EXPECT_EQ(start, 0x0C);
    EXPECT_EQ(end, 0x0D);
    EXPECT_TRUE(headless::cursor_visible());
    Set_Cursor(0x2000);
    EXPECT_FALSE(headless::cursor_visible()) << "bit 5 of the start line hides it";
    // The hidden shape is read back unconverted, so a hidden cursor can be saved and restored as
    // well.
    EXPECT_EQ(Get_Cursor(), 0x2000);
    GotoXy(12, 7);
    EXPECT_EQ(WhereX(), 12);
    EXPECT_EQ(WhereY(), 7);
}

TEST_F(ScreenTest, DisplayIsColourAndAdvancedColoursAreKept) {
    EXPECT_EQ(Mono_Display(), 0);
    EXPECT_EQ(display_segment(), 0xB800);
    // Starting from -1 proves that Get_Advanced_Color wrote both values, since 0 is what is
    // expected before a colour has been set.
    int text = -1, background = -1;
    Get_Advanced_Color(text, background);
    EXPECT_EQ(text, 0);
    EXPECT_EQ(background, 0);
    Set_Advanced_Color(MAGENTA, LIGHT_GREY);
    Get_Advanced_Color(text, background);
    EXPECT_EQ(text, MAGENTA);
    EXPECT_EQ(background, LIGHT_GREY);
}

} // namespace
