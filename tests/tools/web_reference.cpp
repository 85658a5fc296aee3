// The picture the page is compared with: the demo ROM started as the page
// starts it, on the headless host, run for FRAMES frames at the MO5's speed
// with nothing typed, and its 320 x 200 picture written to standard output
// as RGB bytes through the palette (v x 255 / 63), row after row.
// Usage: web_reference ROM FRAMES (in a folder of its own: it writes the
// cassettes there).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "cassette/k7.h"
#include "frontend/frame_loop.h"
#include "frontend/program.h"
#include "machine/frame.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/video.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: web_reference ROM FRAMES\n");
        return 2;
    }
    const unsigned long frames = std::strtoul(argv[2], nullptr, 10);
    // The console's lines are the page's business, not the picture's.
    std::FILE* out = fdopen(dup(1), "wb");
    if (!out || !std::freopen("/dev/null", "w", stdout)) return 1;
    if (start_machine(argv[1]) != 0) return 1;
    enter_emulation();
    while (frames_run() < frames)
        if (!run_frame()) return 1;
    for (int i = 0; i < platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT; ++i) {
        const auto entry = headless::palette_entry(platform::framebuffer()[i] & 0x0F);
        const uint32_t rgb = platform::host::rgb_from_6bit(entry[0], entry[1], entry[2]);
        const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                        static_cast<unsigned char>(rgb >> 8),
                                        static_cast<unsigned char>(rgb)};
        std::fwrite(bytes, 1, 3, out);
    }
    close_cassettes();
    return std::fclose(out) == 0 ? 0 : 1;
}
