// The address space: the page table, the banks' reset, and the I/O page's
// writes decoded to the chip that takes each. Reads never come here: the
// processor reads the cells directly.
#include "hardware/mapper.h"

#include <cstdio>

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
    // A cartridge hides the empty page and the ROM up to the monitor's page.
    if (MO5.mem.cartridge)
        for (int i = 0; i < 4; ++i) MAPPER[11 + i] = MO5.mem.CART.data() + 4096 * i;
}

void reset_mem() {
    MO5.mem = Memory{};
    MO5.ga = GateArray{};
    reset_pias();
    // Pages 0-1 start on the form bank, and the drawing follows ORA bit 0:
    // with bit 0 at 1 a read sees what a write stored before the program
    // first writes port A. The form bank is the one a real MO5 shows then:
    // its PIA's port A lines idle high (pull-ups) until the ROM drives them.
    MO5.mem.video_bank = VIDEO_POINT;
    map_pages();
}

void select_video_bank(uint16_t bank) {
    MO5.mem.video_bank = bank;
    uint16_t* cells = bank == VIDEO_POINT ? POINT.data() : COULEUR.data();
    MAPPER[0] = cells;
    MAPPER[1] = cells + 4096;
}

void map8(uint16_t address, uint16_t value) {
    if (address <= 0x9FFF)
        MAPPER[address >> 12][address & 0xFFF] = value;
    else
        hardware(address, value);
}

void hardware(uint16_t address, uint16_t v) {
    if (hardware_host.observer) hardware_host.observer(address, v);
    if (address >= PORT_A && address <= CONTROL_B)
        pia_write(system_pia(), address - PORT_A, v);
    else if (address >= PORT_A2 && address <= CONTROL_B2)
        pia_write(game_pia(), address - PORT_A2, v);
    // ROM, empty page, gate array and the rest take no write
}

void set_ga3(uint16_t value) {
    GA3 = value;
    HARD[GATE_ARRAY - 0xA000] = value;
}
