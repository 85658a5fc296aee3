// A scrolling list of 5000 entries run on the headless screen with Down held
// through it from the first entry to the last (the key queue full of
// repeats), and with Page Down; reports keys handled per host second. Each
// move redraws only the rows and scroll-bar cells it changes, so the figure
// must not fall with the length of the list.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless/headless.h"
#include "ui/list.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace {

int list_of(int entries) {
    headless::reset();
    ui::Set_Display();
    ui::Init_Window_Session();
    ui::Init_List_Session();
    const int list = ui::Define_List(20, 8, 8, 20, ' ', ui::BLACK, ui::CYAN, ui::FRAME_TITLE_BAR,
                                     ui::SHADOW_BLACK, 1, 1, 1, 1, "Fichiers");
    for (int n = 1; n <= entries; ++n) ui::New_List_Option(list, "ENTRY" + std::to_string(n));
    ui::Set_List(list);
    return list;
}

void run_through(benchmark::State& state, int scan_code) {
    const int entries = static_cast<int>(state.range(0));
    const int list = list_of(entries);
    int64_t moves = 0;
    for (auto _ : state) {
        headless::queue_extended_key(ui::SCAN_HOME);
        for (int n = 1; n < entries; ++n) headless::queue_extended_key(scan_code);
        headless::queue_text_key(ui::KEY_ESCAPE);
        benchmark::DoNotOptimize(ui::Active_List(list));
        moves += entries;
    }
    state.SetItemsProcessed(moves);
}

void ListHoldDown(benchmark::State& state) { run_through(state, ui::SCAN_DOWN); }
void ListPageDown(benchmark::State& state) { run_through(state, ui::SCAN_PAGE_DOWN); }

} // namespace

BENCHMARK(ListHoldDown)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListPageDown)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
