// Typing in: the text of --type (200 characters and more: six lines of the
// demo ROM's M command), typed into its console at exact speed with the
// headless host's clock following the host's real time, from the moment
// --type hands it over (its boot frames included) until the last line is
// in memory. The frames of typing are not waited for: the host's seconds
// are measured, and the characters a second follow.
//
// Usage: typing_bench
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_session.h"
#include "frontend/frame_loop.h"
#include "machine/typein.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t WRITTEN_AT = 0x3000;
constexpr int LINES = 6, BYTES_A_LINE = 10;
// The console's handling of the last line, with room to spare.
constexpr int LAST_LINE_FRAMES = 20;

} // namespace

int main() {
    std::string text;
    std::vector<uint8_t> bytes;
    for (int line = 0; line < LINES; ++line) {
        char head[16];
        std::snprintf(head, sizeof head, "M %04X", WRITTEN_AT + line * BYTES_A_LINE);
        text += head;
        for (int i = 0; i < BYTES_A_LINE; ++i) {
            const uint8_t b = static_cast<uint8_t>(0x11 + line * BYTES_A_LINE + i);
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02X", b);
            text += hex;
            bytes.push_back(b);
        }
        text += "\n";
    }
    DemoSession session("typing");
    if (!session.started()) {
        std::fprintf(stderr, "the demo ROM did not start\n");
        return 1;
    }
    headless::set_clock_mode(headless::ClockMode::RealTime);
    exact = -1;
    const Clock::time_point start = Clock::now();
    type_text_after(text, TYPE_START_FRAMES);
    int frames = 0;
    while (typing()) {
        run_frame();
        ++frames;
    }
    for (int i = 0; i < LAST_LINE_FRAMES; ++i) run_frame();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    headless::set_clock_mode(headless::ClockMode::Fast);
    for (size_t i = 0; i < bytes.size(); ++i)
        if (read8(static_cast<uint16_t>(WRITTEN_AT + i)) != bytes[i]) {
            std::fprintf(stderr, "byte %zu of the text did not arrive\n", i);
            return 1;
        }
    std::printf("%zu characters typed at exact speed (--type's %d boot frames first)\n",
                text.size(), TYPE_START_FRAMES);
    std::printf("%d frames in %.2f s of the host's time: %.0f characters a second, all in\n",
                frames + LAST_LINE_FRAMES, seconds, text.size() / seconds);
    return 0;
}
