// The processor benchmarks' workload: the mix of tests/asm/cpu_programs.asm
// (sieve, CRC-16, BCD, recursive Fibonacci, multiply) loaded alone, without
// the rest of the machine, its benchmark loop about to start.
#pragma once

#include "cpu/cpu.h"
#include "hardware/mapper.h"
#include "machine/machine.h"

inline bool prepare_cpu_mix() {
    if (POINT.empty() && !setup_mem()) return false;
    reset_mem();
    reset_cpu_state();
    setup_6809();
    if (!load_rom_file(CPU_PROGRAMS_ROM)) return false;
    S = 0x8000;
    PC = read16(0xC000 + 2 * 7); // BENCH
    return true;
}
