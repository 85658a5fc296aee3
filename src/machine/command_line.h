// The program's command line, GNU style: kestrane [OPTION]... [TAPE]. The
// options are one table (command_line.cpp) from which getopt_long's list and
// the --help text are both made.
#pragma once

#include <optional>
#include <string>

inline constexpr int EXIT_USAGE = 2; // a bad command line: nothing was touched

// The smallest and largest window scale: the text screens need 640 x 400.
inline constexpr int SCALE_MIN = 2;
inline constexpr int SCALE_MAX = 10;

struct Options {
    std::string rom;  // --rom FILE, made absolute; empty: mo5.rom of the working folder
    std::string dir;  // --dir DIR, made absolute; empty: the folder the program starts in
    std::string tape; // TAPE, made absolute; empty: the player keeps IN.K7
    bool full_screen = false;
    int scale = SCALE_MIN;
    bool full_speed = false;
    bool no_wait = false;
    std::string type{};    // --type FILE, made absolute: typed once the machine has booted
    std::string trace{};   // --trace FILE, made absolute: every instruction's line from the start
    std::string symbols{}; // --symbols FILE, made absolute: names for the debugger's addresses
    std::string control{}; // --control PATH, made absolute: the control socket
};

// Reads the arguments into options. Every file and folder named is checked
// here, so that a bad command line stops the program before it touches
// anything. Returns the exit status when the program is to end at once:
// 0 after --help or --version (printed on standard output), EXIT_USAGE after
// one line on standard error and the usage hint. Nothing when it is to run.
std::optional<int> parse_command_line(int argc, char* const argv[], Options& options);

// The --help text.
std::string usage_text();
