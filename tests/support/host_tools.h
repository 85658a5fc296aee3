// For the tests that run the program as a user does: whether a tool of the
// host is there, a file's text, and a screenshot's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when the shell finds the program (xvfb-run, xdotool, import...).
bool have_program(const char* program);
// The whole file as text; empty when it cannot be read.
std::string file_text(const std::string& path);
// The pixels of a PNG as 0xRRGGBB, row-major, read through ImageMagick;
// empty when it cannot be read.
std::vector<uint32_t> screenshot_rgb(const std::string& png);
