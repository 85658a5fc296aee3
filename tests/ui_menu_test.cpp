// Pull-down menus and the menu manager on the headless screen: drawing with
// separators, the keys and the mouse in a menu, and the manager moving
// between the menus of a menu line.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/headless/headless.h"
#include "support/text_screen.h"
#include "support/ui_script.h"
#include "ui/bar.h"
#include "ui/menu.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui_script;

namespace {

// The cursor keys are plain ints like 13 or 'f', so one key list in the tables below can mix both
// kinds.
constexpr int DOWN = extended(ui::SCAN_DOWN);
constexpr int UP = extended(ui::SCAN_UP);
constexpr int LEFT = extended(ui::SCAN_LEFT);
constexpr int RIGHT = extended(ui::SCAN_RIGHT);

// A menu at (10, 5): Ouvrir, a separator, Fermer. Its text is 6 cells wide,
// so the frame runs from column 10 to 17 and from row 5 to row 9.
int file_menu(int leave = 1) {
    const int menu = ui::Define_Menu(10, 5, ui::BLACK, ui::LIGHT_GREY, ui::SHADOW_NONE, "", leave);
    ui::New_Menu_Option(menu, cp("µOuvrir"), cp("Ouvre un fichier"));
    ui::New_Menu_Option(menu, "$LINE", "");
    ui::New_Menu_Option(menu, cp("µFermer"), cp("Ferme le fichier"));
    return menu;
}

// Each test starts with a newly started toolkit, so menu numbers begin at 1 again and the screen
// shows dots wherever nothing has been drawn.
class Menu : public ::testing::Test {
  protected:
    void SetUp() override { start_toolkit(); }
    void TearDown() override { headless::reset(); }
};

TEST_F(Menu, SeparatorIsJoinedToTheFrame) {
    const int menu = file_menu();
    ui::Set_Menu(menu);
    ASSERT_EQ(ui::Get_Menu_Result(), ui::MENU_OK);
    // The right edge is 10 + 6 text cells + 1 = 17 and the bottom edge is 5 + 3 options + 1 = 9.
    // The separator counts as a full row.
    EXPECT_EQ(ui::Get_Menu_XB(menu), 17);
    EXPECT_EQ(ui::Get_Menu_YB(menu), 9);
    EXPECT_EQ(cells(10, 5, 8), cp("┌──────┐"));
    EXPECT_EQ(cells(10, 6, 8), cp("│Ouvrir│"));
    EXPECT_EQ(cells(10, 7, 8), cp("├──────┤"));
    EXPECT_EQ(cells(10, 8, 8), cp("│Fermer│"));
    EXPECT_EQ(cells(10, 9, 8), cp("└──────┘"));
    // The marker takes no cell of its own: the O it stands before is in column 11, straight after
    // the frame, and the normal colours resume in column 12.
    EXPECT_EQ(headless::attribute_at(11, 6), ui::attribute(ui::RED, ui::LIGHT_GREY)) << "hot key";
    EXPECT_EQ(headless::attribute_at(12, 6), ui::attribute(ui::BLACK, ui::LIGHT_GREY));
    ui::Remove_Menu();
    EXPECT_EQ(cells(10, 7, 8), "........");

    // In a double frame the separator takes the double line's tees; with no
    // frame beside it, it is a bare line.
    ui::Set_Window(30, 5, 37, 9, ui::BLACK, ui::LIGHT_GREY, ui::FRAME_DOUBLE, 0, "");
    // The padded text is 7 bytes long but the line covers 6 cells, columns 31 to 36, as if one
    // byte were a hot key marker. The tees go one cell further out on both sides, in columns 30
    // and 37, over the frame already drawn there.
    ui::Set_Menu_Opt(31, 7, "$LINE  ", ui::BLACK, ui::LIGHT_GREY);
    EXPECT_EQ(cells(30, 7, 8), cp("╟──────╢"));
    // Columns 50 and 57 hold dots instead of a frame, so they must stay as they are: tees are
    // drawn where a vertical line already stands.
    ui::Set_Menu_Opt(51, 7, "$LINE  ", ui::BLACK, ui::LIGHT_GREY);
    EXPECT_EQ(cells(50, 7, 8), cp(".──────."));
}

TEST_F(Menu, LabelWithoutHotKeyStaysInsideTheFrame) {
    // The width has to be counted in cells, not in bytes less one. "Quitter" has no marker and
    // needs 7 cells, columns 11 to 17, with the frame in column 18; a width of 6 would put its
    // last letter on the frame.
    const int menu = ui::Define_Menu(10, 5, ui::BLACK, ui::LIGHT_GREY, ui::SHADOW_NONE, "", 0);
    ui::New_Menu_Option(menu, cp("µAb"), "");
    ui::New_Menu_Option(menu, "Quitter", "");
    ui::Set_Menu(menu);
    EXPECT_EQ(cells(10, 6, 9), cp("│Ab     │"));
    EXPECT_EQ(cells(10, 7, 9), cp("│Quitter│"));
}

TEST_F(Menu, KeysMoveOverTheSeparatorAndChoose) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int expected;
    };
    // The separator is stepped over in both directions and the ends wrap. In the wrapping case the
    // first Down goes from 1 to 3 and the second from 3 back to 1. Left and Right end the menu
    // with codes of their own, which a menu line can use to change menus.
    const Case cases[] = {
        {"Enter on the first option", {13}, 1},
        {"Down skips the separator", {DOWN, 13}, 3},
        {"Down wraps to the first", {DOWN, DOWN, 13}, 1},
        {"Up wraps to the last", {UP, 13}, 3},
        {"Up skips the separator", {DOWN, UP, 13}, 1},
        {"hot key in lower case", {'f'}, 3},
        {"a key that is no hot key", {'x', 13}, 1},
        {"Escape", {DOWN, 27}, 0},
        {"Right", {RIGHT}, ui::MENU_TO_RIGHT},
        {"Left", {LEFT}, ui::MENU_TO_LEFT},
    };
    for (const Case& c : cases) {
        // A case leaves its menu open, so the toolkit is started again to give the next one a
        // clear screen, free menu numbers and the first option as the current one.
        start_toolkit();
        const int menu = file_menu();
        ui::Set_Menu(menu);
        // The keys are queued before Active_Menu is called, because that call keeps reading input
        // until a key ends the menu. A list without such a key would leave it waiting.
        Script script;
        for (int key : c.keys) script.keys({key});
        EXPECT_EQ(ui::Active_Menu(menu), c.expected) << c.name;
        EXPECT_EQ(ui::Get_Menu_Result(), ui::MENU_OK) << c.name;
        // Column 12 is read because column 11 holds the hot key, which has its own text colour.
        // Row 6 must be back in normal colours, which shows that the highlight moved and was not
        // just added.
        if (c.expected == 3) {
            EXPECT_EQ(headless::attribute_at(12, 8), ui::attribute(ui::WHITE, ui::BLACK))
                << c.name << ": the chosen option stays highlighted";
            EXPECT_EQ(headless::attribute_at(12, 6), ui::attribute(ui::BLACK, ui::LIGHT_GREY))
                << c.name;
        }
        // This case presses Down first, so Fermer was highlighted when Escape came and the
        // highlight had to be taken off again.
        if (c.expected == 0) {
            EXPECT_EQ(headless::attribute_at(12, 8), ui::attribute(ui::BLACK, ui::LIGHT_GREY))
                << c.name << ": Escape leaves no highlight";
        }
        // Both help texts are 16 characters long. Escape removes the highlight but not the help,
        // so Fermer's text is still expected there; Left and Right end the menu while Ouvrir is
        // current.
        EXPECT_EQ(headless::row_text(25).substr(0, 16),
                  c.expected == 3 || c.expected == 0 ? "Ferme le fichier" : "Ouvre un fichier")
            << c.name << ": the current option's help";
    }
}

TEST_F(Menu, TabAndPressesOutsideLeaveOnlyWithTheLeaveFlag) {
    struct Case {
        const char* name;
        int leave;
        bool tab; // else a press at (press_x, press_y)
        int press_x, press_y;
        // A return of 0 does not tell how the menu was ended. The result does: MENU_LEFT for Tab
        // or a press outside, MENU_OK for the other ways.
        int expected, result;
    };
    // The cell at (10, 4) lies just above the menu's top left corner, and a press there ends the
    // menu even with leave 0. The frame belongs to the menu, so a press on it with leave 1 does
    // not count as outside. After a click on the separator Enter still gives 1: the current option
    // has not moved.
    const Case cases[] = {
        {"Tab, leave 1", 1, true, 0, 0, 0, ui::MENU_LEFT},
        {"Tab, leave 0: ignored, then Enter", 0, true, 0, 0, 1, ui::MENU_OK},
        {"press outside, leave 1", 1, false, 40, 20, 0, ui::MENU_LEFT},
        {"press outside, leave 0: ignored, then Enter", 0, false, 40, 20, 1, ui::MENU_OK},
        {"press on the menu-line option's cell", 0, false, 10, 4, 0, ui::MENU_OK},
        {"click on Fermer", 0, false, 13, 8, 3, ui::MENU_OK},
        {"click on the separator: nothing, then Enter", 0, false, 13, 7, 1, ui::MENU_OK},
        {"click on the frame: nothing, then Enter", 1, false, 10, 6, 1, ui::MENU_OK},
    };
    for (const Case& c : cases) {
        start_toolkit();
        const int menu = file_menu(c.leave);
        ui::Set_Menu(menu);
        Script script;
        if (c.tab)
            script.keys({9});
        else
            script.click(c.press_x, c.press_y);
        // Enter follows in every case. If the Tab or press was ignored, Enter chooses the first
        // option and the menu returns 1, so an ignored event can be told from one that ended the
        // menu, and the call does not wait forever.
        script.keys({13});
        EXPECT_EQ(ui::Active_Menu(menu), c.expected) << c.name;
        EXPECT_EQ(ui::Get_Menu_Result(), c.result) << c.name;
    }
}

TEST_F(Menu, ReleaseOverAnOptionChoosesIt) {
    // Pressed on Ouvrir, dragged to Fermer, released there.
    const int menu = file_menu(0);
    ui::Set_Menu(menu);
    // The times are counted in pumps from now, 20 apart, so press, move and release arrive as
    // separate events. The button stays down at (13, 8) until the last one. A menu that chose on
    // the press would return 1 here instead of 3.
    const uint64_t at = headless::pumps();
    headless::queue_mouse(13, 6, 1, at + 20);
    headless::queue_mouse(13, 8, 1, at + 40);
    headless::queue_mouse(13, 8, 0, at + 60);
    EXPECT_EQ(ui::Active_Menu(menu), 3);
}

TEST_F(Menu, PlacesFarOffTheScreenReturn) {
    // At these extremes, adding the menu's size to its place would overflow an int. The test does
    // not fix where the menu is drawn, just that it opens, still takes its hot key and can be
    // closed.
    for (int place : {INT_MIN, INT_MAX}) {
        const int menu = ui::Define_Menu(place, place, 0, 7, 0, "", 1);
        ui::New_Menu_Option(menu, cp("µUn"), "");
        ui::Set_Menu(menu);
        Script script;
        script.keys({'u'});
        EXPECT_EQ(ui::Active_Menu(menu), 1) << place;
        ui::Remove_Menu();
        ui::Delete_Menu(menu);
    }
    // Both menus have been removed by now, so a row in the middle of the screen must be all dots.
    EXPECT_EQ(headless::row_text(12), std::string(80, '.'));
}

TEST_F(Menu, RefusedCalls) {
    // The steps of this test build on one another: this loop uses up every menu number, and the
    // later checks need the table to be full.
    for (int i = 1; i <= ui::MAX_MENUS; ++i) EXPECT_EQ(ui::Define_Menu(1, 2, 0, 7, 0, "", 0), i);
    EXPECT_EQ(ui::Define_Menu(1, 2, 0, 7, 0, "", 0), ui::MENU_FAILED);
    EXPECT_EQ(ui::Get_Menu_Result(), ui::MENU_NO_FREE_NUMBER);

    for (int i = 1; i <= ui::MAX_MENU_OPTIONS; ++i) EXPECT_EQ(ui::New_Menu_Option(1, "x", ""), i);
    // A refused option gives 0, which cannot be mistaken for an option number since those start at
    // 1.
    EXPECT_EQ(ui::New_Menu_Option(1, "x", ""), 0);
    EXPECT_EQ(ui::Get_Menu_Result(), ui::MENU_TOO_MANY_OPTIONS);

    // Menu 2 has no option: nothing is opened, and running it fails.
    ui::Set_Menu(2);
    // The result is the same as after the refused option above, so an empty menu that was not
    // opened shows in the window count and not in a new result.
    EXPECT_EQ(ui::Get_Menu_Result(), ui::MENU_TOO_MANY_OPTIONS);
    EXPECT_EQ(ui::window_count(), 0);
    EXPECT_EQ(ui::Active_Menu(2), ui::MENU_FAILED);

    ui::Delete_Menu(3);
    EXPECT_EQ(ui::Active_Menu(3), ui::MENU_FAILED);
    EXPECT_EQ(ui::Get_Menu_Result(), ui::MENU_NOT_IN_USE);
    // A number that was never given out is refused like a deleted one. This needs MAX_MENUS to
    // stay below 11, or the loop above would have defined menu 11.
    EXPECT_EQ(ui::Active_Menu(11), ui::MENU_FAILED);
    EXPECT_EQ(ui::Get_Menu_Result(), ui::MENU_NOT_IN_USE);
    EXPECT_EQ(ui::Define_Menu(1, 2, 0, 7, 0, "", 0), 3) << "the freed number is given again";
}

// A menu line on row 1 (Fichier, Edition) with a menu under each option.
class MenuLine : public Menu {
  protected:
    // ManagerStepsBetweenMenus also calls this before each of its cases, so it has to rebuild
    // everything: the line is reset and the saved rows are cleared, or menus and rows would pile
    // up.
    void SetUp() override {
        Menu::SetUp();
        line = ui::MenuLine{};
        before.clear();
        line.bar = ui::Define_Bar(1, 1, ui::BLACK, ui::LIGHT_GREY, ui::BAR_MENU_LINE, 0, 0);
        ui::New_Bar_Option(line.bar, 2, 1, cp(" µFichier "), "");
        ui::New_Bar_Option(line.bar, ui::FOLLOW_PREVIOUS, ui::FOLLOW_PREVIOUS, cp(" µEdition "),
                           "");
        const int file = ui::Define_Menu(2, 2, ui::BLACK, ui::LIGHT_GREY, 0, "", 1);
        ui::New_Menu_Option(file, cp("µNouveau"), "");
        ui::New_Menu_Option(file, cp("µQuitter"), "");
        // Column 13 is where the second bar option starts, so the menu hangs under it. A change to
        // the first label's length moves that option and needs a new column here.
        const int edit = ui::Define_Menu(13, 2, ui::BLACK, ui::LIGHT_GREY, 0, "", 1);
        ui::New_Menu_Option(edit, cp("µCopier"), "");
        ui::New_Menu_Option(edit, cp("µLier"), "");
        // The order of adding gives the menus their places in the line, 1 and 2, which must match
        // the order of the bar's options.
        ui::Add_Menu(line, file);
        ui::Add_Menu(line, edit);
        ui::Set_Bar(line.bar);
        // The rows are saved after the bar is drawn and before a menu opens. Row 1 holds the bar
        // and row 25 the help line, so both are left out.
        for (int row = 2; row <= 24; ++row) before.push_back(headless::row_text(row));
    }

    // Rows 2 to 24 as they were before the manager ran: its menus are closed.
    void expect_menus_closed(const char* name) {
        for (int row = 2; row <= 24; ++row)
            EXPECT_EQ(headless::row_text(row), before[static_cast<size_t>(row - 2)])
                << name << ", row " << row;
    }

    ui::MenuLine line;
    std::vector<std::string> before;
};

TEST_F(MenuLine, ManagerStepsBetweenMenus) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> keys;
        int expected, last_option;
    };
    // Q is a hot key of the first menu only, L of the second only.
    const Case cases[] = {
        {"Enter in the first menu", 1, {13}, 1, 1},
        {"hot key of the first menu", 1, {'q'}, 2, 1},
        {"Right opens the next menu", 1, {RIGHT, 'l'}, 2, 2},
        {"Right past the last comes back to the first", 2, {RIGHT, 'q'}, 2, 1},
        {"Left before the first goes to the last", 1, {LEFT, 'l'}, 2, 2},
        {"Left then Right", 1, {LEFT, RIGHT, DOWN, 13}, 2, 1},
        {"Escape ends the manager", 2, {27}, 0, 2},
        {"Escape after a step", 1, {RIGHT, 27}, 0, 2},
        {"a start past the menus begins at the first", 9, {'q'}, 2, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        Script script;
        for (int key : c.keys) script.keys({key});
        EXPECT_EQ(ui::Menu_Manager(line, c.start), c.expected) << c.name;
        EXPECT_EQ(line.last_option, c.last_option) << c.name;
        EXPECT_EQ(ui::window_count(), 0) << c.name;
        expect_menus_closed(c.name);
    }
}

TEST_F(MenuLine, RightClosesTheMenuAndOpensTheNextUnderItsPressedOption) {
    // The manager closes its menus before it returns, so the open second menu can be seen only in
    // a picture taken during the run. Right is sent first, Escape waits 60 pumps, and the snapshot
    // at 50 falls between them.
    const uint64_t now = headless::pumps();
    Script script;
    script.keys({RIGHT}).pause(60).keys({27});
    snapshot_screen_at(now + 50); // while the second menu waits
    EXPECT_EQ(ui::Menu_Manager(line, 1), 0);
    ASSERT_TRUE(restore_snapshot());
    // Fichier's option ends at 2 + 10 bytes: Edition follows at column 13.
    EXPECT_EQ(cells(13, 1, 9), " Edition ");
    // Columns 14 and 3 hold the hot keys E and F with their own colour, so the cell after each is
    // read. The highlight has left Fichier and gone to Edition.
    EXPECT_EQ(headless::attribute_at(15, 1), ui::attribute(ui::WHITE, ui::BLACK)) << "pressed";
    EXPECT_EQ(headless::attribute_at(4, 1), ui::attribute(ui::BLACK, ui::LIGHT_GREY));
    // The first menu's frame was 9 cells wide, 7 for its labels and 2 for the sides, so these
    // cells cover its whole top edge.
    EXPECT_EQ(cells(2, 2, 9), ".........") << "the first menu closed";
    EXPECT_EQ(cells(13, 2, 8), cp("┌──────┐"));
    EXPECT_EQ(cells(13, 3, 8), cp("│Copier│"));
    EXPECT_EQ(headless::attribute_at(15, 3), ui::attribute(ui::WHITE, ui::BLACK)) << "current";
}

} // namespace
