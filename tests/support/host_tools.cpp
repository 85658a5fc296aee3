/*
 * Runs host programs through the shell and reads back what they leave on disk, with failures
 * reported as false or as an empty result.
 */
#include "support/host_tools.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

bool have_program(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint32_t> screenshot_rgb(const std::string& png) {
    const std::string raw = png + ".rgb";
    const std::string command =
        "/usr/bin/convert '" + png + "' -depth 8 'rgb:" + raw + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    const std::string bytes = file_text(raw);
    std::vector<uint32_t> pixels;
    // Three bytes make a pixel, and an incomplete last group is dropped. Going through unsigned
    // char stops a byte such as 0xFF from being sign-extended over the other channels.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                         static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                         static_cast<unsigned char>(bytes[i + 2]));
    return pixels;
}
