// The command line: one table of options, read with getopt_long, checked
// whole before the program touches a file.
#include "machine/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <vector>

#include "machine/machine.h"
#include "machine/typein.h"
#include "machine/working_folder.h"
#include "platform/platform.h"

namespace {

constexpr const char* PROGRAM = "kestrane";

enum class Taken {
    Ok,
    Bad,  // the value is refused, said on standard error
    Done, // the option's answer is printed: the program ends with status 0
};

struct OptionEntry {
    const char* name;
    char short_name;   // 0: only the long form
    const char* value; // the value's name in --help; null for an option without one
    const char* help;
    Taken (*take)(Options& options, const char* value);
};

void say_error(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", PROGRAM, text.c_str());
}

// A file the program will read: opened here (never waiting on a FIFO) so
// that a missing or unreadable one stops the start before anything else.
Taken readable_file(const char* what, const char* path, std::string& into) {
    int error = 0;
    FILE* f = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!f) {
        say_error(std::string("cannot read the ") + what + " '" + path +
                  "': " + platform::file_error_text(error));
        return Taken::Bad;
    }
    std::fclose(f);
    into = absolute_path(path);
    return Taken::Ok;
}

Taken take_rom(Options& options, const char* value) {
    return readable_file("ROM image", value, options.rom);
}

Taken take_dir(Options& options, const char* value) {
    int error = 0;
    if (platform::path_kind(value, true, error) != platform::PathKind::Directory) {
        if (!error) error = ENOTDIR;
    } else {
        error = platform::folder_enterable(value);
    }
    if (error) {
        say_error(std::string("cannot work in the folder '") + value +
                  "': " + std::strerror(error));
        return Taken::Bad;
    }
    options.dir = absolute_path(value);
    return Taken::Ok;
}

Taken take_full_screen(Options& options, const char*) {
    options.full_screen = true;
    return Taken::Ok;
}

Taken take_scale(Options& options, const char* value) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value, &end, 10);
    if (end == value || *end || errno || n < SCALE_MIN || n > SCALE_MAX) {
        say_error(std::string("invalid scale '") + value + "': a whole number from " +
                  std::to_string(SCALE_MIN) + " to " + std::to_string(SCALE_MAX) + " is needed");
        return Taken::Bad;
    }
    options.scale = static_cast<int>(n);
    return Taken::Ok;
}

Taken take_full_speed(Options& options, const char*) {
    options.full_speed = true;
    return Taken::Ok;
}

Taken take_no_wait(Options& options, const char*) {
    options.no_wait = true;
    return Taken::Ok;
}

// Read whole when the machine starts: a file too large to type is refused
// here, with the others that cannot be read.
Taken take_type(Options& options, const char* value) {
    if (readable_file("file to type", value, options.type) != Taken::Ok) return Taken::Bad;
    if (platform::path_size(options.type.c_str()) > TYPE_FILE_LIMIT) {
        say_error(std::string("cannot type the file '") + value + "': it is larger than 1 MB");
        return Taken::Bad;
    }
    return Taken::Ok;
}

// Written from the start: a folder, a FIFO or a device is refused here, and
// the file is created only once the whole command line is good.
Taken take_trace(Options& options, const char* value) {
    int error = 0;
    const platform::PathKind kind = platform::path_kind(value, true, error);
    if (kind != platform::PathKind::Missing && kind != platform::PathKind::Regular) {
        say_error(std::string("cannot write the trace '") + value + "': not a regular file");
        return Taken::Bad;
    }
    options.trace = absolute_path(value);
    return Taken::Ok;
}

Taken take_symbols(Options& options, const char* value) {
    return readable_file("symbol file", value, options.symbols);
}

// The socket is made once the whole command line is good.
Taken take_control(Options& options, const char* value) {
    if (!*value) {
        say_error("the control socket needs a path");
        return Taken::Bad;
    }
    options.control = absolute_path(value);
    return Taken::Ok;
}

Taken take_help(Options&, const char*) {
    std::fputs(usage_text().c_str(), stdout);
    return Taken::Done;
}

Taken take_version(Options&, const char*) {
    std::printf("kestrane (Kestrane) %s\n"
                "Copyright (c) 2026 the Kestrane developers\n"
                "MIT licence: free to use, copy, change and pass on, with no warranty.\n",
                VERSION);
    return Taken::Done;
}

// In the order --help lists them.
const OptionEntry OPTIONS[] = {
    {"rom", 0, "FILE", "run the ROM image FILE instead of mo5.rom", take_rom},
    {"dir", 0, "DIR", "work in DIR (mo5.rom, IN.K7, OUT.K7, remap.key)", take_dir},
    {"fullscreen", 0, nullptr, "start in full screen (Alt+Enter leaves it)", take_full_screen},
    {"scale", 0, "N", "the window N times the MO5 picture (2 to 10, default 2)", take_scale},
    {"full-speed", 0, nullptr, "start at full speed (F2 gives the MO5's own speed)",
     take_full_speed},
    {"no-wait", 0, nullptr, "start without waiting for a key after the banner", take_no_wait},
    {"type", 0, "FILE", "type FILE's text on the MO5 keyboard once it has booted", take_type},
    {"trace", 0, "FILE", "write every instruction run, with the registers, to FILE", take_trace},
    {"symbols", 0, "FILE", "names for the debugger's addresses: EQU lines, a listing",
     take_symbols},
    {"control", 0, "PATH", "serve the control socket at PATH: JSON requests (README)",
     take_control},
    {"help", 'h', nullptr, "show this help and exit", take_help},
    {"version", 'V', nullptr, "show the version and exit", take_version},
};
constexpr int OPTION_COUNT = sizeof OPTIONS / sizeof OPTIONS[0];
// getopt_long's value of a long-only option: its row, past every character.
constexpr int LONG_ONLY = 0x100;

int usage_error() {
    std::fprintf(stderr, "Try '%s --help' for more information.\n", PROGRAM);
    return EXIT_USAGE;
}

} // namespace

std::string usage_text() {
    std::string text = "Usage: kestrane [OPTION]... [TAPE]\n"
                       "Emulate the Thomson MO5 home computer. TAPE, a cassette file (.k7), is\n"
                       "put in the player: copied to IN.K7 and read from its start.\n\n";
    for (const OptionEntry& o : OPTIONS) {
        std::string left = o.short_name ? std::string("  -") + o.short_name + ", --" : "      --";
        left += o.name;
        if (o.value) left += std::string(" ") + o.value;
        if (left.size() < 19) left.resize(19, ' ');
        text += left + " " + o.help + "\n";
    }
    const std::string folder = user_folder();
    text += "\nKestrane works in the folder it is started in. Where that holds no mo5.rom\n"
            "and neither --rom nor --dir is given, the installed Kestrane works in\n  " +
            (folder.empty() ? std::string("$XDG_DATA_HOME/kestrane (no HOME is set)") : folder) +
            "\n($XDG_DATA_HOME/kestrane, by default ~/.local/share/kestrane), created on first\n"
            "use and given Kestrane's demo ROM as mo5.rom: put your own 16 384-byte image\n"
            "of the MO5's ROM there in its place to run it.\n"
            "\nExit status: 0 the emulation ended, 1 no memory or no display, 2 a bad\n"
            "command line, 3 a write to OUT.K7 failed, 255 no ROM or no OUT.K7.\n";
    return text;
}

std::optional<int> parse_command_line(int argc, char* const argv[], Options& options) {
    std::vector<option> longs;
    std::string shorts;
    for (int i = 0; i < OPTION_COUNT; ++i) {
        const OptionEntry& o = OPTIONS[i];
        longs.push_back({o.name, o.value ? required_argument : no_argument, nullptr,
                         o.short_name ? o.short_name : LONG_ONLY + i});
        if (o.short_name) {
            shorts += o.short_name;
            if (o.value) shorts += ':';
        }
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders what it is given and names the program by argv[0]
    // in its own messages: a copy, under the program's name.
    std::vector<char*> args(argv, argv + argc);
    if (args.empty()) args.push_back(nullptr);
    std::string name = PROGRAM;
    args[0] = name.data();
    args.push_back(nullptr);
    const int count = static_cast<int>(args.size()) - 1;

    optind = 0; // a fresh scan, whatever an earlier one left
    opterr = 1;
    int c;
    while ((c = getopt_long(count, args.data(), shorts.c_str(), longs.data(), nullptr)) != -1) {
        if (c == '?') return usage_error(); // getopt_long has said what was wrong
        const OptionEntry* entry = nullptr;
        for (int i = 0; i < OPTION_COUNT; ++i)
            if (c == LONG_ONLY + i || (OPTIONS[i].short_name && c == OPTIONS[i].short_name))
                entry = &OPTIONS[i];
        if (!entry) return usage_error();
        switch (entry->take(options, optarg)) {
        case Taken::Ok: break;
        case Taken::Bad: return usage_error();
        case Taken::Done: return 0;
        }
    }
    if (count - optind > 1) {
        say_error(std::string("one TAPE at most, not also '") + args[optind + 1] + "'");
        return usage_error();
    }
    if (optind < count && readable_file("tape", args[optind], options.tape) != Taken::Ok)
        return usage_error();
    return std::nullopt;
}
