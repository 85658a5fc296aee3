// The address space and the PIA writes. Reads never come here: the processor
// reads cells directly, so every register write also updates its cell, and
// the input lines update the cells they drive.
#include "hardware/mapper.h"

#include <algorithm>
#include <cstdio>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"

std::array<uint16_t*, 16> MAPPER{};

namespace {

inline uint16_t& hard_cell(uint16_t address) { return HARD[address - 0xA000]; }

void select_video_bank(uint16_t bank) {
    MO5.mem.video_bank = bank;
    uint16_t* cells = bank == VIDEO_POINT ? POINT.data() : COULEUR.data();
    MAPPER[0] = cells;
    MAPPER[1] = cells + 4096;
}

// Output register rule of the 6821: only the bits set in the direction
// register take the written value.
inline uint16_t port_output(uint16_t out, uint16_t ddr, uint16_t v) {
    return (out & ~ddr & 0xFF) | (v & ddr);
}

// The data address of a port reaches the output register when control bit 2
// is 1, the direction register otherwise. Returns what its cell shows.
inline uint16_t data_write(uint16_t& out, uint16_t& ddr, uint16_t cr, uint16_t v) {
    if (cr & 0x04) return out = port_output(out, ddr, v);
    return ddr = v;
}

// Bits 6-7 of a control register are the interrupt flags: a processor write
// never changes them.
inline uint16_t control_write(uint16_t cr, uint16_t v) { return (cr & 0xC0) | (v & 0x3F); }

} // namespace

bool setup_mem() {
    // The lines the MO5's own start-up prints, one per block it sets up.
    std::fputs("Allocated 8kw VRAM\nAllocated 8kw VRAM\nAllocated 32kw RAM\nAllocated 32kw "
               "RAM\nAllocated 16kw ROM\n",
               stdout);
    reset_mem();
    return true;
}

void map_pages() {
    select_video_bank(MO5.mem.video_bank == VIDEO_COULEUR ? VIDEO_COULEUR : VIDEO_POINT);
    for (int i = 0; i < 4; ++i) {
        MAPPER[2 + i] = RAM1.data() + 4096 * i;
        MAPPER[6 + i] = RAM2.data() + 4096 * i;
        MAPPER[12 + i] = ROM.data() + 4096 * i;
    }
    MAPPER[10] = HARD.data();
    MAPPER[11] = EMPTY.data();
}

void reset_mem() {
    MO5.mem = Memory{};
    MO5.pia_sys = Pia{};
    MO5.pia_game = Pia{};
    MO5.ga = GateArray{};
    // Pages 0-1 start on the form bank, and the drawing follows ORA bit 0:
    // with bit 0 at 1 a read sees what a write stored before the program
    // first writes port A. The form bank is the one a real MO5 shows then:
    // its PIA's port A lines idle high (pull-ups) until the ROM drives them.
    MO5.mem.video_bank = VIDEO_POINT;
    ORA = 0x01;
    DDRA = 0x5F;
    DDRB = 0x7F;
    // The second PIA reads all ones until the first key event fills it.
    for (uint16_t a = PORT_A2; a <= CONTROL_B2; ++a) hard_cell(a) = 0xFF;
    map_pages();
}

void map8(uint16_t address, uint16_t value) {
    if (address <= 0x9FFF)
        MAPPER[address >> 12][address & 0xFFF] = value;
    else
        hardware(address, value);
}

void hardware(uint16_t address, uint16_t v) {
    switch (address) {
    case PORT_A: {
        // The bank follows the written bit itself, not the resulting ORA.
        if (CRA & 0x04) select_video_bank((v & 1) ? VIDEO_POINT : VIDEO_COULEUR);
        uint16_t cell = data_write(ORA, DDRA, CRA, v);
        // In protected mode bit 7 is the tape head's level whatever the program
        // writes: a loader that switches banks while it times the tape must
        // not see a false edge.
        if (strictK7 == 1) cell = (cell & 0x7F) | (bitK7 & 0x80);
        hard_cell(address) = cell;
        break;
    }
    case PORT_B:
        if (CRB & 0x04) {
            ORB = port_output(ORB, DDRB, v);
            store_sound_sample(ORB, cl);
            ORB = keyboard_answer(ORB);
            hard_cell(address) = ORB;
        } else {
            DDRB = v;
            hard_cell(address) = v;
        }
        break;
    case CONTROL_A: hard_cell(address) = CRA = control_write(CRA, v); break;
    case CONTROL_B: hard_cell(address) = CRB = control_write(CRB, v); break;
    case PORT_A2: hard_cell(address) = data_write(ORA2, DDRA2, CRA2, v); break;
    case PORT_B2: hard_cell(address) = data_write(ORB2, DDRB2, CRB2, v); break;
    case CONTROL_A2: hard_cell(address) = CRA2 = control_write(CRA2, v); break;
    case CONTROL_B2: hard_cell(address) = CRB2 = control_write(CRB2, v); break;
    default: break; // ROM, empty page, gate array and the rest take no write
    }
}

void pia_keyboard_line(bool key_down) {
    ORB = key_down ? (ORB & 0x7F) : (ORB | 0x80);
    // A key number already in port B answers at once, without a new write.
    if (CRB & 0x04) hard_cell(PORT_B) = ORB;
}

void pia_joystick_lines(uint16_t port_a, uint16_t port_b) {
    // The joystick cells follow the keys whatever the second PIA's control
    // registers select.
    ORA2 = port_a & 0xFF;
    ORB2 = port_b & 0xFF;
    hard_cell(PORT_A2) = ORA2;
    hard_cell(PORT_B2) = ORB2;
}

void pia_tape_line(uint16_t level) {
    // The signal goes straight into the cell: no PIA logic stands between the
    // tape head and what the ROM's loop reads at 0xA7C0.
    uint16_t& cell = hard_cell(PORT_A);
    cell = level ? (cell | 0x80) : (cell & 0x7F);
}

void pia_frame_flag(bool on) {
    CRB = on ? (CRB | 0x80) : (CRB & 0x7F);
    hard_cell(CONTROL_B) = CRB;
}

void set_ga3(uint16_t value) {
    GA3 = value;
    hard_cell(GATE_ARRAY) = value;
}
