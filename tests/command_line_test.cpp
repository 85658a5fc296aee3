// The command line: each option and its bad values read by the parser, a
// bad command line stopping the whole program before it touches a file, and
// the options reaching the machine (a tape read by a program, the speed, the
// window, the working folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/trace.h"
#include "frontend/command_line.h"
#include "frontend/frame_loop.h"
#include "frontend/program.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "support/machine_fixture.h"
#include "support/machine_programs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The second line of each refusal. BadCommandLineIsOneLineAndTheHintWithStatus2 appends it to
// every expected message, and BadCommandLineTouchesNothing looks for it at the end of what the
// real process wrote, so a change of wording in the program is followed here once.
const std::string HINT = "Try 'kestrane --help' for more information.\n";

// The path as the parser is expected to give it: absolute, with symbolic links resolved.
// fs::canonical throws when nothing exists at the path, so this serves only for files already
// written; the trace test compares with dir.file() instead, its file not being there yet.
std::string real(const std::string& path) { return fs::canonical(path).string(); }

// The folder the tests run in, with a ROM, a tape, a folder, and a FIFO.
class CommandLine : public ::testing::Test {
  protected:
    // Each file here stands for one kind of argument, good or bad. big.txt is 1048577 bytes, one
    // more than the 1 MB that --type takes. In demo.bin a block header announces 0001 byte at
    // 6000, the byte 39 follows, and FF 00 00 with the start address 6000 closes the file;
    // noend.bin is the same without those last five bytes.
    void SetUp() override {
        dir.write("game.rom", Bytes(16384, 0x12));
        dir.write("GAME.K7", {1, 2, 3});
        dir.write("notes.txt", {'1', '0', ' ', 'C', 'L', 'S', '\n'});
        dir.write("big.txt", Bytes((1 << 20) + 1, 'A'));
        dir.write("demo.bin", {0x00, 0x00, 0x01, 0x60, 0x00, 0x39, 0xFF, 0x00, 0x00, 0x60, 0x00});
        dir.write("noend.bin", {0x00, 0x00, 0x01, 0x60, 0x00, 0x39});
        // 16384 bytes is the largest of the three cartridge sizes, 4, 8 and 16 KB; the three bytes
        // of small.m5 are none of them.
        dir.write("jeu.m5", Bytes(16384, 0x12));
        dir.write("small.m5", {1, 2, 3});
        fs::create_directory(dir.file("work"));
        // Opening a FIFO to read waits for a writer, and none comes here. The cases that name it
        // therefore need it refused for its type, or the test would hang rather than fail.
        ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0666), 0);
    }
    // The order of these two counts: here is built from dir's path, so dir must come first, and as
    // members are destroyed in reverse, here goes while dir still exists.
    TempDir dir;
    ChangeDir here{dir.path()};
};

} // namespace

// Every case compares all the fields listed in the loop, not just the one its option sets, so an
// option that disturbs another field fails as well.
TEST_F(CommandLine, EachOptionIsReadIntoTheOptions) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Options expected; // rom, dir and tape relative to the test's folder
    };
    // Run-ahead, fast loading and the disassembly syntax are set by name on default Options, so
    // that these rows need not spell out every field that comes before them in the aggregate.
    const auto run_ahead = [](int frames) {
        Options o;
        o.run_ahead = frames;
        return o;
    };
    Options no_fast_load;
    no_fast_load.no_fast_load = true;
    const auto disassembly = [](Disassembly syntax) {
        Options o;
        o.disassembly = syntax;
        return o;
    };
    // The expected values are positional: ROM, folder, tape, full screen, scale, full speed, no
    // wait, then the file to type and the keyboard mode. Fields left out keep their defaults, and
    // the scale is 2 wherever no --scale is given. "--fulls" is accepted because only --fullscreen
    // begins so; "--full" also fits --full-speed and is among the refusals of the next test.
    const Case cases[] = {
        {"nothing: the program as it always ran", {}, {}},
        {"--rom", {"--rom", "game.rom"}, {"game.rom", "", "", false, 2, false, false}},
        {"--rom=", {"--rom=game.rom"}, {"game.rom", "", "", false, 2, false, false}},
        {"--dir", {"--dir", "work"}, {"", "work", "", false, 2, false, false}},
        {"a tape", {"GAME.K7"}, {"", "", "GAME.K7", false, 2, false, false}},
        {"a tape before the options",
         {"GAME.K7", "--no-wait"},
         {"", "", "GAME.K7", false, 2, false, true}},
        {"a tape after --", {"--", "GAME.K7"}, {"", "", "GAME.K7", false, 2, false, false}},
        {"--fullscreen", {"--fullscreen"}, {"", "", "", true, 2, false, false}},
        {"--scale 3", {"--scale", "3"}, {"", "", "", false, 3, false, false}},
        {"--scale=10, the largest", {"--scale=10"}, {"", "", "", false, 10, false, false}},
        {"--full-speed", {"--full-speed"}, {"", "", "", false, 2, true, false}},
        {"--no-wait", {"--no-wait"}, {"", "", "", false, 2, false, true}},
        {"--type", {"--type", "notes.txt"}, {"", "", "", false, 2, false, false, "notes.txt"}},
        {"--keyboard character",
         {"--keyboard", "character"},
         {"", "", "", false, 2, false, false, "", true}},
        {"--keyboard position, the default",
         {"--keyboard=position"},
         {"", "", "", false, 2, false, false, "", false}},
        {"--run-ahead 3, the most", {"--run-ahead", "3"}, run_ahead(3)},
        {"--run-ahead=0, as without it", {"--run-ahead=0"}, run_ahead(0)},
        {"--no-fast-load", {"--no-fast-load"}, no_fast_load},
        {"--disassembly motorola",
         {"--disassembly", "motorola"},
         disassembly(Disassembly::Motorola)},
        {"--disassembly original", {"--disassembly=original"}, disassembly(Disassembly::Original)},
        {"a unique abbreviation", {"--fulls"}, {"", "", "", true, 2, false, false}},
        {"the last of a repeated option",
         {"--scale", "4", "--scale", "5"},
         {"", "", "", false, 5, false, false}},
        {"everything",
         {"--dir", "work", "--rom", "game.rom", "--fullscreen", "--scale", "4", "--full-speed",
          "--no-wait", "GAME.K7"},
         {"game.rom", "work", "GAME.K7", true, 4, true, true}},
    };
    // parse gives a status only when the program is to end, so an empty one means the command line
    // was accepted. Nothing may be printed in that case, on either stream.
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_FALSE(p.status.has_value()) << c.name << ": the program is to run\n" << p.err;
        EXPECT_EQ(p.out + p.err, "") << c.name;
        // An empty name means the option was not given and must stay empty; passed on to real(),
        // it would become the path of the test's folder. In the case "everything", --dir work
        // comes before --rom game.rom, and the ROM is still expected in the test's folder, not in
        // work.
        const auto whole = [&](const std::string& name) {
            return name.empty() ? std::string() : real(dir.file(name));
        };
        // Named from the folder the program started in, whatever --dir says.
        EXPECT_EQ(p.options.rom, whole(c.expected.rom)) << c.name;
        EXPECT_EQ(p.options.dir, whole(c.expected.dir)) << c.name;
        EXPECT_EQ(p.options.tape, whole(c.expected.tape)) << c.name;
        EXPECT_EQ(p.options.full_screen, c.expected.full_screen) << c.name;
        EXPECT_EQ(p.options.scale, c.expected.scale) << c.name;
        EXPECT_EQ(p.options.full_speed, c.expected.full_speed) << c.name;
        EXPECT_EQ(p.options.no_wait, c.expected.no_wait) << c.name;
        EXPECT_EQ(p.options.type, whole(c.expected.type)) << c.name;
        EXPECT_EQ(p.options.keyboard_by_character, c.expected.keyboard_by_character) << c.name;
        EXPECT_EQ(p.options.run_ahead, c.expected.run_ahead) << c.name;
        EXPECT_EQ(p.options.no_fast_load, c.expected.no_fast_load) << c.name;
        EXPECT_EQ(p.options.disassembly, c.expected.disassembly) << c.name;
    }
}

// One bad argument is enough to refuse the whole line, and only one message is given. The
// comparison is with the entire error output, so a second complaint or a changed word fails.
TEST_F(CommandLine, BadCommandLineIsOneLineAndTheHintWithStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* line; // the line before the hint
    };
    // The numeric cases sit on both sides of the limits: 1 and 11 around a scale of 2 to 10, -1
    // and 4 around a run-ahead of 0 to 3. "3x" needs the whole word to be read as a number, and
    // the twenty nines exceed what 64 bits hold, so an overflow must be refused rather than
    // wrapped or clamped. "--scale" lacks its argument, while "--scale=" has an empty one, which
    // is a bad value with another message. "-1" after --run-ahead is its value, not an option.
    const Case cases[] = {
        {{"--joystick"}, "kestrane: unrecognized option '--joystick'\n"},
        {{"-q"}, "kestrane: invalid option -- 'q'\n"},
        {{"--rom"}, "kestrane: option '--rom' requires an argument\n"},
        {{"--scale"}, "kestrane: option '--scale' requires an argument\n"},
        {{"--no-wait=yes"}, "kestrane: option '--no-wait' doesn't allow an argument\n"},
        {{"--full"},
         "kestrane: option '--full' is ambiguous; possibilities: '--fullscreen' '--full-speed'\n"},
        {{"--scale", "0"}, "kestrane: invalid scale '0': a whole number from 2 to 10 is needed\n"},
        {{"--scale", "1"}, "kestrane: invalid scale '1': a whole number from 2 to 10 is needed\n"},
        {{"--scale", "11"},
         "kestrane: invalid scale '11': a whole number from 2 to 10 is needed\n"},
        {{"--run-ahead", "4"},
         "kestrane: invalid run-ahead '4': a whole number from 0 to 3 is needed\n"},
        {{"--run-ahead", "-1"},
         "kestrane: invalid run-ahead '-1': a whole number from 0 to 3 is needed\n"},
        {{"--scale", "abc"},
         "kestrane: invalid scale 'abc': a whole number from 2 to 10 is needed\n"},
        {{"--scale", "3x"},
         "kestrane: invalid scale '3x': a whole number from 2 to 10 is needed\n"},
        {{"--scale", "-3"},
         "kestrane: invalid scale '-3': a whole number from 2 to 10 is needed\n"},
        {{"--scale", "99999999999999999999"},
         "kestrane: invalid scale '99999999999999999999': a whole number from 2 to 10 is needed\n"},
        {{"--scale="}, "kestrane: invalid scale '': a whole number from 2 to 10 is needed\n"},
        {{"--rom", "none.rom"},
         "kestrane: cannot read the ROM image 'none.rom': No such file or directory\n"},
        {{"--rom", "work"}, "kestrane: cannot read the ROM image 'work': not a regular file\n"},
        {{"--rom", "pipe"}, "kestrane: cannot read the ROM image 'pipe': not a regular file\n"},
        {{"--rom="}, "kestrane: cannot read the ROM image '': No such file or directory\n"},
        {{"--dir", "nowhere"},
         "kestrane: cannot work in the folder 'nowhere': No such file or directory\n"},
        {{"--dir", "game.rom"},
         "kestrane: cannot work in the folder 'game.rom': Not a directory\n"},
        {{"NONE.K7"}, "kestrane: cannot read the tape 'NONE.K7': No such file or directory\n"},
        {{"work"}, "kestrane: cannot read the tape 'work': not a regular file\n"},
        {{"GAME.K7", "GAME.K7"}, "kestrane: one TAPE at most, not also 'GAME.K7'\n"},
        {{"--type"}, "kestrane: option '--type' requires an argument\n"},
        {{"--type", "none.txt"},
         "kestrane: cannot read the file to type 'none.txt': No such file or directory\n"},
        {{"--type", "work"}, "kestrane: cannot read the file to type 'work': not a regular file\n"},
        {{"--type", "big.txt"},
         "kestrane: cannot type the file 'big.txt': it is larger than 1 MB\n"},
        {{"--keyboard"}, "kestrane: option '--keyboard' requires an argument\n"},
        {{"--keyboard", "azerty"},
         "kestrane: invalid keyboard mode 'azerty': 'position' or 'character' is needed\n"},
        {{"--disassembly", "intel"},
         "kestrane: invalid disassembly 'intel': 'motorola' or 'original' is needed\n"},
        {{"--load", "noend.bin"},
         "kestrane: cannot load the binary 'noend.bin': no end block (FF 00 00 and the start "
         "address)\n"},
        {{"--load", "none.bin"},
         "kestrane: cannot read the binary 'none.bin': No such file or directory\n"},
        {{"--load", "work"}, "kestrane: cannot read the binary 'work': not a regular file\n"},
        {{"--cartridge", "small.m5"},
         "kestrane: cannot load the cartridge image 'small.m5': a cartridge image is 4, 8 or 16 "
         "KB; this one is 3 bytes\n"},
        {{"--cartridge", "pipe"},
         "kestrane: cannot read the cartridge image 'pipe': not a regular file\n"},
        {{"--no-wait", "--scale", "0", "GAME.K7"},
         "kestrane: invalid scale '0': a whole number from 2 to 10 is needed\n"},
    };
    // The words are quoted one by one in the failure text, so that a reader sees where each
    // argument begins and ends.
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& a : c.args) name += "'" + a + "' ";
        const Parsed p = parse(c.args);
        // Compared as an optional, so a command line wrongly accepted, which has no status, fails
        // here too instead of being dereferenced.
        EXPECT_EQ(p.status, std::optional<int>(EXIT_USAGE)) << name;
        EXPECT_EQ(p.err, c.line + HINT) << name;
        EXPECT_EQ(p.out, "") << name;
    }
}

// A binary and a cartridge, from the command line and (the cartridge) the
// settings, named by their whole paths; a bad one in the settings is skipped.
TEST_F(CommandLine, BinaryAndCartridgeAreTakenOnceChecked) {
    // Both spellings of an option with a value are used, the separate word and the "=" form. The
    // expected paths are whole although the names given are relative.
    const Parsed p = parse({"--load", "demo.bin", "--cartridge=jeu.m5"});
    EXPECT_FALSE(p.status.has_value()) << p.err;
    EXPECT_EQ(p.options.load, real(dir.file("demo.bin")));
    EXPECT_EQ(p.options.cartridge, real(dir.file("jeu.m5")));
    // The settings' text is handed over directly; the path beside it names a kestrane.conf that
    // this test never creates. Standard error is captured because a complaint about a setting goes
    // there and not into a returned status.
    Options from_settings;
    testing::internal::CaptureStderr();
    apply_settings("cartridge = jeu.m5\n", dir.file("kestrane.conf"), from_settings);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(from_settings.cartridge, real(dir.file("jeu.m5")));
    // A bad setting differs from a bad option: the field stays empty and a message is written, but
    // the call returns to its caller. On the command line the same small.m5 ends the program.
    Options bad;
    testing::internal::CaptureStderr();
    apply_settings("cartridge = small.m5\n", dir.file("kestrane.conf"), bad);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bad.cartridge, "");
    EXPECT_NE(said.find("a cartridge image is 4, 8 or 16 KB"), std::string::npos) << said;
}

// Only pieces of the text are looked for, so the help can be reworded around them. The spaces
// before and after an option's name are part of the piece and hold the layout of the list.
TEST_F(CommandLine, HelpAndVersionArePrintedAndEndTheProgramWith0) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> pieces; // each in standard output
    };
    // In the third case --help comes before the unknown --joystick and wins: the status is 0 and
    // no error is printed, so the words after it are not judged.
    const Case cases[] = {
        {{"--help"},
         {"Usage: kestrane [OPTION]... [TAPE]\n", "      --rom FILE ", "      --dir DIR ",
          "      --fullscreen ", "      --scale N ", "      --full-speed ", "      --no-wait ",
          "      --type FILE ", "      --keyboard MODE ", "  -h, --help ", "  -V, --version ",
          "$XDG_DATA_HOME/kestrane", "F4 shows the MO5 keyboard", " 2 a bad\n"}},
        {{"-h"}, {"Usage: kestrane [OPTION]... [TAPE]\n"}},
        {{"--scale", "3", "--help", "--joystick"}, {"Usage: kestrane [OPTION]... [TAPE]\n"}},
        {{"--version"}, {"kestrane (Kestrane) Version 1.01 3 JUIN 1997\n", "MIT licence"}},
        {{"-V"}, {"kestrane (Kestrane) Version 1.01 3 JUIN 1997\n"}},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        // The status must be present and 0. An empty status would mean that the program goes on to
        // run after printing.
        EXPECT_EQ(p.status, std::optional<int>(0)) << c.args[0];
        EXPECT_EQ(p.err, "") << c.args[0];
        for (const std::string& piece : c.pieces)
            EXPECT_NE(p.out.find(piece), std::string::npos) << c.args[0] << ": " << piece;
    }
}

// The folder shown follows the environment at the time of the call, so the variables are changed
// before each usage_text() and put back at the end, for the tests that run after this one in the
// same process.
TEST_F(CommandLine, HelpNamesTheUserFolderAndFitsATerminal) {
    struct Case {
        const char* xdg_data_home; // null: unset
        const char* home;
        const char* folder;
    };
    // XDG_DATA_HOME counts only when it is an absolute path. Unset, empty and "relative/data" all
    // fall back to .local/share under HOME; "/srv/data" replaces that whole part, giving
    // /srv/data/kestrane.
    const Case cases[] = {
        {nullptr, "/home/ada", "\n  /home/ada/.local/share/kestrane\n"},
        {"", "/home/ada", "\n  /home/ada/.local/share/kestrane\n"},
        {"relative/data", "/home/ada", "\n  /home/ada/.local/share/kestrane\n"},
        {"/srv/data", "/home/ada", "\n  /srv/data/kestrane\n"},
    };
    // The values are copied into strings because setenv and unsetenv may invalidate what getenv
    // returned. The pointer saved_xdg is later only compared with null, to tell a variable that
    // was unset from one that was empty.
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* saved_xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved_xdg_value = saved_xdg ? saved_xdg : "";
    for (const Case& c : cases) {
        setenv("HOME", c.home, 1);
        if (c.xdg_data_home)
            setenv("XDG_DATA_HOME", c.xdg_data_home, 1);
        else
            unsetenv("XDG_DATA_HOME");
        const std::string text = usage_text();
        EXPECT_NE(text.find(c.folder), std::string::npos) << c.folder << "\n" << text;
        // Each line is measured without its newline, so exactly 80 characters still pass. The
        // count is in bytes, and a byte is a column only as long as the text is ASCII.
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    }
    setenv("HOME", saved_home.c_str(), 1);
    if (saved_xdg)
        setenv("XDG_DATA_HOME", saved_xdg_value.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// ---- The whole program ----

// The MO5 saves the bytes 0, 1, 2, ... to tape for ever:
//     LDS #$8000 / CLRA / loop: JSR $F1AF / INCA / BRA loop
Bytes tape_writer_rom() {
    // The last two bytes are the branch: FA is -6, counted from the byte after the instruction.
    // With the program at C000 that byte is C00B, so the loop returns to C005, the JSR, past the
    // CLRA. The stack is set first because JSR pushes its return address. A wraps from FF to 00
    // and the loop has no exit, so the tests using this ROM end it with a queued quit.
    return machine_programs::rom_running(
        {0x10, 0xCE, 0x80, 0x00, 0x4F, 0xBD, 0xF1, 0xAF, 0x4C, 0x20, 0xFA});
}

// Nothing may be touched: not OUT.K7's bytes, not IN.K7, not the screen; and
// the banner is not printed. A start that waits would be killed.
TEST(CommandLineProgram, BadCommandLineTouchesNothing) {
    // Each entry is put as it stands into a shell command, so its spaces separate arguments. "A.K7
    // A.K7" names a tape that does exist: the first one is good, and still it must not reach IN.K7
    // once the second is refused.
    const char* const lines[] = {
        "--joystick",     "--rom",         "--scale 0", "--scale abc",
        "--rom none.rom", "--dir nowhere", "NONE.K7",   "--no-wait --full-speed NONE.K7",
        "A.K7 A.K7",
    };
    const Bytes saved = {0x3C, 0x5A, 0x01, 0x02};
    for (const char* line : lines) {
        TempDir dir;
        dir.write("mo5.rom", tape_writer_rom());
        dir.write("OUT.K7", saved);
        dir.write("A.K7", {9});
        // This runs the built program as a separate process, unlike the tests below that call its
        // entry point. If it waited for a key or began to emulate, timeout would kill it after
        // five seconds and the status would not be EXIT_USAGE.
        const ProcessResult r =
            run_in(dir.path(), std::string("timeout -s KILL 5 ") + KESTRANE_BINARY + " " + line);
        EXPECT_EQ(r.status, EXIT_USAGE) << line << "\n" << r.out << r.err;
        EXPECT_EQ(r.out, "") << line;
        // This has to stop the test, not just report: with a shorter output the unsigned
        // subtraction on the next line would wrap round and substr would throw.
        ASSERT_GE(r.err.size(), HINT.size()) << line;
        EXPECT_EQ(r.err.substr(r.err.size() - HINT.size()), HINT) << line;
        // Two newlines are the message and the hint, so nothing else may be printed around them.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << line << ": " << r.err;
        EXPECT_EQ(dir.read("OUT.K7"), saved) << line << ": OUT.K7 keeps its bytes";
        EXPECT_FALSE(dir.exists("IN.K7")) << line;
    }
}

// The cassette round-trip program saves its block, then reads a block from
// the player: given on the command line, the tape it finds is that one.
TEST(CommandLineProgram, TapeOnTheCommandLineIsReadByTheProgramFromItsStart) {
    // The tape lives in a second folder, so that the program has to bring it into the player's
    // folder itself. The test makes that tape with a first run driven by hand, then starts the
    // whole program with it.
    TempDir dir, elsewhere;
    ChangeDir here(dir.path());
    fs::copy_file(CASSETTE_ROUNDTRIP_ROM, dir.file("mo5.rom"));
    // The block the program saves, run once to get it.
    reset_machine();
    ASSERT_EQ(start_machine_quietly(), 0);
    enter_emulation();
    // Ten frames are enough for the program to write its block, as the round-trip test also counts
    // on. No tape has been given to it yet, so this run is only good for its OUT.K7.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(run_frame());
    SYNC_Unset();
    reset_cassette();
    const Bytes block = dir.read("OUT.K7");
    // More than the leader of sixteen bytes must have come out, or there is no block to give to
    // the second run.
    ASSERT_GT(block.size(), 16u);
    elsewhere.write("SAVED.K7", block);
    // These bytes hold neither the leader nor the sync bytes 3C 5A, so a block found by the second
    // run can only come from the tape on the command line.
    dir.write("IN.K7", {0x55, 0x55, 0x55}); // an old tape in the player, read once already

    reset_machine();
    // The quit is queued before the call because run_main returns only when the program has ended,
    // and this ROM never ends it by itself.
    headless::queue_quit(200);
    const std::string tape = elsewhere.file("SAVED.K7");
    const auto [status, err] = run_main({"--no-wait", tape});
    EXPECT_EQ(status, 0) << err;
    // The first run's OUT.K7 is the last session's tape.
    const std::vector<std::string> kept = dir.kept_outputs();
    // Checked with ASSERT because kept[0] is read below. The one file kept is the OUT.K7 left by
    // the run by hand, set aside before the second run writes its own.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(dir.read(kept[0]), block);
    EXPECT_EQ(err, "The last session's OUT.K7 is kept as " + kept[0] + "\n");
    EXPECT_EQ(read8(0x6000), 1) << "the program found the block and its sum right";
    // In the tape the data start at 19: sixteen leader bytes, two sync bytes and the length. The
    // program puts what it reads at 6100, so 6100 is compared with block[19] and the last, 611F,
    // with block[50].
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(read8(static_cast<uint16_t>(0x6100 + i)), block[16 + 3 + i]) << "byte " << i;
    EXPECT_EQ(dir.read("IN.K7"), block) << "the tape was copied into the player";
    EXPECT_EQ(elsewhere.read("SAVED.K7"), block) << "and is left as it was";
    reset_cassette();
}

// The tape given may be one of the player's own files: OUT.K7, the last
// run's output, goes into the player before the start keeps it under its
// date and empties it; IN.K7 is left as it is.
TEST(CommandLineProgram, TapeThatIsOutK7OrInK7KeepsItsBytes) {
    // What the two files hold before the start, and what IN.K7 must hold after it. The kept file
    // is compared with out_k7 in both cases.
    struct Case {
        const char* tape;
        Bytes out_k7, in_k7; // before the start
        Bytes in_k7_after;
    };
    const Bytes saved = {0x3C, 0x5A, 0x01, 0x02};
    // The order of the start shows in the first case: the four saved bytes must end up both in
    // IN.K7 and in the kept file. Were OUT.K7 put away and emptied first, the copy would find
    // nothing of them. In the second case the tape is its own destination, and a copy that emptied
    // the target before reading would lose it.
    const Case cases[] = {
        {"OUT.K7", saved, {0x77}, saved},
        {"IN.K7", {0x77}, saved, saved},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ChangeDir here(dir.path());
        dir.write("mo5.rom", tape_writer_rom());
        dir.write("OUT.K7", c.out_k7);
        dir.write("IN.K7", c.in_k7);
        reset_machine();
        headless::queue_quit(20);
        const std::string tape = dir.file(c.tape);
        const auto [status, err] = run_main({"--no-wait", tape});
        EXPECT_EQ(status, 0) << c.tape << ": " << err;
        const std::vector<std::string> kept = dir.kept_outputs();
        ASSERT_EQ(kept.size(), 1u) << c.tape;
        EXPECT_EQ(dir.read(kept[0]), c.out_k7) << c.tape << ": the last OUT.K7 kept";
        EXPECT_EQ(err, "The last session's OUT.K7 is kept as " + kept[0] + "\n") << c.tape;
        EXPECT_EQ(dir.read("IN.K7"), c.in_k7_after) << c.tape;
        // OUT.K7 began with at most four bytes, so more than a hundred can only be what the ROM
        // wrote in this run.
        EXPECT_GT(dir.read("OUT.K7").size(), 100u) << c.tape << ": the run saved to tape";
        reset_cassette();
    }
}

// A quit request while the tape is copied stops the copy at once: the
// player keeps its tape, OUT.K7 its bytes, and the program ends as by Quit.
TEST(CommandLineProgram, QuitDuringTheTapeCopyStopsItAndTouchesNothing) {
    // The tape must be large enough for the copy to be still going on when the quit arrives, and
    // must lie outside the player's folder, whose list of files is compared at the end.
    TempDir dir, elsewhere;
    ChangeDir here(dir.path());
    dir.write("mo5.rom", tape_writer_rom());
    const Bytes saved = {0x3C, 0x5A, 0x01, 0x02}, old_tape = {0x77, 0x78};
    dir.write("OUT.K7", saved);
    dir.write("IN.K7", old_tape);
    {
        // Far more than one chunk of the copy, sparse so that it costs no disk.
        std::ofstream big(elsewhere.file("BIG.K7"), std::ios::binary);
        // Seeking to the last position of 64 MB and writing one byte there gives the file its full
        // length; the part skipped reads as zeros.
        big.seekp((64 << 20) - 1);
        big.put('x');
    }
    reset_machine();
    // The pump count so far plus one makes the quit due at the next event pump. It is seen during
    // the copy only because the copy pumps events while it works.
    headless::queue_quit(headless::pumps() + 1);
    const std::string tape = elsewhere.file("BIG.K7");
    const auto [status, err] = run_main({"--no-wait", tape});
    // A stopped copy is not an error: the status is 0, with one line to say that the player's tape
    // was left alone.
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "Copy of " + tape + " stopped: IN.K7 is as it was\n");
    EXPECT_EQ(dir.read("IN.K7"), old_tape);
    EXPECT_EQ(dir.read("OUT.K7"), saved) << "the emulation never began";
    // The exact list of names is compared, so a temporary file left behind by the copy would show
    // as a fourth one.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"IN.K7", "OUT.K7", "mo5.rom"}))
        << "no half copy left";
    reset_cassette();
}

// What the window showed while the banner's key was awaited.
struct WaitSeen {
    // A picture of the window taken in the middle of the wait. By the time kestrane_main returns
    // the wait is over, so what was on screen has to be stored when it is seen and checked
    // afterwards.
    bool window_open = false;
    std::vector<std::string> rows;
    int cursor_column = 0, cursor_row = 0;
    std::string title;
};
// Global because look_at_the_wait is queued as a plain function without arguments and has no other
// way to hand back what it saw. Each case assigns a fresh WaitSeen, so that a callback that never
// ran leaves window_open false.
WaitSeen wait_seen;
void look_at_the_wait() {
    wait_seen.window_open = headless::initialised();
    wait_seen.rows.clear();
    // Screen rows count from 1 and the vector from 0, so rows[i] is row i + 1. Trailing spaces are
    // cut to compare with the terminal's lines; in a blank row find_last_not_of gives npos, and
    // npos + 1 wraps to 0, which leaves an empty string.
    for (int row = 1; row <= 25; ++row) {
        std::string text = headless::row_text(row);
        wait_seen.rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    platform::cursor(wait_seen.cursor_column, wait_seen.cursor_row);
    wait_seen.title = headless::title();
}

// With a terminal on standard input the window opens at once and shows the
// banner the terminal shows while the key is awaited; a key pressed in the
// window starts the machine, and a window closed
// instead ends the program before any file is touched.
TEST(CommandLineProgram, KeyWaitInTheWindowThatOpensAtOnce) {
    // Both cases run the same start up to the wait and part at the fifth event: a key lets the
    // start go on, a quit ends it there.
    struct Case {
        const char* name;
        bool key; // a key pressed in the window; otherwise the window closed
    };
    const Case cases[] = {{"a key in the window", true}, {"the window closed", false}};
    const Bytes saved = {0x3C, 0x5A, 0x01, 0x02};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ChangeDir here(dir.path());
        dir.write("mo5.rom", tape_writer_rom());
        dir.write("OUT.K7", saved);
        reset_machine();
        // The wait for a key depends on standard input being a terminal, which the headless
        // platform is told to pretend. No --no-wait is passed below, since that would skip the
        // wait.
        headless::set_stdin_terminal(true);
        wait_seen = WaitSeen{};
        // The look is due at 3, before the key or the quit at 5, so it falls within the wait. The
        // key is released at 6, and the quit at 60 leaves the machine time to run and save.
        headless::queue_call(look_at_the_wait, 3);
        if (c.key) {
            headless::queue_key_event(0x1E, true, 5); // A
            headless::queue_key_event(0x1E, false, 6);
            headless::queue_quit(60);
        } else {
            headless::queue_quit(5);
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // argv needs writable characters, so the words are kept in strings that outlive the call
        // and the array points into them.
        std::vector<std::string> words = {"kestrane"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        const int status = kestrane_main(1, argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        SYNC_Unset();
        // Put back before the first ASSERT, which may leave the test early: the setting is shared
        // with the tests that follow.
        headless::set_stdin_terminal(false);
        EXPECT_EQ(status, 0) << err;
        // The machine started: the last session's OUT.K7 was kept first.
        if (c.key)
            EXPECT_EQ(err.rfind("The last session's OUT.K7 is kept as OUT-", 0), 0u) << err;
        else
            EXPECT_EQ(err, "");

        EXPECT_TRUE(wait_seen.window_open) << "the window is open during the wait";
        ASSERT_EQ(wait_seen.rows.size(), 25u);
        // The terminal's banner, line for line, the cursor after its prompt.
        const std::string banner = out.substr(0, out.find("Hit any key to start!") + 21);
        // The last line of the banner has no newline. For it find gives npos, substr takes all
        // that remains, and the loop ends after storing it.
        std::vector<std::string> lines;
        for (size_t start = 0;;) {
            const size_t end = banner.find('\n', start);
            lines.push_back(banner.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // The screen has 25 rows, so a longer banner would read past wait_seen.rows in the loop
        // below.
        ASSERT_LE(lines.size(), 25u);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(wait_seen.rows[i], lines[i]) << "row " << i + 1;
        EXPECT_EQ(wait_seen.rows[0],
                  "Kestrane -  Emulateur de Thomson MO5 - Version 1.01 3 JUIN 1997");
        EXPECT_EQ(wait_seen.rows[lines.size() - 1], "Hit any key to start!");
        // Rows and columns count from 1. The prompt is the last line, so its row equals the number
        // of lines, and its 21 characters leave the cursor at column 22.
        EXPECT_EQ(wait_seen.cursor_row, static_cast<int>(lines.size()));
        EXPECT_EQ(wait_seen.cursor_column, 22);
        EXPECT_NE(wait_seen.title.find("hit any key"), std::string::npos) << wait_seen.title;

        // "Allocated" is printed by the start that follows the wait. It must come right after the
        // prompt's newline when a key was pressed, and not at all when the window was closed.
        if (c.key) {
            EXPECT_NE(out.find("Hit any key to start!\nAllocated"), std::string::npos)
                << "the terminal's lines as ever: " << out;
            EXPECT_GT(dir.read("OUT.K7").size(), 100u) << "the machine ran and saved to tape";
        } else {
            EXPECT_EQ(out.find("Allocated"), std::string::npos) << out;
            EXPECT_EQ(dir.read("OUT.K7"), saved) << "OUT.K7 as it was";
            EXPECT_FALSE(dir.exists("IN.K7"));
        }
        reset_cassette();
    }
}

// --type: the file is typed on the MO5's keyboard once the ROM has booted.
TEST(CommandLineProgram, FileGivenToTypeIsTypedIntoTheRom) {
    TempDir dir;
    ChangeDir here(dir.path());
    fs::copy_file(DEMO_ROM, dir.file("mo5.rom"));
    // The literal is cut after \xA9 because a hexadecimal escape takes every hex digit that
    // follows, and the two 7s would join it. C3 A9 is one accented letter in two bytes, so the
    // message must count one character, not two. With it skipped, the ROM receives "M 3002 77".
    const std::string text = "M 3000 5A A5\nM 3002 \xC3\xA9"
                             "77\n";
    dir.write("typed.txt", Bytes(text.begin(), text.end()));
    reset_machine();
    // Far more time than the other runs get, since the ROM has to boot and then take the text key
    // by key.
    headless::queue_quit(1500);
    const auto [status, err] = run_main({"--no-wait", "--type", "typed.txt"});
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err,
              real(dir.file("typed.txt")) + ": 1 character the MO5 keyboard cannot type skipped\n");
    // The first line typed gives two values after one address, which go to 3000 and 3001. The byte
    // at 3002 shows that typing went on after the skipped character.
    EXPECT_EQ(read8(0x3000), 0x5A);
    EXPECT_EQ(read8(0x3001), 0xA5);
    EXPECT_EQ(read8(0x3002), 0x77);
    reset_cassette();
}

// The options that change how the machine runs reach it: the speed it starts
// at, the window the host opens, and the folder of its files.
TEST(CommandLineProgram, OptionsReachTheMachineAndTheHost) {
    // The speed is read from the global exact once the program has ended: 0 after --full-speed, -1
    // in the other cases.
    struct Case {
        const char* name;
        std::vector<std::string> args; // ROM and DIR stand for the files below
        int16_t exact;
        platform::WindowSettings window;
        bool files_in_dir; // IN.K7 and OUT.K7 made in the --dir folder
    };
    const Case cases[] = {
        {"no option", {}, -1, {false, 2}, false},
        {"--full-speed", {"--full-speed"}, 0, {false, 2}, false},
        {"--fullscreen --scale 4", {"--fullscreen", "--scale", "4"}, -1, {true, 4}, false},
        {"--dir and --rom", {"--dir", "DIR", "--rom", "ROM"}, -1, {false, 2}, true},
    };
    for (const Case& c : cases) {
        // Three folders keep the sources apart: the one the program starts in, the one for --dir
        // and the one holding the ROM for --rom. work has no ROM of its own, so in the last case
        // the tape files can appear there only if both options took effect.
        TempDir dir, work, roms;
        ChangeDir here(dir.path());
        dir.write("mo5.rom", tape_writer_rom());
        roms.write("other.rom", tape_writer_rom());
        std::vector<std::string> words = {"--no-wait"};
        // The folders are new for each case, so their paths cannot be written in the table. The
        // words DIR and ROM are replaced here and every other word is passed on unchanged.
        for (const std::string& a : c.args)
            words.push_back(a == "DIR" ? work.path() : a == "ROM" ? roms.file("other.rom") : a);
        reset_machine();
        headless::queue_quit(5);
        EXPECT_EQ(run_main(words).status, 0) << c.name;
        EXPECT_EQ(exact, c.exact) << c.name;
        // The settings are what the program asked the host for when the window opened;
        // full_screen() below is the state the window is in. The two are checked apart.
        EXPECT_EQ(headless::window_settings().full_screen, c.window.full_screen) << c.name;
        EXPECT_EQ(headless::window_settings().scale, c.window.scale) << c.name;
        EXPECT_EQ(headless::full_screen(), c.window.full_screen) << c.name;
        const TempDir& files = c.files_in_dir ? work : dir;
        EXPECT_TRUE(files.exists("IN.K7")) << c.name;
        EXPECT_GT(files.read("OUT.K7").size(), 0u) << c.name << ": the ROM ran there";
        // OUT.K7 must be in one folder and not in both: with --dir the starting folder is left
        // without it, otherwise it is there.
        EXPECT_EQ(dir.exists("OUT.K7"), !c.files_in_dir) << c.name;
        reset_cassette();
    }
}

// --trace: a folder or a FIFO is refused with the other bad values; a file
// that cannot be created stops the program before it touches OUT.K7; a good
// one holds every instruction from the first, flushed when the program ends,
// in Motorola's syntax unless --disassembly chooses the original one.
TEST(CommandLineProgram, TraceIsWrittenFromTheFirstInstruction) {
    // The first part stays with the parser, the second refuses in the whole program, and the last
    // runs it twice with a trace to read. They share one folder, so OUT.K7 from one part is there
    // for the next.
    TempDir dir;
    ChangeDir here(dir.path());
    dir.write("mo5.rom", tape_writer_rom());
    fs::create_directory(dir.file("work"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0666), 0);
    // Writing to a FIFO waits for a reader, so like the folder it has to be refused by its type
    // before it is opened.
    for (const char* bad : {"work", "pipe"}) {
        const Parsed p = parse({"--trace", bad});
        EXPECT_EQ(p.status, std::optional<int>(EXIT_USAGE)) << bad;
        EXPECT_EQ(p.err, std::string("kestrane: cannot write the trace '") + bad +
                             "': not a regular file\n" + HINT);
    }
    const Parsed good = parse({"--trace", "t.txt"});
    EXPECT_FALSE(good.status.has_value());
    // Compared with dir.file() and not real(), which would throw: t.txt does not exist at this
    // point.
    EXPECT_EQ(good.options.trace, dir.file("t.txt"));

    const Bytes saved = {1, 2, 3};
    dir.write("OUT.K7", saved);
    reset_machine();
    // The folder nowhere is missing, which is found only when the file is to be created. That must
    // come before OUT.K7 is kept and emptied, as its three unchanged bytes show, though the status
    // and the hint are those of a bad command line.
    const auto [refused, why] = run_main({"--no-wait", "--trace", "nowhere/t.txt"});
    EXPECT_EQ(refused, EXIT_USAGE);
    EXPECT_EQ(why, "kestrane: cannot write " + dir.file("nowhere/t.txt") +
                       ": No such file or directory\n" + HINT);
    EXPECT_EQ(dir.read("OUT.K7"), saved);

    // Motorola's syntax unless another is chosen.
    struct Case {
        std::vector<std::string> words;
        const char* first_line;
    };
    // The leading newline makes the text begin a line of the trace. Both cases expect the same
    // instruction, the LDS at C000 that opens the ROM, and differ in how the operand is written:
    // #$8000 or #8000.
    const Case cases[] = {
        {{"--no-wait", "--trace", "t.txt"}, "\nC000  10 CE 80 00     LDS   #$8000 "},
        {{"--no-wait", "--disassembly", "original", "--trace", "t.txt"},
         "\nC000  10 CE 80 00     LDS  #8000 "},
    };
    for (const Case& c : cases) {
        reset_machine();
        headless::queue_quit(3);
        const auto [status, err] = run_main(c.words);
        EXPECT_EQ(status, 0) << err;
        const std::string trace = read_text(dir.file("t.txt"));
        // 17 is the length of the heading, so this checks how the file begins and leaves the rest
        // of that line free.
        EXPECT_EQ(trace.substr(0, 17), "; Kestrane trace:");
        EXPECT_NE(trace.find(c.first_line), std::string::npos)
            << "the first instruction: " << trace.substr(0, 300);
        // Tracing is global state: left on, it would carry over into the next case and the next
        // tests.
        EXPECT_FALSE(tracing()) << "closed at the end";
        reset_cassette();
    }
}
