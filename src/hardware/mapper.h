// The MO5's bus: the address space of sixteen 4 KB pages reached through a
// page table derived from the machine record, the video split, the cassette
// trap sites, and the writes of the I/O page (the PIAs).
#pragma once

#include <array>
#include <cstdint>

#include "machine/record.h"

// The banks by their names, in the machine record.
inline std::array<uint16_t, 8192>& POINT = MO5.mem.POINT;
inline std::array<uint16_t, 8192>& COULEUR = MO5.mem.COULEUR;
inline std::array<uint16_t, 16384>& RAM1 = MO5.mem.RAM1;
inline std::array<uint16_t, 16384>& RAM2 = MO5.mem.RAM2;
inline std::array<uint16_t, 4096>& HARD = MO5.mem.HARD;
inline std::array<uint16_t, 4096>& EMPTY = MO5.mem.EMPTY;
inline std::array<uint16_t, 16384>& ROM = MO5.mem.ROM;

// The page table: a cache of where each page's cells are, derived from the
// record (its video_bank) by map_pages. Not part of the record.
extern std::array<uint16_t*, 16> MAPPER;
// Points the page table at the record's banks: after a reset and a load.
void map_pages();

// System PIA (0xA7C0-0xA7C3), second PIA (0xA7CC-0xA7CF), gate array (0xA7E7).
inline uint16_t& ORA = MO5.pia_sys.ORA;
inline uint16_t& ORB = MO5.pia_sys.ORB;
inline uint16_t& DDRA = MO5.pia_sys.DDRA;
inline uint16_t& DDRB = MO5.pia_sys.DDRB;
inline uint16_t& CRA = MO5.pia_sys.CRA;
inline uint16_t& CRB = MO5.pia_sys.CRB;
inline uint16_t& ORA2 = MO5.pia_game.ORA;
inline uint16_t& ORB2 = MO5.pia_game.ORB;
inline uint16_t& DDRA2 = MO5.pia_game.DDRA;
inline uint16_t& DDRB2 = MO5.pia_game.DDRB;
inline uint16_t& CRA2 = MO5.pia_game.CRA;
inline uint16_t& CRB2 = MO5.pia_game.CRB;
inline uint16_t& GA3 = MO5.ga.GA3;

inline constexpr uint16_t PORT_A = 0xA7C0;
inline constexpr uint16_t PORT_B = 0xA7C1;
inline constexpr uint16_t CONTROL_A = 0xA7C2;
inline constexpr uint16_t CONTROL_B = 0xA7C3;
inline constexpr uint16_t PORT_A2 = 0xA7CC;
inline constexpr uint16_t PORT_B2 = 0xA7CD;
inline constexpr uint16_t CONTROL_A2 = 0xA7CE;
inline constexpr uint16_t CONTROL_B2 = 0xA7CF;
inline constexpr uint16_t GATE_ARRAY = 0xA7E7;

// The video memory ends at 8000 (0x1F40): below it every byte is drawn at once.
inline constexpr uint16_t VIDEO_END = 0x1F40;

// The ROM's tape routines that the cassette traps replace (0x02 then RTS):
// the one table the patching, the trap dispatcher and the tests use.
inline constexpr uint16_t TRAP_READ_BIT = 0xF168;
inline constexpr uint16_t TRAP_MOTOR = 0xF18B;
inline constexpr uint16_t TRAP_WRITE_BYTE = 0xF1AF;
inline constexpr std::array<uint16_t, 3> TRAP_SITES = {TRAP_WRITE_BYTE, TRAP_MOTOR, TRAP_READ_BIT};

// Kept for the start-up's console lines: the banks are in the record, so
// nothing is allocated; prints the lines the MO5's start-up prints and puts
// the address space in its start state. Always true.
bool setup_mem();
// Clears every bank, sets the PIAs' start values and maps the pages.
void reset_mem();

// A write to 0x1F40 and above: RAM is stored, the rest goes to hardware.
void map8(uint16_t address, uint16_t value);
// A write to 0xA000-0xFFFF: only the eight PIA register addresses take it.
void hardware(uint16_t address, uint16_t value);

// A processor write below VIDEO_END: stored in the bank selected by ORA bit 0,
// and drawn at once while the graphics screen is shown (hardware/graph).
void fdraw(uint16_t address, uint16_t value);

// The processor's write: the video split, then RAM or the I/O page.
inline void bus_write(uint16_t a, uint16_t v) {
    if (a < VIDEO_END)
        fdraw(a, v);
    else
        map8(a, v);
}

// The cell a read of this I/O address sees. Only the PIA and gate-array code
// of this module writes it: the keyboard and the tape go through the input
// lines below.
inline uint16_t io_cell(uint16_t address) { return HARD[address - 0xA000]; }

// The PIAs' input lines, driven by the keyboard, the joysticks and the tape:
// the PIA updates its own cells.
// Port B bit 7 of the system PIA: the keyboard's answer for the key number
// in ORB.
void pia_keyboard_line(bool key_down);
// The second PIA's two ports: the joystick contacts.
void pia_joystick_lines(uint16_t port_a, uint16_t port_b);
// Port A bit 7 of the system PIA: the tape head's level (0 or 0xFF).
void pia_tape_line(uint16_t level);
// The frame interrupt's flag, CRB bit 7.
void pia_frame_flag(bool on);
// The gate array's display bit.
void set_ga3(uint16_t value);
