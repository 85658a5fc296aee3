// Button bars on the headless screen, run by scripted keys and mouse: moves
// with wrap-around, hot keys, leaving by Tab and Escape, clicks, the pressed
// and raised looks, window-relative places and the shared current option.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "support/text_screen.h"
#include "ui/bar.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui;

namespace {

// Runs button bars without a user: a test defines a bar, adds options, draws it with Set_Bar,
// queues keys and mouse events, then calls Active_Bar, which takes them until an option is chosen,
// the bar is left or the host asks to quit. The input must be queued beforehand, because nothing
// else runs until Active_Bar returns. It gives the option's number from 1, or 0 for none, and
// Get_Bar_Result tells why. Bars and the current option outlive a call, so loops over several
// cases reset the host and both sessions each time.
class BarTest : public ToolkitTest {
  protected:
    // Three raised buttons on row 10 (Un, Deux, Trois), black on green.
    int three_buttons(int leave) {
        New_Screen(' ', WHITE, BLUE);
        const int bar = Define_Bar(1, 1, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, leave);
        // The µ marks the next letter as the hot key and takes no cell: here a blank is at column
        // 10, U at 11 and n at 12.
        New_Bar_Option(bar, 10, 10, cp437(" µUn "), "aide un");
        New_Bar_Option(bar, 20, 10, cp437(" µDeux "), "aide deux");
        New_Bar_Option(bar, 30, 10, cp437(" µTrois "), "aide trois");
        Set_Bar(bar);
        return bar;
    }
};

// A key as the test scripts it: a character, or an extended key's scan code.
struct Key {
    int code;
    bool extended;
};
constexpr Key RIGHT{SCAN_RIGHT, true}, LEFT{SCAN_LEFT, true}, UP{SCAN_UP, true},
    DOWN{SCAN_DOWN, true}, ENTER{KEY_ENTER, false}, TAB{KEY_TAB, false}, ESCAPE{KEY_ESCAPE, false};

// Sends each key by the queue for its kind, so that an extended key's scan code is not taken for
// the character of the same value.
void queue(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        if (key.extended)
            headless::queue_extended_key(key.code);
        else
            headless::queue_text_key(key.code);
    }
}

TEST_F(BarTest, KeysMoveChooseAndLeave) {
    struct Case {
        const char* name;
        // 1 lets Tab, Escape or a press outside end the bar; 0 makes it ignore them.
        int leave;
        std::vector<Key> keys;
        int chosen;
        int result;
    };
    // Keys that should do nothing are followed by one that ends the bar, so the option chosen
    // shows they moved nothing: Tab then Right from option 1 must give 2, not 3.
    const Case cases[] = {
        {"Enter on the first option", 0, {ENTER}, 1, BAR_OK},
        {"Right twice", 0, {RIGHT, RIGHT, ENTER}, 3, BAR_OK},
        {"Down and Up", 0, {DOWN, DOWN, UP, ENTER}, 2, BAR_OK},
        {"Left from the first wraps to the last", 0, {LEFT, ENTER}, 3, BAR_OK},
        {"Right from the last wraps to the first", 0, {LEFT, RIGHT, ENTER}, 1, BAR_OK},
        {"hot key", 0, {{'D', false}}, 2, BAR_OK},
        {"hot key in lower case", 0, {{'t', false}}, 3, BAR_OK},
        {"a letter of no option", 0, {{'x', false}, ENTER}, 1, BAR_OK},
        {"an extended key's scan code is no hot key", 0, {{'T', true}, ENTER}, 1, BAR_OK},
        {"Tab without the leave flag", 0, {TAB, RIGHT, ENTER}, 2, BAR_OK},
        {"Escape without the leave flag", 0, {ESCAPE, ENTER}, 1, BAR_OK},
        {"Tab with the leave flag", 1, {TAB}, 0, BAR_LEFT},
        {"Escape with the leave flag", 1, {RIGHT, ESCAPE}, 0, BAR_LEFT_BY_ESCAPE},
    };
    for (const Case& c : cases) {
        // Without a fresh start a case would begin on the option the last one chose, since the
        // current option is kept between bars.
        headless::reset();
        ASSERT_TRUE(platform::init());
        Init_Window_Session();
        Init_Bar_Session();
        const int bar = three_buttons(c.leave);
        queue(c.keys);
        EXPECT_EQ(Active_Bar(bar), c.chosen) << c.name;
        EXPECT_EQ(Get_Bar_Result(), c.result) << c.name;
        // A quit from the host also ends the bar, with the same result code as Escape, so only
        // this check tells the two apart.
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by the keys";
    }
}

TEST_F(BarTest, MovesHighlightTheCurrentOptionAndShowItsHelp) {
    const int bar = three_buttons(0);
    queue({RIGHT, {'q', false}}); // the q ends nothing: the closed window ends the run
    EXPECT_EQ(Active_Bar(bar), 0);
    EXPECT_EQ(Get_Bar_Result(), BAR_LEFT_BY_ESCAPE) << "the host asked to quit";
    EXPECT_EQ(cells_text(1, 25, 9), "aide deux");
    // Deux starts at column 20 with a blank, so 21 is its hot letter and 22 the first plain one.
    EXPECT_EQ(headless::attribute_at(22, 10), attribute(WHITE, BLACK)) << "Deux highlighted";
    EXPECT_EQ(headless::attribute_at(21, 10), attribute(RED, BLACK)) << "its hot key still red";
    EXPECT_EQ(headless::attribute_at(11, 10), attribute(RED, GREEN)) << "Un back to its colours";
    EXPECT_EQ(headless::attribute_at(10, 10), attribute(BLACK, GREEN));
}

// The focus has one look however it came, from the bar's first frame on:
// white on black, the other buttons in the bar's own colours.
TEST_F(BarTest, FocusLooksTheSameHoweverItCame) {
    struct Case {
        const char* name;
        // A pointer case sends no keys, and a key case leaves the pointer alone, so each look has
        // a single cause.
        bool pointer; // moved onto Trois, else the keys
        std::vector<Key> keys;
        int focused; // the column of its first cell
    } cases[] = {
        {"the bar's start", false, {}, 10},
        {"an arrow", false, {RIGHT}, 20},
        {"the pointer", true, {}, 30},
    };
    for (const Case& c : cases) {
        headless::reset();
        ASSERT_TRUE(platform::init());
        Init_Window_Session();
        Init_Bar_Session();
        const int bar = three_buttons(0);
        // Events are timed by pump number, so the script counts from the present one.
        const uint64_t now = headless::pumps();
        if (c.pointer) headless::queue_mouse(33, 10, 0, now + 5);
        queue(c.keys);
        // The look is wanted while the bar still runs, but Active_Bar returns only at its end. The
        // screen is therefore kept at pump 20, after the move at 5 and before the quit at 30 that
        // lets the call return.
        snapshot_screen_at(now + 20);
        headless::queue_quit(now + 30);
        Active_Bar(bar);
        ASSERT_TRUE(restore_snapshot()) << c.name;
        // Looks at all three buttons, so a highlight left on a button that lost the focus fails as
        // well as one missing.
        for (const int column : {10, 20, 30}) {
            const bool focused = column == c.focused;
            EXPECT_EQ(headless::attribute_at(column + 2, 10),
                      focused ? attribute(WHITE, BLACK) : attribute(BLACK, GREEN))
                << c.name << ": the button at " << column;
            EXPECT_EQ(headless::attribute_at(column + 1, 10),
                      attribute(RED, focused ? BLACK : GREEN))
                << c.name << ": its hot key at " << column;
        }
    }
}

TEST_F(BarTest, PressedThenRaisedButtonLeavesNoShadowBehind) {
    New_Screen('.', WHITE, BLUE);
    // 9 bytes but 8 cells, as the µ is not drawn. Raised at column 10, the button fills 10 to 17,
    // its side shadow is at 18 and the lower one runs from 11 to 18.
    const std::string label = cp437("  µOui   ");
    Set_Bar_Opt(10, 5, label, BLACK, GREEN, LOOK_RAISED);
    EXPECT_EQ(cells_text(10, 5, 9), "  Oui   ▄");
    EXPECT_EQ(cells_text(10, 6, 10), ".▀▀▀▀▀▀▀▀.");
    EXPECT_EQ(headless::attribute_at(18, 5), attribute(BLACK, BLUE)) << "black on what lies below";
    EXPECT_EQ(headless::attribute_at(12, 5), attribute(RED, GREEN));
    const auto raised = screen_bytes();

    // Pressed, the same 8 cells move to 11 to 18, which covers the side shadow. Column 10 is left
    // blank and the hot letter goes from 12 to 13.
    Set_Bar_Opt(10, 5, label, BLACK, GREEN, LOOK_PRESSED);
    EXPECT_EQ(cells_text(10, 5, 10), "   Oui   .") << "one column right, over the ▄";
    EXPECT_EQ(cells_text(10, 6, 10), ".        .") << "no ▀ left";
    EXPECT_EQ(headless::attribute_at(10, 5), attribute(BLACK, BLUE));
    EXPECT_EQ(headless::attribute_at(13, 5), attribute(RED, GREEN));

    Set_Bar_Opt(10, 5, label, BLACK, GREEN, LOOK_RAISED);
    EXPECT_EQ(cells_text(10, 5, 9), "  Oui   ▄");
    EXPECT_EQ(cells_text(10, 6, 10), ".▀▀▀▀▀▀▀▀.");
    // The whole screen is compared, attributes included, so a colour left over from the pressed
    // look is caught even where the characters agree.
    const auto raised_again = screen_bytes();
    EXPECT_EQ(raised_again, raised) << "raised again, byte for byte";

    // A button without its shadow on screen is pressed flat where it is.
    New_Screen('.', WHITE, BLUE);
    // The same call as above gives another place: the shift depends on a shadow being on screen,
    // and New_Screen has just wiped it.
    Set_Bar_Opt(10, 5, label, BLACK, GREEN, LOOK_PRESSED);
    EXPECT_EQ(cells_text(9, 5, 10), ".  Oui   .");
    EXPECT_EQ(cells_text(10, 6, 10), "..........");
}

TEST_F(BarTest, RelativePlacesFollowTheTopWindow) {
    Set_Window(5, 12, 75, 17, WHITE, BLUE, FRAME_SINGLE, SHADOW_NONE, "");
    // Above 200, the excess is added to the window's corner: 5 + 29 = 34 across, and 12 + 4 = 16
    // down for 204.
    EXPECT_EQ(bar_screen_x(229), 34);
    EXPECT_EQ(bar_screen_y(204), 16);
    EXPECT_EQ(bar_screen_x(200), 200) << "200 itself is absolute";
    Set_Bar_Opt(229, 204, cp437("    µOK    "), BLACK, GREEN, LOOK_RAISED);
    EXPECT_EQ(cells_text(34, 16, 11), "    OK    ▄");
    EXPECT_EQ(headless::attribute_at(38, 16), attribute(RED, GREEN));
    const auto before = screen_bytes();
    // The extremes of int try both kinds of place, as INT_MAX is over 200 and INT_MIN is not.
    // Neither may wrap round to a cell on the screen.
    Set_Bar_Opt(INT_MAX, INT_MIN, cp437("  µLoin  "), BLACK, GREEN, LOOK_RAISED);
    Set_Bar_Opt(INT_MIN, INT_MAX, cp437("  µLoin  "), BLACK, GREEN, LOOK_PRESSED);
    EXPECT_EQ(screen_bytes(), before) << "places beyond any screen draw nothing";
}

TEST_F(BarTest, ClickChoosesThePressedButtonOnRelease) {
    const int bar = three_buttons(0);
    const uint64_t now = headless::pumps();
    headless::queue_mouse(33, 10, BUTTON_LEFT, now + 5);
    // The button is held for 35 pumps, so the bar has time to draw it pressed before the release
    // makes the choice.
    headless::queue_mouse(33, 10, 0, now + 40);
    EXPECT_EQ(Active_Bar(bar), 3);
    EXPECT_EQ(Get_Bar_Result(), BAR_OK);
    EXPECT_EQ(Etat_Boutons_Immediat(), 0) << "returned after the release";
    EXPECT_EQ(cells_text(30, 10, 9), " Trois ▄ ") << "raised again";
    // Once chosen, the button is white on its own green, and no longer on the black that marks the
    // focus.
    EXPECT_EQ(headless::attribute_at(32, 10), attribute(WHITE, GREEN));
}

TEST_F(BarTest, QuickClickIsTakenWhicheverReadingSawIt) {
    // A press that lasts two pumps, started at each pump of a pass in turn:
    // some of these are seen only by a reading made for the pointer's place.
    for (int delay = 1; delay <= 16; ++delay) {
        headless::reset();
        ASSERT_TRUE(platform::init());
        Init_Window_Session();
        Init_Bar_Session();
        const int bar = three_buttons(0);
        // The pointer is put on Trois beforehand with no button down, so the timed event that
        // follows changes only the button.
        headless::queue_mouse(33, 10, 0);
        const uint64_t now = headless::pumps();
        headless::queue_mouse(33, 10, BUTTON_LEFT, now + static_cast<uint64_t>(delay));
        // Released two pumps after the press; with delays of 1 to 16 the click falls at a
        // different point of the bar's loop each time.
        headless::queue_mouse(33, 10, 0, now + static_cast<uint64_t>(delay) + 2);
        EXPECT_EQ(Active_Bar(bar), 3) << "press at pump " << delay;
    }
}

TEST_F(BarTest, PressOutsideLeavesOnlyWithTheLeaveFlag) {
    int bar = three_buttons(1);
    headless::queue_mouse(60, 20, BUTTON_LEFT);
    EXPECT_EQ(Active_Bar(bar), 0);
    // The same code as leaving by Tab, so a caller cannot tell the two apart.
    EXPECT_EQ(Get_Bar_Result(), BAR_LEFT);

    Init_Bar_Session();
    bar = three_buttons(0);
    headless::queue_mouse(60, 20, BUTTON_LEFT);
    headless::queue_mouse(60, 20, 0, headless::pumps() + 20);
    // Comes 10 pumps after the release, so the ignored press is over before the hot key chooses
    // Un.
    headless::queue_text_key('U', headless::pumps() + 30);
    EXPECT_EQ(Active_Bar(bar), 1) << "the press is ignored; the hot key then chooses";
}

TEST_F(BarTest, RelativeBarDragsItsWindowByTheTopRow) {
    New_Screen('.', WHITE, BLUE);
    Set_Window(5, 12, 75, 17, WHITE, CYAN, FRAME_SINGLE, SHADOW_NONE, "");
    // The places here are over 200, which ties the bar and its button to the window; fixed places
    // would stay behind when it moves.
    const int bar = Define_Bar(201, 201, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0);
    New_Bar_Option(bar, 229, 204, cp437("    µOK    "), "");
    Set_Bar(bar);
    const uint64_t now = headless::pumps();
    // Row 12 is the window's top row, where a press takes hold of it. Going to row 10 with the
    // button still down moves it up by two; the release and then Enter come later, so the drag is
    // over before the bar ends.
    headless::queue_mouse(20, 12, BUTTON_LEFT, now + 5);
    headless::queue_mouse(20, 10, BUTTON_LEFT, now + 30);
    headless::queue_mouse(20, 10, 0, now + 60);
    headless::queue_text_key(KEY_ENTER, now + 90);
    EXPECT_EQ(Active_Bar(bar), 1);
    int left = 0, top = 0, right = 0;
    Get_Window_Position(left, top, right);
    EXPECT_EQ(top, 10) << "moved up two rows";
    // The button was at row 12 + 4 = 16 and is now at 10 + 4 = 14, in the same column.
    EXPECT_EQ(cells_text(34, 14, 11), "    OK    ▄") << "the button moved with it";
}

TEST_F(BarTest, CurrentOptionIsSharedAndCorrectedBySetBar) {
    int bar = three_buttons(0);
    queue({{'T', false}});
    ASSERT_EQ(Active_Bar(bar), 3);
    // Drawing a bar keeps the current option when the bar has one of that number.
    Set_Bar(bar);
    queue({ENTER});
    EXPECT_EQ(Active_Bar(bar), 3) << "shown again, the bar starts on option 3";

    const int single = Define_Bar(1, 1, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0);
    New_Bar_Option(single, 10, 20, "Seul", "");
    Set_Bar(single);
    EXPECT_EQ(bar_current_option(), 1) << "3 is no option of a one-option bar";
    Set_Bar(bar);
    queue({ENTER});
    // The one-option bar had set the shared number to 1, so the first bar starts there and its
    // earlier 3 is lost.
    EXPECT_EQ(Active_Bar(bar), 1);
}

TEST_F(BarTest, MenuLineOptionsFollowEachOtherAndMoveByLeftAndRight) {
    New_Screen('.', WHITE, BLUE);
    const int line = Define_Bar(3, 1, BLACK, LIGHT_GREY, BAR_MENU_LINE, LOOK_RAISED, 1);
    New_Bar_Option(line, 3, 1, cp437(" µFichier "), "");
    New_Bar_Option(line, FOLLOW_PREVIOUS, FOLLOW_PREVIOUS, cp437(" µEdition "), "");
    BarOption second;
    ASSERT_TRUE(bar_option(line, 2, second));
    // The label is 10 bytes with its µ, so the next option starts at 3 + 10 + 1 = 14.
    EXPECT_EQ(second.x, 3 + 10 + 1) << "after the first's end";
    EXPECT_EQ(second.y, 1);
    Set_Bar(line);
    // An option ends at x + its length in bytes, µ included: the next one
    // starts two cells after the first's last.
    EXPECT_EQ(cells_text(1, 1, 23), ".. Fichier .. Edition .") << "flat: no shadow";
    EXPECT_EQ(cells_text(1, 2, 22), std::string(22, '.'));
    // With two options, a Down that moved would make Right wrap back to 1, so ending on 2 proves
    // it did nothing.
    queue({DOWN, RIGHT, ENTER});
    EXPECT_EQ(Active_Bar(line), 2) << "Down moves nothing in a menu line";
    Clear_Line_Bar(line);
    EXPECT_EQ(Get_Bar_Result(), BAR_OK);
    // Blanks run from the bar's own column, 3, to the end of the row; the two cells before it
    // stay.
    EXPECT_EQ(cells_text(1, 1, 80), ".." + std::string(78, ' '));
}

TEST_F(BarTest, FailuresGiveTheirResultCodes) {
    const int empty = Define_Bar(1, 1, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0);
    EXPECT_EQ(Active_Bar(empty), 0);
    EXPECT_EQ(Get_Bar_Result(), BAR_NO_OPTIONS);
    Clear_Line_Bar(empty);
    EXPECT_EQ(Get_Bar_Result(), BAR_NOT_A_MENU_LINE);
    // Options are numbered from 1 in the order they are added, and the one past the limit gets 0.
    for (int i = 1; i <= MAX_BAR_OPTIONS; ++i) ASSERT_EQ(New_Bar_Option(empty, i, 3, "o", ""), i);
    EXPECT_EQ(New_Bar_Option(empty, 1, 4, "o", ""), 0);
    EXPECT_EQ(Get_Bar_Result(), BAR_TOO_MANY_OPTIONS);
    // Starts at 2 because the bar defined at the top already holds number 1.
    for (int i = 2; i <= MAX_BARS; ++i)
        ASSERT_EQ(Define_Bar(1, 1, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0), i);
    EXPECT_EQ(Define_Bar(1, 1, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0), 0);
    EXPECT_EQ(Get_Bar_Result(), BAR_TOO_MANY_BARS);
    Delete_Bar(4);
    EXPECT_EQ(Get_Bar_Result(), BAR_OK);
    // A deleted bar's number is given out again, so a number kept after Delete_Bar may come to
    // mean another bar.
    EXPECT_EQ(Define_Bar(1, 1, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0), 4) << "the lowest free";
    // Zero, a negative number and two numbers never given out must all be refused alike.
    for (const int unknown : {0, -3, 11, 4000}) {
        EXPECT_EQ(Active_Bar(unknown), 0) << unknown;
        EXPECT_EQ(Get_Bar_Result(), BAR_NOT_IN_USE) << unknown;
        EXPECT_EQ(New_Bar_Option(unknown, 1, 1, "x", ""), 0) << unknown;
        Set_Bar(unknown);
        Delete_Bar(unknown);
        EXPECT_EQ(Get_Bar_Result(), BAR_NOT_IN_USE) << unknown;
    }
}

TEST_F(BarTest, ClosedWindowEndsABarThatCannotBeLeft) {
    const int bar = three_buttons(0);
    // Neither keys nor clicks are queued and the leave flag is 0, so the quit at pump 50 is the
    // only thing that can end the call.
    headless::queue_quit(headless::pumps() + 50);
    EXPECT_EQ(Active_Bar(bar), 0);
    EXPECT_EQ(Get_Bar_Result(), BAR_LEFT_BY_ESCAPE);
}

} // namespace
