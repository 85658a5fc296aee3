// Scrolling lists on the headless screen: entries cut and padded, the scroll
// bar, moving with keys and the mouse, single and multiple choice, the kept
// position, and the 5000-entry limit.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "support/ui_script.h"
#include "ui/list.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui_script;

namespace {

// Each test queues its keys and presses on the headless host first, then calls Active_List, which
// reads them until one ends the run. A list is a number: Define_List hands it out, New_List_Option
// fills it, Set_List draws it, and Active_List runs it with that number. What came of a run is
// read from three places: the value returned, Get_List_Result, and the marks and screen cells left
// behind. The tables of cases call start_toolkit before each case, so that no list, queued key or
// drawn cell of one case reaches the next.
constexpr int UP = extended(ui::SCAN_UP);
constexpr int DOWN = extended(ui::SCAN_DOWN);
constexpr int HOME = extended(ui::SCAN_HOME);
constexpr int END = extended(ui::SCAN_END);
constexpr int PAGE_UP = extended(ui::SCAN_PAGE_UP);
constexpr int PAGE_DOWN = extended(ui::SCAN_PAGE_DOWN);

// Unsigned on purpose: where char is signed, a cell holding 0xFE reads as -2 and would never equal
// 254, hence the casts to uint8_t wherever a cell is compared with these two.
const uint8_t THUMB = 0xFE;
const uint8_t TRACK = 0xB1;

// Padded to three digits, so that up to 999 each name is nine characters wide ("Entry 007") and a
// check of nine cells takes in the whole name. The buffer has room for the longest int.
std::string entry_name(int n) {
    char text[24];
    std::snprintf(text, sizeof text, "Entry %03d", n);
    return text;
}

// A list at (10, 3) in a single-line frame, 8 rows of entries (rows 4 to
// 11) and 16 columns: entries from column 11, scroll bar in column 26 (up
// arrow row 4, track rows 5 to 10, down arrow row 11), bottom frame row 12.
int numbered_list(int entries, int single = 1, int leave = 1, int counter = 0) {
    const int list = ui::Define_List(10, 3, 8, 16, '*', ui::BLACK, ui::LIGHT_GREY, ui::FRAME_SINGLE,
                                     ui::SHADOW_NONE, single, 0, leave, counter, "");
    for (int n = 1; n <= entries; ++n) ui::New_List_Option(list, entry_name(n));
    ui::Set_List(list);
    return list;
}

// The entries marked, in order.
std::vector<int> marked(int list) {
    // Entries are numbered from 1, so the loop runs up to and including the count. The order found
    // is ascending whatever order the marks were made in.
    std::vector<int> found;
    for (int n = 1; n <= ui::Get_Nb_List_Options(list); ++n)
        if (ui::List_Option_Selected(list, n)) found.push_back(n);
    return found;
}

// Queues the keys and returns: nothing is read until the Active_List that follows. The last key
// has to be one that ends the run, or the list goes on waiting.
void run_keys(const std::vector<int>& keys) {
    Script script;
    for (int key : keys) script.keys({key});
}

class List : public ::testing::Test {
  protected:
    // Also called again inside tests that need a fresh screen and free list numbers, since those
    // tests don't delete the lists they define.
    void SetUp() override { start_toolkit(); }
    void TearDown() override { headless::reset(); }
};

TEST_F(List, ShortListInTitleBarStyleShowsCutPaddedAndBlankRows) {
    // The file selector's list: style 2 has no bottom line, so 8 rows show 9
    // entries (rows 9 to 17) and the scroll bar runs down to row 17.
    const int list = ui::Define_List(20, 8, 8, 20, ' ', ui::BLACK, ui::CYAN, ui::FRAME_TITLE_BAR,
                                     ui::SHADOW_BLACK, 1, 1, 1, 0, "Fichiers");
    ui::New_List_Option(list, "GAME.K7");
    ui::New_List_Option(list, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    ui::New_List_Option(list, "B");
    ui::Set_List(list);
    // The edges come from the place plus the size: 20 + 20 = 40, and 8 + 8 + 1 = 17. The
    // single-line frame has its bottom line on that last row; here it holds an entry.
    EXPECT_EQ(ui::Get_List_XB(list), 40);
    EXPECT_EQ(ui::Get_List_YB(list), 17);

    // Of the 19 cells between the left edge and the scroll bar, the first is kept for the marker,
    // which leaves 18 for the name.
    EXPECT_EQ(cells(21, 9, 19), " GAME.K7           ");
    EXPECT_EQ(cells(21, 10, 19), " ABCDEFGHIJKLMNOPQR") << "25 characters cut to 18";
    EXPECT_EQ(cells(21, 11, 19), " B                 ");
    // Rows without an entry are still painted in the list's colours, so nothing of the backdrop
    // shows through.
    for (int row = 12; row <= 17; ++row) {
        EXPECT_EQ(cells(21, row, 19), std::string(19, ' ')) << "row " << row;
        EXPECT_EQ(headless::attribute_at(30, row), ui::attribute(ui::BLACK, ui::CYAN));
    }
    EXPECT_EQ(headless::attribute_at(21, 9), ui::attribute(ui::BLACK, ui::MAGENTA)) << "current";
    EXPECT_EQ(headless::attribute_at(21, 10), ui::attribute(ui::BLACK, ui::CYAN));

    EXPECT_EQ(cells(40, 9, 1), "\x18");
    EXPECT_EQ(cells(40, 17, 1), "\x19");
    // Track rows 10 to 16 (length 6): the thumb of entry 1 of 3 at row 12.
    for (int row = 10; row <= 16; ++row) {
        const uint8_t expected = row == 12 ? THUMB : TRACK;
        EXPECT_EQ(static_cast<uint8_t>(cells(40, row, 1)[0]), expected) << "row " << row;
    }
    EXPECT_EQ(headless::attribute_at(40, 11), ui::attribute(ui::BLUE, ui::CYAN));
    EXPECT_EQ(headless::attribute_at(40, 12), ui::attribute(ui::CYAN, ui::BLACK));

    // Down: the highlight and the thumb (row 14) move, nothing else.
    run_keys({DOWN, 27});
    EXPECT_EQ(ui::Active_List(list), 0);
    EXPECT_EQ(headless::attribute_at(21, 9), ui::attribute(ui::BLACK, ui::CYAN));
    EXPECT_EQ(headless::attribute_at(21, 10), ui::attribute(ui::BLACK, ui::MAGENTA));
    EXPECT_EQ(static_cast<uint8_t>(cells(40, 12, 1)[0]), TRACK);
    EXPECT_EQ(static_cast<uint8_t>(cells(40, 14, 1)[0]), THUMB);
    EXPECT_EQ(headless::row_text(25).substr(0, 20), cp("PgUp PgDn Home End D"));
}

TEST_F(List, KeysMoveTheCurrentEntryAndTheShownRange) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int chosen, first_shown;
    };
    // A page moves by seven, one less than the rows shown, so one entry stays in view: 1, 8, 15.
    // The first Page Down only reaches the bottom row, so the range still starts at 1; the second
    // scrolls it to 8. Past the end the move stops at the last entry: twenty Page Downs would give
    // 1 + 20 * 7 = 141, and 100 is chosen.
    const Case cases[] = {
        {"Enter on the first", {13}, 1, 1},
        {"Up on the first", {UP, 13}, 1, 1},
        {"Down, Down, Up", {DOWN, DOWN, UP, 13}, 2, 1},
        {"Page Up on the first page", {DOWN, DOWN, PAGE_UP, 13}, 1, 1},
        {"Page Down", {PAGE_DOWN, 13}, 8, 1},
        {"Page Down twice", {PAGE_DOWN, PAGE_DOWN, 13}, 15, 8},
        {"End", {END, 13}, 100, 93},
        {"Down on the last", {END, DOWN, 13}, 100, 93},
        {"Page Down on the last page", {END, UP, PAGE_DOWN, 13}, 100, 93},
        {"Page Up from the last", {END, PAGE_UP, 13}, 93, 93},
        {"Page Up twice from the last", {END, PAGE_UP, PAGE_UP, 13}, 86, 86},
        {"Home", {END, HOME, 13}, 1, 1},
        {"Page Downs past the end", std::vector<int>(20, PAGE_DOWN), 100, 93},
        {"an ordinary key does nothing", {'x', DOWN, 13}, 2, 1},
    };
    for (const Case& c : cases) {
        start_toolkit();
        const int list = numbered_list(100);
        std::vector<int> keys = c.keys;
        // The case of twenty Page Downs is built by repeating one key, so it has no Enter of its
        // own; without one the run would not end.
        if (keys.back() != 13) keys.push_back(13);
        run_keys(keys);
        EXPECT_EQ(ui::Active_List(list), 1) << c.name;
        EXPECT_EQ(marked(list), std::vector<int>{c.chosen}) << c.name;
        // Column 11 holds the marker of the chosen entry.
        EXPECT_EQ(cells(12, 4, 9), entry_name(c.first_shown)) << c.name;
        EXPECT_EQ(cells(12, 11, 9), entry_name(c.first_shown + 7)) << c.name;
    }
}

TEST_F(List, MultipleChoiceMarksWithEnter) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<int> marked;
    };
    // Enter turns the mark over and then steps down, which is why unmarking entry 1 needs Up
    // first. On entry 100 there is no step left to take, so a second Enter meets the same entry
    // and clears it.
    const Case cases[] = {
        {"Enter twice marks two and moves down", {13, 13}, {1, 2}},
        {"Enter again unmarks", {13, UP, 13}, {}},
        {"Enter on the last stays there", {END, 13, 13}, {}},
        {"marks far apart", {13, END, 13}, {1, 100}},
    };
    for (const Case& c : cases) {
        start_toolkit();
        const int list = numbered_list(100, 0);
        std::vector<int> keys = c.keys;
        // Enter does not end a multiple choice; Escape does, and it keeps the marks. The value
        // returned is then their number.
        keys.push_back(27);
        run_keys(keys);
        EXPECT_EQ(ui::Active_List(list), static_cast<int>(c.marked.size())) << c.name;
        EXPECT_EQ(ui::Get_List_Result(), ui::LIST_OK) << c.name;
        EXPECT_EQ(marked(list), c.marked) << c.name;
    }
    // How two marks and the current entry after them are drawn.
    start_toolkit();
    const int list = numbered_list(100, 0);
    run_keys({13, 13, 27});
    EXPECT_EQ(ui::Active_List(list), 2);
    // Ten cells from column 11: the marker's cell, then the nine of the name. A marked row has the
    // list's two colours swapped, and the current row is on magenta.
    EXPECT_EQ(cells(11, 4, 10), "*" + entry_name(1));
    EXPECT_EQ(cells(11, 5, 10), "*" + entry_name(2));
    EXPECT_EQ(cells(11, 6, 10), " " + entry_name(3));
    EXPECT_EQ(headless::attribute_at(11, 4), ui::attribute(ui::LIGHT_GREY, ui::BLACK)) << "marked";
    EXPECT_EQ(headless::attribute_at(11, 6), ui::attribute(ui::BLACK, ui::MAGENTA)) << "current";
    EXPECT_EQ(headless::attribute_at(11, 7), ui::attribute(ui::BLACK, ui::LIGHT_GREY));
}

TEST_F(List, EscapeWithNothingChosenReturnsZero) {
    const int list = numbered_list(10);
    // Moving is not choosing: entry 2 is current at the Escape, yet nothing is marked. The result
    // stays LIST_OK, which tells this 0 from the 0 of a list left by Tab.
    run_keys({DOWN, 27});
    EXPECT_EQ(ui::Active_List(list), 0);
    EXPECT_EQ(ui::Get_List_Result(), ui::LIST_OK);
    EXPECT_TRUE(marked(list).empty());
}

TEST_F(List, TabLeavesAndTheNextRunStartsWhereItWasLeft) {
    const int list = numbered_list(100);
    // The moves go 1, 8, 15, 16. The last one scrolls by a row, so rows 4 to 11 hold entries 9 to
    // 16, and the Enter of the next run has to find both the entry and that range.
    run_keys({PAGE_DOWN, PAGE_DOWN, DOWN, 9});
    EXPECT_EQ(ui::Active_List(list), 0);
    EXPECT_EQ(ui::Get_List_Result(), ui::LIST_LEFT);
    run_keys({13});
    EXPECT_EQ(ui::Active_List(list), 1);
    EXPECT_EQ(marked(list), std::vector<int>{16});
    EXPECT_EQ(cells(11, 4, 10), " " + entry_name(9)) << "the range kept as well";

    // Without the leave flag Tab does nothing.
    start_toolkit();
    const int fixed = numbered_list(100, 1, 0);
    run_keys({9, DOWN, 13});
    EXPECT_EQ(ui::Active_List(fixed), 1);
    EXPECT_EQ(marked(fixed), std::vector<int>{2});
}

TEST_F(List, MousePressesOnEntriesArrowsTrackAndFrame) {
    struct Case {
        const char* name;
        int single;
        int column, row, buttons;
        bool tap; // a press seen once, for the presses that repeat while held
        int expected_return;
        std::vector<int> marked; // after Escape or the choice
        int current;             // where a following Enter lands (0: not checked)
    };
    // The track has rows 5 to 10, an offset of 0 to 5, and the entries expected fit 1 + 100 *
    // offset / 5, held to 100: row 5 gives 1, row 7 gives 41, row 10 would give 101 and gives 100.
    const Case cases[] = {
        {"entry row, single choice", 1, 15, 6, 1, false, 1, {3}, 0},
        {"down arrow", 1, 26, 11, 1, true, 0, {}, 2},
        {"bottom frame row", 1, 15, 12, 1, true, 0, {}, 2},
        {"up arrow on the first", 1, 26, 4, 1, true, 0, {}, 1},
        {"track top", 1, 26, 5, 1, false, 0, {}, 1},
        {"track middle", 1, 26, 7, 1, false, 0, {}, 41},
        {"track end", 1, 26, 10, 1, false, 0, {}, 100},
        {"both buttons act as Escape", 1, 15, 6, 3, false, 0, {}, 0},
        {"entry row, multiple choice", 0, 15, 5, 1, false, 1, {2}, 0},
        {"right button on the down arrow marks first", 0, 26, 11, 2, true, 1, {1}, 2},
        {"left button on the down arrow only moves", 0, 26, 11, 1, true, 0, {}, 2},
        {"left frame column: nothing", 1, 10, 6, 1, false, 0, {}, 1},
    };
    for (const Case& c : cases) {
        start_toolkit();
        const int list = numbered_list(100, c.single);
        Script script;
        if (c.tap)
            script.tap(c.column, c.row, c.buttons);
        else
            script.click(c.column, c.row, c.buttons);
        // Ends the run after presses that only move. A single choice made on an entry, and both
        // buttons together, end it before this key is needed; their cases have 0 in current, so no
        // second run follows that could meet it.
        script.keys({27});
        const int value = ui::Active_List(list);
        // A multiple choice returns the number of marks, and a single one left by Escape has none,
        // so the size of the expected marks serves for both.
        const bool left_by_escape = c.single == 0 || c.expected_return == 0;
        if (left_by_escape) {
            EXPECT_EQ(value, static_cast<int>(c.marked.size())) << c.name;
        } else {
            EXPECT_EQ(value, c.expected_return) << c.name;
        }
        EXPECT_EQ(marked(list), c.marked) << c.name;
        // A second run with Enter alone shows where the press left the current entry. Multiple
        // choice is skipped because Enter would mark there and the run would not end.
        if (c.current == 0 || c.single == 0) continue;
        run_keys({13});
        EXPECT_EQ(ui::Active_List(list), 1) << c.name;
        EXPECT_EQ(marked(list), std::vector<int>{c.current}) << c.name;
    }
}

TEST_F(List, PressOutsideLeavesOnlyWithTheLeaveFlag) {
    const int list = numbered_list(10);
    Script script;
    // Well outside the window, which covers columns 10 to 26 and rows 3 to 12.
    script.click(50, 20);
    EXPECT_EQ(ui::Active_List(list), 0);
    EXPECT_EQ(ui::Get_List_Result(), ui::LIST_LEFT);

    start_toolkit();
    const int fixed = numbered_list(10, 1, 0);
    Script again;
    // Without the flag the press is ignored and the run goes on: Down and Enter are still read,
    // and choose entry 2.
    again.click(50, 20).keys({DOWN, 13});
    EXPECT_EQ(ui::Active_List(fixed), 1);
    EXPECT_EQ(marked(fixed), std::vector<int>{2});
}

TEST_F(List, StopsAtFiveThousandEntriesAndStaysUsable) {
    const int list = ui::Define_List(10, 3, 8, 16, '*', ui::BLACK, ui::LIGHT_GREY, ui::FRAME_SINGLE,
                                     0, 1, 0, 1, 1, "");
    for (int n = 1; n <= 6000; ++n) {
        ui::New_List_Option(list, std::to_string(n));
        // The limit itself is still accepted; the refusals begin with entry 5001.
        if (n == 5000) { EXPECT_EQ(ui::Get_List_Result(), ui::LIST_OK); }
    }
    EXPECT_EQ(ui::Get_List_Result(), ui::LIST_TOO_MANY_ENTRIES);
    EXPECT_EQ(ui::Get_Nb_List_Options(list), ui::MAX_LIST_ENTRIES);
    ui::Set_List(list);

    // Down held through the whole list: the key queue takes the repeats.
    for (int n = 1; n < 5000; ++n) headless::queue_extended_key(ui::SCAN_DOWN);
    headless::queue_text_key(13);
    EXPECT_EQ(ui::Active_List(list), 1);
    EXPECT_EQ(marked(list), std::vector<int>{5000});
    EXPECT_EQ(cells(11, 11, 5), "*5000");
    EXPECT_EQ(cells(11, 4, 5), " 4993");
    EXPECT_EQ(cells(12, 12, 11), " 5000:5000 ") << "the counter";
    EXPECT_EQ(static_cast<uint8_t>(cells(26, 10, 1)[0]), THUMB);
    ui::Delete_Last_List_Option(list);
    ui::New_List_Option(list, "last");
    EXPECT_EQ(ui::Get_List_Result(), ui::LIST_OK) << "room again for one";
}

TEST_F(List, EntriesRemovedUnderTheKeptPositionStartAgainAtTheFirst) {
    const int list = numbered_list(10);
    // End makes entry 10 current with entries 3 to 10 shown, and Tab keeps both. With two entries
    // removed, neither entry 10 nor a full range from 3 exists any more, so the next run starts at
    // entry 1 and shows 1 to 8.
    run_keys({END, 9});
    EXPECT_EQ(ui::Active_List(list), 0);
    ui::Delete_Last_List_Option(list);
    ui::Delete_Last_List_Option(list);
    run_keys({13});
    EXPECT_EQ(ui::Active_List(list), 1);
    EXPECT_EQ(marked(list), std::vector<int>{1});
    EXPECT_EQ(cells(11, 11, 10), " " + entry_name(8));
    EXPECT_EQ(cells(11, 12, 10), cp("──────────")) << "the bottom frame untouched";
}

TEST_F(List, ListCutAtRow24ShowsOnlyTheRowsItHas) {
    // 10 rows asked from row 20: the window stops at row 24, leaving three
    // entry rows; the entries never reach the frame or the help line.
    const int list = ui::Define_List(1, 20, 10, 12, ' ', ui::BLACK, ui::LIGHT_GREY,
                                     ui::FRAME_SINGLE, 0, 1, 0, 1, 0, "");
    for (int n = 1; n <= 10; ++n) ui::New_List_Option(list, entry_name(n));
    ui::Set_List(list);
    EXPECT_EQ(ui::Get_List_YB(list), 24);
    // The range follows the rows really shown, not the ten asked for: End shows entries 8 to 10 on
    // rows 21 to 23.
    run_keys({END, 13});
    EXPECT_EQ(ui::Active_List(list), 1);
    EXPECT_EQ(cells(2, 21, 10), " " + entry_name(8));
    EXPECT_EQ(cells(2, 23, 10), " " + entry_name(10));
    EXPECT_EQ(cells(1, 24, 3), cp("└──"));
    EXPECT_EQ(headless::row_text(25).substr(0, 4), "PgUp");
}

TEST_F(List, NarrowListKeepsItsCounterInsideTheFrame) {
    const int list = ui::Define_List(10, 3, 4, 8, ' ', ui::BLACK, ui::LIGHT_GREY, ui::FRAME_SINGLE,
                                     0, 1, 0, 1, 1, "");
    for (int n = 1; n <= 20; ++n) ui::New_List_Option(list, std::to_string(n));
    ui::Set_List(list);
    // The counter starts two columns in, each number right-aligned in four cells. Between column
    // 12 and the frame in column 18 there is room for six characters, "    1:", so the total is
    // dropped.
    EXPECT_EQ(cells(10, 8, 9), cp("└─    1:┘")) << "cut before the right frame";
    EXPECT_EQ(cells(19, 8, 1), ".") << "nothing written past the window";
}

TEST_F(List, PlacesFarOffTheScreenDrawNothingThereAndReturn) {
    const std::string before = headless::row_text(12);
    // The extremes of int for the place, with the largest size, are where adding the two would
    // overflow. The list must still take its keys and return the choice, though it has no cell on
    // the screen.
    for (int place : {INT_MIN, INT_MAX}) {
        const int list =
            ui::Define_List(place, place, INT_MAX, INT_MAX, ' ', 0, 7, 0, 0, 1, 0, 1, 1, "");
        ui::New_List_Option(list, "x");
        ui::Set_List(list);
        run_keys({DOWN, 13});
        EXPECT_EQ(ui::Active_List(list), 1) << place;
        ui::Remove_List();
        ui::Delete_List(list);
    }
    EXPECT_EQ(headless::row_text(12), before);
}

TEST_F(List, RefusedCalls) {
    const int empty = ui::Define_List(1, 2, 5, 10, ' ', 0, 7, 0, 0, 1, 0, 1, 0, "");
    // No key is queued, so a list without entries has to return by itself. Its result is the same
    // code that a full list gives.
    EXPECT_EQ(ui::Active_List(empty), 0);
    EXPECT_EQ(ui::Get_List_Result(), ui::LIST_TOO_MANY_ENTRIES);
    // Numbers are handed out in order, the empty list having taken 1. Once they run out the answer
    // is 0, which is no list's number.
    for (int i = 2; i <= ui::MAX_LISTS; ++i)
        EXPECT_EQ(ui::Define_List(1, 2, 5, 10, ' ', 0, 7, 0, 0, 1, 0, 1, 0, ""), i);
    EXPECT_EQ(ui::Define_List(1, 2, 5, 10, ' ', 0, 7, 0, 0, 1, 0, 1, 0, ""), 0);
    EXPECT_EQ(ui::Get_List_Result(), ui::LIST_NO_FREE_NUMBER);
    ui::Delete_List(2);
    // One number just freed, one below the range and one above it. Both calls must set the result
    // themselves, so it is checked after each.
    for (int number : {2, 0, 6}) {
        ui::New_List_Option(number, "x");
        EXPECT_EQ(ui::Get_List_Result(), ui::LIST_NOT_IN_USE) << number;
        EXPECT_EQ(ui::Active_List(number), 0) << number;
        EXPECT_EQ(ui::Get_List_Result(), ui::LIST_NOT_IN_USE) << number;
    }
    // Filled beforehand, so that the empty text afterwards shows it was overwritten and not merely
    // left alone.
    std::string text = "kept";
    ui::Get_List_Option(empty, 1, text);
    EXPECT_EQ(text, "") << "no such entry";
}

} // namespace
