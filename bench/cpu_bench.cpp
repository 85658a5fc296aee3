// The processor alone at full speed: the mix of tests/asm/cpu_programs.asm
// (sieve, CRC-16, BCD, recursive Fibonacci, multiply) run for ever in
// 20 000-cycle runs, as the frame loop runs them. Reports emulated MHz and host
// nanoseconds per instruction, the instructions counted by single steps over
// frames of the same mix afterwards (a run does not count them).
#include <benchmark/benchmark.h>

#include "cpu_mix.h"

namespace {

constexpr int COUNTED_FRAMES = 500;

void BM_InstructionMix(benchmark::State& state) {
    const int64_t cycles = run_mix(state, [] { run_to_cycle(20000); });
    if (cycles < 0) return;
    int64_t stepped_cycles = 0, stepped = 0;
    for (int frame = 0; frame < COUNTED_FRAMES; ++frame) {
        cl = 0;
        while (cl < 20000) {
            instruction_step();
            ++stepped;
        }
        stepped_cycles += cl;
    }
    const double cycles_per_instruction =
        static_cast<double>(stepped_cycles) / static_cast<double>(stepped);
    state.counters["ns_per_instruction"] =
        benchmark::Counter(static_cast<double>(cycles) / cycles_per_instruction / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cycles_per_instruction"] = cycles_per_instruction;
}
BENCHMARK(BM_InstructionMix);

} // namespace

BENCHMARK_MAIN();
