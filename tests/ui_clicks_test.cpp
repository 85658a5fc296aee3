// Clicks that come and go between two polls of the host (a press and its
// release in one pump, as `xdotool click` or a quick finger gives them): every
// element acts on them as on a press held down, alone and as a scheduler's
// zone, whether the press gives a zone the focus or leaves another one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "support/ui_script.h"
#include "ui/bar.h"
#include "ui/boxes.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/outzone.h"
#include "ui/select.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui_script;

namespace {

constexpr int ALT_A = extended(0x1E);
constexpr int ALT_F = extended(0x21);

// Three buttons on row 10: Un (10-14), Deux (20-26), Trois (30-37).
int three_buttons() {
    const int bar = ui::Define_Bar(1, 1, ui::BLACK, ui::GREEN, ui::BAR_BUTTONS, ui::LOOK_RAISED, 0);
    ui::New_Bar_Option(bar, 10, 10, cp(" µUn "), "");
    ui::New_Bar_Option(bar, 20, 10, cp(" µDeux "), "");
    ui::New_Bar_Option(bar, 30, 10, cp(" µTrois "), "");
    ui::Set_Bar(bar);
    return bar;
}

// A list at (20, 8) of ALPHA, BETA, GAMMA on rows 9-11, left by Tab and a
// press outside.
int three_entries() {
    const int list = ui::Define_List(20, 8, 8, 20, ' ', ui::BLACK, ui::CYAN, ui::FRAME_TITLE_BAR,
                                     ui::SHADOW_BLACK, 1, 1, 1, 0, "Fichiers");
    for (const char* name : {"ALPHA", "BETA", "GAMMA"}) ui::New_List_Option(list, name);
    ui::Set_List(list);
    return list;
}

// The file selector's dialog: the list (zone 2, Alt+F) and an Ok/Annule bar
// at (45, 10) and (45, 13) (zone 1, Alt+A), both left by Tab and a press
// outside. The outcome's type, element's value, and the list's marked entry.
struct DialogRun {
    int type = 0, value = 0, marked = 0;
};
DialogRun run_dialog() {
    const int list = three_entries();
    const int bar = ui::Define_Bar(1, 1, ui::BLACK, ui::GREEN, ui::BAR_BUTTONS, ui::LOOK_RAISED, 1);
    ui::New_Bar_Option(bar, 45, 10, cp("    µOk    "), "");
    ui::New_Bar_Option(bar, 45, 13, cp("  µAnnule  "), "");
    ui::Set_Bar(bar);
    const int scheduler = ui::New_Scheduler(nullptr);
    ui::New_Zone(scheduler, 45, 10, 60, 15, 0x1E, 1, ui::ZONE_BAR, bar);
    ui::New_Zone(scheduler, 20, 8, 40, 17, 0x21, 1, ui::ZONE_LIST, list);
    ui::ZoneOutcome outcome;
    DialogRun run;
    run.type = ui::Scheduler(scheduler, outcome);
    run.value = outcome.value;
    for (int entry = 1; entry <= 3; ++entry)
        if (ui::List_Option_Selected(list, entry)) run.marked = entry;
    return run;
}

TEST(Clicks, AClickBetweenTwoPollsCountsInEveryElement) {
    struct Case {
        const char* name;
        std::function<void(Script&)> script;
        std::function<int()> run;
        int expected;
    } cases[] = {
        {"a bar's button", [](Script& s) { s.instant_click(32, 10); },
         [] { return ui::Active_Bar(three_buttons()); }, 3},
        {"a message box's OK", [](Script& s) { s.instant_click(36, 16); },
         [] {
             ui::Box_Message("Titre", "Message", ui::FRAME_TITLE_BAR, ui::SHADOW_BLACK, ui::BLACK,
                             ui::LIGHT_GREY);
             return platform::quit_requested() ? 0 : 1;
         },
         1},
        {"a list's entry", [](Script& s) { s.instant_click(25, 11); },
         [] {
             const int list = three_entries();
             return ui::Active_List(list) == 1 ? ui::List_Option_Selected(list, 3) * 3 : 0;
         },
         3},
        {"a list's scroll arrow, then an entry",
         [](Script& s) {
             s.instant_click(40, 11).instant_click(40, 11).instant_click(40, 11);
             s.instant_click(25, 9);
         },
         [] {
             const int list = ui::Define_List(20, 8, 3, 20, ' ', ui::BLACK, ui::CYAN,
                                              ui::FRAME_SINGLE, ui::SHADOW_NONE, 1, 1, 1, 0, "");
             for (const char* name : {"A", "B", "C", "D", "E"}) ui::New_List_Option(list, name);
             ui::Set_List(list);
             // Rows 9-11 show A-C, the arrow on row 11: three steps move to
             // D and the rows to B-D, so that the click on row 9 chooses B.
             ui::Active_List(list);
             int chosen = 0;
             for (int entry = 1; entry <= 5; ++entry)
                 if (ui::List_Option_Selected(list, entry)) chosen = entry;
             return chosen;
         },
         2},
        {"a selection box's option, then OK",
         [](Script& s) { s.instant_click(14, 8).instant_click(14, 11); },
         [] {
             const int box = ui::Define_Select(10, 5, 0, ui::FRAME_SINGLE, ui::BLACK,
                                               ui::LIGHT_GREY, ui::SHADOW_NONE, 0, 1, "Couleur");
             for (const char* name : {"µRouge", "µVert", "µBleu"})
                 ui::New_Select_Option(box, cp(name), "");
             ui::Set_Select(box);
             return ui::Active_Select(box);
         },
         2},
        {"a menu's option", [](Script& s) { s.instant_click(12, 8); },
         [] {
             const int menu =
                 ui::Define_Menu(10, 5, ui::BLACK, ui::LIGHT_GREY, ui::SHADOW_NONE, "", 1);
             for (const char* name : {"µOuvrir", "µEnregistrer", "µFermer"})
                 ui::New_Menu_Option(menu, cp(name), "");
             ui::Set_Menu(menu);
             return ui::Active_Menu(menu);
         },
         3},
        {"a zone's list entry, from the scheduler's wait",
         [](Script& s) { s.instant_click(25, 10); },
         [] {
             const DialogRun run = run_dialog();
             return run.type == ui::ZONE_LIST && run.value == 1 ? run.marked : 0;
         },
         2},
        {"a zone's button, from the scheduler's wait", [](Script& s) { s.instant_click(47, 13); },
         [] {
             const DialogRun run = run_dialog();
             return run.type == ui::ZONE_BAR ? run.value : 0;
         },
         2},
        {"the bar's button, leaving the focused list",
         [](Script& s) { s.keys({ALT_F}).instant_click(47, 10); },
         [] {
             const DialogRun run = run_dialog();
             return run.type == ui::ZONE_BAR && run.marked == 0 ? run.value : 0;
         },
         1},
        {"a list entry, leaving the focused bar",
         [](Script& s) { s.keys({ALT_A}).instant_click(25, 11); },
         [] {
             const DialogRun run = run_dialog();
             return run.type == ui::ZONE_LIST && run.value == 1 ? run.marked : 0;
         },
         3},
    };
    for (const Case& c : cases) {
        start_toolkit();
        Script script;
        c.script(script);
        EXPECT_EQ(c.run(), c.expected) << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by the click";
        EXPECT_FALSE(headless::script_pending()) << c.name;
    }
}

// A press outside the focused element but inside its own zone is spent
// there: the element and the scheduler do not hand it back and forth.
TEST(Clicks, APressOnTheFocusedZoneOutsideItsElementIsSpent) {
    start_toolkit();
    Script().keys({ALT_A}).instant_click(59, 14).pause(40).keys({'a'});
    const DialogRun run = run_dialog();
    EXPECT_EQ(run.type, ui::ZONE_BAR);
    EXPECT_EQ(run.value, 2) << "the bar ran on, and took its hot key";
    EXPECT_FALSE(platform::quit_requested());
}

} // namespace
