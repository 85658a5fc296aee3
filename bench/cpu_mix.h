// The processor benchmarks' workload: the mix of tests/asm/cpu_programs.asm
// (sieve, CRC-16, BCD, recursive Fibonacci, multiply) loaded alone, without
// the rest of the machine, its benchmark loop about to start.
#pragma once

#include <benchmark/benchmark.h>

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

// The benchmark loop over the mix: each iteration one run from cl = 0 (run
// makes it), the emulated MHz counted. The cycles run, or -1 (the benchmark
// skipped) when the mix cannot be loaded.
template <class RUN> int64_t run_mix(benchmark::State& state, RUN run) {
    if (!prepare_cpu_mix()) {
        state.SkipWithError("cannot load " CPU_PROGRAMS_ROM);
        return -1;
    }
    int64_t cycles = 0;
    for (auto _ : state) {
        cl = 0;
        run();
        cycles += cl;
    }
    // Emulated cycles per host second, in millions: emulated MHz.
    state.counters["emulated_MHz"] =
        benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
    return cycles;
}
