// Tape loading without waiting: the demo ROM's monitor loads a 16 KB block
// in protected cassette mode (the ROM timing the tape signal itself, 832
// cycles a bit), at exact speed, with the headless host's clock following
// the host's real time. With fast loading (the default) the frames of the
// load are not waited for: the host's seconds from the command to the block
// in memory are measured. Without it (--no-fast-load) the load takes one
// frame per tick of the frame clock, 50.13 a second: its frames are counted
// on the virtual clock, and the time they take follows from them (pass
// --real to wait it out instead, two minutes or so).
//
// Usage: fast_load_bench [--real]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "demo_session.h"
#include "frontend/frame_loop.h"
#include "machine/typein.h"
#include "platform/audio.h"
#include "support/tape_blocks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t LOAD_AT = 0x3000;
constexpr size_t BLOCK_SIZE = 16 * 1024;
// The leader, the block and the monitor's own time, with room to spare.
constexpr int LONGEST_FRAMES = 10000;

std::vector<unsigned char> block_data() {
    std::vector<unsigned char> data(BLOCK_SIZE);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 37 + 11);
    return data;
}

bool block_in_memory(const std::vector<unsigned char>& data) {
    for (size_t i = 0; i < data.size(); ++i)
        if (read8(static_cast<uint16_t>(LOAD_AT + i)) != data[i]) return false;
    return true;
}

struct Load {
    bool done = false;
    int frames = 0;
    double seconds = 0;
};

// F6, then "L" typed: frames from the command typed until the block is in.
Load load(bool fast, headless::ClockMode clock) {
    const std::vector<unsigned char> data = block_data();
    DemoSession session("fast-load", block_tape(LOAD_AT, data));
    Load result;
    if (!session.started()) return result;
    fast_load = fast;
    headless::set_clock_mode(clock);
    set_protected_k7();
    type_text("L\n");
    while (typing()) run_frame();
    const Clock::time_point start = Clock::now();
    for (; result.frames < LONGEST_FRAMES && !result.done; ++result.frames) {
        run_frame();
        // The last byte first: the block comes in order.
        result.done = read8(static_cast<uint16_t>(LOAD_AT + BLOCK_SIZE - 1)) == data.back() &&
                      block_in_memory(data);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    headless::set_clock_mode(headless::ClockMode::Fast);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const bool real = argc > 1 && std::strcmp(argv[1], "--real") == 0;
    std::printf(
        "A 16 KB block loaded in protected mode by the demo ROM's monitor, exact speed\n\n");
    const Load fast = load(true, headless::ClockMode::RealTime);
    const Load slow = load(false, real ? headless::ClockMode::RealTime : headless::ClockMode::Fast);
    if (!fast.done || !slow.done) {
        std::fprintf(stderr, "the block did not load (%d, %d frames)\n", fast.frames, slow.frames);
        return 1;
    }
    const double tick = platform::SLOTS_PER_TICK / platform::SLOT_RATE;
    std::printf("fast loading:    %5d frames in %6.2f s of the host's time\n", fast.frames,
                fast.seconds);
    if (real)
        std::printf("--no-fast-load:  %5d frames in %6.2f s of the host's time\n", slow.frames,
                    slow.seconds);
    else
        std::printf("--no-fast-load:  %5d frames, one a tick: %6.2f s (%.1f minutes)\n",
                    slow.frames, slow.frames * tick, slow.frames * tick / 60);
    return 0;
}
