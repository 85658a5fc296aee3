// What the tests of a real window under Xvfb share: a program run in a fresh
// directory by a session script of tests/tools (which sources
// tools/program_window.sh for the window, keys and screenshots), and what it
// left there read back: screenshots as pixels, recorded sound as samples.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// One program in a window under a fresh X server, working in a directory of
// its own that lives as long as this object.
class ProgramWindow {
  public:
    // Makes the directory and copies the ROM into it as "mo5.rom" when one is
    // given.
    explicit ProgramWindow(std::string program, const char* rom = nullptr);

    // Runs the session script on the program for at most this many seconds;
    // fails with the session's status and the program's stderr unless the
    // session ended with 0. From then on every failure of the test shows the
    // program's stderr.
    testing::AssertionResult run(const char* script, int seconds);

    const TempDir& dir() const { return dir_; }
    // A file the session or the program wrote, as text ("status": the
    // program's exit status and a line end).
    std::string text(const std::string& name) const { return read_text(dir_.file(name)); }

  private:
    std::string program_;
    TempDir dir_;
    std::optional<testing::ScopedTrace> stderr_trace_;
};

// A PNG of the directory as 0xRRGGBB pixels, row by row, read through
// ImageMagick; empty when it cannot be read.
std::vector<uint32_t> screenshot(const TempDir& dir, const std::string& png);

// A screenshot of the program's 640 x 400 view, where the MO5's 320 x 200
// picture is shown at twice its size.
class Mo5Shot {
  public:
    Mo5Shot(const TempDir& dir, const std::string& png) : pixels_(screenshot(dir, png)) {}
    // True when the PNG was read and is the whole view.
    bool whole() const { return pixels_.size() == 640 * 400; }
    // A pixel of the MO5 picture (throws when the shot is not whole).
    uint32_t at(int x, int y) const { return pixels_.at(size_t((2 * y) * 640 + 2 * x)); }
    // A text row of the MO5's 40 x 25 screen read with the demo ROM's font,
    // white pixels being the glyphs' dots; blanks at the end dropped.
    std::string row(const std::vector<uint8_t>& rom, int r) const;

  private:
    std::vector<uint32_t> pixels_;
};

// What SDL's disk audio driver wrote into a file of the directory: 16-bit
// little-endian samples.
std::vector<int16_t> recorded_samples(const TempDir& dir, const std::string& raw);
// An MO5 palette entry as the window shows it: 6-bit intensities to 8 bits.
uint32_t shown_colour(int index);
