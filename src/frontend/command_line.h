// The program's command line, GNU style: kestrane [OPTION]... [TAPE]. The
// options are one table (command_line.cpp) from which getopt_long's list and
// the --help text are both made.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "frontend/session.h"
#include "platform/input.h"

inline constexpr int EXIT_USAGE = 2; // a bad command line: nothing was touched

// The smallest and largest window scale: the text screens need 640 x 400.
inline constexpr int SCALE_MIN = 2;
inline constexpr int SCALE_MAX = 10;

// --disassembly: the syntax of the listings, each place's own by default
// (the monitor's original one on F3's screens, Motorola's in the trace).
enum class Disassembly : uint8_t { Default, Original, Motorola };

struct Options {
    std::string rom;  // --rom FILE, made absolute; empty: mo5.rom of the working folder
    std::string dir;  // --dir DIR, made absolute; empty: the folder the program starts in
    std::string tape; // TAPE, made absolute; empty: the player keeps IN.K7
    bool full_screen = false;
    int scale = SCALE_MIN;
    bool full_speed = false;
    bool no_wait = false;
    std::string type{}; // --type FILE, made absolute: typed once the machine has booted
    bool keyboard_by_character = false; // --keyboard character
    std::string trace{};   // --trace FILE, made absolute: every instruction's line from the start
    std::string symbols{}; // --symbols FILE, made absolute: names for the debugger's addresses
    Disassembly disassembly = Disassembly::Default; // --disassembly motorola|original
    std::string load{};      // --load FILE, made absolute: a binary run once the machine is ready
    std::string cartridge{}; // --cartridge FILE or "cartridge = FILE": an image at 0xB000
    std::string control{};   // --control PATH, made absolute: the control socket
    // --pad1 N, --pad2 N: the pad playing joystick 1 and 2 (platform::PAD_NONE: none).
    std::array<int, 2> pads = platform::PadSettings{}.pad_of_joystick;
    bool sound_off = false;        // "sound = off" in the settings: the machine starts muted
    std::string config{};          // --config FILE, made absolute; empty: the user's settings file
    bool no_config = false;        // --no-config: no settings file is read
    int run_ahead = 0;             // --run-ahead N: frames the picture is shown ahead, 0 to 3
    bool no_fast_load = false;     // --no-fast-load: the speed chosen kept while the tape is read
    bool keyboard_given = false;   // --keyboard or "keyboard =": Shift+F4's last choice not taken
    bool autorun = false;          // --autorun, "autorun = on": the tape given is loaded and run
    std::string autorun_command{}; // --autorun-command TEXT: what --autorun types for this ROM
    // "joystick1 =", "joystick2 =": the PC keys of each joystick (up, down,
    // left, right, fire); all 0: the key map's.
    std::array<std::array<uint8_t, 5>, 2> joystick_keys{};
    NoticePlace notices = NoticePlace::Bottom; // "notices = bottom|top|title"
    std::string screenshots{};                 // "screenshots = DIR", made absolute: F12's folder
    bool slots_per_tape = false;               // "slots = per-tape": each tape's save slots apart
};

// Reads the settings file (the user's, the one --config names, or none with
// --no-config), then the arguments over it, into options. Every file and
// folder named is checked here, so that a bad command line stops the program
// before it touches anything. Returns the exit status when the program is to
// end at once: 0 after --help or --version (printed on standard output;
// no settings file is read then), EXIT_USAGE after one line on standard error
// and the usage hint (a --config file that cannot be read is one). Nothing
// when it is to run.
std::optional<int> parse_command_line(int argc, char* const argv[], Options& options);

// Applies the lines of a settings file to options, each value checked as the
// command line checks it, relative paths taken from the file's folder. A bad
// line, an unknown key or a bad value is said on standard error with the
// file's name and the line's number, and skipped.
void apply_settings(const std::string& text, const std::string& file, Options& options);

// The --help text.
std::string usage_text();
