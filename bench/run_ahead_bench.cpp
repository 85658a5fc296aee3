// Run-ahead: how many frames pass from a key event to the first pixel it
// changes, for --run-ahead 0 to 3, and what the frames run ahead cost the
// host at exact speed. Two programs on the demo ROM: its monitor waiting at
// its prompt, which echoes a key within the frame the key is first scanned
// in, and a game's loop that acts on a key once it has seen it down in three
// frames running, as games that read their keys once a frame do. Each trial
// starts from a state kept in memory at a different moment (the cursor's
// blink in another phase), runs the frames once without the key and once
// with it pressed at the first frame's event pump, and counts the frames
// until the two pictures shown differ; the figures are over the trials.
//
// Usage: run_ahead_bench [TRIALS]   (24 trials)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demo_session.h"
#include "frontend/frame_loop.h"
#include "machine/savestate.h"
#include "platform/video.h"

namespace {

using Clock = std::chrono::steady_clock;
using Picture = std::vector<uint8_t>;

// The PC key of the MO5's N, key 0 (a letter the monitor echoes).
constexpr uint8_t KEY_N = 0x31;

// Once a frame (when the monitor's frame counter ITCMPT, $2031, moves): key 0 read
// through port B with the interrupt masked; the frames it has been down
// counted at $3100, and at the third a byte of the picture inverted. It
// starts with the interrupt unmasked: the machine may have been stopped in
// the ROM's interrupt routine.
//   ANDCC #$EF / LOOP LDA $2031 / WAIT CMPA $2031 / BEQ WAIT / ORCC #$10 /
//   CLR $A7C1 / LDA $A7C1 / ANDCC #$EF / BMI UP / INC $3100 / LDA $3100 /
//   CMPA #3 / BNE LOOP / COM $0FA0 / BRA LOOP / UP CLR $3100 / BRA LOOP
const std::vector<uint8_t> THREE_FRAMES_PROGRAM = {
    0x1C, 0xEF, 0xB6, 0x20, 0x31, 0xB1, 0x20, 0x31, 0x27, 0xFB, 0x1A, 0x10, 0x7F, 0xA7,
    0xC1, 0xB6, 0xA7, 0xC1, 0x1C, 0xEF, 0x2B, 0x0F, 0x7C, 0x31, 0x00, 0xB6, 0x31, 0x00,
    0x81, 0x03, 0x26, 0xE2, 0x73, 0x0F, 0xA0, 0x20, 0xDD, 0x7F, 0x31, 0x00, 0x20, 0xD8};
constexpr uint16_t HELD_FRAMES = 0x3100;
constexpr int LONGEST = 30; // frames looked at after the key

Picture shown() {
    const uint8_t* fb = platform::framebuffer();
    return Picture(fb, fb + platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT);
}

std::vector<Picture> frames_shown(bool key) {
    std::vector<Picture> pictures;
    if (key) headless::queue_key_event(KEY_N, true);
    for (int k = 0; k <= LONGEST; ++k) {
        run_frame();
        pictures.push_back(shown());
    }
    if (key) {
        headless::queue_key_event(KEY_N, false);
        run_frame();
    }
    return pictures;
}

void measure(const char* program, int trials) {
    std::printf("%s\n", program);
    for (int n = 0; n <= RUN_AHEAD_MAX; ++n) {
        run_ahead = n;
        std::vector<int> latencies;
        for (int t = 0; t < trials; ++t) {
            for (int i = 0; i < 3 + t % 16; ++i) run_frame(); // another phase of the blink
            const std::vector<uint8_t> state = encode_state();
            const std::vector<Picture> without = frames_shown(false);
            decode_state(state);
            const std::vector<Picture> with = frames_shown(true);
            decode_state(state);
            int latency = -1;
            for (int k = 0; k <= LONGEST && latency < 0; ++k)
                if (with[k] != without[k]) latency = k;
            latencies.push_back(latency);
        }
        std::sort(latencies.begin(), latencies.end());
        // The host's time per frame at exact speed (the headless clock does not
        // wait): the machine's frame, the ones run ahead and the picture.
        const int timed = 2000;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < timed; ++i) run_frame();
        const double us = std::chrono::duration<double>(Clock::now() - start).count() * 1e6 / timed;
        std::printf("  --run-ahead %d %8d %8d %8d %16.1f %12.2f %%\n", n, latencies.front(),
                    latencies[latencies.size() / 2], latencies.back(), us,
                    us * FRAMES_PER_SECOND / 1e6 * 100);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::atoi(argv[1]) : 24;
    if (trials <= 0) {
        std::fprintf(stderr, "usage: run_ahead_bench [TRIALS]\n");
        return 2;
    }
    DemoSession session("run-ahead");
    if (!session.started()) {
        std::fprintf(stderr, "cannot start the machine on %s\n", DEMO_ROM);
        return 1;
    }
    std::printf("Frames from a key event to the first changed pixel, %d trials\n\n", trials);
    std::printf("%-15s %8s %8s %8s %16s %14s\n", "", "fewest", "median", "most", "host us/frame",
                "exact speed");
    measure("the demo ROM's monitor echoing a key", trials);
    map8(HELD_FRAMES, 0);
    run_program(PROGRAM_AT, THREE_FRAMES_PROGRAM);
    measure("a game's loop acting on a key held three frames", trials);
    return 0;
}
