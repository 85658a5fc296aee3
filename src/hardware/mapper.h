// The MO5 address space: one 16-bit cell per emulated byte, reached through a
// page table of sixteen 4 KB pages, and the PIA registers of the I/O page.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

extern std::vector<uint16_t> POINT;   // form bank of the video memory
extern std::vector<uint16_t> COULEUR; // colour bank of the video memory
extern std::vector<uint16_t> RAM1;    // 0x2000-0x5FFF
extern std::vector<uint16_t> RAM2;    // 0x6000-0x9FFF
extern std::vector<uint16_t> HARD;    // the I/O page, 0xA000-0xAFFF
extern std::vector<uint16_t> EMPTY;   // 0xB000-0xBFFF, reads 0 for ever
extern std::vector<uint16_t> ROM;     // 0xC000-0xFFFF

extern std::array<uint16_t*, 16> MAPPER;

// System PIA (0xA7C0-0xA7C3), second PIA (0xA7CC-0xA7CF), gate array (0xA7E7).
extern uint16_t ORA, ORB, DDRA, DDRB, CRA, CRB;
extern uint16_t ORA2, ORB2, DDRA2, DDRB2, CRA2, CRB2;
extern uint16_t GA3;

// Allocates every block, printing one line per allocation, then puts the
// address space in its start state. False when an allocation failed (its
// failure line, if any, has been printed); the caller ends the program.
bool setup_mem();
// Clears every block and sets the start values of the page table and the
// registers, without allocating or printing.
void reset_mem();

// A write to 0x1F40 and above: RAM is stored, the rest goes to hardware.
void map8(uint16_t address, uint16_t value);
// A write to 0xA000-0xFFFF: only the eight PIA register addresses take it.
void hardware(uint16_t address, uint16_t value);

// The cell a read of this I/O address sees.
inline uint16_t& hard_cell(uint16_t address) { return HARD[address - 0xA000]; }
