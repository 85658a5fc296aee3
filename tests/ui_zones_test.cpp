// Zones and the scheduler on the headless screen: shortcuts and presses give
// the focus, Tab, a press elsewhere and another zone's shortcut typed in an
// element pass it on at once, Escape ends the run, the idle task runs while
// nothing happens; with every element kind.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "support/ui_script.h"
#include "ui/bar.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/outzone.h"
#include "ui/select.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui_script;

namespace {

// The Alt codes wrap the scan codes that the tests give New_Zone as shortcuts: 0x1E for the bar,
// 0x21 for the list, 0x1F for the box and 0x32 for the menu. Change one here and its New_Zone call
// must change too.
constexpr int DOWN = extended(ui::SCAN_DOWN);
constexpr int RIGHT = extended(ui::SCAN_RIGHT);
constexpr int ALT_A = extended(0x1E);
constexpr int ALT_F = extended(0x21);
constexpr int ALT_M = extended(0x32);
constexpr int ALT_S = extended(0x1F);

// The outcome lists type, element number and value. In the tables below, a nonzero return equals
// the outcome's type.
struct Expected {
    int returned;
    ui::ZoneOutcome outcome;
};

void expect_outcome(const char* name, int returned, const ui::ZoneOutcome& outcome,
                    const Expected& expected) {
    EXPECT_EQ(returned, expected.returned) << name;
    if (expected.returned == 0 && expected.outcome.type == 0) return;
    EXPECT_EQ(outcome.type, expected.outcome.type) << name;
    EXPECT_EQ(outcome.element, expected.outcome.element) << name;
    EXPECT_EQ(outcome.value, expected.outcome.value) << name;
}

// record_idle takes no argument, so it leaves its record in a global. SetUp clears it, or the
// calls of an earlier run would be counted.
std::vector<uint64_t> idle_pumps; // the pump at each call of the idle task
void record_idle() { idle_pumps.push_back(headless::pumps()); }

// The file selector's dialog: a list of three files at (20, 8)-(40, 17)
// (zone 2, Alt+F) and the Ok/Annule bar at (45, 10) and (45, 13) (zone 1,
// Alt+A), both left by Tab and by a press outside.
class Dialog : public ::testing::Test {
  protected:
    // The case loop below calls this again for each case, so everything it builds has to start
    // afresh. The expected outcomes name the list and the bar both as element 1, which holds only
    // while each is the first of its kind.
    void SetUp() override {
        start_toolkit();
        idle_pumps.clear();
        ui::Set_Window(17, 6, 58, 19, ui::BLACK, ui::LIGHT_GREY, ui::FRAME_TITLE_BAR,
                       ui::SHADOW_GREY, cp("Sélectionner un fichier"));
        list = ui::Define_List(20, 8, 8, 20, ' ', ui::BLACK, ui::CYAN, ui::FRAME_TITLE_BAR,
                               ui::SHADOW_BLACK, 1, 1, 1, 0, "Fichiers");
        for (const char* name : {"ALPHA.K7", "BETA.K7", "GAMMA.K7"})
            ui::New_List_Option(list, name);
        ui::Set_List(list);
        bar = ui::Define_Bar(1, 1, ui::BLACK, ui::GREEN, ui::BAR_BUTTONS, ui::LOOK_RAISED, 1);
        ui::New_Bar_Option(bar, 45, 10, cp("    µOk    "), "");
        ui::New_Bar_Option(bar, 45, 13, cp("  µAnnule  "), "");
        ui::Set_Bar(bar);
        scheduler = ui::New_Scheduler(record_idle);
        // Registration order sets the zone numbers, so the bar is zone 1 and the list zone 2. The
        // two rectangles share no column (45-60 and 20-40), so a press falls in one of them at
        // most.
        ui::New_Zone(scheduler, 45, 10, 60, 15, 0x1E, 1, ui::ZONE_BAR, bar);
        ui::New_Zone(scheduler, 20, 8, 40, 17, 0x21, 1, ui::ZONE_LIST, list);
    }
    void TearDown() override { headless::reset(); }

    int list = 0, bar = 0, scheduler = 0;
};

TEST_F(Dialog, ShortcutsTabAndPressesMoveTheFocus) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<std::pair<int, int>> clicks; // after the keys
        int list_entry_chosen;                   // 0: none
        Expected expected;
    };
    const Case cases[] = {
        {"Alt+F runs the list", {ALT_F, DOWN, 13}, {}, 2, {3, {3, 1, 1}}},
        {"Tab in the list starts the bar at once", {ALT_F, 9, 13}, {}, 0, {2, {2, 1, 1}}},
        {"Tab in the bar starts the list at once",
         {ALT_A, 9, DOWN, DOWN, 13},
         {},
         3,
         {3, {3, 1, 1}}},
        {"the bar's own keys", {ALT_A, RIGHT, 13}, {}, 0, {2, {2, 1, 2}}},
        {"Escape in the bar ends the run, naming it", {ALT_A, 27}, {}, 0, {0, {2, 1, 0}}},
        {"Escape in the list is its outcome", {ALT_F, 27}, {}, 0, {3, {3, 1, 0}}},
        {"an unrelated key is dropped", {'o', 'x', 13, ALT_F, 13}, {}, 1, {3, {3, 1, 1}}},
        {"a press on a zone gives it the focus", {}, {{47, 13}}, 0, {2, {2, 1, 2}}},
        {"a press on another zone leaves the bar for it", {ALT_A}, {{25, 11}}, 3, {3, {3, 1, 1}}},
        {"a press on the bar leaves the list for it", {ALT_F}, {{50, 10}}, 0, {2, {2, 1, 1}}},
        {"a press on no zone is dropped", {}, {{5, 22}, {25, 10}}, 2, {3, {3, 1, 1}}},
        {"Alt+F in the bar passes the focus to the list",
         {ALT_A, ALT_F, DOWN, 13},
         {},
         2,
         {3, {3, 1, 1}}},
        {"Alt+A in the list passes it to the bar",
         {ALT_F, ALT_A, RIGHT, 13},
         {},
         0,
         {2, {2, 1, 2}}},
        {"a zone's own shortcut in it changes nothing",
         {ALT_F, ALT_F, DOWN, 13},
         {},
         2,
         {3, {3, 1, 1}}},
    };
    for (const Case& c : cases) {
        SetUp();
        Script script;
        for (int key : c.keys) script.keys({key});
        for (const auto& [column, row] : c.clicks) script.click(column, row);
        ui::ZoneOutcome outcome;
        const int returned = ui::Scheduler(scheduler, outcome);
        expect_outcome(c.name, returned, outcome, c.expected);
        for (int entry = 1; entry <= 3; ++entry)
            EXPECT_EQ(ui::List_Option_Selected(list, entry), entry == c.list_entry_chosen ? 1 : 0)
                << c.name << ", entry " << entry;
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by the script's events";
    }
}

TEST_F(Dialog, IdleTaskRunsWhileNothingHappens) {
    Script script;
    // Nothing happens for 300 pumps. Then Alt+A gives the bar the focus, where Escape ends the run
    // with 0.
    script.pause(300).keys({ALT_A, 27});
    ui::ZoneOutcome outcome;
    EXPECT_EQ(ui::Scheduler(scheduler, outcome), 0);
    // Only calls before the key count, since the task may still be called while the keys are
    // handled.
    std::vector<uint64_t> before_key;
    for (uint64_t pump : idle_pumps)
        if (pump < 300) before_key.push_back(pump);
    // Fifty calls in 300 pumps is one in six on average. The check is an ASSERT because front()
    // and back() below need a vector that is not empty.
    ASSERT_GE(before_key.size(), 50u);
    EXPECT_LT(before_key.front(), 10u);
    EXPECT_GT(before_key.back(), 290u) << "called up to the key";
}

TEST_F(Dialog, ClosingTheWindowEndsTheWait) {
    // No key or press is queued, so the close 50 pumps on is all that can end the run.
    headless::queue_quit(headless::pumps() + 50);
    ui::ZoneOutcome outcome;
    EXPECT_EQ(ui::Scheduler(scheduler, outcome), 0);
    // At least one idle call shows that Scheduler was waiting when the window closed and did not
    // return 0 at once.
    EXPECT_FALSE(idle_pumps.empty());
}

TEST(Zones, PressInsideTwoZonesGoesToTheFirstRegistered) {
    // Both orders are tried, so the result can't come from the bar's number or from its place on
    // the screen.
    for (bool first_is_one : {true, false}) {
        start_toolkit();
        const int one = ui::Define_Bar(1, 1, ui::BLACK, ui::GREEN, ui::BAR_BUTTONS, 0, 0);
        ui::New_Bar_Option(one, 5, 3, cp(" µUn "), "");
        const int two = ui::Define_Bar(1, 1, ui::BLACK, ui::GREEN, ui::BAR_BUTTONS, 0, 0);
        ui::New_Bar_Option(two, 50, 3, cp(" µDeux "), "");
        const int scheduler = ui::New_Scheduler(nullptr);
        // Each row holds the two corners and the bar. The rectangles overlap in columns 20 to 40,
        // which is where the press at column 25 falls.
        const int zones[2][5] = {{1, 1, 40, 10, one}, {20, 1, 60, 10, two}};
        for (int i : first_is_one ? std::vector<int>{0, 1} : std::vector<int>{1, 0})
            ui::New_Zone(scheduler, zones[i][0], zones[i][1], zones[i][2], zones[i][3], 0, 0,
                         ui::ZONE_BAR, zones[i][4]);
        Script script;
        // The options stand on row 3, so a press on row 5 hits neither of them and only gives the
        // focus. Enter then takes option 1 of the bar that got it.
        script.click(25, 5).keys({13});
        ui::ZoneOutcome outcome;
        EXPECT_EQ(ui::Scheduler(scheduler, outcome), ui::ZONE_BAR);
        EXPECT_EQ(outcome.element, first_is_one ? one : two) << first_is_one;
        EXPECT_EQ(outcome.value, 1);
        // These tests have no fixture to tidy up after them, so each pass resets the headless
        // screen itself.
        headless::reset();
    }
}

TEST(Zones, MenuAndSelectionBoxZones) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<std::pair<int, int>> clicks;
        Expected expected;
    };
    // Box 1 at (5, 3)-(16, 8), zone 1 (Alt+S); menu 1 at (30, 3)-(37, 6),
    // zone 2 (Alt+M).
    const Case cases[] = {
        {"the box returns its radio option", {ALT_S, DOWN, 13}, {}, {4, {4, 1, 2}}},
        {"the menu returns its option", {ALT_M, DOWN, 13}, {}, {1, {1, 1, 2}}},
        {"Tab in the box starts the menu", {ALT_S, 9, 13}, {}, {1, {1, 1, 1}}},
        {"Tab in the menu starts the box", {ALT_M, 9, 13}, {}, {4, {4, 1, 1}}},
        {"a click on a menu option", {}, {{32, 5}}, {1, {1, 1, 2}}},
        {"a click on a box option", {}, {{8, 6}}, {4, {4, 1, 2}}},
    };
    for (const Case& c : cases) {
        start_toolkit();
        const int box = ui::Define_Select(5, 3, 0, ui::FRAME_SINGLE, ui::BLACK, ui::LIGHT_GREY, 0,
                                          1, ui::SELECT_RADIO_BUTTONS, "");
        ui::New_Select_Option(box, cp("µUn"), "");
        ui::New_Select_Option(box, cp("µDeux"), "");
        ui::Set_Select(box);
        const int menu = ui::Define_Menu(30, 3, ui::BLACK, ui::LIGHT_GREY, 0, "", 1);
        ui::New_Menu_Option(menu, cp("µOuvrir"), "");
        ui::New_Menu_Option(menu, cp("µFermer"), "");
        ui::Set_Menu(menu);
        // The zone rectangles below are written out by hand. These two checks stop the test if the
        // box or the menu no longer has the size they assume, for instance after a label grows.
        ASSERT_EQ(ui::Get_Select_XB(box), 16);
        ASSERT_EQ(ui::Get_Menu_YB(menu), 6);
        const int scheduler = ui::New_Scheduler(nullptr);
        ui::New_Zone(scheduler, 5, 3, 16, 8, 0x1F, 1, ui::ZONE_SELECT, box);
        ui::New_Zone(scheduler, 30, 3, 37, 6, 0x32, 1, ui::ZONE_MENU, menu);
        Script script;
        for (int key : c.keys) script.keys({key});
        for (const auto& [column, row] : c.clicks) script.click(column, row);
        ui::ZoneOutcome outcome;
        const int returned = ui::Scheduler(scheduler, outcome);
        expect_outcome(c.name, returned, outcome, c.expected);
        headless::reset();
    }
}

TEST(Zones, ClosingTheWindowEndsEveryElementWithAButtonHeld) {
    // The button goes down on the element and stays down; the window closes.
    struct Case {
        // Lambdas without captures convert to this plain function pointer. Each one builds its own
        // element, because start_toolkit runs just before it in the loop.
        const char* name;
        int column, row;
        int (*run)();
    };
    // The menu and list presses at (12, 6) land inside elements placed at (10, 5). The scheduler's
    // press at (70, 20) is outside its only zone, so bar 1, which is not defined here, is not
    // started.
    const Case cases[] = {
        {"menu", 12, 6,
         [] {
             const int menu = ui::Define_Menu(10, 5, 0, 7, 0, "", 0);
             ui::New_Menu_Option(menu, cp("µUn"), "");
             ui::Set_Menu(menu);
             return ui::Active_Menu(menu);
         }},
        {"list", 12, 6,
         [] {
             const int list = ui::Define_List(10, 5, 4, 12, '*', 0, 7, 0, 0, 0, 0, 0, 0, "");
             ui::New_List_Option(list, "un");
             ui::Set_List(list);
             return ui::Active_List(list);
         }},
        {"box", 50, 50, // nowhere: the box ignores it
         [] {
             const int box = ui::Define_Select(10, 5, 0, 0, 0, 7, 0, 0, 1, "");
             ui::New_Select_Option(box, "un", "");
             ui::Set_Select(box);
             return ui::Active_Select(box);
         }},
        {"scheduler", 70, 20,
         [] {
             const int scheduler = ui::New_Scheduler(nullptr);
             ui::New_Zone(scheduler, 1, 1, 10, 10, 'a', 0, ui::ZONE_BAR, 1);
             ui::ZoneOutcome outcome;
             return ui::Scheduler(scheduler, outcome);
         }},
    };
    for (const Case& c : cases) {
        start_toolkit();
        const uint64_t now = headless::pumps();
        // The button goes down at pump 10 and no release is queued. A loop that waited for the
        // release without looking for the close would hang here.
        headless::queue_mouse(c.column, c.row, 1, now + 10);
        headless::queue_quit(now + 100);
        // The result is ignored, as elements may report a close differently. What counts is that
        // the call comes back, within the 1000 pumps allowed below.
        c.run();
        EXPECT_TRUE(platform::quit_requested()) << c.name;
        EXPECT_LT(headless::pumps(), now + 1000) << c.name << ": ended soon after the close";
        headless::reset();
    }
}

TEST(Zones, RefusedCalls) {
    start_toolkit();
    for (int expected = ui::MAX_SCHEDULERS; expected >= 1; --expected)
        EXPECT_EQ(ui::New_Scheduler(nullptr), expected) << "the highest free number first";
    // With every number in use the call gives 0, and Get_Zone_Result tells why.
    EXPECT_EQ(ui::New_Scheduler(nullptr), 0);
    EXPECT_EQ(ui::Get_Zone_Result(), ui::ZONE_NO_FREE_SCHEDULER);

    // Zones count upwards from 1, unlike schedulers. The same rectangle and key are given each
    // time, so duplicates are accepted and only the limit refuses one.
    for (int zone = 1; zone <= ui::MAX_ZONES; ++zone)
        EXPECT_EQ(ui::New_Zone(1, 1, 1, 2, 2, 'a', 0, ui::ZONE_BAR, 1), zone);
    EXPECT_EQ(ui::New_Zone(1, 1, 1, 2, 2, 'a', 0, ui::ZONE_BAR, 1), 0) << "a 25th zone";
    EXPECT_EQ(ui::Get_Zone_Result(), ui::ZONE_REFUSED);
    // Removing the last zone frees one place, and the next zone gets that same number.
    ui::Delete_Last_Scheduled_Task(1);
    EXPECT_EQ(ui::New_Zone(1, 1, 1, 2, 2, 'a', 0, ui::ZONE_BAR, 1), ui::MAX_ZONES);

    ui::Kill_Scheduler(3);
    EXPECT_EQ(ui::New_Zone(3, 1, 1, 2, 2, 'a', 0, ui::ZONE_BAR, 1), 0);
    EXPECT_EQ(ui::Get_Zone_Result(), ui::ZONE_REFUSED);
    // Every other number is still taken, so 3 is the only one it can give.
    EXPECT_EQ(ui::New_Scheduler(nullptr), 3) << "the freed number again";

    // No zones, or no such scheduler: 0 at once, without waiting for a key.
    ui::Kill_Scheduler(2);
    EXPECT_EQ(ui::New_Scheduler(nullptr), 2);
    ui::ZoneOutcome outcome;
    const uint64_t pumps = headless::pumps();
    // Scheduler 2 exists but has no zones, while 0 and 6 name no scheduler. The pump count taken
    // before must not move, which shows that none of them waited.
    for (int number : {2, 0, 6}) EXPECT_EQ(ui::Scheduler(number, outcome), 0) << number;
    EXPECT_EQ(headless::pumps(), pumps);
    headless::reset();
}

} // namespace
