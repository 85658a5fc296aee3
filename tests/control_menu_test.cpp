// The control menu on the headless host, reached as the user reaches it:
// Escape at the end of a frame, the menu's keys typed on the text screen. Its
// screen, resume and rewind, insert (chosen, cancelled, failed), save-as with
// its refusals, and Quit by the menu or by a closed window (a signal raises
// the same quit request) in the menu and in each of its dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/control_menu.h"
#include "frontend/frame_loop.h"
#include "frontend/user_state.h"
#include "frontend/working_folder.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/video.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/ui_script.h"
#include "ui/bar.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui_script;

namespace {

constexpr uint16_t PROGRAM = 0x6000;
constexpr int ALT_A = extended(0x1E);
constexpr int ALT_F = extended(0x21);
constexpr int ENTER = ui::KEY_ENTER;
constexpr int ESCAPE = ui::KEY_ESCAPE;

const std::vector<unsigned char> OLD_TAPE{0xA5, 0x01, 0x02};
const std::vector<unsigned char> NEW_TAPE{0x09, 0x08, 0x07, 0x06};

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        names.insert(std::filesystem::relative(entry.path(), dir).string());
    return names;
}

// A machine running a loop, the menu prepared under its cover window as
// start-up leaves it, IN.K7 holding OLD_TAPE.
class ControlMenu : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        dir.write("IN.K7", OLD_TAPE);
        ASSERT_TRUE(open_cassettes());
        poke(PROGRAM, {0x20, 0xFE}); // BRA *
        PC = PROGRAM;
        Prepare();
        open_cover_window();
        enter_emulation();
    }
    void TearDown() override { SYNC_Unset(); }

    // Escape held at the next frame, then the keys on the menu's text
    // screen; runs that frame and says whether the emulation goes on.
    bool escape_then(std::initializer_list<int> keys, const std::string& typed = "",
                     std::initializer_list<int> after = {}) {
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        script.keys(keys).text(typed).keys(after);
        return run_frame();
    }
    // Bits read off the tape, so that a rewind has something to undo.
    void read_some_tape() {
        for (int i = 0; i < 11; ++i) readbit();
        ASSERT_NE(std::ftell(K7in), 0);
    }
    void expect_at_tape_start(const char* name, const std::vector<unsigned char>& tape) {
        EXPECT_EQ(K7bit, 0) << name;
        ASSERT_NE(K7in, nullptr) << name;
        EXPECT_EQ(std::ftell(K7in), 0) << name;
        EXPECT_EQ(std::fgetc(K7in), tape[0]) << name << ": the first byte comes next";
    }
    void expect_emulation_back(const char* name) {
        EXPECT_FALSE(platform::quit_requested()) << name;
        EXPECT_EQ(platform::shown(), platform::Surface::Graphics) << name;
        EXPECT_TRUE(headless::clock_running()) << name;
        EXPECT_EQ(ui::window_count(), 3) << name << ": the two panels and the cover window";
    }

    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST(ControlMenuScreen, PrepareDrawsThePanelsTheFiveOptionsAndTheContactLines) {
    reset_machine();
    Prepare();
    EXPECT_FALSE(headless::cursor_visible());
    EXPECT_EQ(ui::window_count(), 2);
    EXPECT_EQ(cells_text(1, 1, 80), std::string(80, ' ')) << "the screen is blue spaces";
    EXPECT_EQ(background_at(1, 1), ui::BLUE);

    // Title panel: white on cyan, single frame, the title centred in ┤ ├.
    EXPECT_EQ(cells_text(5, 2, 1), "┌");
    EXPECT_EQ(cells_text(75, 5, 1), "┘");
    EXPECT_EQ(cells_text(24, 2, 36), "┤ Kestrane - EMULATEUR THOMSON MO5 ├") << row_utf8(2);
    EXPECT_EQ(cells_text(28, 3, 24), "Version 1.01 3 JUIN 1997");
    EXPECT_EQ(foreground_at(28, 3), ui::WHITE);
    EXPECT_EQ(background_at(28, 3), ui::CYAN);
    EXPECT_EQ(cells_text(20, 4, 39), "Emulation et interface : Kestrane, 1997");
    EXPECT_EQ(cells_text(76, 3, 1), "█") << "the black half-block shadow";
    EXPECT_EQ(foreground_at(76, 3), ui::BLACK);

    // Menu panel: its title on the magenta bar in light grey.
    int title = 0;
    for (int column = 13; column < 60 && !title; ++column)
        if (cells_text(column, 8, 21) == "Emulateur THOMSON MO5") title = column;
    ASSERT_NE(title, 0) << row_utf8(8);
    EXPECT_EQ(foreground_at(title, 8), ui::LIGHT_GREY);
    EXPECT_EQ(background_at(title, 8), ui::MAGENTA);

    struct Option {
        int row;
        const char* shown; // the label without its µ
        int hot;           // the hot key's column
        const char* help;
    } options[] = {
        {10, " Insérer un fichier .K7 dans le Lecteur Virtuel ", 21,
         "Emulateur THOMSON MO5 │ Insertion d'une K7"},
        {12, "Sauvegarder le fichier OUT.K7 du Lecteur Virtuel", 20,
         "Emulateur THOMSON MO5 │ Sauvegarde de OUT.K7 sous un nom explicite"},
        {14, " Rembobiner la cassette dans le lecteur Virtuel ", 21,
         "Emulateur THOMSON MO5 │ Remet la K7 à 0."},
        {16, "              Activer l'émulateur               ", 34,
         "Emulateur THOMSON MO5 │ Démarre l'émulation"},
        {18, "              Quitter l'émulateur               ", 34,
         "Emulateur THOMSON MO5 │ Quitte l'émulteur"},
    };
    const int bar = 1;
    ASSERT_EQ(ui::bar_option_count(bar), 5);
    for (int i = 0; i < 5; ++i) {
        const Option& o = options[i];
        EXPECT_EQ(cells_text(20, o.row, 48), o.shown) << o.row;
        EXPECT_EQ(foreground_at(o.hot, o.row), ui::RED) << o.row << ": the hot key";
        EXPECT_EQ(background_at(o.hot + 1, o.row), ui::GREEN) << o.row;
        ui::BarOption option;
        ASSERT_TRUE(ui::bar_option(bar, i + 1, option));
        EXPECT_EQ(option.help, cp(o.help)) << o.row;
    }
    for (int row = 21; row <= 24; ++row) {
        EXPECT_NE(cells_text(10, row, 1), " ") << "contact line " << row;
        EXPECT_EQ(foreground_at(10, row), ui::MAGENTA) << row;
        EXPECT_EQ(background_at(10, row), ui::BLUE) << row;
    }

    // The cover window keeps all of it while the emulation runs.
    const std::vector<uint8_t> menu = screen_bytes();
    open_cover_window();
    EXPECT_EQ(cells_text(1, 1, 1), "┌");
    EXPECT_EQ(cells_text(2, 10, 5), "     ") << "the menu is hidden";
    ui::Remove_Window();
    EXPECT_EQ(screen_bytes(), menu);
}

TEST_F(ControlMenu, ResumeRewindAndEscapeInsideTheMenu) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool rewound;
    } cases[] = {
        {"A resumes", {'a'}, false},
        {"R then A rewinds, then resumes", {'r', 'a'}, true},
        {"Escape does nothing in the menu", {ESCAPE, ESCAPE, 'a'}, false},
        {"Enter on the option chosen last resumes", {ENTER}, false},
    };
    for (const Case& c : cases) {
        read_some_tape();
        const long where = std::ftell(K7in);
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        for (int key : c.keys) script.keys({key});
        EXPECT_TRUE(run_frame()) << c.name;
        expect_emulation_back(c.name);
        EXPECT_FALSE(headless::script_pending()) << c.name << ": every key read";
        if (c.rewound)
            expect_at_tape_start(c.name, OLD_TAPE);
        else
            EXPECT_EQ(std::ftell(K7in), where) << c.name << ": the tape where it was";
        EXPECT_EQ(row_utf8(25).rfind("Démarrage de l'émulation...", 0), 0u) << c.name;
        EXPECT_TRUE(run_frame()) << c.name << ": the emulation runs on";
    }
}

// The menu's screen as it waits, on opening and back from a dialog: the
// focus drawn on the option chosen last alone (white on black, as the arrows
// draw it), whatever the dialog's own buttons did meanwhile, with that
// option's help under it; the others as Prepare drew them, no text cursor,
// and the pointer left hidden for the graphics screen and the debugger after
// it.
TEST_F(ControlMenu, ScreenShowsTheFocusItHoldsAndNoCursor) {
    for (const char* name : {"A.K7", "B.K7", "GAME.K7"}) dir.write(name, NEW_TAPE);
    struct Case {
        const char* name;
        std::function<void(Script&)> before; // the menu's keys and clicks, then it waits
        int row;                             // the focused option's
        const char* help;
    } cases[] = {
        {"first opening", [](Script&) {}, 10, "Emulateur THOMSON MO5 │ Insertion d'une K7"},
        {"after Activer chosen", [](Script&) {}, 16, "Emulateur THOMSON MO5 │ Démarre l'émulation"},
        {"back from a message box's OK",
         [](Script& s) { s.keys({'s'}).pause(20).keys({ENTER}).pause(20).keys({ENTER}); }, 12,
         "Emulateur THOMSON MO5 │ Sauvegarde de OUT.K7 sous un nom explicite"},
        {"a tape chosen by a double click over option 2, Annule shown before",
         [](Script& s) {
             s.keys({'i'}).pause(20).keys({ALT_A, extended(ui::SCAN_DOWN)}).double_click(25, 12);
         },
         10, "Emulateur THOMSON MO5 │ Insertion d'une K7"},
    };
    for (const Case& c : cases) {
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        c.before(script);
        snapshot_screen_at(script.at() + 30);
        script.pause(40).keys({'a'});
        EXPECT_TRUE(run_frame()) << c.name;
        expect_emulation_back(c.name);
        EXPECT_EQ(headless::mouse_level(), -1) << c.name << ": no pointer once resumed";
        ASSERT_TRUE(restore_snapshot()) << c.name;
        EXPECT_FALSE(snapshot_cursor().visible) << c.name << ": no text cursor";
        EXPECT_EQ(row_utf8(25).rfind(c.help, 0), 0u) << c.name << ": " << row_utf8(25);
        for (int row = 10; row <= 18; row += 2) {
            const bool focused = row == c.row;
            for (int column = 20; column <= 67; ++column) {
                if (foreground_at(column, row) == ui::RED) continue; // the hot key
                ASSERT_EQ(foreground_at(column, row), ui::WHITE)
                    << c.name << " " << column << "," << row;
                ASSERT_EQ(background_at(column, row), focused ? ui::BLACK : ui::GREEN)
                    << c.name << " " << column << "," << row;
            }
        }
    }
}

// The Save dialog: the help line is option 2's, however the menu was left;
// the field shows its cursor, a block at the first place; Escape gives the
// save up without a word (the 'a' that follows resumes at once).
TEST_F(ControlMenu, SaveDialogHasItsHelpItsCursorAndEscapeGivesItUp) {
    struct Case {
        const char* name;
        std::vector<int> keys; // to the dialog
    } cases[] = {
        {"S from the first option", {'s'}},
        {"S after the arrows showed option 3's help",
         {extended(ui::SCAN_DOWN), extended(ui::SCAN_DOWN), 's'}},
        {"Enter on the option", {extended(ui::SCAN_DOWN), ENTER}},
    };
    for (const Case& c : cases) {
        ui::set_bar_current_option(1);
        const std::vector<std::string> names = dir.names();
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        for (int key : c.keys) script.keys({key});
        script.pause(30);
        const uint64_t seen = headless::pumps() + 20 * (c.keys.size() + 1) + 15;
        snapshot_screen_at(seen);
        script.keys({ESCAPE, 'a'});
        EXPECT_TRUE(run_frame()) << c.name;
        expect_emulation_back(c.name);
        EXPECT_FALSE(headless::script_pending()) << c.name << ": no box waited for its OK";
        EXPECT_EQ(dir.names(), names) << c.name << ": nothing saved";
        ASSERT_TRUE(restore_snapshot()) << c.name;
        EXPECT_EQ(row_utf8(25).rfind("Emulateur THOMSON MO5 │ Sauvegarde de OUT.K7 sous un nom "
                                     "explicite",
                                     0),
                  0u)
            << c.name << ": " << row_utf8(25);
        EXPECT_EQ(cells_text(13, 12, 6), "Nom : ") << c.name;
        const CursorSeen cursor = snapshot_cursor();
        EXPECT_TRUE(cursor.visible) << c.name;
        EXPECT_EQ(cursor.start_line, 0) << c.name << ": a block";
        EXPECT_EQ(cursor.end_line, 15) << c.name << ": the whole cell";
        EXPECT_EQ(cursor.column, 19) << c.name;
        EXPECT_EQ(cursor.row, 12) << c.name;
        EXPECT_FALSE(headless::cursor_visible()) << c.name << ": hidden again";
    }
}

TEST_F(ControlMenu, InsertCopiesTheChosenFileOrKeepsTheTapeAtItsStart) {
    struct Case {
        const char* name;
        bool part_blocked; // IN.K7's copy cannot be written
        std::vector<int> keys;
        const std::vector<unsigned char>& in_k7;
    } cases[] = {
        {"a file chosen with Enter, then Ok", false, {'i', ALT_F, ENTER, ALT_A, ENTER}, NEW_TAPE},
        {"cancelled with Annule", false, {'i', ALT_F, ENTER, ALT_A, 'a', 'a'}, OLD_TAPE},
        {"a copy that cannot be written",
         true,
         {'i', ALT_F, ENTER, ALT_A, ENTER, ENTER, 'a'},
         OLD_TAPE},
    };
    dir.write("my game.k7", NEW_TAPE);
    for (const Case& c : cases) {
        dir.write("IN.K7", OLD_TAPE);
        rewind_k7();
        read_some_tape();
        const std::vector<std::string> names = dir.names();
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        for (int key : c.keys) script.keys({key});
        if (c.keys.back() != 'a') script.keys({'a'});
        {
            // The full disk of a copy that cannot be written.
            std::optional<FileSizeLimit> full_disk;
            if (c.part_blocked) full_disk.emplace(1);
            EXPECT_TRUE(run_frame()) << c.name;
        }
        expect_emulation_back(c.name);
        EXPECT_EQ(dir.names(), names) << c.name << ": no copy left beside IN.K7";
        EXPECT_EQ(dir.read("IN.K7"), c.in_k7) << c.name;
        EXPECT_EQ(dir.read("my game.k7"), NEW_TAPE) << c.name << ": the chosen file as it was";
        expect_at_tape_start(c.name, c.in_k7);
    }
}

// The selector opens where the program was started (not where it works),
// then in the folder of the tape last inserted.
TEST_F(ControlMenu, InsertOpensTheSelectorWhereTheLastTapeCameFrom) {
    TempDir started;
    std::filesystem::create_directory(started.file("tapes"));
    started.write("tapes/ONE.K7", OLD_TAPE);
    started.write("tapes/TWO.K7", NEW_TAPE);
    started.write("HERE.K7", {0x11});
    use_state_file(""); // nothing remembered from an earlier run
    {
        ChangeDir there(started.path());
        note_start_folder();
    }
    struct Case {
        const char* name;
        std::vector<int> keys; // in the selector, before Alt+A and Enter
        std::vector<unsigned char> in_k7;
    } cases[] = {
        {"from the start folder, on its first file", {ALT_F, ENTER}, {0x11}},
        {"into its folder tapes/", {ALT_F, 't', ENTER, ENTER}, OLD_TAPE},
        {"again in tapes/, the folder of the last tape",
         {ALT_F, extended(ui::SCAN_DOWN), ENTER},
         NEW_TAPE},
    };
    for (const Case& c : cases) {
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        script.keys({'i'});
        for (int key : c.keys) script.keys({key});
        script.keys({ALT_A, ENTER, 'a'});
        EXPECT_TRUE(run_frame()) << c.name;
        expect_emulation_back(c.name);
        EXPECT_EQ(dir.read("IN.K7"), c.in_k7) << c.name;
    }
    note_start_folder(); // the fixture's folder, gone with it
}

// With no tape inserted in this run, the selector opens in the folder the
// state file remembers from an earlier run (the start folder once it is
// gone), and the tape chosen there is remembered in the state file; a tape
// inserted in this run comes first.
TEST_F(ControlMenu, InsertOpensInTheFolderOfTheLastTapeAndRemembersTheChoice) {
    TempDir tapes, state;
    tapes.write("far.k7", NEW_TAPE);
    dir.write("near.k7", OLD_TAPE);
    const std::string state_file = state.file("kestrane.state");
    const std::string near = std::filesystem::canonical(dir.path()).string();
    note_start_folder(); // the fixture's folder
    struct Case {
        const char* name;
        bool tapes_gone; // the remembered folder removed before the menu
        bool this_run;   // a tape of the working folder inserted in this run
        const std::vector<unsigned char>& in_k7;
        std::string remembered; // in the state file after the choice
    };
    const Case cases[] = {
        {"the remembered folder", false, false, NEW_TAPE, tapes.path()},
        {"the remembered folder is gone: the start folder", true, false, OLD_TAPE, near},
        {"the folder of this run's last tape before the remembered one", false, true, OLD_TAPE,
         near},
    };
    for (const Case& c : cases) {
        use_state_file(state_file);
        ASSERT_TRUE(remember_tape(tapes.file("far.k7")));
        cassette_host.inserted_folder = c.this_run ? near : "";
        if (c.tapes_gone) std::filesystem::rename(tapes.path(), tapes.path() + ".gone");
        dir.write("IN.K7", {0x77});
        EXPECT_TRUE(escape_then({'i', ALT_F, ENTER, ALT_A, ENTER, 'a'})) << c.name;
        if (c.tapes_gone) std::filesystem::rename(tapes.path() + ".gone", tapes.path());
        EXPECT_EQ(dir.read("IN.K7"), c.in_k7) << c.name;
        EXPECT_NE(read_text(state_file).find("\ntape-folder = " + c.remembered + "\n"),
                  std::string::npos)
            << c.name << ": " << read_text(state_file);
    }
    use_state_file(""); // the state file goes with its folder
}

TEST_F(ControlMenu, SaveAsCopiesOutK7UnderTheTypedName) {
    // Two bytes the MO5 wrote to tape, still waiting for the frame's flush.
    for (uint16_t byte : {0x42, 0x43}) {
        PC = TRAP_WRITE_BYTE + 1;
        A = byte;
        perif();
    }
    PC = PROGRAM;
    const std::vector<unsigned char> saved{0x42, 0x43};
    const std::vector<unsigned char> old{0x01};
    std::filesystem::create_directory(dir.file("sub"));

    struct Case {
        const char* name;
        const char* typed;
        std::vector<int> after; // after Enter: the boxes' answers
        const char* file;       // the file to look at, or null
        const std::vector<unsigned char>* holds;
        bool new_file; // a file appeared
    } cases[] = {
        {"a new name gets .K7", "saved", {ENTER}, "saved.K7", &saved, true},
        {"an extension is kept", "tape.bin", {ENTER}, "tape.bin", &saved, true},
        {"an existing file, replace refused", "old", {'n'}, "old.K7", &old, false},
        {"an existing file, replace confirmed", "old", {'o', ENTER}, "old.K7", &saved, false},
        {"a link that leads nowhere takes its name too", "lien", {'n'}, nullptr, nullptr, false},
        {"an empty name is refused", "", {ENTER}, nullptr, nullptr, false},
        {"a path into another folder", "sub/x", {ENTER}, "sub/x.K7", &saved, true},
        {"a folder that is not there is refused", "none/x", {ENTER}, nullptr, nullptr, false},
        {"'..' is refused", "..", {ENTER}, nullptr, nullptr, false},
    };
    dir.write("old.K7", old);
    std::filesystem::create_symlink("nulle-part.K7", dir.file("lien.K7"));
    for (const Case& c : cases) {
        const std::set<std::string> before = names_in(dir.path());
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        script.keys({'s'}).text(c.typed).keys({ENTER});
        for (int key : c.after) script.keys({key});
        script.keys({'a'});
        EXPECT_TRUE(run_frame()) << c.name;
        expect_emulation_back(c.name);
        EXPECT_FALSE(headless::script_pending()) << c.name << ": every key read";
        if (c.file) { EXPECT_EQ(dir.read(c.file), *c.holds) << c.name; }
        const std::set<std::string> now = names_in(dir.path());
        EXPECT_EQ(now.size(), before.size() + (c.new_file ? 1 : 0)) << c.name;
        EXPECT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end())) << c.name;
    }
    EXPECT_FALSE(dir.exists("none"));
    EXPECT_FALSE(dir.exists("nulle-part.K7")) << "nothing written through the link";
    EXPECT_EQ(dir.read("OUT.K7"), saved) << "OUT.K7 itself goes on";
}

TEST(ControlMenuSaveName, TypedNamesBecomeFileNames) {
    struct Case {
        const char* typed; // code page 437
        SaveName answer;
        const char* name;
    } cases[] = {
        {"game", SaveName::Ok, "game.K7"},
        {"game.k7", SaveName::Ok, "game.k7"},
        {"my game", SaveName::Ok, "my game.K7"},
        {".hidden", SaveName::Ok, ".hidden.K7"},
        {"caf\x82", SaveName::Ok, "caf\xC3\xA9.K7"},
        {"", SaveName::Empty, ""},
        {"nowhere/b", SaveName::NoFolder, ""},
        {"/", SaveName::NotAFile, ""},
        {"/tmp/", SaveName::NotAFile, ""},
        {"/tmp/x", SaveName::Ok, "/tmp/x.K7"},
        {"/tmp/x.k7", SaveName::Ok, "/tmp/x.k7"},
        {"../up", SaveName::Ok, "../up.K7"},
        {"~/partie", SaveName::Ok, "HOME/partie.K7"},
        {"/nowhere-at-all/x", SaveName::NoFolder, ""},
        {".", SaveName::NotAFile, ""},
        {"..", SaveName::NotAFile, ""},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(save_name(c.typed, name), c.answer) << c.typed;
        std::string expected = c.name;
        if (expected.rfind("HOME/", 0) == 0) expected.replace(0, 4, std::getenv("HOME"));
        if (c.answer == SaveName::Ok) { EXPECT_EQ(name, expected) << c.typed; }
    }
    // The messages name the folder the file goes into, whole.
    const std::string here = std::filesystem::current_path().string();
    const std::pair<const char*, std::string> folders[] = {
        {"game.K7", here},
        {"/tmp/x.K7", "/tmp"},
        {"/x.K7", "/"},
        {"../up.K7", std::filesystem::current_path().parent_path().string()},
    };
    for (const auto& [name, folder] : folders) { EXPECT_EQ(save_folder(name), folder) << name; }
}

TEST_F(ControlMenu, QuitByTheMenuOrAClosedWindowSaysTermine) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool close_window; // after the keys
    } cases[] = {
        {"Q", {'q'}, false},
        {"the option chosen by arrows and Enter", {extended(ui::SCAN_DOWN), ENTER}, false},
        {"the window closed in the menu", {}, true},
        {"the window closed in the file selector", {'i'}, true},
        {"the window closed while a name is typed", {'s', 'x'}, true},
        {"the window closed in the replace question", {'s', 'o', 'l', 'd', ENTER}, true},
    };
    dir.write("old.K7", {1});
    for (const Case& c : cases) {
        reset_machine();
        ASSERT_TRUE(open_cassettes());
        poke(PROGRAM, {0x20, 0xFE});
        PC = PROGRAM;
        const uint16_t shape = ui::Get_Cursor();
        Prepare();
        open_cover_window();
        enter_emulation();
        if (c.keys.size() == 2 && c.keys[1] == ENTER) ui::set_bar_current_option(4);
        headless::queue_key_event(KEY_ESC, true, headless::pumps() + 1);
        Script script;
        for (int key : c.keys) script.keys({key});
        if (c.close_window) headless::queue_quit(headless::pumps() + 40 + 20 * c.keys.size());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(run_frame()) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Terminé.\n") << c.name;
        EXPECT_EQ(cells_text(1, 1, 8), "Terminé.") << c.name;
        EXPECT_EQ(headless::attribute_at(1, 1), ui::attribute(ui::LIGHT_GREY, ui::BLACK)) << c.name;
        EXPECT_EQ(cells_text(9, 1, 72), std::string(72, ' ')) << c.name;
        for (int row = 2; row <= 25; ++row)
            ASSERT_EQ(cells_text(1, row, 80), std::string(80, ' ')) << c.name << " row " << row;
        EXPECT_EQ(ui::window_count(), 0) << c.name << ": the menu dismantled";
        EXPECT_EQ(ui::Get_Cursor(), shape) << c.name << ": the cursor put back";
        EXPECT_EQ(platform::shown(), platform::Surface::Text) << c.name;
        EXPECT_FALSE(headless::clock_running()) << c.name;
        SYNC_Unset();
    }
}

} // namespace
