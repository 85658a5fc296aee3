// The file selector on the headless screen, in a directory of its own: what
// the list shows (own cassettes left out, names cut and made printable), the
// real name handed back, Ok and Annule, the empty directory's box, a
// directory larger than a list holds, the clock, and a quit while it waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/ui_script.h"
#include "ui/list.h"
#include "ui/loadbox.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui_script;

namespace {

constexpr int ALT_A = extended(0x1E);
constexpr int ALT_F = extended(0x21);
constexpr int DOWN = extended(ui::SCAN_DOWN);
constexpr int END = extended(ui::SCAN_END);

class Loadbox : public ::testing::Test {
  protected:
    void SetUp() override {
        start_toolkit();
        ui::Use_loadbox_Time(0);
    }
    void TearDown() override { headless::reset(); }

    void files(const std::vector<std::string>& names) {
        for (const std::string& name : names) dir.write(name, {0x42});
    }
    // Runs the selector, the screen copied at a pump of the script.
    int run(std::string& chosen, uint64_t snapshot_pump = 0) {
        if (snapshot_pump) snapshot_screen_at(snapshot_pump);
        return ui::Get_File_Name("*.K7", chosen);
    }

    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(Loadbox, ListsMatchingFilesButTheEmulatorsOwnAndShowsThemPrintable) {
    files({"GAME.K7", "in.k7", "Out.K7", "IN.K7", "notes.txt", "my game.k7", "caf\xC3\xA9.k7",
           "\xE2\x82\xAC"
           "uro.K7",
           "a_name_longer_than_the_list.k7", "k7"});
    ui::Set_Advanced_Color(ui::MAGENTA, ui::LIGHT_GREY);
    // The screen copied once the choice is made, then the window closed.
    // "my game.k7" chosen by a click in the list.
    Script().click(25, 12);
    const uint64_t seen = headless::pumps() + 200;
    headless::queue_quit(seen + 20);
    std::string chosen = "untouched";
    EXPECT_EQ(run(chosen, seen), 0) << "closed, never confirmed";
    EXPECT_EQ(chosen, "my game.k7") << "the destination holds the choice";
    EXPECT_EQ(ui::window_count(), 0) << "every window closed";
    int text = 0, background = 0;
    ui::Get_Advanced_Color(text, background);
    EXPECT_EQ(text * 16 + background, ui::MAGENTA * 16 + ui::LIGHT_GREY) << "colours put back";
    ASSERT_TRUE(restore_snapshot());

    EXPECT_EQ(cells_text(26, 6, 23), "Sélectionner un fichier");
    EXPECT_EQ(foreground_at(26, 6), ui::BLUE) << "title on the green bar";
    EXPECT_EQ(background_at(26, 6), ui::GREEN);
    EXPECT_EQ(cells_text(26, 8, 8), "Fichiers");
    // Right-aligned in 12, cut to the list's 18 cells; the own cassettes, the
    // other extensions and the bare "k7" left out; a character code page 437
    // lacks shown as '?'.
    const char* rows[] = {"     GAME.K7      ", "a_name_longer_than", "     café.k7      ",
                          "  my game.k7      ", "     ?uro.K7      ", "                  "};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cells_text(22, 9 + i, 18), rows[i]) << "row " << 9 + i;
    EXPECT_EQ(cells_text(45, 16, 9), "Fichier :");
    EXPECT_EQ(cells_text(45, 17, 12), "my game.k7  ");
    EXPECT_EQ(background_at(45, 17), ui::CYAN) << "the name field";
    EXPECT_EQ(foreground_at(45, 17), ui::WHITE);
    EXPECT_EQ(row_utf8(25).rfind("CHARGER │ ALT-F Fichiers ALT-A Actions", 0), 0u) << row_utf8(25);
}

// The name handed back is the file's own, whatever the list shows of it.
TEST_F(Loadbox, OkHandsBackTheRealNameOfTheChosenFile) {
    files({"GAME.K7", "a_name_longer_than_the_list.k7", "caf\xC3\xA9.k7", "my game.k7",
           "\xE2\x82\xAC"
           "uro.K7"});
    struct Case {
        const char* name;
        std::vector<int> keys;
        int answer;
        const char* chosen;
    } cases[] = {
        {"first entry", {ALT_F, ui::KEY_ENTER}, 1, "GAME.K7"},
        {"long name", {ALT_F, DOWN, ui::KEY_ENTER}, 1, "a_name_longer_than_the_list.k7"},
        {"UTF-8 name", {ALT_F, DOWN, DOWN, ui::KEY_ENTER}, 1, "caf\xC3\xA9.k7"},
        {"name with a space", {ALT_F, DOWN, DOWN, DOWN, ui::KEY_ENTER}, 1, "my game.k7"},
        {"character outside code page 437",
         {ALT_F, END, ui::KEY_ENTER},
         1,
         "\xE2\x82\xAC"
         "uro.K7"},
        {"Tab from the list to the bar",
         {ALT_F, DOWN, DOWN, DOWN, ui::KEY_ENTER, ALT_F, ui::KEY_TAB},
         1,
         "my game.k7"},
    };
    for (const Case& c : cases) {
        start_toolkit();
        Script script;
        for (int key : c.keys) script.keys({key});
        if (c.keys.back() != ui::KEY_TAB) script.keys({ALT_A});
        script.keys({ui::KEY_ENTER}); // Ok is the bar's first button
        std::string chosen;
        EXPECT_EQ(run(chosen), c.answer) << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by Ok";
        EXPECT_EQ(chosen, c.chosen) << c.name;
    }
}

TEST_F(Loadbox, OkWithoutAChoiceAndAnnuleAfterOneAnswerNo) {
    files({"ONE.K7", "TWO.K7"});
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* chosen;
    } cases[] = {
        {"Ok with nothing chosen", {ALT_A, ui::KEY_ENTER}, ""},
        {"Annule after a choice", {ALT_F, DOWN, ui::KEY_ENTER, ALT_A, 'a'}, "TWO.K7"},
        {"Escape in the list, then Annule", {ALT_F, ui::KEY_ESCAPE, ALT_A, 'a'}, ""},
    };
    for (const Case& c : cases) {
        start_toolkit();
        Script script;
        for (int key : c.keys) script.keys({key});
        std::string chosen;
        EXPECT_EQ(run(chosen), 0) << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by the bar";
        EXPECT_EQ(chosen, c.chosen) << c.name << ": left as last written";
        EXPECT_EQ(ui::window_count(), 0) << c.name;
    }
}

TEST_F(Loadbox, DirectoryWithOnlyTheOwnCassettesGivesTheNoFileBox) {
    files({"IN.K7", "OUT.K7", "readme.txt"});
    // The box seen while it waits, then closed by its OK.
    const uint64_t start = headless::pumps();
    headless::queue_text_key(ui::KEY_ENTER, start + 60);
    std::string chosen;
    EXPECT_EQ(run(chosen, start + 30), 0);
    EXPECT_FALSE(platform::quit_requested()) << "the box ended by its OK";
    EXPECT_EQ(ui::window_count(), 0);
    ASSERT_TRUE(restore_snapshot());
    bool found = false;
    for (int row = 12; row <= 17; ++row)
        found = found || row_utf8(row).find("Aucun fichier concernés trouvé sur le disque.") !=
                             std::string::npos;
    EXPECT_TRUE(found) << "the box's message";
    EXPECT_EQ(cells_text(26, 8, 8), "........") << "the list was never shown";
}

// A directory larger than a list holds: the first 5000 names, in order.
TEST_F(Loadbox, SixThousandFilesFillTheListToItsLimit) {
    for (int i = 0; i < 6000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.K7", i);
        dir.write(name, {});
    }
    Script().keys({ALT_F, END, ui::KEY_ENTER, ALT_A, ui::KEY_ENTER});
    std::string chosen;
    EXPECT_EQ(run(chosen), 1);
    EXPECT_EQ(chosen, "F4999.K7") << "the list's last entry";
}

TEST_F(Loadbox, QuitWhileWaitingClosesEverything) {
    files({"GAME.K7"});
    headless::queue_quit(headless::pumps() + 30);
    std::string chosen;
    EXPECT_EQ(run(chosen), 0);
    EXPECT_EQ(ui::window_count(), 0);
    EXPECT_EQ(cells_text(17, 6, 42), std::string(42, '.'));
}

TEST_F(Loadbox, ClockIsShownOnlyWhenSwitchedOn) {
    struct Case {
        uint8_t flag;
        bool shown;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const Case& c : cases) {
        start_toolkit();
        ui::Use_loadbox_Time(c.flag);
        EXPECT_EQ(ui::Show_Loadbox_Time(), 0);
        const std::string clock = cells_text(57, 1, 23);
        if (!c.shown) {
            EXPECT_EQ(clock, std::string(23, '.')) << int(c.flag);
            continue;
        }
        // "│ DD-MM-YYYY │ hh:mm:ss"
        const platform::DateTime now = platform::local_time();
        char date[16];
        std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.day, now.month, now.year);
        EXPECT_EQ(clock.rfind(std::string("│ ") + date + " │ ", 0), 0u) << clock;
        EXPECT_EQ(clock[clock.size() - 3], ':') << clock;
        EXPECT_EQ(foreground_at(57, 1), ui::BLACK);
        EXPECT_EQ(background_at(57, 1), ui::LIGHT_GREY);
    }
}

} // namespace

// Another folder than the current one: its files are listed, its name shown
// under the list (its end, when it is long), and the name handed back is the
// file's alone.
TEST_F(Loadbox, AnotherFolderIsListedAndNamedUnderTheList) {
    files({"HERE.K7"});
    TempDir far;
    const std::string deep = "a folder with a rather long name, deep down/";
    std::filesystem::create_directories(far.file(deep));
    for (const std::string& sub : {std::string(), deep}) {
        start_toolkit();
        for (const char* name : {"FAR.K7", "IN.K7"}) far.write(sub + name, {0x42});
        const std::string folder =
            sub.empty() ? far.path() : far.file(sub.substr(0, sub.size() - 1));
        const uint64_t seen = headless::pumps() + 100;
        snapshot_screen_at(seen);
        Script().pause(110).keys({ALT_F, ui::KEY_ENTER, ALT_A, ui::KEY_ENTER});
        std::string chosen;
        EXPECT_EQ(ui::Get_File_Name("*.K7", chosen, folder), 1) << folder;
        EXPECT_EQ(chosen, "FAR.K7") << "the first and only file of that folder, IN.K7 left out";
        ASSERT_TRUE(restore_snapshot());
        EXPECT_EQ(cells_text(22, 9, 18), "      FAR.K7      ") << folder;
        EXPECT_EQ(cells_text(22, 10, 18), std::string(18, ' '))
            << folder << ": HERE.K7 is not listed";
        const std::string shown =
            folder.size() <= 38 ? folder : "~" + folder.substr(folder.size() - 37);
        EXPECT_EQ(cells_text(20, 18, static_cast<int>(shown.size())), shown) << folder;
    }
}
