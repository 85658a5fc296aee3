// The debugger's checked paths against the processor's chained handlers, on
// cpu_bench's instruction mix in 20 000-cycle runs: nothing set (the frame
// loop then runs run_to_cycle itself), one breakpoint that is never reached
// (the checked set of handlers), one watchpoint that is never touched (one
// instruction at a time), and the trace written to a file.
// Reports emulated MHz, and for the trace its lines (instructions) a
// second; compare the medians of repeated runs (--benchmark_repetitions=9).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "cpu/cpu.h"
#include "cpu_mix.h"
#include "debugger/breakpoints.h"
#include "debugger/reset.h"
#include "debugger/trace.h"

namespace {

constexpr uint16_t RUN_CYCLES = 20000;

void BM_NothingSet(benchmark::State& state) {
    reset_debugger();
    run_mix(state, [] { run_to_cycle(RUN_CYCLES); });
}

// The mix never runs at 0x0000 nor touches 0xB000 (the empty page).
void BM_OneBreakpoint(benchmark::State& state) {
    reset_debugger();
    add_breakpoint(0x0000);
    start_go(GO_TOOL);
    run_mix(state, [] { debug_run_to_cycle(RUN_CYCLES); });
}

void BM_OneWatchpoint(benchmark::State& state) {
    reset_debugger();
    add_watchpoint(0xB000, 0xB0FF, WATCH_BOTH);
    start_go(GO_TOOL);
    run_mix(state, [] { debug_run_to_cycle(RUN_CYCLES); });
}

// The file is begun again every few hundred thousand lines, so that a long
// run does not fill the disk; the trace's own figure is its lines a second.
void BM_Trace(benchmark::State& state) {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("kestrane-trace-bench-" + std::to_string(getpid()) + ".txt");
    reset_debugger();
    std::string error;
    if (!start_trace(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    uint64_t lines = 0;
    int runs = 0;
    run_mix(state, [&] {
        debug_run_to_cycle(RUN_CYCLES);
        if (++runs % 100 == 0) {
            lines += trace_lines();
            start_trace(path, error);
        }
    });
    lines += trace_lines();
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    stop_trace();
    std::filesystem::remove(path);
}

BENCHMARK(BM_NothingSet);
BENCHMARK(BM_OneBreakpoint);
BENCHMARK(BM_OneWatchpoint);
BENCHMARK(BM_Trace)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
