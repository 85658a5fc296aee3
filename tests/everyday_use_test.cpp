// The program as a new user meets it every day: every host key named where
// the user looks (the banner, the F4 guide, --help), the keyboard by
// position explained and Shift+F4's choice kept for the next start, and
// typed text going in at full speed with nothing lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/command_line.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "frontend/keyboard_guide.h"
#include "frontend/program.h"
#include "hardware/keyb.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/typein.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/input.h"
#include "support/machine_fixture.h"
#include "support/machine_programs.h"
#include "support/tape_blocks.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
namespace host = platform::host;

namespace {

// Sets an environment variable for the scope's lifetime.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

std::vector<unsigned char> text_bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

// Each host key by the names the banner, the guide and --help give it; and
// every key the host takes for itself is one of them, so that a key added
// to the host without a word in the three fails here.
TEST(HostKeysListed, EveryHostKeyIsNamedInTheBannerTheGuideAndTheHelp) {
    reset_machine();
    struct Key {
        uint8_t code; // 0: a key the host does not take (the frame loop's, Alt+Enter)
        bool shift;
        const char* banner;
        const char* guide;
        const char* help;
    };
    const Key keys[] = {
        {0, false, "[ESC] Activate menu", "Esc menu", "  Esc        the control menu"},
        {0, false, "[F1] Full", "F1/F2 full/exact", "F1, F2     full, exact speed"},
        {0, false, "[F3] Debug", "F3 debugger", "F3         the debugger"},
        {host::KEY_F4, false, "[F4] Keyboard guide", "F4 this guide", "F4         the keyboard"},
        {host::KEY_F4, true, "[Shift+F4] By character", "Shift+F4 keys by position/by character",
         "Shift+F4   keyboard by character"},
        {0, false, "[F5] Normal K7", "F5/F6 normal/protected tape", "F5, F6     normal"},
        {0, false, "[F7] Warm reset", "F7/F8 warm/cold reset", "F7, F8     warm, cold"},
        {host::KEY_F9, false, "[F9] Save state", "F9/F10 save/load state", "F9, F10    save"},
        {host::KEY_F10, false, "[F10] Load state", "F9/F10 save/load state", "F9, F10    save"},
        {host::KEY_F11, false, "[F11] Sound", "F11 sound", "F11        sound"},
        {host::KEY_F12, false, "[F12] Screenshot", "F12 screenshot", "F12        a screenshot"},
        {host::KEY_PAGE_UP, false, "[PgUp/PgDn] Slot", "PgUp/PgDn slot", "PgUp, PgDn the next"},
        {host::KEY_PAGE_DOWN, false, "[PgUp/PgDn] Slot", "PgUp/PgDn slot", "PgUp, PgDn the next"},
        {host::KEY_HOME, false, "[Home] Rewind", "Home rewind", "Home       rewind"},
        {host::KEY_PAUSE, false, "[Pause] Pause", "Pause", "Pause      pause"},
        {host::KEY_INSERT, true, "[Shift+Ins] Paste", "Shift+Ins types the clipboard",
         "Shift+Ins  type the clipboard"},
        {0, false, "[Alt+Enter] Fullscreen", "Alt+Enter full screen", "Alt+Enter  full screen"},
    };
    for (int code = 1; code < 256; ++code)
        for (const bool shift : {false, true}) {
            if (!platform::host_takes_key(static_cast<uint8_t>(code), shift)) continue;
            bool named = false;
            for (const Key& k : keys)
                named = named || (k.code == code && (k.shift == shift || !k.shift));
            EXPECT_TRUE(named) << "the host takes the key " << code << (shift ? " with Shift" : "")
                               << ", which none of the three names";
        }

    testing::internal::CaptureStdout();
    const std::string banner = print_banner(false);
    testing::internal::GetCapturedStdout();
    setup_fkey();
    draw_keyboard_guide();
    std::string guide;
    for (int row = 1; row <= 25; ++row) guide += headless::row_text(row) + "\n";
    const std::string help = usage_text();
    for (const Key& k : keys) {
        EXPECT_NE(banner.find(k.banner), std::string::npos) << k.banner << "\n" << banner;
        EXPECT_NE(guide.find(k.guide), std::string::npos) << k.guide << "\n" << guide;
        EXPECT_NE(help.find(k.help), std::string::npos) << k.help << "\n" << help;
    }
    // The window's keys come after the MO5's summary, which stays whole.
    EXPECT_NE(
        banner.find("\n           [F7] Warm reset\n           [F8] Cold reset\n           [F4] "),
        std::string::npos)
        << banner;
    // The guide's and the help's lines fit their screens.
    size_t start = 0;
    for (size_t end; (end = guide.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << guide.substr(start, end - start);
    for (size_t end; (end = banner.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << banner.substr(start, end - start);
}

namespace {

// The whole program in a folder of its own with a ROM that waits, its state
// folder under a folder of the test's.
class StartAndState : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("mo5.rom", machine_programs::rom_running({0x20, 0xFE})); // BRA *
    }
    // One run of the program, Shift+F4 pressed at pump 2 when asked; it ends
    // at the sixth pump.
    MainResult run(const std::vector<std::string>& args, bool french, bool shift_f4) {
        reset_machine();
        if (french) {
            // AZERTY: A where the US Q is, Q where the US A is.
            headless::set_key_character(0x10, 'a');
            headless::set_key_character(0x1E, 'q');
        }
        if (shift_f4) {
            headless::queue_key_event(host::KEY_F4, true, 2, host::MOD_SHIFT);
            headless::queue_key_event(host::KEY_F4, false, 3, host::MOD_SHIFT);
        }
        headless::queue_quit(6);
        std::vector<std::string> words = {"--no-wait", "--no-config"};
        words.insert(words.end(), args.begin(), args.end());
        return run_main(words);
    }
    std::string state_file() const { return user.file("state/kestrane/kestrane.state"); }

    TempDir dir, user;
    ChangeDir here{dir.path()};
    ScopedVariable state{"XDG_STATE_HOME", user.file("state")};
};

} // namespace

// Keys by position are explained where they surprise: at a first start, and
// on a layout that is not French; never by character, nor once the user
// named the mode. Shift+F4's last choice is the mode of the next start,
// unless the command line says otherwise.
TEST_F(StartAndState, KeyboardByPositionIsExplainedAndShiftF4IsRemembered) {
    const std::string header = "# What Kestrane remembers between runs; it rewrites this file.\n";
    struct Case {
        const char* name;
        const char* state_before; // null: no state folder yet
        std::vector<std::string> args;
        bool french;
        bool shift_f4;
        bool explained;
        bool by_character; // the mode the machine ends in
        const char* kept;  // the state file afterwards
    };
    const Case cases[] = {
        {"a first start on a US keyboard", nullptr, {}, false, false, true, false, ""},
        {"a first start on a French keyboard", nullptr, {}, true, false, true, false, ""},
        {"a later start on a French keyboard", "", {}, true, false, false, false, ""},
        {"a later start on a US keyboard", "", {}, false, false, true, false, ""},
        {"Shift+F4 switches and is kept",
         "",
         {},
         false,
         true,
         true,
         true,
         "keyboard = character\n"},
        {"the kept choice is the next start's",
         "keyboard = character\n",
         {},
         false,
         false,
         false,
         true,
         "keyboard = character\n"},
        {"and Shift+F4 back is kept too",
         "keyboard = character\n",
         {},
         false,
         true,
         false,
         false,
         "keyboard = position\n"},
        {"--keyboard over the kept choice",
         "keyboard = character\n",
         {"--keyboard", "position"},
         false,
         false,
         false,
         false,
         "keyboard = character\n"},
        {"a strange kept mode is passed over",
         "keyboard = qwerty\n",
         {},
         false,
         false,
         true,
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(user.file("state"));
        if (c.state_before) {
            fs::create_directories(user.file("state/kestrane"));
            user.write("state/kestrane/kestrane.state", text_bytes(header + c.state_before));
        }
        const MainResult r = run(c.args, c.french, c.shift_f4);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const bool in_title =
            headless::title().find(keyboard_explained_title()) != std::string::npos;
        EXPECT_EQ(in_title, c.explained) << headless::title();
        if (c.explained && !c.shift_f4) {
            EXPECT_EQ(headless::overlay_text(),
                      "keys by position as on the MO5 (AZERTY)\nF4 shows them, Shift+F4 types by "
                      "character");
        }
        EXPECT_EQ(keyboard_mode() == KeyboardMode::Character, c.by_character);
        ASSERT_TRUE(fs::exists(state_file())) << "the next start is not a first one";
        const std::string kept = c.state_before && std::string(c.kept).empty()
                                     ? header + c.state_before
                                     : header + c.kept;
        EXPECT_EQ(read_text(state_file()), kept);
    }
}

namespace {

// The demo ROM booted to its console's prompt, at exact speed, the headless
// clock moving only when a frame waits for it.
class FastTyping : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        fs::copy_file(DEMO_ROM, dir.file("mo5.rom"));
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(run_frame());
    }
    TempDir dir;
    ChangeDir here{dir.path()};
};

} // namespace

// Typed text goes in without waiting for the frame clock whatever the speed
// chosen, and that speed is back once it is in; every byte of six lines of
// the console's M command (228 characters) lands, none lost or doubled.
TEST_F(FastTyping, TextGoesInAtFullSpeedWholeAndTheSpeedChosenComesBack) {
    std::string text;
    std::vector<uint8_t> bytes;
    for (int line = 0; line < 6; ++line) {
        char head[16];
        std::snprintf(head, sizeof head, "M %04X", 0x3000 + line * 10);
        text += head;
        for (int i = 0; i < 10; ++i) {
            const uint8_t b = static_cast<uint8_t>(line * 10 + i + 0x11);
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02X", b);
            text += hex;
            bytes.push_back(b);
        }
        text += "\n";
    }
    ASSERT_GE(text.size(), 200u);
    for (const bool full_speed_chosen : {false, true}) {
        SCOPED_TRACE(full_speed_chosen ? "full speed chosen" : "exact speed chosen");
        for (size_t i = 0; i < bytes.size(); ++i) map8(static_cast<uint16_t>(0x3000 + i), 0);
        exact = full_speed_chosen ? 0 : -1;
        ASSERT_EQ(type_text(text), 0);
        const uint16_t tick_before = platform::tick();
        int frames = 0;
        while (typing() && frames < 100000) {
            ASSERT_TRUE(run_frame());
            ++frames;
        }
        const int waited = static_cast<uint16_t>(platform::tick() - tick_before);
        EXPECT_GT(frames, static_cast<int>(text.size()) * (TYPE_HOLD_FRAMES + TYPE_GAP_FRAMES))
            << "the pace is the machine's frames";
        EXPECT_LE(waited, 1) << "no frame waited for the clock while typing, in " << frames;
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(run_frame()); // the last line's handling
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(read8(static_cast<uint16_t>(0x3000 + i)), bytes[i]) << "byte " << i;
        EXPECT_EQ(exact, full_speed_chosen ? 0 : -1) << "the speed chosen is left as it was";
        const uint16_t after = platform::tick();
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(run_frame());
        EXPECT_EQ(static_cast<uint16_t>(platform::tick() - after), full_speed_chosen ? 0 : 10)
            << "at exact speed the frames wait again";
    }
}

namespace {

// A tape whose one machine-code file, run at 0x3000, leaves 0x5A at 0x3100
// and returns to the console: LDA #$5A / STA $3100 / RTS.
std::vector<unsigned char> marking_tape() {
    return mo5_file_tape("MARK", "BIN", MO5_BINARY,
                         loadm_contents({{0x3000, {0x86, 0x5A, 0xB7, 0x31, 0x00, 0x39}}}, 0x3000));
}

} // namespace

// --autorun types the ROM's load-and-run command once the machine has
// started, when a tape is given: the free ROM's own L, or the user's
// autorun-command in its place; a ROM without one is said, and nothing is
// typed.
TEST_F(StartAndState, AutorunLoadsAndRunsTheTapeGiven) {
    dir.write("GAME.K7", marking_tape());
    dir.write("free.rom", {});
    fs::copy_file(DEMO_ROM, dir.file("free.rom"), fs::copy_options::overwrite_existing);
    dir.write("on.conf", text_bytes("autorun = on\n"));
    dir.write("cmd.conf", text_bytes("autorun = yes\nautorun-command = M 3100 77\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        uint8_t at_3100;
        const char* err;
    };
    const std::string no_command =
        "kestrane: --autorun needs the command that loads and runs a tape on this ROM: give it "
        "with autorun-command (RUN\"\" for BASIC, LOADM\"\",,R for machine code); the tape waits "
        "for it\n";
    const Case cases[] = {
        {"--autorun on the free ROM", {"--rom", "free.rom", "--autorun", "GAME.K7"}, 0x5A, ""},
        {"autorun = on in the settings",
         {"--rom", "free.rom", "--config", "on.conf", "GAME.K7"},
         0x5A,
         ""},
        {"the command of the settings in place of L",
         {"--rom", "free.rom", "--config", "cmd.conf", "GAME.K7"},
         0x77,
         ""},
        {"--autorun-command on the command line",
         {"--rom", "free.rom", "--autorun", "--autorun-command", "M 3100 66", "GAME.K7"},
         0x66,
         ""},
        {"without --autorun the tape waits", {"--rom", "free.rom", "GAME.K7"}, 0x00, ""},
        {"no tape given: nothing typed", {"--rom", "free.rom", "--autorun"}, 0x00, ""},
        {"a ROM of the user's without a command",
         {"--autorun", "GAME.K7"},
         0x00,
         no_command.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        headless::queue_quit(700);
        std::vector<std::string> words = {"--no-wait", "--keyboard=position"};
        if (std::find(c.args.begin(), c.args.end(), "--config") == c.args.end())
            words.push_back("--no-config");
        words.insert(words.end(), c.args.begin(), c.args.end());
        const MainResult r = run_main(words);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(read8(0x3100), c.at_3100);
    }
}

TEST(AutorunCommand, OneLineOfTextIsNeeded) {
    struct Case {
        std::vector<std::string> args;
        std::optional<int> status;
        const char* err;
    };
    const Case cases[] = {
        {{"--autorun-command", "RUN\"\""}, std::nullopt, ""},
        {{"--autorun-command="},
         EXIT_USAGE,
         "kestrane: invalid autorun command '': one line of text is needed\n"
         "Try 'kestrane --help' for more information.\n"},
        {{"--autorun-command", "L\nRUN"},
         EXIT_USAGE,
         "kestrane: invalid autorun command 'L\nRUN': one line of text is needed\n"
         "Try 'kestrane --help' for more information.\n"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, c.status) << c.args[0];
        EXPECT_EQ(p.err, c.err) << c.args[0];
    }
    const Parsed p = parse({"--autorun", "--autorun-command", "LOADM\"\",,R"});
    EXPECT_TRUE(p.options.autorun);
    EXPECT_EQ(p.options.autorun_command, "LOADM\"\",,R");
}

// The joysticks' keys and the notices' place in the settings file: presets,
// five keys by the guide's names or by key code, and a bad value named with
// its line and skipped, the value before it kept.
TEST(EverydaySettings, JoystickKeysAndNoticesAreReadAndBadValuesNamedWithTheirLine) {
    using Keys = std::array<uint8_t, 5>;
    const Keys NUMERIC = {0x48, 0x50, 0x4B, 0x4D, 0x4C};
    const std::string file = "/home/ada/.config/kestrane/kestrane.conf";
    struct Case {
        const char* text;
        Keys joystick1, joystick2;
        NoticePlace notices;
        const char* err; // after "kestrane: FILE:"
    };
    const Case cases[] = {
        {"joystick1 = numeric\n", NUMERIC, {}, NoticePlace::Bottom, ""},
        {"joystick2 = Kp8 Kp2 kp4 KP6 Kp0\n",
         {},
         {0x48, 0x50, 0x4B, 0x4D, 0x52},
         NoticePlace::Bottom,
         ""},
        {"joystick1 = 11 1F 1E 20 39\n",
         {0x11, 0x1F, 0x1E, 0x20, 0x39},
         {},
         NoticePlace::Bottom,
         ""},
        {"joystick1 = numeric\njoystick1 = keypad\n", {}, {}, NoticePlace::Bottom, ""},
        {"notices = top\n", {}, {}, NoticePlace::Top, ""},
        {"notices = title\n", {}, {}, NoticePlace::Title, ""},
        {"notices = title\nnotices = bottom\n", {}, {}, NoticePlace::Bottom, ""},
        {"joystick1 = numeric\njoystick1 = Kp8 Kp2\n",
         NUMERIC,
         {},
         NoticePlace::Bottom,
         "2: invalid keys 'Kp8 Kp2' for joystick 1: numeric, keypad, or the five keys up down "
         "left right fire (such as Kp8 Kp2 Kp4 Kp6 Kp0) are needed; the line is skipped\n"},
        {"# mine\n\njoystick2 = Kp8 Kp2 Kp4 Kp6 Nope\n",
         {},
         {},
         NoticePlace::Bottom,
         "3: invalid keys 'Kp8 Kp2 Kp4 Kp6 Nope' for joystick 2: numeric, keypad, or the five "
         "keys up down left right fire (such as Kp8 Kp2 Kp4 Kp6 Kp0) are needed; the line is "
         "skipped\n"},
        {"joystick1 = 00 1F 1E 20 39\n",
         {},
         {},
         NoticePlace::Bottom,
         "1: invalid keys '00 1F 1E 20 39' for joystick 1: numeric, keypad, or the five keys up "
         "down left right fire (such as Kp8 Kp2 Kp4 Kp6 Kp0) are needed; the line is skipped\n"},
        {"notices = title\nnotices = left\n",
         {},
         {},
         NoticePlace::Title,
         "2: invalid notices 'left': bottom, top or title is needed; the line is skipped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Options options;
        testing::internal::CaptureStderr();
        apply_settings(c.text, file, options);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, *c.err ? "kestrane: " + file + ":" + c.err : std::string());
        EXPECT_EQ(options.joystick_keys[0], c.joystick1);
        EXPECT_EQ(options.joystick_keys[1], c.joystick2);
        EXPECT_EQ(options.notices, c.notices);
    }
}

namespace {

uint8_t joystick_cells = 0;
void look_at_the_joysticks() { joystick_cells = static_cast<uint8_t>(read8(0xA7CC)); }

} // namespace

// The settings reach the running machine: the numeric preset's 8 closes
// joystick 1's up and no longer joystick 2's down, which is on the keypad's
// 8 by default; the notices go to the title alone, or over the top.
TEST_F(StartAndState, JoystickKeysAndNoticesOfTheSettingsReachTheProgram) {
    struct Case {
        const char* name;
        const char* settings;
        uint8_t cells_with_kp8; // 0xA7CC while keypad 8 is held
        bool on_picture, on_top;
    };
    const Case cases[] = {
        {"the defaults", "", 0xDF, true, false},
        {"numeric and title",
         "joystick1 = numeric\njoystick2 = Kp/ Kp5 Kp7 Kp9 Kp+\nnotices = "
         "title\n",
         0xFE, false, false},
        {"notices over the top", "notices = top\n", 0xDF, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("k.conf", text_bytes(c.settings));
        reset_machine();
        joystick_cells = 0;
        headless::queue_key_event(0x48, true, 3);
        headless::queue_call(look_at_the_joysticks, 4);
        headless::queue_key_event(0x48, false, 5);
        headless::queue_quit(6);
        const MainResult r = run_main({"--no-wait", "--config", "k.conf"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(joystick_cells, c.cells_with_kp8);
        // The keyboard is explained at start: a notice there is.
        EXPECT_NE(headless::title().find(keyboard_explained_title()), std::string::npos);
        EXPECT_EQ(!headless::overlay_text().empty(), c.on_picture) << headless::overlay_text();
        EXPECT_EQ(headless::window_settings().overlay_on_top, c.on_top);
    }
    host::Placement picture;
    picture.scale = 2;
    picture.width = 640;
    picture.height = 400;
    EXPECT_EQ(host::place_overlay(picture, 100, 20, true).y, 4) << "half a cell in from the top";
    EXPECT_EQ(host::place_overlay(picture, 100, 20, false).y, 400 - 4 - 20);
}

// F12 in the installed program's hidden data folder lands in the user's
// pictures folder (user-dirs.dirs's, else ~/Pictures), with its whole path
// said; elsewhere in the working folder, as it always did; the screenshots
// setting's folder wins over both.
TEST(Screenshots, GoWhereTheUserLooksForThem) {
    struct Case {
        const char* name;
        bool in_data_folder;
        const char* user_dirs;            // null: no user-dirs.dirs
        std::vector<const char*> folders; // made under HOME
        const char* setting;              // under HOME; null: none
        const char* expected;             // under HOME; null: the working folder
    };
    const Case cases[] = {
        {"user-dirs.dirs's folder",
         true,
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         {"Bilder", "Pictures"},
         nullptr,
         "Bilder"},
        {"an absolute one",
         true,
         "# x\nXDG_PICTURES_DIR=\"HOMEDIR/Fotos\"\n",
         {"Fotos"},
         nullptr,
         "Fotos"},
        {"its folder missing: ~/Pictures",
         true,
         "XDG_PICTURES_DIR=\"$HOME/Gone\"\n",
         {"Pictures"},
         nullptr,
         "Pictures"},
        {"a relative one is no folder",
         true,
         "XDG_PICTURES_DIR=\"Bilder\"\n",
         {"Bilder"},
         nullptr,
         nullptr},
        {"no user-dirs.dirs: ~/Pictures", true, nullptr, {"Pictures"}, nullptr, "Pictures"},
        {"no pictures folder: the data folder", true, nullptr, {}, nullptr, nullptr},
        {"a working folder of the user's", false, nullptr, {"Pictures"}, nullptr, nullptr},
        {"the setting, in the data folder", true, nullptr, {"Pictures", "shots"}, "shots", "shots"},
        {"the setting, elsewhere", false, nullptr, {"shots"}, "shots", "shots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        TempDir home, work;
        const ScopedVariable h("HOME", home.path());
        const ScopedVariable data("XDG_DATA_HOME", home.file("data"));
        const ScopedVariable config("XDG_CONFIG_HOME", home.file("config"));
        fs::create_directories(home.file("data/kestrane"));
        fs::create_directories(home.file("config"));
        for (const char* folder : c.folders) fs::create_directory(home.file(folder));
        if (c.user_dirs) {
            std::string text = c.user_dirs;
            if (const size_t at = text.find("HOMEDIR"); at != std::string::npos)
                text.replace(at, 7, home.path());
            home.write("config/user-dirs.dirs", text_bytes(text));
        }
        ChangeDir here(c.in_data_folder ? home.file("data/kestrane") : work.path());
        if (c.setting) set_screenshot_folder(home.file(c.setting));
        const std::string folder = c.expected ? home.file(c.expected) : ".";
        EXPECT_EQ(screenshot_folder(), folder);
        std::string name, error;
        ASSERT_TRUE(take_screenshot(name, error)) << error;
        EXPECT_EQ(name.rfind(c.expected ? folder + "/kestrane-" : "kestrane-", 0), 0u) << name;
        EXPECT_TRUE(fs::exists(name)) << name;
    }
}

// slots = per-tape: each tape's ten slots are files of their own, named
// after the tape, so that one tape's F9 never takes another's state; shared
// (the default) keeps kestrane.sav and kestrane-N.sav whatever the tape.
TEST(SlotsPerTape, EachTapeHasItsOwnTenSlots) {
    reset_machine();
    TempDir dir;
    ChangeDir here(dir.path());
    dir.write("mo5.rom", machine_programs::rom_running({0x20, 0xFE}));
    dir.write("GAME.K7", {1, 2, 3});
    dir.write("my game!.k7", {4});
    dir.write("OTHER.K7", {5});
    ASSERT_EQ(start_machine_quietly(), 0);
    struct Case {
        const char* tape;
        bool per_tape;
        int slot;
        const char* file;
    };
    const Case cases[] = {
        {"GAME.K7", false, 0, "kestrane.sav"},
        {"GAME.K7", false, 4, "kestrane-4.sav"},
        {"GAME.K7", true, 0, "kestrane-GAME.sav"},
        {"GAME.K7", true, 9, "kestrane-GAME-9.sav"},
        {"my game!.k7", true, 2, "kestrane-my_game_-2.sav"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(insert_k7(c.tape), K7CopyStatus::Copied) << c.tape;
        keep_slots_per_tape(c.per_tape);
        EXPECT_EQ(slot_file(c.slot), c.file) << c.tape << " slot " << c.slot;
    }
    // F9 on one tape, then another tape in: its slot 0 is empty, the first
    // tape's state is where it was.
    keep_slots_per_tape(true);
    ASSERT_EQ(insert_k7("GAME.K7"), K7CopyStatus::Copied);
    testing::internal::CaptureStderr();
    state_file(true);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(dir.file("kestrane-GAME.sav")));
    EXPECT_FALSE(fs::exists(dir.file("kestrane.sav")));
    EXPECT_EQ(what_slot_holds(0), SlotHolds::State);
    ASSERT_EQ(insert_k7("OTHER.K7"), K7CopyStatus::Copied);
    EXPECT_EQ(what_slot_holds(0), SlotHolds::Nothing);
    ASSERT_EQ(insert_k7("GAME.K7"), K7CopyStatus::Copied);
    EXPECT_EQ(what_slot_holds(0), SlotHolds::State);
}

TEST(EverydaySettings, SlotsAndScreenshotsAreCheckedAndBadValuesNamedWithTheirLine) {
    TempDir dir;
    fs::create_directory(dir.file("shots"));
    dir.write("file", {});
    const std::string file = dir.file("k.conf");
    Options options;
    testing::internal::CaptureStderr();
    apply_settings("slots = per-tape\nslots = sideways\nscreenshots = shots\nscreenshots = "
                   "none\nscreenshots = file\n",
                   file, options);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(options.slots_per_tape);
    EXPECT_EQ(options.screenshots, fs::canonical(dir.file("shots")).string());
    EXPECT_EQ(err, "kestrane: " + file +
                       ":2: invalid slots 'sideways': shared or per-tape is needed; the line is "
                       "skipped\n"
                       "kestrane: " +
                       file + ":4: cannot put the screenshots in '" + dir.file("none") +
                       "': No such file or directory; the line is skipped\n"
                       "kestrane: " +
                       file + ":5: cannot put the screenshots in '" + dir.file("file") +
                       "': Not a directory; the line is skipped\n");
}
