// The 6821 peripheral interface adapter: two ports, each an output register
// and a direction register behind one address, and two control registers.
// The chip's registers live in the machine record and the four cells the
// processor reads in the I/O page; only this module writes them. What the
// ports are wired to (the keyboard, the sound, the video bank, the tape) is
// the machine's: it reaches the chip through the hooks and the input lines.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/hardware_host.h"
#include "record/record.h"

// The registers by their names: system PIA (0xA7C0-0xA7C3) and second PIA
// (0xA7CC-0xA7CF).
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

// Register offsets from a 6821's first address, as the MO5 wires them.
enum PiaRegister : uint16_t {
    PIA_PORT_A = 0,
    PIA_PORT_B = 1,
    PIA_CONTROL_A = 2,
    PIA_CONTROL_B = 3
};

// Control register bits: bit 2 selects the output register (1) or the
// direction register (0) at the port's address; bits 6-7 are the interrupt
// flags, which a processor write never changes; bit 0 enables the interrupt
// of line 1.
inline constexpr uint16_t PIA_CR_OUTPUT_SELECT = 0x04;
inline constexpr uint16_t PIA_CR_FLAGS = 0xC0;
inline constexpr uint16_t PIA_CR_IRQ1_ENABLE = 0x01;
inline constexpr uint16_t PIA_CR_IRQ1_FLAG = 0x80;

// One 6821 as the processor sees it: its registers, its four cells in the
// I/O page, and its wiring.
struct PiaChip {
    Pia& regs;
    uint16_t* cells; // port A, port B, control A, control B
    const PiaHooks& hooks;
};

// A processor write to one of the chip's four registers.
void pia_write(const PiaChip& chip, uint16_t reg, uint16_t value);
// What a read of the register gives: its cell, never a side effect.
inline uint16_t pia_read(const PiaChip& chip, uint16_t reg) { return chip.cells[reg & 3]; }

// The MO5's two chips: the system PIA at 0xA7C0 and the joysticks' at
// 0xA7CC, each with the hooks the machine wired.
PiaChip system_pia();
PiaChip game_pia();
// The hooks the machine connects at start-up; all null before.
void wire_pias(const PiaWiring& wiring);

// The MO5's input lines, each updating the cells it drives.
// Port B bit 7 of the system PIA: the keyboard's answer for the key number
// in ORB.
void pia_keyboard_line(bool key_down);
// The second PIA's two ports: the joystick contacts.
void pia_joystick_lines(uint16_t port_a, uint16_t port_b);
// Port A bit 7 of the system PIA: the tape head's level (0 or 0xFF).
void pia_tape_line(uint16_t level);
// The frame interrupt's flag, CRB bit 7 of the system PIA.
void pia_frame_flag(bool on);
// The chips' registers and cells as at power-on.
void reset_pias();
