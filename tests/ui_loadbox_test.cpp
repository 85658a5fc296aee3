// The file selector on the headless screen, in a directory of its own: what
// the list shows (own cassettes left out, names cut and made printable), the
// real name handed back, Ok and Annule, the empty directory's box, a
// directory larger than a list holds, the clock, and a quit while it waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/system.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/ui_script.h"
#include "ui/list.h"
#include "ui/loadbox.h"
#include "ui/state.h"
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
    // Runs the selector from a folder on these keys, the screen copied after
    // them, then left by Alt+A and Annule: what it returned.
    int run_then_annule(const std::vector<int>& keys, const std::string& folder = "") {
        Script script;
        script.pause(20);
        for (int key : keys) script.keys({key});
        snapshot_screen_at(script.at() + 20);
        script.pause(30).keys({ALT_A, 'a'});
        std::string chosen;
        return ui::Get_File_Name("*.K7", chosen, folder);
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
    // "my game.k7" chosen by a click in the list, below the folder above.
    Script().click(25, 13);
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
    EXPECT_EQ(cells_text(19, 7, 38).substr(0, dir.path().size()), dir.path()) << "the folder";
    // Right-aligned in 12, cut to the list's 18 cells, after the folder above;
    // the own cassettes, the other extensions and the bare "k7" left out; a
    // character code page 437 lacks shown as '?'.
    const char* rows[] = {"         ../      ", "     GAME.K7      ", "a_name_longer_than",
                          "     café.k7      ", "  my game.k7      ", "     ?uro.K7      ",
                          "                  "};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cells_text(22, 9 + i, 18), rows[i]) << "row " << 9 + i;
    EXPECT_EQ(cells_text(45, 16, 9), "Fichier :");
    EXPECT_EQ(cells_text(45, 17, 12), "my game.k7  ");
    EXPECT_EQ(background_at(45, 17), ui::CYAN) << "the name field";
    EXPECT_EQ(foreground_at(45, 17), ui::WHITE);
    EXPECT_EQ(row_utf8(25).rfind("PgUp PgDn Home End Déplacements ENTER Sélectionner TAB Changer "
                                 "ESC Quitter",
                                 0),
              0u)
        << "the list's help: it has the focus; " << row_utf8(25);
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

// One element has the focus from the first frame, the list, and it is drawn
// where it is held: Ok or Annule white on black with its help once Alt+A or
// an arrow gave it, the list's help while the list has it, each kept after
// Escape; Alt+F and Alt+A pass it from either to the other.
TEST_F(Loadbox, FocusIsDrawnWhereItIsHeldFromTheFirstFrame) {
    files({"ONE.K7", "TWO.K7"});
    enum Focus { LIST, OK, ANNULE };
    const char* const help[] = {
        "PgUp PgDn Home End Déplacements ENTER Sélectionner TAB Changer ESC Quitter",
        "Termine et valide les modifications.", "Termine et annule les modifications."};
    struct Case {
        const char* name;
        std::vector<int> keys;
        Focus focus;
        int list_row; // the row of the list's current entry
    } cases[] = {
        {"the list at the start", {}, LIST, 10},
        {"arrows move in the list at once", {DOWN}, LIST, 11},
        {"Alt+A: Ok", {ALT_A}, OK, 10},
        {"Alt+A, then Down: Annule", {ALT_A, DOWN}, ANNULE, 10},
        {"Alt+A, then Alt+F: the list again", {ALT_A, ALT_F, DOWN}, LIST, 11},
        {"Escape in the bar keeps its focus", {ALT_A, DOWN, ui::KEY_ESCAPE}, ANNULE, 10},
        {"Escape in the list keeps its focus", {ui::KEY_ESCAPE, DOWN}, LIST, 11},
        {"an entry chosen, the list keeps the focus",
         {DOWN, ui::KEY_ENTER, extended(ui::SCAN_UP)},
         LIST,
         10},
    };
    for (const Case& c : cases) {
        start_toolkit();
        EXPECT_EQ(run_then_annule(c.keys), 0) << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by Alt+A, Annule";
        ASSERT_TRUE(restore_snapshot()) << c.name;
        EXPECT_EQ(row_utf8(25).rfind(help[c.focus], 0), 0u) << c.name << ": " << row_utf8(25);
        for (const auto& [button, row] : {std::pair{OK, 10}, std::pair{ANNULE, 13}}) {
            const bool focused = button == c.focus;
            EXPECT_EQ(foreground_at(46, row), focused ? ui::WHITE : ui::BLACK)
                << c.name << ": the button at row " << row;
            EXPECT_EQ(background_at(46, row), focused ? ui::BLACK : ui::GREEN)
                << c.name << ": the button at row " << row;
        }
        for (int row = 9; row <= 11; ++row)
            EXPECT_EQ(background_at(25, row) == ui::toolkit.lists.SCOL, row == c.list_row)
                << c.name << ": the list's entry at row " << row;
    }
}

// With nothing but the player's own files, the folder above is all there is
// to list; the box says there is nothing only where there is no folder above
// either (the root: a folder made the root of a process of its own).
TEST_F(Loadbox, OnlyTheOwnCassettesListTheFolderAboveAndTheRootGivesTheNoFileBox) {
    files({"IN.K7", "OUT.K7", "readme.txt"});
    const uint64_t start = headless::pumps();
    Script().keys({ui::KEY_ESCAPE, ALT_A, 'a'});
    std::string chosen;
    EXPECT_EQ(run(chosen, start + 10), 0);
    EXPECT_FALSE(platform::quit_requested()) << "ended by Annule";
    ASSERT_TRUE(restore_snapshot());
    EXPECT_EQ(cells_text(22, 9, 18), "         ../      ");
    EXPECT_EQ(cells_text(22, 10, 18), std::string(18, ' '));

    if (geteuid() != 0) GTEST_SKIP() << "a root of its own needs root";
    EXPECT_EXIT(
        {
            if (chroot(dir.path().c_str()) != 0 || chdir("/") != 0) std::_Exit(2);
            start_toolkit();
            const uint64_t now = headless::pumps();
            headless::queue_text_key(ui::KEY_ENTER, now + 60);
            snapshot_screen_at(now + 30);
            std::string none;
            const int answer = ui::Get_File_Name("*.K7", none);
            bool box = false;
            if (restore_snapshot())
                for (int row = 12; row <= 17; ++row)
                    box = box || row_utf8(row).find("Aucun fichier concernés trouvé sur le "
                                                    "disque.") != std::string::npos;
            const bool list_shown = cells_text(26, 8, 8) != "........";
            std::fprintf(stderr, "answer %d box %d list %d quit %d\n", answer, box, list_shown,
                         platform::quit_requested());
            std::_Exit(answer == 0 && box && !list_shown && !platform::quit_requested() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "answer 0 box 1 list 0 quit 0");
}

// The working folder is the player's own however it is reached: by its
// path, through a link to it, or walked into through that link from the
// folder above; its IN.K7 and OUT.K7 are never listed.
TEST_F(Loadbox, OwnCassettesAreLeftOutThroughALinkToTheWorkingFolder) {
    files({"IN.K7", "out.k7", "GAME.K7"});
    TempDir far;
    std::filesystem::create_directory_symlink(dir.path(), far.file("here"));
    struct Case {
        const char* name;
        std::string folder;
        std::vector<int> keys; // in the list, before looking at it
        std::string shown;     // the folder line
    } cases[] = {
        {"its own path", dir.path(), {}, dir.path()},
        {"a link to it", far.file("here"), {}, far.file("here")},
        {"walked into through the link", far.path(), {'h', ui::KEY_ENTER}, far.file("here")},
    };
    for (const Case& c : cases) {
        start_toolkit();
        EXPECT_EQ(run_then_annule(c.keys, c.folder), 0) << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by Alt+A, Annule";
        ASSERT_TRUE(restore_snapshot()) << c.name;
        EXPECT_EQ(cells_text(19, 7, 38).substr(0, c.shown.size()), c.shown) << c.name;
        const char* rows[] = {"         ../      ", "     GAME.K7      ", "                  ",
                              "                  "};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cells_text(22, 9 + i, 18), rows[i]) << c.name << ", row " << 9 + i;
    }
}

// A folder larger than a list holds: the first 5000 entries, in order, the
// folders first.
TEST_F(Loadbox, SixThousandEntriesFillTheListToItsLimit) {
    struct Case {
        const char* name;
        int folders, files;
        std::vector<int> keys;
        const char* chosen;
    } cases[] = {
        {"files: '..' and 4999 of them", 0, 6000, {ALT_F, END, ui::KEY_ENTER}, "F5998.K7"},
        {"folders, then the files that still fit",
         3000,
         3000,
         {ALT_F, END, ui::KEY_ENTER},
         "F2998.K7"},
        {"letters jump to the first folder, then to the first file",
         3000,
         3000,
         {ALT_F, 'd', 'f', ui::KEY_ENTER},
         "F1000.K7"},
    };
    for (const Case& c : cases) {
        TempDir big;
        ChangeDir there(big.path());
        start_toolkit();
        for (int i = 0; i < c.folders; ++i)
            std::filesystem::create_directory(big.file("D" + std::to_string(1000 + i)));
        for (int i = 0; i < c.files; ++i) big.write("F" + std::to_string(1000 + i) + ".K7", {});
        Script script;
        for (int key : c.keys) script.keys({key});
        script.keys({ALT_A, ui::KEY_ENTER});
        std::string chosen;
        EXPECT_EQ(ui::Get_File_Name("*.K7", chosen), 1) << c.name;
        EXPECT_EQ(chosen, c.chosen) << c.name;
    }
}

// The walk through folders, from a folder that holds
//     empty/  link/ (to tapes/)  locked/  mes cassettes é/  tapes/  .cachées/  GAME.K7
// with tapes/ holding sub/ (deep.k7), Deux.k7 and "un jeu.k7", and
// "mes cassettes é/" holding café.k7. The list starts on the first file; on
// the screen rows 9-16 hold ../ then the entries above in that order.
class Walk : public Loadbox {
  protected:
    void SetUp() override {
        Loadbox::SetUp();
        for (const char* folder : {"empty", "locked", "mes cassettes \xC3\xA9", "tapes",
                                   "tapes/sub", ".cach\xC3\xA9\x65s"})
            std::filesystem::create_directory(dir.file(folder));
        std::filesystem::create_directory_symlink("tapes", dir.file("link"));
        files({"GAME.K7", "tapes/Deux.k7", "tapes/un jeu.k7", "tapes/sub/deep.k7",
               "mes cassettes \xC3\xA9/caf\xC3\xA9.k7"});
    }
};

// locked/ made unreadable once listed: a FIFO in its place.
std::string locked_folder;
void lock_folder() {
    std::filesystem::remove(locked_folder);
    mkfifo(locked_folder.c_str(), 0600);
}

TEST_F(Walk, EnterAndDoubleClicksWalkIntoFoldersAndChooseFiles) {
    const std::string here = std::filesystem::canonical(dir.path()).string();
    constexpr int HOME = extended(ui::SCAN_HOME);
    constexpr int ENTER = ui::KEY_ENTER;
    struct Case {
        const char* name;
        std::function<void(Script&)> script;
        bool ok;            // then Alt+A, Enter: Ok (else the script's last click closed it)
        std::string chosen; // under the folder, or bare for the working folder's
        std::string folder; // the line above the list at the end, under the folder (UTF-8)
    } cases[] = {
        {"Enter on a folder lists it",
         [](Script& s) {
             s.keys({ALT_F, 't', ENTER, ENTER});
         },
         true, "/tapes/Deux.k7", "/tapes"},
        {"'..' goes back up, onto the folder left",
         [](Script& s) {
             s.keys({ALT_F, 't', ENTER, HOME, ENTER, ENTER, 'u', ENTER});
         },
         true, "/tapes/un jeu.k7", "/tapes"},
        {"two folders deep",
         [](Script& s) {
             s.keys({ALT_F, 't', ENTER, 's', ENTER, ENTER});
         },
         true, "/tapes/sub/deep.k7", "/tapes/sub"},
        {"a link to a folder is a folder",
         [](Script& s) {
             s.keys({ALT_F, 'l', ENTER, 'd', ENTER});
         },
         true, "/link/Deux.k7", "/link"},
        {"names with spaces and UTF-8",
         [](Script& s) {
             s.keys({ALT_F, 'm', ENTER, 'c', ENTER});
         },
         true, "/mes cassettes \xC3\xA9/caf\xC3\xA9.k7", "/mes cassettes \xC3\xA9"},
        {"a letter again goes on to the next name, round to the first",
         [](Script& s) {
             s.keys({ALT_F, 'l', 'l', 'l', ENTER, 'd', ENTER});
         },
         true, "/link/Deux.k7", "/link"},
        {"an empty folder lists only '..'",
         [](Script& s) {
             s.keys({ALT_F, 'e', ENTER, ENTER, 'g', ENTER});
         },
         true, "GAME.K7", ""},
        {"a file of the working folder comes back bare",
         [](Script& s) {
             s.keys({ALT_F, 'g', ENTER});
         },
         true, "GAME.K7", ""},
        {"a click shows a folder, a double click goes in, one on a file confirms it",
         [](Script& s) { s.instant_click(25, 14).double_click(25, 14).double_click(25, 12); },
         false, "/tapes/un jeu.k7", "/tapes"},
        {"a double click on a file of the working folder",
         [](Script& s) { s.double_click(25, 16); }, false, "GAME.K7", ""},
        {"two clicks on two entries are no double click",
         [](Script& s) {
             s.instant_click(25, 11).instant_click(25, 12, 2).keys({'g', ENTER});
         },
         true, "GAME.K7", ""},
        {"instant clicks on a file and on Ok",
         [](Script& s) { s.instant_click(25, 16).pause(20).instant_click(47, 10); }, false,
         "GAME.K7", ""},
        {"an unreadable folder is refused, the list stays",
         [](Script& s) {
             s.keys({ALT_F, 'l', 'l', ENTER}).pause(30).keys({ENTER, 'g', ENTER});
         },
         true, "GAME.K7", ""},
    };
    for (const Case& c : cases) {
        start_toolkit();
        std::filesystem::remove(dir.file("locked"));
        std::filesystem::create_directory(dir.file("locked"));
        locked_folder = dir.file("locked");
        headless::queue_call(lock_folder, headless::pumps() + 1);
        Script script;
        c.script(script);
        // The dialog seen before its end: after the script, or between the
        // two clicks that close it.
        snapshot_screen_at(c.ok ? script.at() + 10 : script.at() - 10);
        if (c.ok) script.keys({ALT_A, ENTER});
        std::string chosen;
        EXPECT_EQ(run(chosen), 1) << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by the script";
        EXPECT_EQ(chosen, c.chosen[0] == '/' ? here + c.chosen : c.chosen) << c.name;
        ASSERT_TRUE(restore_snapshot()) << c.name;
        std::string line = cp(here + c.folder);
        if (line.size() > 38) line = "..." + line.substr(line.size() - 35);
        line.resize(38, ' ');
        EXPECT_EQ(cells(19, 7, 38), line) << c.name;
    }
}

// The refusal says which folder, in a box over the list.
TEST_F(Walk, UnreadableFolderIsSaidInABox) {
    locked_folder = dir.file("locked");
    headless::queue_call(lock_folder, headless::pumps() + 1);
    Script script;
    script.keys({ALT_F, 'l', 'l', ui::KEY_ENTER});
    snapshot_screen_at(script.at() + 30);
    // The box's OK, then Tab from the list (it keeps the focus) to Annule.
    script.pause(40).keys({ui::KEY_ENTER, ui::KEY_TAB, 'a'});
    std::string chosen;
    EXPECT_EQ(run(chosen), 0);
    EXPECT_FALSE(platform::quit_requested());
    ASSERT_TRUE(restore_snapshot());
    bool said = false;
    for (int row = 12; row <= 17; ++row)
        said =
            said || row_utf8(row).find("Le dossier locked/ ne peut être lu.") != std::string::npos;
    EXPECT_TRUE(said);
}

// Where it opens: the folder given, or the working one when that one cannot
// be read.
TEST_F(Walk, OpensInTheFolderGivenOrElseInTheWorkingFolder) {
    const std::string here = std::filesystem::canonical(dir.path()).string();
    struct Case {
        const char* name;
        std::string folder;
        std::string chosen;
    } cases[] = {
        {"a folder given", here + "/tapes", here + "/tapes/Deux.k7"},
        {"a folder given through '..'", here + "/tapes/sub/..", here + "/tapes/Deux.k7"},
        {"none given", "", "GAME.K7"},
        {"one that is not there", here + "/gone", "GAME.K7"},
        {"a file", here + "/GAME.K7", "GAME.K7"},
    };
    for (const Case& c : cases) {
        start_toolkit();
        Script().keys({ALT_F, ui::KEY_ENTER, ALT_A, ui::KEY_ENTER});
        std::string chosen;
        EXPECT_EQ(ui::Get_File_Name("*.K7", chosen, c.folder), 1) << c.name;
        EXPECT_EQ(chosen, c.chosen) << c.name;
    }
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

// Another folder than the current one: its files are listed (its IN.K7 too,
// a tape of the user's: only the working folder's are the player's own),
// after '../' and its folders, its name shown above the list (its end, when
// it is long), and the name handed back is the file's with that folder.
TEST_F(Loadbox, AnotherFolderIsListedAndNamedAboveTheList) {
    files({"HERE.K7"});
    TempDir far;
    const std::string deep = "a folder with a rather long name, deep down/";
    std::filesystem::create_directories(far.file(deep));
    for (const std::string& sub : {std::string(), deep}) {
        start_toolkit();
        for (const char* name : {"FAR.K7", "IN.K7"}) far.write(sub + name, {0x42});
        const std::string folder =
            sub.empty() ? far.path() : far.file(sub.substr(0, sub.size() - 1));
        const std::string plain = std::filesystem::path(folder).lexically_normal().string();
        const uint64_t seen = headless::pumps() + 100;
        snapshot_screen_at(seen);
        Script().pause(110).keys({ALT_F, ui::KEY_ENTER, ALT_A, ui::KEY_ENTER});
        std::string chosen;
        EXPECT_EQ(ui::Get_File_Name("*.K7", chosen, folder), 1) << folder;
        EXPECT_EQ(chosen, plain + "/FAR.K7") << "the first file of that folder";
        ASSERT_TRUE(restore_snapshot());
        std::vector<std::string> rows = {"         ../      "};
        if (sub.empty()) rows.push_back(deep.substr(0, 18)); // right-aligned in 12, cut to 18
        rows.insert(rows.end(), {"      FAR.K7      ", "       IN.K7      "});
        rows.push_back(std::string(18, ' ')); // HERE.K7 is not listed
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(cells_text(22, 9 + static_cast<int>(i), 18), rows[i])
                << folder << ", row " << 9 + i;
        std::string shown = cp(plain);
        if (shown.size() > 38) shown = "..." + shown.substr(shown.size() - 35);
        shown.resize(38, ' ');
        EXPECT_EQ(cells(19, 7, 38), shown) << folder;
    }
}
