// The MO5 session: a clean machine and its wiring, the ROM image, the three
// resets and the cassette traps over the ROM, the speed the frames are run
// at; the frame step is machine/frame.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/frame.h"
#include "machine/session.h"
#include "record/record.h"

inline constexpr const char* ROM_FILE = "mo5.rom";
inline constexpr int64_t ROM_SIZE = 16384; // bytes of an MO5 ROM image, 0xC000-0xFFFF

// Loads "mo5.rom" into pages 12-15; false, with the ROM untouched, when it
// cannot be opened, is not a regular file or fails to read. A short file
// leaves 0xFF past its end; bytes past 16 384 are ignored.
bool load_rom();
// The same from any image file (the test and benchmark programs).
bool load_rom_file(const char* path);
// The same, with the file's size in bytes (or, when it cannot be opened, the
// reason as open_regular_file gives it in error).
bool load_rom_file(const char* path, int64_t& size, int& error);
// Puts an image into pages 12-15: a short one leaves 0xFF past its end, bytes
// past 16 384 are ignored.
void load_rom_image(const uint8_t* image, size_t size);
// Writes the three cassette traps (0x02 then RTS) over the ROM's tape routines.
void write_trap_sites();

// The reset address, from the vector at 0xFFFE.
uint16_t reset_vector();
void power_on_reset();
void warm_reset();
void cold_reset();

// Connects the chips to each other as the MO5's board does: the system
// PIA's port A to the video bank and the tape head, its port B to the sound
// and the keyboard, and the trap opcode to the cassette. Done by
// start_machine and new_machine, after the processor's setup.
void wire_machine();
// A clean machine: a fresh record, then each chip's reset sequence (the page
// table mapped, the PIAs' start values, the default key map, the cassettes
// closed, the sound clock stopped), and nothing held by any source of
// input. The opcode tables are not touched.
void new_machine();

// The text screen replaces the emulation: the clock, the keys and the
// picture handed back to the host.
void suspend_emulation();
// And back: the keys to the keyboard, the picture repainted, the clock and
// the sound started again. A rewind held into the text screen has ended there.
void resume_emulation();

// 0 = full speed, -1 = exact speed (one frame per tick of the frame clock).
inline int16_t& exact = MO5.frame.exact;
// Full speed while the tape is read (machine/frame.h), unless --no-fast-load.
inline bool& fast_load = machine_session.frame.fast_load;
