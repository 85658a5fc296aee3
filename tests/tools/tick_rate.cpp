// Measures the SDL host's frame clock: runs the slot clock for a while (60 s
// unless given), waiting on every tick as the exact-speed frame loop does, and
// prints ticks per second, how late each wake-up came, and how many slots the
// audio device took. Run it with SDL_AUDIODRIVER=dummy, disk, ...
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/lifecycle.h"

namespace {

std::atomic<uint64_t> slots_taken{0};
int count_slot() {
    slots_taken.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    if (!platform::init()) return 1;
    // Taken just before the clock's own start: a tick's wake-up is then never
    // taken for one a whole tick late.
    const int64_t start = platform::host::monotonic_ns();
    platform::start_slot_clock(count_slot);
    const double start_ms = static_cast<double>(platform::host::monotonic_ns() - start) / 1e6;
    uint16_t last = platform::tick();
    uint64_t ticks = 0;
    double late_sum = 0, late_max = 0;
    int64_t now = start;
    const int64_t tick_ns = platform::host::nanoseconds_for(platform::SLOTS_PER_TICK);
    while (now - start < static_cast<int64_t>(seconds * 1e9) && !platform::quit_requested()) {
        platform::wait_for_tick_change(last);
        now = platform::host::monotonic_ns();
        const uint16_t t = platform::tick();
        ticks += static_cast<uint16_t>(t - last);
        last = t;
        // Lateness: how far past the tick's start the wait returned.
        const uint64_t slots = platform::host::slots_in(now - start);
        const int64_t tick_start =
            start + platform::host::nanoseconds_for(slots / platform::SLOTS_PER_TICK *
                                                    platform::SLOTS_PER_TICK);
        const double late = static_cast<double>(now - tick_start) / 1e6;
        late_sum += late;
        late_max = std::max(late_max, late);
        platform::pump_events();
    }
    const double elapsed = static_cast<double>(now - start) / 1e9;
    platform::stop_slot_clock();
    std::printf(
        "%.3f s: %llu ticks, %.4f ticks/s (expected %.4f), wake-up %.3f ms late on "
        "average, %.3f ms at most; audio took %.1f slots/s (tick = %.3f ms, start %.3f ms)\n",
        elapsed, static_cast<unsigned long long>(ticks), ticks / elapsed,
        platform::SLOT_RATE / platform::SLOTS_PER_TICK, late_sum / std::max<uint64_t>(ticks, 1),
        late_max, slots_taken.load() / elapsed, tick_ns / 1e6, start_ms);
    platform::shutdown();
    return 0;
}
