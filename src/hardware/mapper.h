// The MO5's bus: the address space of sixteen 4 KB pages reached through a
// page table derived from the machine record, the video split, the cassette
// trap sites, and the decoding of the I/O page's writes to its chips.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/hardware_host.h"
#include "hardware/pia.h"
#include "record/record.h"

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
inline std::array<uint16_t*, 16>& MAPPER = hardware_host.MAPPER;
// Points the page table at the record's banks (a cartridge in, at pages
// 11-14): after a reset and a load.
void map_pages();

// The gate array's register (0xA7E7).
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
// Pages 0-1 show this video bank (VIDEO_POINT or VIDEO_COULEUR) from now on.
void select_video_bank(uint16_t bank);

// A write to 0x1F40 and above: RAM is stored, the rest goes to hardware.
void map8(uint16_t address, uint16_t value);
// A write to 0xA000-0xFFFF: only the eight PIA register addresses take it,
// each passed to its chip.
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

// The cell a read of this I/O address sees. Only the chips write the I/O
// page's cells: the keyboard and the tape go through their input lines.
inline uint16_t io_cell(uint16_t address) { return HARD[address - 0xA000]; }

// The gate array's display bit.
void set_ga3(uint16_t value);
