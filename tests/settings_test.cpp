// The settings file and the state file: each kind of line taken or named and
// skipped, the command line over the file (--config, --no-config), the
// settings reaching the machine, and the folder of the last tape remembered
// in a state file that is only ever replaced whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cassette/k7.h"
#include "frontend/command_line.h"
#include "frontend/frame_loop.h"
#include "frontend/settings.h"
#include "frontend/user_state.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "support/machine_fixture.h"
#include "support/machine_programs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The copy goes by the string's length, so a NUL byte inside the text would be kept as well.
Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The options a settings file can change, in one line.
std::string described(const Options& o) {
    // A comma goes before each number but the first, and a joystick without a pad shows as 0:
    // "pad1 = 2" with "pad2 = none" gives "pads=2,0".
    std::string pads;
    for (int p : o.pads) pads += (pads.empty() ? "" : ",") + std::to_string(p);
    // The layout is what with() searches: each field is "key=value" with one blank between fields
    // and none at the end. A new field has to follow it, and its key must not be the tail of
    // another key, since with() takes the first place where the text matches.
    return "rom=" + o.rom + " dir=" + o.dir + " fullscreen=" + std::to_string(o.full_screen) +
           " scale=" + std::to_string(o.scale) + " full-speed=" + std::to_string(o.full_speed) +
           " pads=" + pads + " sound=" + (o.sound_off ? "off" : "on") +
           " run-ahead=" + std::to_string(o.run_ahead) +
           " no-fast-load=" + std::to_string(o.no_fast_load) + " symbols=" + o.symbols +
           " keyboard=" + (o.keyboard_by_character ? "character" : "position") + " disassembly=" +
           (o.disassembly == Disassembly::Motorola   ? "motorola"
            : o.disassembly == Disassembly::Original ? "original"
                                                     : "default");
}

// Built from a fresh Options, so the expected texts follow the program's defaults. A row that
// names a value and still expects DEFAULTS, such as "sound = on", also pins that value as the
// default.
const std::string DEFAULTS = described(Options{});

// DEFAULTS with some fields changed: "scale=4" replaces "scale=2".
std::string with(std::initializer_list<std::string> changes) {
    // The changes are made one after the other on the same copy, so several fields can differ from
    // the defaults.
    std::string text = DEFAULTS;
    for (const std::string& change : changes) {
        // The '=' is kept in the key, so that "scale=4" searches for "scale=" and not for the bare
        // word. A key that described() does not write is not found, and replace() then throws
        // std::out_of_range, so a misspelt row cannot pass unnoticed.
        const std::string key = change.substr(0, change.find('=') + 1);
        const size_t at = text.find(key);
        // The old field runs up to the next blank. The last one, "disassembly=", has no blank
        // after it, and npos then means the rest of the text. An empty value such as "symbols="
        // works the same way, as only the key is replaced.
        text.replace(at,
                     text.find(' ', at) == std::string::npos ? std::string::npos
                                                             : text.find(' ', at) - at,
                     change);
    }
    return text;
}

// Sets an environment variable for the scope's lifetime.
class ScopedVariable {
  public:
    // The name is kept as a pointer, so it must outlive the object; string literals do.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) saved_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before is removed again rather than left empty, because programs
    // can tell the two apart.
    ~ScopedVariable() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    // Empty when the variable did not exist, which is different from holding an empty string.
    std::optional<std::string> saved_;
};

// A folder holding a settings file, a ROM and a folder to work in; the test
// runs in another folder, so that relative paths show where they start.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(files.file("roms"));
        fs::create_directories(files.file("work"));
        // One file serves several rows: it is accepted as a ROM image and as a symbol file, and
        // refused as a folder to work in. The folder "work" is likewise a good value for dir and a
        // bad one for rom.
        files.write("roms/other.rom", Bytes(16384, 0x12));
    }
    // Gives the path with links and dots resolved, the form in which the rows expect paths.
    // canonical() throws if the name does not exist.
    std::string real(const std::string& name) const { return fs::canonical(files.file(name)); }

    // The order of these members matters: the ChangeDir below takes the path of elsewhere, so
    // elsewhere must be built first. Members are destroyed in reverse, so the ChangeDir also ends
    // before the folder it points to.
    TempDir files, elsewhere;
    ChangeDir here{elsewhere.path()};
};

} // namespace

// The text goes straight to apply_settings, and no kestrane.conf is written: its name only tells
// where relative paths start and what the messages call the file. Each row compares both the
// resulting options and the whole of standard error, so an extra message fails it as surely as a
// missing one.
TEST_F(SettingsFile, EachLineIsTakenOrNamedAndSkipped) {
    struct Case {
        const char* name;
        // A std::string and not a plain pointer, because one row holds a NUL byte: its 11
        // characters are the nine of "scale = 3", the NUL and the line end, and a pointer would
        // stop after the nine.
        std::string text;
        std::string options; // described(), {FILES} standing for the file's folder
        std::string err;     // {FILE} standing for the file's name
    };
    // The tail shared by the complaints about a single line. Being a std::string, it also lets +
    // join it to a literal.
    const std::string skip = "; the line is skipped\n";
    const Case cases[] = {
        {"empty", "", DEFAULTS, ""},
        {"a comment", "# scale = 4\n   # fullscreen = yes\n", DEFAULTS, ""},
        {"blank lines", "\n   \n\t\n", DEFAULTS, ""},
        {"scale", "scale = 4\n", with({"scale=4"}), ""},
        {"no blanks and no line end", "scale=5", with({"scale=5"}), ""},
        {"a DOS line end", "scale = 3\r\n", with({"scale=3"}), ""},
        {"fullscreen and full-speed", "fullscreen = yes\nfull-speed = on\n",
         with({"fullscreen=1", "full-speed=1"}), ""},
        {"the last of a repeated key", "fullscreen = true\nfullscreen = no\n", DEFAULTS, ""},
        {"sound off", "sound = off\n", with({"sound=off"}), ""},
        {"sound on", "sound = on\n", DEFAULTS, ""},
        {"the pads", "pad1 = 2\npad2 = none\n", with({"pads=2,0"}), ""},
        {"keyboard by position", "keyboard = position\n", DEFAULTS, ""},
        {"keyboard by character", "keyboard = character\n", with({"keyboard=character"}), ""},
        {"the disassembly's syntax", "disassembly = motorola\n", with({"disassembly=motorola"}),
         ""},
        {"a syntax nobody knows", "disassembly = intel\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid disassembly 'intel': 'motorola' or 'original' is needed" +
             skip},
        {"run-ahead and no-fast-load", "run-ahead = 2\nno-fast-load = yes\n",
         with({"run-ahead=2", "no-fast-load=1"}), ""},
        {"a ROM relative to the file's folder", "rom = roms/other.rom\n",
         with({"rom={FILES}/roms/other.rom"}), ""},
        {"a ROM by its whole path", "rom = {FILES}/roms/other.rom\n",
         with({"rom={FILES}/roms/other.rom"}), ""},
        {"a folder to work in", "dir = work\n", with({"dir={FILES}/work"}), ""},
        {"symbols relative to the file's folder", "symbols = roms/other.rom\n",
         with({"symbols={FILES}/roms/other.rom"}), ""},
        {"a missing symbol file", "symbols = none.sym\n", DEFAULTS,
         "kestrane: {FILE}:1: cannot read the symbol file '{FILES}/none.sym': No such file or "
         "directory" +
             skip},
        {"a # inside a value is no comment", "rom = roms/#1.rom\n", DEFAULTS,
         "kestrane: {FILE}:1: cannot read the ROM image '{FILES}/roms/#1.rom': No such file or "
         "directory" +
             skip},
        {"a bad scale", "scale = 0\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid scale '0': a whole number from 2 to 10 is needed" + skip},
        {"a bad value keeps the one before", "scale = 4\nscale = 11\n", with({"scale=4"}),
         "kestrane: {FILE}:2: invalid scale '11': a whole number from 2 to 10 is needed" + skip},
        {"a bad flag", "fullscreen = maybe\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid value 'maybe' for fullscreen: yes or no is needed" + skip},
        {"a pad number too large", "pad1 = 17\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid pad '17' for joystick 1: a pad number from 1 to 16, or "
         "none, is needed" +
             skip},
        {"a pad number 0", "pad2 = 0\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid pad '0' for joystick 2: a pad number from 1 to 16, or "
         "none, is needed" +
             skip},
        {"a bad run-ahead", "run-ahead = 4\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid run-ahead '4': a whole number from 0 to 3 is needed" + skip},
        {"a bad sound", "sound = loud\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid sound 'loud': on or off is needed" + skip},
        {"another keyboard mode", "keyboard = azerty\n", DEFAULTS,
         "kestrane: {FILE}:1: invalid keyboard mode 'azerty': 'position' or 'character' is needed" +
             skip},
        {"a missing ROM", "rom = none.rom\n", DEFAULTS,
         "kestrane: {FILE}:1: cannot read the ROM image '{FILES}/none.rom': No such file or "
         "directory" +
             skip},
        {"a ROM that is a folder", "rom = work\n", DEFAULTS,
         "kestrane: {FILE}:1: cannot read the ROM image '{FILES}/work': not a regular file" + skip},
        {"a folder that is a file", "dir = roms/other.rom\n", DEFAULTS,
         "kestrane: {FILE}:1: cannot work in the folder '{FILES}/roms/other.rom': Not a directory" +
             skip},
        {"an unknown key", "joystick = 1\n", DEFAULTS,
         "kestrane: {FILE}:1: unknown key 'joystick'" + skip},
        {"an option of the command line alone", "no-wait = yes\nhelp = yes\n", DEFAULTS,
         "kestrane: {FILE}:1: unknown key 'no-wait'" + skip +
             "kestrane: {FILE}:2: unknown key 'help'" + skip},
        {"the trace and the control socket belong to one run", "trace = t.txt\ncontrol = s\n",
         DEFAULTS,
         "kestrane: {FILE}:1: unknown key 'trace'" + skip +
             "kestrane: {FILE}:2: unknown key 'control'" + skip},
        {"no =", "scale 4\n", DEFAULTS, "kestrane: {FILE}:1: not a 'key = value' line" + skip},
        {"no key", " = 4\n", DEFAULTS, "kestrane: {FILE}:1: no key before '='" + skip},
        {"no value", "scale =  \n", DEFAULTS, "kestrane: {FILE}:1: no value for 'scale'" + skip},
        {"a NUL byte", std::string("scale = 3\0\n", 11), DEFAULTS,
         "kestrane: {FILE}:1: a NUL byte in the line" + skip},
        {"bad lines among good ones, named in order",
         "[section]\nscale = 3\n\n = x\nsound = off\nfoo = 1\n", with({"scale=3", "sound=off"}),
         "kestrane: {FILE}:1: not a 'key = value' line" + skip +
             "kestrane: {FILE}:4: no key before '='" + skip +
             "kestrane: {FILE}:6: unknown key 'foo'" + skip},
    };
    const std::string file = files.file("kestrane.conf");
    // Puts the real paths in place of the marks, wherever they occur. {FILE} cannot match inside
    // {FILES}, because its closing brace differs. Each search starts again from the beginning, so
    // a path that itself contained a mark would make the loop endless.
    const auto fill = [&](std::string text) {
        for (const auto& [word, value] :
             {std::pair<std::string, std::string>{"{FILES}", real(".")}, {"{FILE}", file}})
            for (size_t at; (at = text.find(word)) != std::string::npos;)
                text.replace(at, word.size(), value);
        return text;
    };
    // Each row starts from fresh Options, so nothing an earlier row set can carry over.
    for (const Case& c : cases) {
        Options options;
        testing::internal::CaptureStderr();
        // The settings text is filled in too, as one row names its ROM by the whole path.
        apply_settings(fill(c.text), file, options);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), fill(c.err)) << c.name;
        EXPECT_EQ(described(options), fill(c.options)) << c.name;
    }
}

// Here parse() goes the whole way: it finds the user's file through XDG_CONFIG_HOME, or takes the
// one named by --config, and lays the options of the command line over it. The two kinds of file
// fail differently: a broken user's file is reported and the program goes on, while a broken file
// named by --config is a usage error.
TEST_F(SettingsFile, CommandLineGoesOverTheFileAndChoosesWhichFileIsRead) {
    // Points the search at the test's own folder, so that the settings of whoever runs the tests
    // play no part.
    const ScopedVariable config("XDG_CONFIG_HOME", files.file("config"));
    const std::string user_file = files.file("config/kestrane/kestrane.conf");
    const std::string HINT = "Try 'kestrane --help' for more information.\n";
    struct Case {
        const char* name;
        // null: no file; "FOLDER": a folder in its place; "LOOP": a link to
        // itself; "DANGLING": a link to no file
        const char* user_settings;
        std::vector<std::string> args;
        // The exit status when the command line ends the program, 0 for --help or EXIT_USAGE for
        // an error; nullopt when the program is to run.
        std::optional<int> status;
        std::string options, err; // {USER} standing for the user's file
    };
    // With pad1 = 2 in the file and "--pad1 none" on the command line, the pads come out as 0,2:
    // the option wins for joystick 1, and joystick 2 keeps its default. The rows with "bad line"
    // in a file that must not be read expect an empty standard error, which shows that it was not
    // read.
    const Case cases[] = {
        {"no settings file, no option", nullptr, {}, std::nullopt, DEFAULTS, ""},
        {"the file alone",
         "scale = 4\nfullscreen = yes\n",
         {},
         std::nullopt,
         with({"scale=4", "fullscreen=1"}),
         ""},
        {"the command line over the file",
         "scale = 4\nfullscreen = yes\npad1 = 2\n",
         {"--scale", "3", "--pad1", "none"},
         std::nullopt,
         with({"scale=3", "fullscreen=1", "pads=0,2"}),
         ""},
        {"--pad1 and --pad2",
         nullptr,
         {"--pad1", "3", "--pad2=1"},
         std::nullopt,
         with({"pads=3,1"}),
         ""},
        {"--no-config", "scale = 4\nbad line\n", {"--no-config"}, std::nullopt, DEFAULTS, ""},
        {"--config another file",
         "scale = 4\nbad line\n",
         {"--config", "other.conf"},
         std::nullopt,
         with({"scale=6"}),
         ""},
        {"--config and --no-config: none",
         "scale = 4\n",
         {"--config", "other.conf", "--no-config"},
         std::nullopt,
         DEFAULTS,
         ""},
        {"--help reads no file", "bad line\n", {"--help"}, 0, DEFAULTS, ""},
        {"a bad line of the file, and the program runs",
         "scale = 4\nbad line\n",
         {},
         std::nullopt,
         with({"scale=4"}),
         "kestrane: {USER}:2: not a 'key = value' line; the line is skipped\n"},
        {"the user's file is a folder: said, and the program runs",
         "FOLDER",
         {},
         std::nullopt,
         DEFAULTS,
         "kestrane: cannot read the settings file '{USER}': not a regular file; going on "
         "without it\n"},
        {"the user's file is a link round a loop: said, and the program runs",
         "LOOP",
         {},
         std::nullopt,
         DEFAULTS,
         "kestrane: cannot read the settings file '{USER}': Too many levels of symbolic links; "
         "going on without it\n"},
        {"the user's file is a link that leads nowhere: said, and the program runs",
         "DANGLING",
         {},
         std::nullopt,
         DEFAULTS,
         "kestrane: cannot read the settings file '{USER}': No such file or directory; going on "
         "without it\n"},
        {"--config names a missing file",
         nullptr,
         {"--config", "missing.conf"},
         EXIT_USAGE,
         DEFAULTS,
         "kestrane: cannot read the settings file 'missing.conf': No such file or directory\n" +
             HINT},
        {"--config names a folder",
         nullptr,
         {"--config", "."},
         EXIT_USAGE,
         DEFAULTS,
         "kestrane: cannot read the settings file '.': not a regular file\n" + HINT},
        {"a bad pad on the command line",
         nullptr,
         {"--pad2", "x"},
         EXIT_USAGE,
         DEFAULTS,
         "kestrane: invalid pad 'x' for joystick 2: a pad number from 1 to 16, or none, is "
         "needed\n" +
             HINT},
        {"a key of the settings alone is no option",
         nullptr,
         {"--sound", "off"},
         EXIT_USAGE,
         DEFAULTS,
         "kestrane: unrecognized option '--sound'\n" + HINT},
    };
    // Written in the working folder, because "--config other.conf" is relative to that and not to
    // the user's settings folder.
    elsewhere.write("other.conf", text_bytes("scale = 6\n"));
    for (const Case& c : cases) {
        // Clears what the row before left. Otherwise a row without a file would find the last one,
        // and a link or folder would stand where the next file has to go.
        fs::remove_all(files.file("config"));
        if (c.user_settings) {
            // Made only for rows that have something to put there, so the rows without a file also
            // run without the folder.
            fs::create_directories(fs::path(user_file).parent_path());
            // As a std::string, the == below compares the text and not the pointers. The link
            // targets further down are relative to the link's own folder, so a link named
            // kestrane.conf that leads to "kestrane.conf" leads to itself.
            const std::string kind = c.user_settings;
            if (kind == "FOLDER")
                fs::create_directory(user_file);
            else if (kind == "LOOP")
                fs::create_symlink("kestrane.conf", user_file);
            else if (kind == "DANGLING")
                fs::create_symlink("nowhere.conf", user_file);
            else
                files.write("config/kestrane/kestrane.conf", text_bytes(c.user_settings));
        }
        const Parsed p = parse(c.args);
        std::string err = c.err;
        // Only the first mark is replaced, which is enough as long as a row names the user's file
        // no more than once.
        if (const size_t at = err.find("{USER}"); at != std::string::npos)
            err.replace(at, 6, user_file);
        EXPECT_EQ(p.status, c.status) << c.name;
        EXPECT_EQ(p.err, err) << c.name;
        // Options are compared only when the program would go on to run; in rows with an exit
        // status the options column is not looked at.
        if (!c.status) { EXPECT_EQ(described(p.options), c.options) << c.name; }
    }
}

// The program itself: the settings reach the machine and the host, and the
// tape given on the command line leaves its folder in the state file.
TEST(SettingsProgram, SettingsReachTheMachineAndTheTapesFolderIsRemembered) {
    // Three separate folders, for the run, the tape and the user's files, so that the folder
    // remembered for the tape cannot be mistaken for the working folder.
    TempDir dir, tapes, user;
    ChangeDir here(dir.path());
    // The offset 0xFE is -2, counted from the end of the two-byte branch, so the branch leads back
    // to itself and the machine's program never ends on its own.
    dir.write("mo5.rom", machine_programs::rom_running({0x20, 0xFE})); // BRA *
    tapes.write("GAME.K7", {1, 2, 3});
    const ScopedVariable config("XDG_CONFIG_HOME", user.file("config"));
    const ScopedVariable state("XDG_STATE_HOME", user.file("state"));
    fs::create_directories(user.file("config/kestrane"));
    user.write("config/kestrane/kestrane.conf",
               text_bytes("# mine\nsound = off\npad1 = 2\nscale = 3\nfull-speed = yes\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool muted;
        // The settings give joystick 1 pad 2 and leave joystick 2 at its default, also pad 2,
        // hence {2, 2}; without the file the defaults are {1, 2}.
        std::array<int, 2> pads;
        int scale;
        // What the global exact holds after the run: 0 with "full-speed = yes", -1 without it.
        int16_t exact;
    };
    const Case cases[] = {
        {"the settings", {"--no-wait"}, true, {2, 2}, 3, 0},
        {"--no-config", {"--no-wait", "--no-config"}, false, {1, 2}, 2, -1},
    };
    for (const Case& c : cases) {
        reset_machine();
        // Queued before the run starts, because run_main returns only once the program has ended,
        // and the looping ROM would not end it.
        headless::queue_quit(5);
        std::vector<std::string> args = c.args;
        args.push_back(tapes.file("GAME.K7"));
        const MainResult r = run_main(args);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(sound_muted(), c.muted) << c.name;
        EXPECT_EQ(headless::pad_settings().pad_of_joystick, c.pads) << c.name;
        EXPECT_EQ(headless::pad_settings().mapping_file,
                  user.file("config/kestrane/gamecontrollerdb.txt"))
            << c.name << ": read whatever the settings file";
        EXPECT_EQ(headless::window_settings().scale, c.scale) << c.name;
        EXPECT_EQ(exact, c.exact) << c.name;
        // The folder alone is remembered, without the tape's name, and --no-config makes no
        // difference to it.
        EXPECT_EQ(read_text(user.file("state/kestrane/kestrane.state")),
                  "# What Kestrane remembers between runs; it rewrites this file.\n"
                  "tape-folder = " +
                      tapes.path() + "\n")
            << c.name;
        reset_cassette();
    }
    // st_mode also holds the kind of file, so the mask 0777 leaves just the permissions; 0700
    // gives the owner full access and others none.
    struct stat folder;
    ASSERT_EQ(stat(user.file("state/kestrane").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the state folder is private";
    EXPECT_EQ(read_text(user.file("config/kestrane/kestrane.conf")),
              "# mine\nsound = off\npad1 = 2\nscale = 3\nfull-speed = yes\n")
        << "the user's file is never written";
}

namespace {

// The state file of a test, and what remember_tape said.
class StateFile : public MachineTest {
  protected:
    std::string written() const { return read_text(file); }
    // Lists the folder of the state file, to show that no temporary file stays beside it. The
    // folder must exist, or directory_iterator throws, and the order of the names is not fixed, so
    // only a list of one name can be compared directly.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
            found.push_back(entry.path().filename().string());
        return found;
    }
    // Returns what remember_tape returned and puts what it wrote to standard error in err,
    // replacing the text of an earlier call.
    bool remember(const std::string& tape, std::string& err) {
        testing::internal::CaptureStderr();
        const bool done = remember_tape(tape);
        err = testing::internal::GetCapturedStderr();
        return done;
    }
    // The whole expected file, comment line included, so a comparison also catches leftovers of an
    // older, longer text.
    static std::string state_text(const std::string& folder) {
        return "# What Kestrane remembers between runs; it rewrites this file.\n"
               "tape-folder = " +
               folder + "\n";
    }

    TempDir root, a, b;
    // Needs root to be built first. The folders state/kestrane do not exist yet, so the first
    // successful write has to create them.
    const std::string file = root.file("state/kestrane/kestrane.state");
};

} // namespace

// The steps build on each other: what one leaves in the file or in memory is what the next one
// starts from.
TEST_F(StateFile, TheTapesFolderIsWrittenWholeAndReadBack) {
    std::string err;
    EXPECT_TRUE(remember(a.file("x.k7"), err)) << "no state file in use: nothing to do";
    EXPECT_EQ(root.names(), std::vector<std::string>{}) << "nothing written anywhere";
    EXPECT_EQ(tape_folder(), ".");

    use_state_file(file);
    EXPECT_EQ(tape_folder(), ".") << "a missing file remembers nothing";
    EXPECT_TRUE(remember(a.file("x.k7"), err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(written(), state_text(a.path()));
    EXPECT_EQ(tape_folder(), a.path());
    // The folder "sub" does not exist, and "sub/.." still drops out of the path.
    EXPECT_TRUE(remember(b.file("sub/../y.k7"), err));
    EXPECT_EQ(written(), state_text(b.path())) << "replaced, the folder made plain";
    EXPECT_EQ(names(), std::vector<std::string>{"kestrane.state"}) << "no temporary left";

    {
        // A full disk: the new file cannot be written whole. (What it says
        // is not captured: the capture's file would be cut short too.)
        FileSizeLimit full_disk(10);
        // The limit of 10 is shorter than even the first line of the state file, so the write has
        // to fail part of the way. The limit ends with this block, before the files are looked at
        // again.
        EXPECT_FALSE(remember_tape(a.file("x.k7")));
    }
    EXPECT_EQ(written(), state_text(b.path())) << "the old file stays whole";
    EXPECT_EQ(names(), std::vector<std::string>{"kestrane.state"}) << "no temporary left";
    // Memory and file now differ: this run answers with the new folder, while the file still names
    // the one before.
    EXPECT_EQ(tape_folder(), a.path()) << "remembered for this run all the same";

    // The folder really exists, so the line end in its name is the only thing that can keep it out
    // of the file.
    const std::string odd = a.file("line\nend");
    fs::create_directory(odd);
    use_state_file(file);
    // Leaving such a folder out counts as success, not as a failed write. Written as it is, the
    // name would break into two lines, and reading it back would give another folder.
    EXPECT_TRUE(remember(odd + "/z.k7", err));
    EXPECT_EQ(written(), state_text(b.path())) << "a folder no line can hold is not written";

    // Clears what the run held in memory, so that the folder found next can only come from the
    // file.
    reset_machine(); // a new run
    use_state_file(file);
    EXPECT_EQ(tape_folder(), b.path()) << "read back";
    // No use_state_file comes between the rename and the question, so the folder's existence has
    // to be checked when tape_folder is called and not only when the file is read.
    fs::rename(b.path(), b.path() + ".gone");
    EXPECT_EQ(tape_folder(), ".") << "a folder that is gone: the working folder";
    // Moved back, so that the folder is at the path its TempDir knows when the test ends.
    fs::rename(b.path() + ".gone", b.path());
}

TEST_F(StateFile, StrangeContentsRememberNothingAndCrashNothing) {
    // An empty file, a relative folder, NUL bytes with empty keys and values, and one very long
    // line. The third text gives its length, 29, because without it the string would end at the
    // first NUL.
    const std::string strange[] = {
        "",
        "tape-folder = relative/tapes\n",
        std::string("garbage\n\0\0\n= =\ntape-folder =\n", 29),
        std::string(100000, 'x'),
    };
    // Nothing has been remembered yet in this test, so the folder has to be made by hand.
    fs::create_directories(fs::path(file).parent_path());
    for (const std::string& text : strange) {
        root.write("state/kestrane/kestrane.state", Bytes(text.begin(), text.end()));
        // Called again after each write, so that the new contents are taken up and not those of
        // the text before.
        use_state_file(file);
        EXPECT_EQ(tape_folder(), ".") << text.substr(0, 40);
    }
    // A line with an unknown key must not stop the reading: the good line after it still counts.
    root.write("state/kestrane/kestrane.state",
               text_bytes("future-key = 1\ntape-folder = " + a.path() + "\n"));
    use_state_file(file);
    EXPECT_EQ(tape_folder(), a.path()) << "unknown keys are passed over";
    // The same path now holds a folder, which can be neither read as a state file nor replaced by
    // one. Reading falls back to "." as for a missing file, but remembering a tape has to return
    // false and name the path.
    fs::remove(file);
    fs::create_directory(file);
    use_state_file(file);
    EXPECT_EQ(tape_folder(), ".") << "a folder in the file's place";
    std::string err;
    EXPECT_FALSE(remember(b.file("x.k7"), err));
    EXPECT_NE(err.find("Kestrane cannot write " + file), std::string::npos) << err;
}
