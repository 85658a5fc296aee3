// Selection boxes on the headless screen: radio buttons and check boxes,
// OK and ANNULER by key and by mouse, embedded boxes left by Tab or a press
// outside, and the width a box needs for its buttons.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "support/ui_script.h"
#include "ui/select.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui_script;

namespace {

// Navigation keys have no character code, so they are wrapped with extended() and can then stand
// in the same int lists as 'O' or 13.
constexpr int UP = extended(ui::SCAN_UP);
constexpr int DOWN = extended(ui::SCAN_DOWN);
constexpr int HOME = extended(ui::SCAN_HOME);
constexpr int END = extended(ui::SCAN_END);

// A box at (10, 5) of Rouge, Vert, Bleu (rows 7 to 9). Its labels are short,
// so it takes the width its buttons need: right edge 40, OK at columns 12-17
// and ANNULER at 24-34 on row 11, bottom frame row 13.
int colour_box(int tick, int default_option, int embedded = 0) {
    const int box = ui::Define_Select(10, 5, default_option, ui::FRAME_SINGLE, ui::BLACK,
                                      ui::LIGHT_GREY, ui::SHADOW_NONE, embedded, tick, "Couleur");
    // µ is not shown: it marks the letter after it as the hot key. "µRouge" appears as "Rouge"
    // with a red R and answers to r.
    ui::New_Select_Option(box, cp("µRouge"), cp("La couleur du feu"));
    ui::New_Select_Option(box, cp("µVert"), cp("La couleur de l'herbe"));
    ui::New_Select_Option(box, cp("µBleu"), cp("La couleur du ciel"));
    ui::Set_Select(box);
    return box;
}

// Options are numbered from 1 and collected in ascending order, whatever order they were ticked
// in. Expected lists must be ascending too: clicking row 9 and then row 7 gives {1, 3}.
std::vector<int> ticked(int box) {
    std::vector<int> found;
    for (int option = 1; option <= ui::Get_Nb_Select_Options(box); ++option)
        if (ui::Select_Option_Selected(box, option)) found.push_back(option);
    return found;
}

// One run of a box: keys are fed in order, expected is what Active_Select returns, and ticked is
// the state left afterwards. The two can differ, as ANNULER returns SELECT_CANCELLED but keeps the
// ticks.
struct Case {
    const char* name;
    std::vector<int> keys;
    int expected;
    std::vector<int> ticked;
};

// Runs each case on a fresh toolkit, so ticks and box numbers do not carry over. A key list must
// end with a key that leaves the box, because Active_Select has to return by itself. result is the
// code expected when an embedded box returns 0.
void run_cases(const Case* begin, const Case* end, int tick, int default_option, int embedded,
               int result = ui::SELECT_OK) {
    for (const Case* c = begin; c != end; ++c) {
        start_toolkit();
        const int box = colour_box(tick, default_option, embedded);
        Script script;
        for (int key : c->keys) script.keys({key});
        EXPECT_EQ(ui::Active_Select(box), c->expected) << c->name;
        // The && binds before the ?:, so result applies when the box is embedded and returned 0. A
        // box with buttons that returns 0 for OK with nothing ticked still expects SELECT_OK, and
        // so does ANNULER.
        EXPECT_EQ(ui::Get_Select_Result(), c->expected == 0 && embedded ? result : ui::SELECT_OK)
            << c->name;
        EXPECT_EQ(ticked(box), c->ticked) << c->name;
    }
}

class Select : public ::testing::Test {
  protected:
    // Tests that try several cases call start_toolkit again themselves, as this runs once per
    // test.
    void SetUp() override { start_toolkit(); }
    void TearDown() override { headless::reset(); }
};

TEST_F(Select, RadioBoxShowsItsDefaultAndButtons) {
    const int box = colour_box(ui::SELECT_RADIO_BUTTONS, 2);
    EXPECT_EQ(ui::Get_Select_XB(box), 40);
    EXPECT_EQ(ui::Get_Select_YB(box), 13);
    EXPECT_EQ(cells(10, 7, 12), cp("│ ( ) Rouge "));
    EXPECT_EQ(cells(10, 8, 12), cp("│ (■) Vert  "));
    EXPECT_EQ(cells(10, 9, 12), cp("│ ( ) Bleu  "));
    EXPECT_EQ(headless::attribute_at(16, 7), ui::attribute(ui::RED, ui::LIGHT_GREY)) << "hot key";
    // From column 10: two cells of frame and margin, OK in 12-17, its shadow in 18 and five
    // blanks, then ANNULER in 24-34, which makes 25 cells.
    EXPECT_EQ(cells(10, 11, 25), cp("│ ") + "  OK  " + cp("▄     ") + "  ANNULER  ");
    // The lower shadow lies one column to the right of the button: OK covers 12-17, its half
    // blocks 13-18.
    EXPECT_EQ(cells(13, 12, 6), cp("▀▀▀▀▀▀"));
    EXPECT_EQ(headless::attribute_at(12, 11), ui::attribute(ui::BLACK, ui::GREEN));
    EXPECT_EQ(cells(40, 11, 1), cp("│"));
}

TEST_F(Select, RadioButtonsByKey) {
    // The current option and the ticked one are separate. From default 2, three Ups and Escape
    // return 1 while 2 stays ticked; Down, Enter and O move to 3, tick it in place of 2 and return
    // 3.
    const Case cases[] = {
        {"O takes the default", {'O'}, 2, {2}},
        {"o in lower case", {'o'}, 2, {2}},
        {"Enter ticks the current option only", {DOWN, 13, 'O'}, 3, {3}},
        {"hot key", {'r', 'O'}, 1, {1}},
        {"A is ANNULER", {'A'}, ui::SELECT_CANCELLED, {2}},
        {"a in lower case", {DOWN, 13, 'a'}, ui::SELECT_CANCELLED, {3}},
        {"Escape returns the current option", {27}, 2, {2}},
        {"Up stops at the first", {UP, UP, UP, 27}, 1, {2}},
        {"Down stops at the last", {END, DOWN, 27}, 3, {2}},
        {"Home", {HOME, 13, 'O'}, 1, {1}},
        {"Tab does nothing in a box with buttons", {9, 'O'}, 2, {2}},
    };
    run_cases(std::begin(cases), std::end(cases), ui::SELECT_RADIO_BUTTONS, 2, 0);
}

TEST_F(Select, CheckBoxesByKey) {
    // OK returns the lowest ticked option, or 0 if there is none. In the last case b ticks 3, v
    // ticks 2 and the second b unticks 3, which leaves 2 alone.
    const Case cases[] = {
        {"OK with nothing ticked", {'O'}, 0, {}},
        {"ANNULER with nothing ticked", {'A'}, ui::SELECT_CANCELLED, {}},
        {"Enter ticks", {13, 'O'}, 1, {1}},
        {"two ticked: OK gives the first", {DOWN, 13, DOWN, 13, 'O'}, 2, {2, 3}},
        {"Enter twice unticks", {13, 13, 'O'}, 0, {}},
        {"hot key toggles", {'b', 'v', 'b', 'O'}, 2, {2}},
    };
    run_cases(std::begin(cases), std::end(cases), ui::SELECT_CHECK_BOXES, 0, 0);

    // run_cases checks numbers, not the drawing, so a fresh box is used here to see the tick mark
    // on the screen.
    start_toolkit();
    const int box = colour_box(ui::SELECT_CHECK_BOXES, 0);
    Script script;
    script.keys({DOWN, 13, 'O'});
    EXPECT_EQ(ui::Active_Select(box), 2);
    EXPECT_EQ(cells(11, 7, 10), cp(" [ ] Rouge"));
    EXPECT_EQ(cells(11, 8, 10), cp(" [√] Vert "));
}

TEST_F(Select, DefaultOutsideTheOptionsStartsOnTheFirst) {
    // 0 lies below the first option and 7 beyond the third. Neither may tick anything, yet Enter
    // must act on option 1, so a current option exists even without a valid default.
    for (int default_option : {0, 7}) {
        start_toolkit();
        const int box = colour_box(ui::SELECT_RADIO_BUTTONS, default_option);
        EXPECT_TRUE(ticked(box).empty()) << default_option;
        Script script;
        script.keys({13, 'O'});
        EXPECT_EQ(ui::Active_Select(box), 1) << default_option;
        EXPECT_EQ(ticked(box), std::vector<int>{1}) << default_option;
    }
}

TEST_F(Select, MouseOnOptionsAndButtons) {
    struct MouseCase {
        const char* name;
        int tick;
        std::vector<std::pair<int, int>> clicks;
        int expected;
        std::vector<int> ticked;
    };
    // The clicks on OK include both its end columns, 12 and 17, and those on ANNULER its last, 34.
    // In the final case (15, 12) falls on OK's shadow and (60, 20) outside the box; neither may
    // end it, so the last click on OK still returns 2.
    const MouseCase cases[] = {
        {"OK", ui::SELECT_RADIO_BUTTONS, {{14, 11}}, 2, {2}},
        {"ANNULER", ui::SELECT_RADIO_BUTTONS, {{30, 11}}, ui::SELECT_CANCELLED, {2}},
        {"radio option then OK", ui::SELECT_RADIO_BUTTONS, {{15, 9}, {12, 11}}, 3, {3}},
        {"radio option twice stays ticked",
         ui::SELECT_RADIO_BUTTONS,
         {{15, 7}, {15, 7}, {17, 11}},
         1,
         {1}},
        {"check box twice unticks", ui::SELECT_CHECK_BOXES, {{15, 7}, {15, 7}, {14, 11}}, 0, {}},
        {"check boxes then ANNULER",
         ui::SELECT_CHECK_BOXES,
         {{15, 9}, {15, 7}, {34, 11}},
         ui::SELECT_CANCELLED,
         {1, 3}},
        {"blank row, frame and shadow do nothing",
         ui::SELECT_RADIO_BUTTONS,
         {{15, 6}, {10, 8}, {15, 12}, {60, 20}, {14, 11}},
         2,
         {2}},
    };
    for (const MouseCase& c : cases) {
        start_toolkit();
        // Radio cases start with Vert ticked, check box cases with nothing ticked, so their
        // expected lists hold just what the clicks did.
        const int box = colour_box(c.tick, c.tick == ui::SELECT_RADIO_BUTTONS ? 2 : 0);
        Script script;
        for (const auto& [column, row] : c.clicks) script.click(column, row);
        EXPECT_EQ(ui::Active_Select(box), c.expected) << c.name;
        EXPECT_EQ(ticked(box), c.ticked) << c.name;
        // A pressed button may be drawn differently, so the shadows of both are checked after the
        // box has returned, whichever was clicked.
        EXPECT_EQ(cells(12, 11, 7), "  OK  " + cp("▄")) << c.name << ": OK raised again";
        EXPECT_EQ(cells(25, 12, 11), cp("▀▀▀▀▀▀▀▀▀▀▀")) << c.name << ": ANNULER raised again";
    }
}

TEST_F(Select, EmbeddedBoxIsLeftByTabAndAPressOutside) {
    const int box = colour_box(ui::SELECT_RADIO_BUTTONS, 0, 1);
    EXPECT_EQ(ui::Get_Select_XB(box), 22) << "no buttons: as wide as the labels";
    // Two rows less than the bottom row 13 of the same box with buttons.
    EXPECT_EQ(ui::Get_Select_YB(box), 11);
    EXPECT_EQ(cells(11, 10, 11), std::string(11, ' ')) << "no buttons drawn";

    // Without buttons, Enter on a radio option both ticks it and returns it. The letters a and o
    // do nothing, so the Enter after them takes option 1, where the box started.
    const Case keys[] = {
        {"Tab", {DOWN, 9}, 0, {}},
        {"Enter returns the option", {DOWN, 13}, 2, {2}},
        {"A and O are no buttons", {'a', 'o', 13}, 1, {1}},
        {"hot key then Enter", {'b', 13}, 3, {3}},
    };
    // Default 0 leaves nothing ticked, so the Tab case can expect an empty list as well as
    // SELECT_LEFT.
    run_cases(std::begin(keys), std::end(keys), ui::SELECT_RADIO_BUTTONS, 0, 1, ui::SELECT_LEFT);

    start_toolkit();
    const int pressed = colour_box(ui::SELECT_RADIO_BUTTONS, 0, 1);
    Script press;
    press.click(15, 8);
    EXPECT_EQ(ui::Active_Select(pressed), 2) << "a click on a radio option returns it";

    start_toolkit();
    const int checks = colour_box(ui::SELECT_CHECK_BOXES, 0, 1);
    Script outside;
    // Enter ticks option 1 and the click on row 9 ticks option 3, both without leaving the box.
    // The press at (60, 20) leaves it with 0, so a caller must read the ticks option by option.
    outside.keys({13}).click(15, 9).click(60, 20);
    EXPECT_EQ(ui::Active_Select(checks), 0);
    EXPECT_EQ(ui::Get_Select_Result(), ui::SELECT_LEFT);
    // The outer parentheses are needed: the preprocessor would take the comma inside the braces as
    // one between macro arguments.
    EXPECT_EQ(ticked(checks), (std::vector<int>{1, 3}));
}

TEST_F(Select, CursorIsPutBackOnEveryWayOut) {
    // The int{} casts give the list a single type; a mix of char and int could not be deduced for
    // the loop.
    for (int way : {int{'O'}, int{'A'}, 27}) {
        start_toolkit();
        // The high byte, 0x20, is the cursor's start line, and that value hides the cursor.
        // Finding it again after the box shows that the caller's shape came back, not a default
        // one.
        ui::Set_Cursor(0x2000);
        const int box = colour_box(ui::SELECT_RADIO_BUTTONS, 2);
        Script script;
        script.keys({way});
        ui::Active_Select(box);
        uint8_t start = 0, end = 0;
        headless::cursor_shape(start, end);
        EXPECT_EQ(start, 0x20) << way;
        EXPECT_FALSE(headless::cursor_visible()) << way;
    }
    // Tab leaves embedded boxes but not those with buttons, so this way out needs its own box.
    start_toolkit();
    ui::Set_Cursor(0x2000);
    const int embedded = colour_box(ui::SELECT_CHECK_BOXES, 0, 1);
    Script script;
    script.keys({9});
    ui::Active_Select(embedded);
    EXPECT_FALSE(headless::cursor_visible()) << "Tab";
}

TEST_F(Select, BoxCutAtRow24DrawsOnlyTheOptionsItHasRoomFor) {
    // 20 options from row 5: the box stops at row 24, its buttons on row 22,
    // room for options on rows 7 to 20.
    const int box = ui::Define_Select(10, 5, 1, ui::FRAME_SINGLE, ui::BLACK, ui::LIGHT_GREY, 0, 0,
                                      ui::SELECT_CHECK_BOXES, "");
    for (int i = 1; i <= ui::MAX_SELECT_OPTIONS; ++i)
        ui::New_Select_Option(box, "Option " + std::to_string(i), "");
    ui::Set_Select(box);
    EXPECT_EQ(ui::Get_Select_YB(box), 24);
    // Fourteen rows, 7 to 20, hold options 1 to 14. Row 21 must stay blank between them and the
    // buttons.
    EXPECT_EQ(cells(11, 20, 14), cp(" [ ] Option 14"));
    EXPECT_EQ(cells(11, 21, 14), std::string(14, ' '));
    EXPECT_EQ(cells(12, 22, 6), "  OK  ");
    EXPECT_EQ(cells(10, 24, 2), cp("└─"));
    EXPECT_EQ(headless::row_text(25), std::string(80, '.'));
    Script script;
    script.keys({'O'});
    // Option 1 is the default and starts ticked, so O alone returns it.
    EXPECT_EQ(ui::Active_Select(box), 1);
}

TEST_F(Select, PlacesFarOffTheScreenReturn) {
    // At the ends of int, adding a width or height to the corner could overflow. The box must
    // still take O and return its default option.
    for (int place : {INT_MIN, INT_MAX}) {
        const int box = ui::Define_Select(place, place, 1, 0, 0, 7, 0, 0, 1, "");
        ui::New_Select_Option(box, "x", "");
        ui::Set_Select(box);
        Script script;
        script.keys({'O'});
        EXPECT_EQ(ui::Active_Select(box), 1) << place;
        // Takes the box off the screen before its number is given up, so the next pass starts
        // without it.
        ui::Remove_Select();
        ui::Delete_Select(box);
    }
    EXPECT_EQ(headless::row_text(12), std::string(80, '.'));
}

TEST_F(Select, RefusedCalls) {
    // Numbers are handed out from 1 upwards until the table is full; the call after that returns 0
    // and sets the result code.
    for (int i = 1; i <= ui::MAX_SELECTS; ++i)
        EXPECT_EQ(ui::Define_Select(1, 2, 0, 0, 0, 7, 0, 0, 0, ""), i);
    EXPECT_EQ(ui::Define_Select(1, 2, 0, 0, 0, 7, 0, 0, 0, ""), 0);
    EXPECT_EQ(ui::Get_Select_Result(), ui::SELECT_TOO_MANY_BOXES);

    // Box 1 is defined but empty, and running it is refused with the same code as an unknown
    // number.
    EXPECT_EQ(ui::Active_Select(1), 0) << "no options";
    EXPECT_EQ(ui::Get_Select_Result(), ui::SELECT_NOT_IN_USE);
    for (int i = 1; i <= ui::MAX_SELECT_OPTIONS; ++i)
        EXPECT_EQ(ui::New_Select_Option(1, "x", ""), i);
    EXPECT_EQ(ui::New_Select_Option(1, "x", ""), 0);
    EXPECT_EQ(ui::Get_Select_Result(), ui::SELECT_TOO_MANY_OPTIONS);

    ui::Delete_Select(2);
    // 2 has just been deleted; 0 and 12 must be refused in the same way. The code is read straight
    // after New_Select_Option, before the next call can set it again.
    for (int number : {2, 0, 12}) {
        EXPECT_EQ(ui::New_Select_Option(number, "x", ""), 0) << number;
        EXPECT_EQ(ui::Get_Select_Result(), ui::SELECT_NOT_IN_USE) << number;
        EXPECT_EQ(ui::Active_Select(number), 0) << number;
        EXPECT_EQ(ui::Select_Option_Selected(number, 1), 0) << number;
    }
}

} // namespace
