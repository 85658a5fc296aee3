// The machine-code monitor of F3: registers, stack, disassembly, stepping.
#pragma once

#include <cstdint>

#include "debugger/entry.h"

// Runs the monitor on the text screen until q; the machine continues from
// where the last step left it.
void debugger();

// The register display, rows 1 to 7 from column 1.
void aff_r();
// Sixteen instructions from PC at column 40, rows 1 to 16.
void aff_p();
// Prompts on rows 20 and 21 for a hexadecimal value; false, with nothing
// shown after the prompt, when the entry is not a hexadecimal number.
bool readword(uint16_t& value);

// A run for u or b looks for a key press after this many instructions, and
// gives up after RUN_STEP_LIMIT of them: a loop that never reaches its window
// (a branch to itself, a wait for the interrupt the monitor never raises, a
// window past 0xFFFF) must not hold the program.
inline constexpr long RUN_POLL_INTERVAL = 4096;
inline constexpr long RUN_STEP_LIMIT = 20'000'000;

// The run of u and b: instruction steps until T < PC <= T + 8 (modulo 65536)
// after one of them, a key press, or the step limit.
void run_until(uint16_t target);

// The console's s and its steps back (p, n), which the machine layer keeps
// (machine/step_back.h) and sets here; unset, s steps with nothing kept.
struct ConsoleSteps {
    void (*step)() = nullptr;
    int (*back)(int count) = nullptr; // the steps gone back
};
inline ConsoleSteps console_steps;
