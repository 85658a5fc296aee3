// What the rewind costs: the memory its thirty seconds take, and the host's
// time it adds to the frames, on the demo ROM at full speed under three
// workloads: the monitor waiting at its prompt, a program printing for ever
// (drawing and scrolling both video banks), one drawing the whole screen
// again and again, and one that rewrites the whole of RAM as fast as the
// processor can store (stacks of pushes: the most a frame can change, and
// frames that draw nothing, the worst case there is). The frames run in slices by turns with and
// without the states kept, so that a change in the host's load falls on both
// alike; the figures are the medians over the rounds.
//
// Goals: at most 64 MB for the thirty seconds; at most 1 % of a core more at
// exact speed (the extra time of a frame, 50 frames a second); at most 10 %
// slower at full speed.
//
// Usage: rewind_bench [SLICE_FRAMES [ROUNDS]]   (3000 frames, 9 rounds)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo_session.h"
#include "frontend/frame_loop.h"
#include "machine/rewind.h"
#include "machine/session.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// LDS #$A000 / LEAX 1,X / four times PSHS CC,A,B,DP,X,Y,U / CMPS #$2400 /
// BHI back / INCA / BRA start: every byte from $2400 to $A000 rewritten
// with a new value every four frames or so, 0.6 bytes a cycle.
const std::vector<uint8_t> STACKING_PROGRAM = {0x10, 0xCE, 0xA0, 0x00, 0x30, 0x01, 0x34, 0x7F,
                                               0x34, 0x7F, 0x34, 0x7F, 0x34, 0x7F, 0x11, 0x8C,
                                               0x24, 0x00, 0x22, 0xF2, 0x4C, 0x20, 0xE9};
constexpr uint16_t STACKING_AT = 0x2300;

// LDX #0 / STA ,X+ / CMPX #$1F40 / BNE back / INCA / BRA start: the whole
// picture drawn again every five frames, as a game redraws its screen.
const std::vector<uint8_t> DRAWING_PROGRAM = {0x8E, 0x00, 0x00, 0xA7, 0x80, 0x8C, 0x1F,
                                              0x40, 0x26, 0xF9, 0x4C, 0x20, 0xF3};

struct Workload {
    const char* name;
    uint16_t at;
    const std::vector<uint8_t>* program; // null: the monitor at its prompt
};

double frames_per_second(int frames) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) run_frame();
    return frames / std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int slice = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    if (slice <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: rewind_bench [SLICE_FRAMES [ROUNDS]]\n");
        return 2;
    }
    const Workload workloads[] = {
        {"monitor at its prompt", 0, nullptr},
        {"printing for ever", PROGRAM_AT, &PRINTING_PROGRAM},
        {"redrawing the screen", PROGRAM_AT, &DRAWING_PROGRAM},
        {"rewriting all RAM", STACKING_AT, &STACKING_PROGRAM},
    };
    std::printf("Rewind: a state every %d frames, %d s kept; %d rounds of %d frames each way\n\n",
                REWIND_INTERVAL, REWIND_SECONDS, rounds, slice);
    std::printf("%-24s %10s %8s %12s %12s %10s %12s\n", "workload", "memory", "kept",
                "frames/s off", "frames/s on", "slower", "exact speed");
    bool within = true;
    for (const Workload& w : workloads) {
        DemoSession session("rewind");
        if (!session.started()) {
            std::fprintf(stderr, "cannot start the machine on %s\n", DEMO_ROM);
            return 1;
        }
        exact = 0;
        if (w.program) run_program(w.at, *w.program);
        // Past thirty seconds of the machine's time: the history is full.
        set_rewind_keeping(true);
        for (int i = 0; i < REWIND_SECONDS * FRAMES_PER_SECOND + 200; ++i) run_frame();
        const double memory_mb = static_cast<double>(rewind_memory()) / (1 << 20);
        const double kept_s = static_cast<double>(rewind_frames_kept()) / FRAMES_PER_SECOND;

        std::vector<double> off, on, extra_us;
        for (int r = 0; r < rounds; ++r) {
            set_rewind_keeping(false);
            const double without = frames_per_second(slice);
            set_rewind_keeping(true);
            const double with = frames_per_second(slice);
            off.push_back(without);
            on.push_back(with);
            extra_us.push_back((1e6 / with - 1e6 / without));
        }
        const double slower = 100.0 * (median(off) / median(on) - 1.0);
        // At exact speed a frame comes 50 times a second: its extra time in
        // a second, as a share of one core.
        const double exact_share = median(extra_us) * FRAMES_PER_SECOND / 1e6 * 100.0;
        std::printf("%-24s %7.1f MB %6.1f s %12.0f %12.0f %8.1f %% %10.3f %%\n", w.name, memory_mb,
                    kept_s, median(off), median(on), slower, exact_share);
        within = within && memory_mb <= 64 && slower <= 10 && exact_share <= 1;
    }
    std::printf("\ngoals: memory <= 64 MB, slower <= 10 %%, exact speed <= 1 %% of a core: %s\n",
                within ? "met" : "NOT met");
    return 0;
}
