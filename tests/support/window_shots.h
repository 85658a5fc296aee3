// What the tests of a real window under Xvfb share: finding their tools,
// reading screenshots back as pixels and recorded sound back as samples
// (what the program wrote comes through read_text of temp_dir.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// True when a program of this name is on the PATH.
bool have_program(const char* name);
// True when xvfb-run, xdotool, ImageMagick and xprop are all there; the skip
// message for when they are not.
bool have_window_tools();
inline constexpr const char* WINDOW_TOOLS_MISSING =
    "needs xvfb, xdotool, imagemagick and x11-utils (scripts/bootstrap)";
// Runs a session script of tests/tools under a fresh X server, for at most
// this many seconds, with the program and the directory it works in; the
// status std::system gives.
int run_window_session(const char* script, const std::string& program, const TempDir& dir,
                       int seconds);
// A PNG of the directory as 0xRRGGBB pixels, row by row, read through
// ImageMagick; empty when it cannot be read.
std::vector<uint32_t> screenshot(const TempDir& dir, const std::string& png);
// What SDL's disk audio driver wrote into a file of the directory: 16-bit
// little-endian samples.
std::vector<int16_t> recorded_samples(const TempDir& dir, const std::string& raw);
// An MO5 palette entry as the window shows it: 6-bit intensities to 8 bits.
uint32_t shown_colour(int index);
