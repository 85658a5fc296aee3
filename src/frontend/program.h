// The program: its start-up from the command line to the frame loop, the
// console banner, and its exit statuses.
#pragma once

#include <string>

#include "machine/machine.h"

inline constexpr const char* VERSION = "Version 1.01 3 JUIN 1997";

// Exit statuses of the program besides 0.
inline constexpr int EXIT_NO_MEMORY = 1;
inline constexpr int EXIT_NO_HOST = 1;          // no display or device the program needs
inline constexpr int EXIT_TAPE_NOT_WRITTEN = 3; // a write to OUT.K7 failed during the run
inline constexpr int EXIT_NO_ROM = 255;
inline constexpr int EXIT_NO_OUT_K7 = 255; // OUT.K7 cannot be created

// The command line (frontend/command_line.h), the whole start-up sequence,
// then the emulation until the control menu's Quit or a quit request;
// returns the program's exit status.
int kestrane_main(int argc, char* argv[]);

// Builds the machine, loads the ROM (rom_path: mo5.rom of the working folder
// unless the command line names another), opens the host's window and
// devices, resets and opens the cassettes: the start-up steps between the
// key wait and the frame loop. Returns 0, or the exit status of the failure
// it printed (1 when the host cannot run the program). A tape, when given,
// is put in the player (copied onto IN.K7) before OUT.K7 is emptied, so that
// the tape may be OUT.K7 itself; a quit request during that copy stops it,
// IN.K7 as it was, and gives START_QUIT.
int start_machine(const char* rom_path = ROM_FILE, const char* tape = nullptr);
// start_machine's answer when the user asked to quit before the emulation
// began: the program ends as by Quit, with status 0.
inline constexpr int START_QUIT = -1;

// Prints the console banner with the free memory and the key summary, ended
// by the prompt "Hit any key to start!" when a key is to be waited for (the
// key wait ends its line), or by the end of the line when not; returns the
// text printed.
std::string print_banner(bool key_prompt = true);
