// The 6821's register writes and the MO5's input lines. Reads never come
// here: the processor reads the cells directly, so every register write also
// updates its cell, and each input line updates the cells it drives.
#include "hardware/pia.h"

#include "hardware/hardware_host.h"

namespace {

// The I/O page's cells of each chip, from its first address.
constexpr uint16_t SYSTEM_PIA_CELLS = 0x7C0;
constexpr uint16_t GAME_PIA_CELLS = 0x7CC;

// Output register rule of the 6821: only the bits set in the direction
// register take the written value.
inline uint16_t port_output(uint16_t out, uint16_t ddr, uint16_t v) {
    return (out & ~ddr & 0xFF) | (v & ddr);
}

// Bits 6-7 of a control register are the interrupt flags: a processor write
// never changes them.
inline uint16_t control_write(uint16_t cr, uint16_t v) {
    return (cr & PIA_CR_FLAGS) | (v & ~PIA_CR_FLAGS & 0xFF);
}

} // namespace

void pia_write(const PiaChip& chip, uint16_t reg, uint16_t v) {
    Pia& p = chip.regs;
    const PiaHooks& hooks = chip.hooks;
    switch (reg & 3) {
    case PIA_PORT_A: {
        uint16_t cell;
        if (p.CRA & PIA_CR_OUTPUT_SELECT) {
            if (hooks.port_a_written) hooks.port_a_written(v);
            cell = p.ORA = port_output(p.ORA, p.DDRA, v);
        } else {
            cell = p.DDRA = v;
        }
        chip.cells[PIA_PORT_A] = hooks.port_a_cell ? hooks.port_a_cell(cell) : cell;
        break;
    }
    case PIA_PORT_B:
        if (p.CRB & PIA_CR_OUTPUT_SELECT) {
            p.ORB = port_output(p.ORB, p.DDRB, v);
            if (hooks.port_b_written) hooks.port_b_written(p.ORB);
            if (hooks.port_b_answer) p.ORB = hooks.port_b_answer(p.ORB);
            chip.cells[PIA_PORT_B] = p.ORB;
        } else {
            chip.cells[PIA_PORT_B] = p.DDRB = v;
        }
        break;
    case PIA_CONTROL_A: chip.cells[PIA_CONTROL_A] = p.CRA = control_write(p.CRA, v); break;
    case PIA_CONTROL_B: chip.cells[PIA_CONTROL_B] = p.CRB = control_write(p.CRB, v); break;
    }
}

PiaChip system_pia() {
    return PiaChip{MO5.pia_sys, MO5.mem.HARD.data() + SYSTEM_PIA_CELLS,
                   hardware_host.wiring.system};
}

PiaChip game_pia() {
    return PiaChip{MO5.pia_game, MO5.mem.HARD.data() + GAME_PIA_CELLS, hardware_host.wiring.game};
}

void wire_pias(const PiaWiring& w) { hardware_host.wiring = w; }

void pia_keyboard_line(bool key_down) {
    const PiaChip chip = system_pia();
    chip.regs.ORB = key_down ? (chip.regs.ORB & 0x7F) : (chip.regs.ORB | 0x80);
    // A key number already in port B answers at once, without a new write.
    if (chip.regs.CRB & PIA_CR_OUTPUT_SELECT) chip.cells[PIA_PORT_B] = chip.regs.ORB;
}

void pia_joystick_lines(uint16_t port_a, uint16_t port_b) {
    // The joystick cells follow the keys whatever the second PIA's control
    // registers select.
    const PiaChip chip = game_pia();
    chip.cells[PIA_PORT_A] = chip.regs.ORA = port_a & 0xFF;
    chip.cells[PIA_PORT_B] = chip.regs.ORB = port_b & 0xFF;
}

void pia_tape_line(uint16_t level) {
    // The signal goes straight into the cell: no PIA logic stands between the
    // tape head and what the ROM's loop reads at 0xA7C0.
    uint16_t& cell = system_pia().cells[PIA_PORT_A];
    cell = level ? (cell | 0x80) : (cell & 0x7F);
}

void pia_frame_flag(bool on) {
    const PiaChip chip = system_pia();
    chip.regs.CRB = on ? (chip.regs.CRB | PIA_CR_IRQ1_FLAG) : (chip.regs.CRB & ~PIA_CR_IRQ1_FLAG);
    chip.cells[PIA_CONTROL_B] = chip.regs.CRB;
}

void reset_pias() {
    MO5.pia_sys = Pia{};
    MO5.pia_game = Pia{};
    // The port A lines idle high (pull-ups) until the ROM drives them.
    MO5.pia_sys.ORA = 0x01;
    MO5.pia_sys.DDRA = 0x5F;
    MO5.pia_sys.DDRB = 0x7F;
    // The second PIA reads all ones until the first key event fills it.
    const PiaChip game = game_pia();
    for (uint16_t reg = PIA_PORT_A; reg <= PIA_CONTROL_B; ++reg) game.cells[reg] = 0xFF;
}
