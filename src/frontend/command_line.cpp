// The command line and the settings file: one table of options, read with
// getopt_long from the arguments and by key from the file's lines, every
// value checked the same way and the whole checked before the program
// touches a file.
#include "frontend/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <vector>

#include "frontend/frame_loop.h"
#include "frontend/keyboard_guide.h"
#include "frontend/program.h"
#include "frontend/settings.h"
#include "frontend/user_state.h"
#include "frontend/working_folder.h"
#include "machine/content.h"
#include "machine/machine.h"
#include "machine/typein.h"
#include "platform/files.h"
#include "platform/input.h"
#include "util/key_value.h"
#include "util/paths.h"

namespace {

constexpr const char* PROGRAM = "kestrane";

enum class Taken {
    Ok,
    Bad,  // the value is refused: error says why
    Done, // the option's answer is printed: the program ends with status 0
};

// Where an option can be given.
enum class Where { Both, CommandLine, Settings };

struct OptionEntry {
    const char* name;  // the long option, and the settings file's key
    char short_name;   // 0: only the long form
    const char* value; // the value's name in --help; null for an option without one
    const char* help;
    Taken (*take)(Options& options, const char* value, std::string& error);
    Where where = Where::Both;
    // An option without a value sets this flag; in the settings file it is
    // given yes or no.
    bool Options::*flag = nullptr;
    // The value names a file or a folder: in the settings file, relative to
    // the file's folder.
    bool path = false;
};

void say_error(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", PROGRAM, text.c_str());
}

// A file the program will read: opened here (never waiting on a FIFO) so
// that a missing or unreadable one stops the start before anything else.
Taken readable_file(const char* what, const char* path, std::string& into, std::string& error) {
    int failure = 0;
    FILE* f = platform::open_regular_file(path, platform::FileAccess::Read, failure);
    if (!f) {
        error = std::string("cannot read the ") + what + " '" + path +
                "': " + platform::file_error_text(failure);
        return Taken::Bad;
    }
    std::fclose(f);
    into = absolute_path(path);
    return Taken::Ok;
}

Taken take_rom(Options& options, const char* value, std::string& error) {
    return readable_file("ROM image", value, options.rom, error);
}

Taken take_dir(Options& options, const char* value, std::string& error) {
    int failure = 0;
    if (platform::path_kind(value, true, failure) != platform::PathKind::Directory) {
        if (!failure) failure = ENOTDIR;
    } else {
        failure = platform::folder_enterable(value);
    }
    if (failure) {
        error = std::string("cannot work in the folder '") + value + "': " + std::strerror(failure);
        return Taken::Bad;
    }
    options.dir = absolute_path(value);
    return Taken::Ok;
}

// A whole number from low to high, nothing before or after it.
bool whole_number(const char* value, long low, long high, long& n) {
    char* end = nullptr;
    errno = 0;
    n = std::strtol(value, &end, 10);
    return end != value && !*end && !errno && n >= low && n <= high;
}

Taken take_scale(Options& options, const char* value, std::string& error) {
    long n = 0;
    if (!whole_number(value, SCALE_MIN, SCALE_MAX, n)) {
        error = std::string("invalid scale '") + value + "': a whole number from " +
                std::to_string(SCALE_MIN) + " to " + std::to_string(SCALE_MAX) + " is needed";
        return Taken::Bad;
    }
    options.scale = static_cast<int>(n);
    return Taken::Ok;
}

Taken take_run_ahead(Options& options, const char* value, std::string& error) {
    long n = 0;
    if (!whole_number(value, 0, RUN_AHEAD_MAX, n)) {
        error = std::string("invalid run-ahead '") + value + "': a whole number from 0 to " +
                std::to_string(RUN_AHEAD_MAX) + " is needed";
        return Taken::Bad;
    }
    options.run_ahead = static_cast<int>(n);
    return Taken::Ok;
}

Taken take_pad(int joystick, Options& options, const char* value, std::string& error) {
    long n = 0;
    if (std::strcmp(value, "none") == 0) {
        n = platform::PAD_NONE;
    } else if (!whole_number(value, 1, platform::PAD_MAX, n)) {
        error = std::string("invalid pad '") + value + "' for joystick " +
                std::to_string(joystick) + ": a pad number from 1 to " +
                std::to_string(platform::PAD_MAX) + ", or none, is needed";
        return Taken::Bad;
    }
    options.pads[static_cast<size_t>(joystick - 1)] = static_cast<int>(n);
    return Taken::Ok;
}

Taken take_pad1(Options& options, const char* value, std::string& error) {
    return take_pad(1, options, value, error);
}

Taken take_pad2(Options& options, const char* value, std::string& error) {
    return take_pad(2, options, value, error);
}

// Read whole when the machine starts: a file too large to type is refused
// here, with the others that cannot be read.
Taken take_type(Options& options, const char* value, std::string& error) {
    if (readable_file("file to type", value, options.type, error) != Taken::Ok) return Taken::Bad;
    if (platform::path_size(options.type.c_str()) > TYPE_FILE_LIMIT) {
        error = std::string("cannot type the file '") + value + "': it is larger than 1 MB";
        return Taken::Bad;
    }
    return Taken::Ok;
}

// Written from the start: a folder, a FIFO or a device is refused here, and
// the file is created only once the whole command line is good.
Taken take_trace(Options& options, const char* value, std::string& error) {
    int failure = 0;
    const platform::PathKind kind = platform::path_kind(value, true, failure);
    if (kind != platform::PathKind::Missing && kind != platform::PathKind::Regular) {
        error = std::string("cannot write the trace '") + value + "': not a regular file";
        return Taken::Bad;
    }
    options.trace = absolute_path(value);
    return Taken::Ok;
}

Taken take_symbols(Options& options, const char* value, std::string& error) {
    return readable_file("symbol file", value, options.symbols, error);
}

// Checked whole here, so that a binary or an image the machine would refuse
// stops the start with its fault.
Taken take_content(const char* value, ContentKind kind, std::string& into, std::string& error) {
    const char* what = kind == ContentKind::Binary ? "binary" : "cartridge image";
    if (readable_file(what, value, into, error) != Taken::Ok) return Taken::Bad;
    const std::string fault = content_fault(into, kind);
    if (fault.empty()) return Taken::Ok;
    error = std::string("cannot load the ") + what + " '" + value + "': " + fault;
    return Taken::Bad;
}

Taken take_load(Options& options, const char* value, std::string& error) {
    return take_content(value, ContentKind::Binary, options.load, error);
}

Taken take_cartridge(Options& options, const char* value, std::string& error) {
    return take_content(value, ContentKind::Cartridge, options.cartridge, error);
}

// The socket is made once the whole command line is good.
Taken take_control(Options& options, const char* value, std::string& error) {
    if (!*value) {
        error = "the control socket needs a path";
        return Taken::Bad;
    }
    options.control = absolute_path(value);
    return Taken::Ok;
}

// The settings file is read before the rest of the command line: these two
// are looked for first (find_settings_file); here they are only checked.
Taken take_config(Options& options, const char* value, std::string& error) {
    std::string text;
    const int failure = read_settings_file(value, text);
    if (failure) {
        error = std::string("cannot read the settings file '") + value +
                "': " + settings_error_text(failure);
        return Taken::Bad;
    }
    options.config = absolute_path(value);
    return Taken::Ok;
}

Taken take_no_config(Options& options, const char*, std::string&) {
    options.no_config = true;
    return Taken::Ok;
}

Taken take_sound(Options& options, const char* value, std::string& error) {
    if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0) {
        error = std::string("invalid sound '") + value + "': on or off is needed";
        return Taken::Bad;
    }
    options.sound_off = std::strcmp(value, "off") == 0;
    return Taken::Ok;
}

// How the PC keys play the MO5's: by key position (the key map) or by the
// character each types.
Taken take_keyboard(Options& options, const char* value, std::string& error) {
    if (std::strcmp(value, "position") != 0 && std::strcmp(value, "character") != 0) {
        error = std::string("invalid keyboard mode '") + value +
                "': 'position' or 'character' is needed";
        return Taken::Bad;
    }
    options.keyboard_by_character = std::strcmp(value, "character") == 0;
    options.keyboard_given = true;
    return Taken::Ok;
}

// One line of the MO5's keyboard, typed as it stands and then ENTRÉE.
Taken take_autorun_command(Options& options, const char* value, std::string& error) {
    if (!*value || std::strpbrk(value, "\r\n")) {
        error = std::string("invalid autorun command '") + value + "': one line of text is needed";
        return Taken::Bad;
    }
    options.autorun_command = value;
    return Taken::Ok;
}

// A joystick's five PC keys by name, or a preset: "keypad" for the key
// map's own, "numeric" for 8, 2, 4, 6 and 5 as fire.
Taken take_joystick(int joystick, Options& options, const char* value, std::string& error) {
    std::array<uint8_t, 5> keys{};
    const std::string text = value;
    if (text == "numeric") {
        keys = {0x48, 0x50, 0x4B, 0x4D, 0x4C};
    } else if (text != "keypad") {
        std::vector<std::string> names;
        for (size_t at = 0; (at = text.find_first_not_of(" \t", at)) != std::string::npos;) {
            const size_t end = std::min(text.find_first_of(" \t", at), text.size());
            names.push_back(text.substr(at, end - at));
            at = end;
        }
        bool good = names.size() == keys.size();
        for (size_t i = 0; good && i < keys.size(); ++i) good = key_code_by_name(names[i], keys[i]);
        if (!good) {
            error = "invalid keys '" + text + "' for joystick " + std::to_string(joystick) +
                    ": numeric, keypad, or the five keys up down left right fire (such as "
                    "Kp8 Kp2 Kp4 Kp6 Kp0) are needed";
            return Taken::Bad;
        }
    }
    options.joystick_keys[static_cast<size_t>(joystick - 1)] = keys;
    return Taken::Ok;
}

Taken take_joystick1(Options& options, const char* value, std::string& error) {
    return take_joystick(1, options, value, error);
}

Taken take_joystick2(Options& options, const char* value, std::string& error) {
    return take_joystick(2, options, value, error);
}

Taken take_screenshots(Options& options, const char* value, std::string& error) {
    int failure = 0;
    if (platform::path_kind(value, true, failure) != platform::PathKind::Directory) {
        error = std::string("cannot put the screenshots in '") + value +
                "': " + std::strerror(failure ? failure : ENOTDIR);
        return Taken::Bad;
    }
    options.screenshots = absolute_path(value);
    return Taken::Ok;
}

Taken take_slots(Options& options, const char* value, std::string& error) {
    if (std::strcmp(value, "shared") != 0 && std::strcmp(value, "per-tape") != 0) {
        error = std::string("invalid slots '") + value + "': shared or per-tape is needed";
        return Taken::Bad;
    }
    options.slots_per_tape = std::strcmp(value, "per-tape") == 0;
    return Taken::Ok;
}

Taken take_notices(Options& options, const char* value, std::string& error) {
    const std::string text = value;
    if (text == "bottom")
        options.notices = NoticePlace::Bottom;
    else if (text == "top")
        options.notices = NoticePlace::Top;
    else if (text == "title")
        options.notices = NoticePlace::Title;
    else {
        error = "invalid notices '" + text + "': bottom, top or title is needed";
        return Taken::Bad;
    }
    return Taken::Ok;
}

Taken take_disassembly(Options& options, const char* value, std::string& error) {
    if (std::strcmp(value, "motorola") == 0) {
        options.disassembly = Disassembly::Motorola;
    } else if (std::strcmp(value, "original") == 0) {
        options.disassembly = Disassembly::Original;
    } else {
        error =
            std::string("invalid disassembly '") + value + "': 'motorola' or 'original' is needed";
        return Taken::Bad;
    }
    return Taken::Ok;
}

Taken take_help(Options&, const char*, std::string&) {
    std::fputs(usage_text().c_str(), stdout);
    return Taken::Done;
}

Taken take_version(Options&, const char*, std::string&) {
    std::printf("kestrane (Kestrane) %s\n"
                "Copyright (c) 2026 the Kestrane developers\n"
                "MIT licence: free to use, copy, change and pass on, with no warranty.\n",
                VERSION);
    return Taken::Done;
}

// In the order --help lists them; the settings-only keys last.
const OptionEntry OPTIONS[] = {
    {"rom", 0, "FILE", "run the ROM image FILE instead of mo5.rom", take_rom, Where::Both, nullptr,
     true},
    {"dir", 0, "DIR", "work in DIR (mo5.rom, IN.K7, OUT.K7, remap.key)", take_dir, Where::Both,
     nullptr, true},
    {"fullscreen", 0, nullptr, "start in full screen (Alt+Enter leaves it)", nullptr, Where::Both,
     &Options::full_screen},
    {"scale", 0, "N", "the window N times the MO5 picture (2 to 10, default 2)", take_scale},
    {"full-speed", 0, nullptr, "start at full speed (F2 gives the MO5's own speed)", nullptr,
     Where::Both, &Options::full_speed},
    {"run-ahead", 0, "N", "show the picture N frames ahead (0 to 3, default 0)", take_run_ahead},
    {"no-fast-load", 0, nullptr, "keep the speed chosen while the tape is read", nullptr,
     Where::Both, &Options::no_fast_load},
    {"no-wait", 0, nullptr, "start without waiting for a key after the banner", nullptr,
     Where::CommandLine, &Options::no_wait},
    {"type", 0, "FILE", "type FILE's text on the MO5 keyboard once it has booted", take_type,
     Where::CommandLine},
    {"keyboard", 0, "MODE", "MO5 keys by PC key 'position' (default) or by 'character'",
     take_keyboard},
    {"autorun", 0, nullptr, "load and run TAPE once the MO5 has started", nullptr, Where::Both,
     &Options::autorun},
    {"autorun-command", 0, "TEXT", "what --autorun types for your ROM (e.g. 'RUN\"\"')",
     take_autorun_command},
    {"trace", 0, "FILE", "write every instruction run, with the registers, to FILE", take_trace,
     Where::CommandLine},
    {"symbols", 0, "FILE", "names for the debugger's addresses: EQU lines, a listing", take_symbols,
     Where::Both, nullptr, true},
    {"disassembly", 0, "SYNTAX", "listings in 'motorola' syntax, or the 'original'",
     take_disassembly},
    {"load", 0, "FILE", "run the MO5 binary FILE (.bin) once the machine has started", take_load,
     Where::CommandLine},
    {"cartridge", 0, "FILE", "plug the cartridge image FILE (.m5, .rom) in", take_cartridge,
     Where::Both, nullptr, true},
    {"control", 0, "PATH", "serve the control socket at PATH: JSON requests (README)", take_control,
     Where::CommandLine},
    {"pad1", 0, "N", "pad N plays joystick 1 (default 1; none: the keypad alone)", take_pad1},
    {"pad2", 0, "N", "pad N plays joystick 2 (default 2; none: the keypad alone)", take_pad2},
    {"config", 0, "FILE", "read the settings from FILE instead of the user's", take_config,
     Where::CommandLine},
    {"no-config", 0, nullptr, "read no settings file", take_no_config, Where::CommandLine},
    {"help", 'h', nullptr, "show this help and exit", take_help, Where::CommandLine},
    {"version", 'V', nullptr, "show the version and exit", take_version, Where::CommandLine},
    {"sound", 0, "on|off", "", take_sound, Where::Settings},
    {"joystick1", 0, "KEYS", "", take_joystick1, Where::Settings},
    {"joystick2", 0, "KEYS", "", take_joystick2, Where::Settings},
    {"notices", 0, "PLACE", "", take_notices, Where::Settings},
    {"screenshots", 0, "DIR", "", take_screenshots, Where::Settings, nullptr, true},
    {"slots", 0, "MODE", "", take_slots, Where::Settings},
};
constexpr int OPTION_COUNT = sizeof OPTIONS / sizeof OPTIONS[0];
// getopt_long's value of a long-only option: its row, past every character.
constexpr int LONG_ONLY = 0x100;

int usage_error() {
    std::fprintf(stderr, "Try '%s --help' for more information.\n", PROGRAM);
    return EXIT_USAGE;
}

// An option given without a value: its flag set, or its own action.
Taken take_given(const OptionEntry& entry, Options& options, const char* value,
                 std::string& error) {
    if (entry.flag) {
        options.*entry.flag = true;
        return Taken::Ok;
    }
    return entry.take(options, value, error);
}

// The arguments as getopt_long reads them, one scan from the start.
class ArgumentScan {
  public:
    ArgumentScan(int argc, char* const argv[], bool quiet) : args_(argv, argv + argc) {
        for (int i = 0; i < OPTION_COUNT; ++i) {
            const OptionEntry& o = OPTIONS[i];
            if (o.where == Where::Settings) continue;
            longs_.push_back({o.name, o.value ? required_argument : no_argument, nullptr,
                              o.short_name ? o.short_name : LONG_ONLY + i});
            if (o.short_name) {
                shorts_ += o.short_name;
                if (o.value) shorts_ += ':';
            }
        }
        longs_.push_back({nullptr, 0, nullptr, 0});
        // getopt_long reorders what it is given and names the program by
        // argv[0] in its own messages: a copy, under the program's name.
        if (args_.empty()) args_.push_back(nullptr);
        args_[0] = name_.data();
        args_.push_back(nullptr);
        count_ = static_cast<int>(args_.size()) - 1;
        optind = 0; // a fresh scan, whatever an earlier one left
        opterr = quiet ? 0 : 1;
    }

    // The next option, or null at the end; bad is set for one getopt_long
    // refused (it has said why, unless quiet).
    const OptionEntry* next(bool& bad) {
        bad = false;
        const int c = getopt_long(count_, args_.data(), shorts_.c_str(), longs_.data(), nullptr);
        if (c == -1) return nullptr;
        for (int i = 0; i < OPTION_COUNT; ++i)
            if (c == LONG_ONLY + i || (OPTIONS[i].short_name && c == OPTIONS[i].short_name))
                return &OPTIONS[i];
        bad = true;
        return nullptr;
    }
    // The words left when the options are read: the operands.
    int operands() const { return count_ - optind; }
    const char* operand(int i) const { return args_[static_cast<size_t>(optind + i)]; }

  private:
    std::vector<char*> args_;
    std::string name_ = PROGRAM;
    std::vector<option> longs_;
    std::string shorts_;
    int count_ = 0;
};

// The settings file to read before the command line, looked for in the
// arguments without a word said (their own scan says what is wrong with
// them); empty when none is to be read: --no-config, --help, --version.
std::string find_settings_file(int argc, char* const argv[], bool& named) {
    ArgumentScan scan(argc, argv, true);
    std::string file = settings_file_path();
    named = false;
    bool none = false, bad = false;
    while (const OptionEntry* entry = scan.next(bad)) {
        if (entry->take == take_config) {
            file = optarg;
            named = true;
        }
        none = none || entry->take == take_no_config || entry->take == take_help ||
               entry->take == take_version;
    }
    return none ? std::string() : file;
}

const OptionEntry* setting(const std::string& key) {
    for (const OptionEntry& o : OPTIONS)
        if (o.where != Where::CommandLine && key == o.name) return &o;
    return nullptr;
}

// yes or no, as the settings file gives a flag; false for anything else.
bool flag_value(const std::string& value, bool& on) {
    on = value == "yes" || value == "true" || value == "on";
    return on || value == "no" || value == "false" || value == "off";
}

} // namespace

void apply_settings(const std::string& text, const std::string& file, Options& options) {
    const KeyValueText settings = parse_key_values(text);
    std::vector<BadLine> bad = settings.bad;
    const std::string folder = folder_of(file);
    for (const KeyValueLine& line : settings.lines) {
        const OptionEntry* entry = setting(line.key);
        std::string error;
        if (!entry) {
            error = "unknown key '" + line.key + "'";
        } else if (entry->flag) {
            bool on = false;
            if (flag_value(line.value, on))
                options.*entry->flag = on;
            else
                error =
                    "invalid value '" + line.value + "' for " + line.key + ": yes or no is needed";
        } else {
            const std::string value =
                entry->path && line.value[0] != '/' ? folder + "/" + line.value : line.value;
            Options taken = options;
            if (entry->take(taken, value.c_str(), error) == Taken::Ok) options = taken;
        }
        if (!error.empty()) bad.push_back({line.number, error});
    }
    std::stable_sort(bad.begin(), bad.end(),
                     [](const BadLine& a, const BadLine& b) { return a.number < b.number; });
    for (const BadLine& line : bad)
        say_error(file + ":" + std::to_string(line.number) + ": " + line.reason +
                  "; the line is skipped");
}

std::string usage_text() {
    std::string text = "Usage: kestrane [OPTION]... [TAPE]\n"
                       "Emulate the Thomson MO5 home computer. TAPE, a cassette file (.k7), is\n"
                       "put in the player: copied to IN.K7 and read from its start.\n\n";
    for (const OptionEntry& o : OPTIONS) {
        if (o.where == Where::Settings) continue;
        std::string left = o.short_name ? std::string("  -") + o.short_name + ", --" : "      --";
        left += o.name;
        if (o.value) left += std::string(" ") + o.value;
        if (left.size() < 19) left.resize(19, ' ');
        text += left + " " + o.help + "\n";
    }
    const auto named = [](const std::string& path, const char* otherwise) {
        return path.empty() ? std::string(otherwise) : path;
    };
    const std::string folder = user_folder();
    text +=
        "\nKestrane works in the folder it is started in. Where that holds no mo5.rom\n"
        "and neither --rom nor --dir is given, the installed Kestrane works in\n  " +
        named(folder, "$XDG_DATA_HOME/kestrane (no HOME is set)") +
        "\n($XDG_DATA_HOME/kestrane, by default ~/.local/share/kestrane), created on first\n"
        "use and given Kestrane's demo ROM as mo5.rom: put your own 16 384-byte image\n"
        "of the MO5's ROM there in its place to run it.\n"
        "\nSettings (key = value lines, the options above overriding them) are read from\n  " +
        named(settings_file_path(), "$XDG_CONFIG_HOME/kestrane/kestrane.conf (no HOME is set)") +
        "\nwhen it exists ($XDG_CONFIG_HOME/kestrane, by default ~/.config/kestrane), pad\n"
        "mappings from gamecontrollerdb.txt beside it. Kestrane remembers the folder of\n"
        "the last tape, where the file selector opens, in\n  " +
        named(state_file_path(), "$XDG_STATE_HOME/kestrane/kestrane.state (no HOME is set)") +
        "\n($XDG_STATE_HOME/kestrane, by default ~/.local/state/kestrane).\n"
        "\nIn the window, F4 shows the MO5 keyboard with the PC key that plays each of\n"
        "its keys, the joysticks' keys and the emulator's own; Shift+F4 switches the\n"
        "keyboard between key position and character. The README has the whole map.\n"
        "\nKeys in the window:\n"
        "  Esc        the control menu          F1, F2     full, exact speed\n"
        "  F3         the debugger              F4         the keyboard guide\n"
        "  Shift+F4   keyboard by character     F5, F6     normal, protected tape\n"
        "  F7, F8     warm, cold reset          F9, F10    save, load the state\n"
        "  PgUp, PgDn the next, previous slot   F11        sound off and on\n"
        "  F12        a screenshot              Home       rewind, while held\n"
        "  Pause      pause and go on           Shift+Ins  type the clipboard\n"
        "  Alt+Enter  full screen and back\n"
        "\nExit status: 0 the emulation ended, 1 no memory or no display, 2 a bad\n"
        "command line, 3 a write to OUT.K7 failed, 255 no ROM or no OUT.K7.\n";
    return text;
}

std::optional<int> parse_command_line(int argc, char* const argv[], Options& options) {
    bool named = false;
    const std::string file = find_settings_file(argc, argv, named);
    if (!file.empty()) {
        std::string text;
        const int failure = read_settings_file(file, text);
        if (failure == 0) {
            apply_settings(text, file, options);
        } else if (named) {
            say_error("cannot read the settings file '" + file +
                      "': " + settings_error_text(failure));
            return usage_error();
        } else if (!platform::nothing_at(file.c_str())) {
            say_error("cannot read the settings file '" + file +
                      "': " + settings_error_text(failure) + "; going on without it");
        }
    }

    ArgumentScan scan(argc, argv, false);
    bool bad = false;
    while (const OptionEntry* entry = scan.next(bad)) {
        std::string error;
        switch (take_given(*entry, options, optarg, error)) {
        case Taken::Ok: break;
        case Taken::Bad: say_error(error); return usage_error();
        case Taken::Done: return 0;
        }
    }
    if (bad) return usage_error(); // getopt_long has said what was wrong
    if (scan.operands() > 1) {
        say_error(std::string("one TAPE at most, not also '") + scan.operand(1) + "'");
        return usage_error();
    }
    std::string error;
    if (scan.operands() == 1 &&
        readable_file("tape", scan.operand(0), options.tape, error) != Taken::Ok) {
        say_error(error);
        return usage_error();
    }
    return std::nullopt;
}
