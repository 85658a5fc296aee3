// The whole emulated machine on the demo ROM at full speed: frames of the
// frame loop with the frame interrupt's keyboard scan, video drawing, sound
// samples and the headless host's event pump. Two workloads: the console
// waiting at its prompt, and a program printing without end (drawing, and a
// scroll of both video banks every 40 characters). Reports frames per host
// second; 50 is the MO5's own speed.
#include <benchmark/benchmark.h>

#include "demo_session.h"
#include "frontend/frame_loop.h"

namespace {

void run(benchmark::State& state, bool printing) {
    DemoSession session("demo-rom");
    if (!session.started()) {
        state.SkipWithError("cannot start the machine on " DEMO_ROM);
        return;
    }
    exact = 0;
    if (printing) run_program(PROGRAM_AT, PRINTING_PROGRAM);
    int64_t frames = 0;
    for (auto _ : state) {
        run_frame();
        ++frames;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_DemoRomAtPrompt(benchmark::State& state) { run(state, false); }
void BM_DemoRomPrinting(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_DemoRomAtPrompt);
BENCHMARK(BM_DemoRomPrinting);

} // namespace

BENCHMARK_MAIN();
