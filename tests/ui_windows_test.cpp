// The window stack on the headless screen: every window put back byte for
// byte, nesting, the stack's limits, the frames, title bars and shadows, and
// the drag by the top row.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "support/text_screen.h"
#include "ui/boxes.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui;

namespace {

using WindowTest = ToolkitTest;

TEST_F(WindowTest, OpeningThenClosingPutsBackEveryByte) {
    struct Case {
        const char* name;
        int left, top, right, bottom, style, shadow;
        const char* title;
    };
    // The cases go from windows well inside the screen to shadows and corners beyond it. With
    // INT_MIN and INT_MAX even right - left would overflow, so the corners have to be brought into
    // range before any such sum.
    const Case cases[] = {
        {"single line, no shadow", 5, 2, 75, 5, FRAME_SINGLE, SHADOW_NONE, "Titre"},
        {"double line, grey shadow", 10, 8, 40, 14, FRAME_DOUBLE, SHADOW_GREY, "Fenêtre"},
        {"title bar, black shadow", 13, 8, 73, 19, FRAME_TITLE_BAR, SHADOW_BLACK, "Emulateur"},
        {"cover window", 1, 1, 79, 23, FRAME_SINGLE, SHADOW_BLACK, ""},
        {"grey shadow past the right edge", 70, 3, 79, 10, FRAME_DOUBLE, SHADOW_GREY, "x"},
        {"shadows past the bottom right corner", 60, 20, 80, 25, FRAME_SINGLE, SHADOW_GREY, ""},
        {"black shadow past the corner", 60, 20, 80, 25, FRAME_TITLE_BAR, SHADOW_BLACK, "t"},
        {"the whole screen", 1, 1, 80, 25, FRAME_DOUBLE, SHADOW_BLACK, "tout"},
        {"corners far outside the screen", -10, -3, 120, 40, FRAME_SINGLE, SHADOW_GREY, "loin"},
        {"a frame style of none of the three", 20, 5, 40, 9, 7, SHADOW_BLACK, "?"},
        {"corners at the ends of int", INT_MIN, INT_MIN, INT_MAX, INT_MAX, FRAME_DOUBLE,
         SHADOW_GREY, "int"},
    };
    for (const Case& c : cases) {
        // On a screen of equal cells, one put back in the wrong place would go unnoticed.
        fill_patterned_screen();
        const auto before = screen_bytes();
        Set_Window(c.left, c.top, c.right, c.bottom, WHITE, CYAN, c.style, c.shadow,
                   cp437(c.title));
        EXPECT_EQ(Get_Window_Result(), WINDOW_OK) << c.name;
        // Without this, a Set_Window that drew nothing would pass the check after Remove_Window.
        EXPECT_NE(screen_bytes(), before) << c.name << ": something drawn";
        Remove_Window();
        EXPECT_EQ(Get_Window_Result(), WINDOW_OK) << c.name;
        EXPECT_EQ(screen_bytes(), before) << c.name;
        EXPECT_EQ(window_count(), 0) << c.name;
    }
}

TEST_F(WindowTest, NestedWindowsCloseInReverseOrder) {
    fill_patterned_screen();
    const auto bare = screen_bytes();
    Set_Window(5, 5, 50, 15, WHITE, BLUE, FRAME_SINGLE, SHADOW_GREY, "A");
    // Taken between the two openings, so the first Remove_Window can be checked alone: it must
    // bring back the outer window, not the bare screen.
    const auto with_outer = screen_bytes();
    // The inner window covers the outer one's frame and shadow.
    Set_Window(40, 10, 60, 20, BLACK, LIGHT_GREY, FRAME_DOUBLE, SHADOW_BLACK, "B");
    EXPECT_EQ(window_count(), 2);
    int left = 0, top = 0, right = 0;
    // Reports the window on top of the stack, here the inner one at 40.
    Get_Window_Position(left, top, right);
    EXPECT_EQ(left, 40);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(right, 60);
    Remove_Window();
    EXPECT_EQ(screen_bytes(), with_outer) << "the outer frame is back";
    Remove_Window();
    EXPECT_EQ(screen_bytes(), bare);
}

TEST_F(WindowTest, StackHoldsTwentyFiveWindowsAndNoneBelowEmpty) {
    for (int i = 0; i < MAX_WINDOWS; ++i) {
        // Each window is one column further right, up to columns 25 to 64 for the last, so they
        // overlap but stay on the screen.
        Set_Window(1 + i, 1, 40 + i, 10, WHITE, BLUE, FRAME_SINGLE, SHADOW_NONE, "");
        ASSERT_EQ(Get_Window_Result(), WINDOW_OK) << "window " << i + 1;
    }
    const auto full = screen_bytes();
    Set_Window(30, 12, 60, 20, WHITE, RED, FRAME_DOUBLE, SHADOW_GREY, "26");
    EXPECT_EQ(Get_Window_Result(), WINDOW_STACK_LIMIT);
    EXPECT_EQ(window_count(), MAX_WINDOWS);
    EXPECT_EQ(screen_bytes(), full) << "nothing drawn";
    // This call shifts the open window by one cell instead of opening another, yet a full stack
    // refuses it too and leaves the screen alone.
    Set_Window_Shadow(29, 11, 59, 19, SHADOW_GREY);
    EXPECT_EQ(Get_Window_Result(), WINDOW_STACK_LIMIT) << "nor for a move";
    EXPECT_EQ(screen_bytes(), full);
    for (int i = 0; i < MAX_WINDOWS; ++i) Remove_Window();
    EXPECT_EQ(Get_Window_Result(), WINDOW_OK);
    const auto empty = screen_bytes();
    // One Remove_Window too many gives the same code as one Set_Window too many, so
    // WINDOW_STACK_LIMIT stands for both ends of the stack.
    Remove_Window();
    EXPECT_EQ(Get_Window_Result(), WINDOW_STACK_LIMIT);
    EXPECT_EQ(screen_bytes(), empty);
    int left = 0, top = 0, right = 0;
    Get_Window_Position(left, top, right);
    EXPECT_EQ(left, 1) << "no window: the whole screen";
    EXPECT_EQ(right, 80);
}

TEST_F(WindowTest, FramesOfTheLineStylesCarryTheirDecoratedTitle) {
    Set_Window(10, 3, 30, 7, WHITE, CYAN, FRAME_SINGLE, SHADOW_NONE, "Titre");
    // (10 + 30 - 5) / 2 = 17: the decoration starts there.
    EXPECT_EQ(cells_text(10, 3, 21), "┌──────┤ Titre ├────┐");
    EXPECT_EQ(cells_text(10, 4, 21), "│                   │");
    EXPECT_EQ(cells_text(10, 7, 21), "└───────────────────┘");
    EXPECT_EQ(headless::attribute_at(20, 5), attribute(WHITE, CYAN));
    Set_Window(40, 3, 60, 7, YELLOW, BLUE, FRAME_DOUBLE, SHADOW_NONE, "");
    EXPECT_EQ(cells_text(40, 3, 21), "╔═══════════════════╗");
    EXPECT_EQ(cells_text(40, 5, 21), "║                   ║");
    EXPECT_EQ(cells_text(40, 7, 21), "╚═══════════════════╝");
    // The title's length is counted in code page bytes, two for "Té". In UTF-8 it would be three,
    // and (40 + 60 - 3) / 2 = 48 would put the title one column too far left.
    Set_Window(40, 10, 60, 14, YELLOW, BLUE, FRAME_DOUBLE, SHADOW_NONE, cp437("Té"));
    EXPECT_EQ(cells_text(48, 10, 7), "═╡ Té ╞") << "(40 + 60 - 2) / 2 = 49";
}

TEST_F(WindowTest, TitleBarStyleIsASolidBarWithTheTitleInTheAdvancedColours) {
    Set_Advanced_Color(MAGENTA, LIGHT_GREY);
    Set_Window(13, 8, 73, 19, WHITE, LIGHT_GREY, FRAME_TITLE_BAR, SHADOW_NONE, "");
    // The bar is made of full blocks, so its visible colour is the foreground, magenta.
    EXPECT_EQ(cells_text(13, 8, 61), repeated("█", 61));
    EXPECT_EQ(headless::attribute_at(13, 8), attribute(MAGENTA, LIGHT_GREY));
    EXPECT_EQ(cells_text(13, 19, 61), std::string(61, ' ')) << "no bottom frame";
    EXPECT_EQ(headless::attribute_at(13, 19), attribute(WHITE, LIGHT_GREY));
    EXPECT_EQ(cells_text(12, 9, 1), " ") << "no side frame";
    Remove_Window();
    Set_Window(13, 8, 73, 19, WHITE, LIGHT_GREY, FRAME_TITLE_BAR, SHADOW_NONE,
               "Emulateur THOMSON MO5");
    // (13 + 73 - 21) / 2 = 32
    EXPECT_EQ(cells_text(31, 8, 23), "█Emulateur THOMSON MO5█");
    // The title has the bar's two colours swapped: magenta becomes the background, so the letters
    // seem to lie on the bar.
    EXPECT_EQ(headless::attribute_at(32, 8), attribute(LIGHT_GREY, MAGENTA));
}

TEST_F(WindowTest, ShadowsChangeTheCellsBesideAndBelow) {
    // Dots in yellow on blue differ from the window and both shadows, so a changed character and a
    // changed colour can be told apart.
    New_Screen('.', YELLOW, BLUE);
    Set_Window(10, 5, 20, 8, WHITE, CYAN, FRAME_SINGLE, SHADOW_GREY, "");
    EXPECT_EQ(cells_text(21, 6, 2), "..") << "grey shadow keeps the characters";
    // The grey shadow is two columns wide, 21 and 22, and starts one row below the window's top.
    EXPECT_EQ(headless::attribute_at(21, 6), attribute(LIGHT_GREY, BLACK));
    EXPECT_EQ(headless::attribute_at(22, 8), attribute(LIGHT_GREY, BLACK));
    EXPECT_EQ(headless::attribute_at(21, 5), attribute(YELLOW, BLUE)) << "not beside the top row";
    EXPECT_EQ(headless::attribute_at(11, 9), attribute(YELLOW, BLUE))
        << "the row below starts at left + 2";
    EXPECT_EQ(headless::attribute_at(12, 9), attribute(LIGHT_GREY, BLACK));
    EXPECT_EQ(headless::attribute_at(22, 9), attribute(LIGHT_GREY, BLACK));
    EXPECT_EQ(headless::attribute_at(23, 9), attribute(YELLOW, BLUE));
    Remove_Window();

    Set_Window(10, 5, 20, 8, WHITE, CYAN, FRAME_SINGLE, SHADOW_BLACK, "");
    EXPECT_EQ(cells_text(21, 5, 2), "..");
    // The black shadow is one column wide and does replace the character, unlike the grey one.
    EXPECT_EQ(cells_text(21, 6, 2), "█.");
    EXPECT_EQ(headless::attribute_at(21, 6), attribute(BLACK, BLUE))
        << "black on its own background";
    // Eleven half blocks in columns 11-21, so this shadow starts at left + 1 and ends at right +
    // 1, while the grey one runs from left + 2 to right + 2.
    EXPECT_EQ(cells_text(10, 9, 13), ".▀▀▀▀▀▀▀▀▀▀▀.");
    EXPECT_EQ(headless::attribute_at(11, 9), attribute(BLACK, BLUE));
}

TEST_F(WindowTest, ShadowsAtTheScreensEdgeAreClipped) {
    New_Screen('.', YELLOW, BLUE);
    // The window ends in the last column and row, so its whole shadow falls off the screen and
    // must not spill into another row.
    Set_Window(70, 22, 80, 25, WHITE, CYAN, FRAME_SINGLE, SHADOW_BLACK, "");
    EXPECT_EQ(cells_text(70, 25, 11), "└─────────┘");
    EXPECT_EQ(cells_text(69, 24, 1), ".");
    // Right edge 79 leaves room for column 80 but not 81, and bottom 24 leaves row 25 for the
    // shadow below.
    Set_Window(75, 20, 79, 24, WHITE, CYAN, FRAME_SINGLE, SHADOW_GREY, "");
    EXPECT_EQ(headless::attribute_at(80, 21), attribute(LIGHT_GREY, BLACK))
        << "one shadow column fits";
    EXPECT_EQ(headless::attribute_at(80, 25), attribute(LIGHT_GREY, BLACK));
    Remove_Window();
    Remove_Window();
    // Clipped shadows must be saved and put back with their windows, or cells on the edge would
    // keep the shadow's colours.
    for (int row = 1; row <= ROWS; ++row) EXPECT_EQ(row_utf8(row), std::string(80, '.')) << row;
}

TEST_F(WindowTest, BoxIsDrawnAsAWindowButSavesNothing) {
    struct Case {
        const char* name;
        int style, shadow;
    };
    const Case cases[] = {{"single, grey", FRAME_SINGLE, SHADOW_GREY},
                          {"double, black", FRAME_DOUBLE, SHADOW_BLACK},
                          {"title bar, none", FRAME_TITLE_BAR, SHADOW_NONE}};
    // The title bar style draws with these colours, so they are set once for both the window and
    // the box.
    Set_Advanced_Color(GREEN, BLUE);
    for (const Case& c : cases) {
        fill_patterned_screen();
        Set_Window(10, 5, 50, 12, WHITE, RED, c.style, c.shadow, cp437("Boîte"));
        const auto as_window = screen_bytes();
        // Puts the pattern back before the box is drawn. Shadows depend on the cells under them,
        // so the two drawings can match just if they start from the same screen.
        Remove_Window();
        Set_Box(10, 5, 50, 12, WHITE, RED, c.style, c.shadow, cp437("Boîte"));
        EXPECT_EQ(screen_bytes(), as_window) << c.name;
        // Set_Box leaves nothing on the stack to remove, which is why each case fills the screen
        // again.
        EXPECT_EQ(window_count(), 0) << c.name;
    }
}

TEST_F(WindowTest, DragByTheTopRowMovesTheWindowAndItsShadow) {
    New_Screen('.', YELLOW, BLUE);
    Set_Window(10, 5, 30, 10, WHITE, CYAN, FRAME_SINGLE, SHADOW_GREY, "T");
    const std::string top_row = cells_text(10, 5, 21);
    // Press on the top row, move 3 right and 2 down, release.
    headless::queue_mouse(15, 5, BUTTON_LEFT);
    const uint64_t now = headless::pumps();
    headless::queue_mouse(18, 7, BUTTON_LEFT, now + 5);
    headless::queue_mouse(18, 7, 0, now + 10);
    // Follows the mouse until the button is released. The pointer goes from (15, 5) to (18, 7), so
    // left 10 becomes 13, top 5 becomes 7 and right 30 becomes 33.
    Move_Window();
    int left = 0, top = 0, right = 0;
    Get_Window_Position(left, top, right);
    EXPECT_EQ(left, 13);
    EXPECT_EQ(top, 7);
    EXPECT_EQ(right, 33);
    EXPECT_EQ(cells_text(13, 7, 21), top_row);
    EXPECT_EQ(headless::attribute_at(34, 8), attribute(LIGHT_GREY, BLACK)) << "shadow moved along";
    // Columns 10-12 of row 5 lie outside the window's new place, so they must show the background
    // again.
    EXPECT_EQ(cells_text(10, 5, 3), "...") << "the old place is put back";
    EXPECT_EQ(headless::attribute_at(10, 5), attribute(YELLOW, BLUE));
    EXPECT_EQ(window_count(), 1);
    // The window now covers other cells than when it was opened; closing it must put back what
    // lies under the new place.
    Remove_Window();
    for (int row = 1; row <= ROWS; ++row) EXPECT_EQ(row_utf8(row), std::string(80, '.')) << row;
}

TEST_F(WindowTest, DragsThatStartOffTheTopRowOrLeaveTheAreaAreRefused) {
    struct Case {
        const char* name;
        int press_x, press_y, to_x, to_y;
    };
    // The first drag would end in a valid place, left 13 and top 4, so the row of the press alone
    // refuses it. The others go too far: top 5 - 4 = 1, right 30 + 48 = 78, left 10 - 10 = 0 and
    // bottom 10 + 15 = 25.
    const Case cases[] = {
        {"press below the top row", 15, 6, 18, 5},    {"top onto row 1", 15, 5, 15, 1},
        {"right edge onto column 78", 15, 5, 63, 5},  {"left edge past column 1", 15, 5, 5, 5},
        {"bottom onto the help line", 15, 5, 15, 20},
    };
    for (const Case& c : cases) {
        // A case ends with its window still open, so the stack is reset here before the next one.
        Init_Window_Session();
        New_Screen('.', YELLOW, BLUE);
        Set_Window(10, 5, 30, 10, WHITE, CYAN, FRAME_SINGLE, SHADOW_GREY, "");
        const auto before = screen_bytes();
        headless::queue_mouse(c.press_x, c.press_y, BUTTON_LEFT);
        const uint64_t now = headless::pumps();
        headless::queue_mouse(c.to_x, c.to_y, BUTTON_LEFT, now + 5);
        headless::queue_mouse(c.to_x, c.to_y, 0, now + 10);
        Move_Window();
        int left = 0, top = 0, right = 0;
        Get_Window_Position(left, top, right);
        EXPECT_EQ(left, 10) << c.name;
        EXPECT_EQ(top, 5) << c.name;
        // Comparing the whole screen also shows that a refused drag leaves no trace of the window
        // or its shadow elsewhere.
        EXPECT_EQ(screen_bytes(), before) << c.name;
    }
}

TEST_F(WindowTest, DragEndsWhenTheWindowIsClosed) {
    Set_Window(10, 5, 30, 10, WHITE, CYAN, FRAME_SINGLE, SHADOW_NONE, "");
    headless::queue_mouse(15, 5, BUTTON_LEFT); // held for ever
    // No release is queued, so the quit after 20 pumps is what ends the drag.
    headless::queue_quit(headless::pumps() + 20);
    Move_Window();
    EXPECT_TRUE(platform::quit_requested());
    // The quit ends the drag but does not close the toolkit's window, which stays on the stack for
    // its owner to remove.
    EXPECT_EQ(window_count(), 1);
}

} // namespace
