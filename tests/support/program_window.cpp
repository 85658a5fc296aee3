/*
 * Runs a session script against the program under a virtual X server, then turns the files left in
 * the directory into values a test can compare. Pictures go from PNG to raw RGB to pixels, and
 * from pixels to text by matching glyphs. Sound becomes signed samples.
 */
#include "support/program_window.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "hardware/graph.h"
#include "support/demo_rom_font.h"

bool have_program(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool have_window_tools() {
    return have_program("xvfb-run") && have_program("xdotool") && have_program("import") &&
           have_program("xprop");
}

ProgramWindow::ProgramWindow(std::string program, const char* rom) : program_(std::move(program)) {
    // copy_file throws when the source is missing, so a bad ROM path fails at construction.
    if (rom) std::filesystem::copy_file(rom, dir_.file("mo5.rom"));
}

testing::AssertionResult ProgramWindow::run(const char* script, int seconds) {
    // A screen larger than any window the sessions ask for.
    const std::string command =
        "timeout " + std::to_string(seconds) + " xvfb-run -a -s '-screen 0 1400x900x24' bash '" +
        KESTRANE_SOURCE_DIR "/tests/tools/" + script + "' '" + program_ + "' '" + dir_.path() + "'";
    const int status = std::system(command.c_str());
    const std::string err = text("err");
    // The trace lives in a member so that it outlasts this call. On a second run, emplace destroys
    // the old trace before adding the new one.
    stderr_trace_.emplace(__FILE__, __LINE__, "program's stderr: " + err);
    if (status == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << script << " ended with status " << status << "; program's stderr: " << err;
}

std::vector<uint32_t> screenshot(const TempDir& dir, const std::string& png) {
    const std::string raw = dir.file(png + ".rgb");
    const std::string command =
        "/usr/bin/convert '" + dir.file(png) + "' -depth 8 'rgb:" + raw + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    const std::vector<unsigned char> bytes = dir.read(png + ".rgb");
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
    return pixels;
}

std::string Mo5Shot::row(const std::vector<uint8_t>& rom, int r) const {
    std::string text;
    for (int c = 0; c < 40; ++c) {
        uint8_t lines[8];
        for (int line = 0; line < 8; ++line) {
            lines[line] = 0;
            // The leftmost pixel is the top bit, as in the font: white at bits 0 and 7 gives 0x81.
            for (int bit = 0; bit < 8; ++bit)
                if (at(8 * c + bit, 8 * r + line) == 0xFFFFFF) lines[line] |= 0x80 >> bit;
        }
        text += demo_rom_char(rom, lines);
    }
    // For a blank row the search returns npos, and npos + 1 wraps to 0, giving an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<int16_t> recorded_samples(const TempDir& dir, const std::string& raw) {
    const std::vector<unsigned char> bytes = dir.read(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    // The low byte comes first: 0x34 0x12 is 0x1234, and 0xFF 0xFF becomes -1. An odd last byte is
    // ignored.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

uint32_t shown_colour(int index) {
    const Colour& c = MO5_PALETTE[index & 15];
    // Integer division rounds down: 63 gives 255, 32 gives 129.
    auto eight = [](int v) { return static_cast<uint32_t>(v * 255 / 63); };
    return eight(c.red) << 16 | eight(c.green) << 8 | eight(c.blue);
}
