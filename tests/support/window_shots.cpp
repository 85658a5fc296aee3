/*
 * Runs outside tools through std::system and turns the raw bytes left in a test's directory into
 * values it can compare. A session has to write its files there before the two readers are called;
 * shown_colour packs a colour as screenshot does, so the two compare directly.
 */
#include "support/window_shots.h"

#include <cstdlib>

#include "hardware/graph.h"

bool have_program(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool have_window_tools() {
    return have_program("xvfb-run") && have_program("xdotool") && have_program("import") &&
           have_program("xprop");
}

int run_window_session(const char* script, const std::string& program, const TempDir& dir,
                       int seconds) {
    // With -a xvfb-run looks for a free display number, so sessions can run side by side.
    const std::string command =
        "timeout " + std::to_string(seconds) + " xvfb-run -a -s '-screen 0 1400x900x24' bash '" +
        KESTRANE_SOURCE_DIR "/tests/tools/" + script + "' '" + program + "' '" + dir.path() + "'";
    return std::system(command.c_str());
}

std::vector<uint32_t> screenshot(const TempDir& dir, const std::string& png) {
    const std::string raw = dir.file(png + ".rgb");
    const std::string command =
        "/usr/bin/convert '" + dir.file(png) + "' -depth 8 'rgb:" + raw + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    const std::vector<unsigned char> bytes = dir.read(png + ".rgb");
    std::vector<uint32_t> pixels;
    // An incomplete last pixel is dropped: 7 bytes give 2 pixels.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
    return pixels;
}

std::vector<int16_t> recorded_samples(const TempDir& dir, const std::string& raw) {
    const std::vector<unsigned char> bytes = dir.read(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    // Bytes FF FF give -1; an odd last byte is dropped.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

uint32_t shown_colour(int index) {
    const Colour& c = MO5_PALETTE[index & 15];
    // Integer division rounds down: 32 gives 129, 63 gives 255.
    auto eight = [](int v) { return static_cast<uint32_t>(v * 255 / 63); };
    return eight(c.red) << 16 | eight(c.green) << 8 | eight(c.blue);
}
