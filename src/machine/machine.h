// The machine driver: start-up, the three resets, the frame loop with the
// frame interrupt and the function keys, and the program's exit paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/session.h"
#include "record/record.h"

inline constexpr const char* VERSION = "Version 1.01 3 JUIN 1997";
inline constexpr const char* ROM_FILE = "mo5.rom";
inline constexpr int64_t ROM_SIZE = 16384; // bytes of an MO5 ROM image, 0xC000-0xFFFF

// Exit statuses of the program besides 0.
inline constexpr int EXIT_NO_MEMORY = 1;
inline constexpr int EXIT_NO_HOST = 1;          // no display or device the program needs
inline constexpr int EXIT_TAPE_NOT_WRITTEN = 3; // a write to OUT.K7 failed during the run
inline constexpr int EXIT_NO_ROM = 255;
inline constexpr int EXIT_NO_OUT_K7 = 255; // OUT.K7 cannot be created

// The command line (machine/command_line.h), the whole start-up sequence,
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
// The same start with the ROM given as an image in memory, for a host that
// carries its own (the libretro core's built-in ROM, or the one it read from
// its frontend's folder): loaded as load_rom_image loads it. SIGXFSZ is left
// as the host has it.
int start_machine_with_rom(const uint8_t* image, size_t size, const char* tape = nullptr);

// Prints the console banner with the free memory and the key summary, ended
// by the prompt "Hit any key to start!" when a key is to be waited for (the
// key wait ends its line), or by the end of the line when not; returns the
// text printed.
std::string print_banner(bool key_prompt = true);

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
// closed, the sound clock stopped). The opcode tables are not touched.
void new_machine();

// ---- The frame loop ----

// A frame: the gate array's display bit is set from cycle 4100 to 17 200.
inline constexpr uint16_t FRAME_CYCLES = 20000;
inline constexpr uint16_t FRAME_DISPLAY_START = 4100;
inline constexpr uint16_t FRAME_DISPLAY_END = 17200;
// The frame interrupt's flag stays visible this long into the next frame.
inline constexpr uint16_t IRQ_FLAG_CYCLES = 300;
// A protected-cassette frame: 50 slices, each ended by a half-bit of tape.
inline constexpr int K7_SLICES = 50;
inline constexpr uint16_t K7_SLICE_CYCLES = 416;

// PC key codes of the emulator's own keys.
inline constexpr uint8_t KEY_ESC = 0x01;
inline constexpr uint8_t KEY_F1 = 0x3B;
inline constexpr uint8_t KEY_F2 = 0x3C;
inline constexpr uint8_t KEY_F3 = 0x3D;
inline constexpr uint8_t KEY_F5 = 0x3F;
inline constexpr uint8_t KEY_F6 = 0x40;
inline constexpr uint8_t KEY_F7 = 0x41;
inline constexpr uint8_t KEY_F8 = 0x42;

// 0 = full speed, -1 = exact speed (one frame per tick of the frame clock).
inline int16_t& exact = MO5.frame.exact;
// The speed enter_emulation starts at: exact unless the command line asked
// for full speed.
inline bool& start_full_speed = machine_session.frame.start_full_speed;
// Frames the picture is shown ahead of the machine's own time, so that what
// a key does shows that many frames sooner (--run-ahead; 0, the default,
// shows the machine's own frame). Frames not waited for (full speed) are
// shown as they come.
inline int& run_ahead = machine_session.frame.run_ahead;
inline constexpr int RUN_AHEAD_MAX = 3;
// While the machine reads the tape it runs at full speed, whatever the speed
// chosen, and goes back to it once reading stops (--no-fast-load: false).
// Reading is the read trap delivering bits in normal cassette mode, or in
// protected mode a program polling the tape bit: the processor's last
// operand on port A at the end of K7_POLLED_SLICES of a frame's 50 slices
// (a loader waits on the bit for the edge each slice ends with). Reading has
// stopped after FAST_LOAD_LINGER frames without.
inline bool& fast_load = machine_session.frame.fast_load;
inline constexpr int K7_POLLED_SLICES = 20;
inline constexpr int FAST_LOAD_LINGER = 10;
// True while the tape is being read at full speed.
bool loading_at_full_speed();

// The emulation runs as
//     enter_emulation();
//     while (run_frame()) {}
// which is full_speed(). Tests drive the two halves themselves.
//
// enter_emulation: the key map ("remap.key"), the graphics screen, the key
// events to scankey, a full repaint, cl = 0, the clock and the sound started,
// exact speed (or full speed, start_full_speed).
void enter_emulation();
// One frame (normal or protected cassette), the OUT.K7 flush, the frames
// run ahead for the picture, one event pump, the function keys, the
// exact-speed wait, the frame interrupt and the rewind's keeping; or, while
// Home is held, a frame of going back.
// False when the program is to end (the control menu's Quit, or the host
// asked to quit): the
// clock, the keys and the screen are then handed back to the host.
bool run_frame();
// The debugger's console on the text screen, with the reason of the stop
// that brought it, if any, and back to the picture.
void show_stop();
// The function keys, once: held keys act in every frame they are held, and
// a key tapped since the last frame acts once in this one; Escape runs the
// control menu on the text screen and comes back to the picture unless Quit
// was chosen.
void clavier();
// Frames run to their end since the emulation was entered.
inline uint64_t frames_run() { return machine_session.frame.frames; }
// Runs the emulation until the menu's Quit or a quit request, then returns.
void full_speed();
// The text screen replaces the emulation: the clock, the keys and the
// picture handed back to the host.
void suspend_emulation();
// And back: the keys to scankey, the picture repainted, the clock and the
// sound started again. A rewind held into the text screen has ended there.
void resume_emulation();
// Exact speed and the loop's own state as at program start.
void reset_frame_loop();
