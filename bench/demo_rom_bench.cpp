// The whole emulated machine on the demo ROM at full speed: frames of the
// frame loop with the frame interrupt's keyboard scan, video drawing, sound
// samples and the headless host's event pump. Two workloads: the console
// waiting at its prompt, and a program printing without end (drawing, and a
// scroll of both video banks every 40 characters). Reports frames per host
// second; 50 is the MO5's own speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "hardware/mapper.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "quiet_start.h"

namespace {

namespace fs = std::filesystem;

// The machine started on the demo ROM in a directory of its own, booted to
// its prompt, at full speed.
bool boot(const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(DEMO_ROM, dir / "mo5.rom", fs::copy_options::overwrite_existing);
    fs::current_path(dir);
    headless::record_slot_levels(false);
    if (start_machine_quietly() != 0) return false;
    enter_emulation();
    exact = 0;
    for (int i = 0; i < 100; ++i) run_frame();
    return true;
}

void run(benchmark::State& state, bool printing) {
    const fs::path dir = fs::temp_directory_path() / ("kestrane-bench-" + std::to_string(getpid()));
    if (!boot(dir)) {
        state.SkipWithError("cannot start the machine on " DEMO_ROM);
        return;
    }
    if (printing) {
        // LDA #'K' / JSR $C003 (write a character) / BRA back: the screen
        // fills and scrolls for ever.
        const uint8_t program[] = {0x86, 0x4B, 0xBD, 0xC0, 0x03, 0x20, 0xF9};
        for (unsigned i = 0; i < sizeof program; ++i) map8(0x3000 + i, program[i]);
        PC = 0x3000;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        run_frame();
        ++frames;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    close_cassettes();
    platform::shutdown();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
}

void BM_DemoRomAtPrompt(benchmark::State& state) { run(state, false); }
void BM_DemoRomPrinting(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_DemoRomAtPrompt);
BENCHMARK(BM_DemoRomPrinting);

} // namespace

BENCHMARK_MAIN();
