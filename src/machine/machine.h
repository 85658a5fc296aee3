// The machine driver: start-up, the three resets and the program's exit paths.
#pragma once

#include <cstdint>

inline constexpr const char* VERSION = "Version 1.01 3 JUIN 1997";
inline constexpr const char* ROM_FILE = "mo5.rom";

// The whole start-up sequence; returns the program's exit status.
int kestrane_main();

// Builds the machine, loads the ROM, resets and opens the cassettes: the
// start-up steps between the key wait and the frame loop. Returns 0, or the
// exit status of the failure it printed.
int start_machine();

// Prints the console banner with the free memory and the key summary.
void print_banner();

// Loads "mo5.rom" into pages 12-15; false when it cannot be opened. A short
// file leaves 0xFF past its end; bytes past 16 384 are ignored.
bool load_rom();
// The same from any image file (the test and benchmark programs).
bool load_rom_file(const char* path);
// Writes the three cassette traps (0x02 then RTS) over the ROM's tape routines.
void write_trap_sites();

// The reset address, from the vector at 0xFFFE.
uint16_t reset_vector();
void power_on_reset();
void warm_reset();
void cold_reset();
