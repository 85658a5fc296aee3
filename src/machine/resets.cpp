// The three resets of the MO5 and the cassette traps over its ROM: what
// start-up does once and F7 and F8 do again.
#include "cpu/cpu.h"
#include "hardware/mapper.h"
#include "machine/machine.h"

void write_trap_sites() {
    for (uint16_t site : TRAP_SITES) {
        ROM[site - 0xC000] = 0x02;
        ROM[site + 1 - 0xC000] = 0x39;
    }
}

uint16_t reset_vector() { return read16(VECTOR_RESET); }

void power_on_reset() {
    PC = reset_vector();
    DP = 0;
    S = 0x8000;
    CC = 0;
    map8(0x2200, 0);
}

void warm_reset() { PC = reset_vector(); }

void cold_reset() {
    // The ROM takes the cold-start path when this byte is 0.
    map8(0x2200, 0);
    warm_reset();
}
