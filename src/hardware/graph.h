// The MO5 screen: the two video banks drawn as a 320 x 200 picture of
// sixteen colours into the host's framebuffer, and the switch between that
// picture and the text screen of the control menu and the debugger.
#pragma once

#include <array>
#include <cstdint>

// Shows the graphics screen and loads the palette; nothing if it is shown.
void graphmode();
// Paints the whole picture from both banks.
void redraw();
// Back to the text screen; nothing if it is shown.
void return_text();
// One palette entry, as 6-bit intensities 0-63.
void rgb(int index, int red, int green, int blue);

// The MO5 colours as 6-bit red, green and blue.
struct Colour {
    uint8_t red, green, blue;
};
// 0-63 per component, the scale of a VGA colour register.
inline constexpr std::array<Colour, 16> MO5_PALETTE = {{
    {0, 0, 0},    // black
    {63, 21, 21}, // red
    {0, 63, 0},   // green
    {63, 63, 0},  // yellow
    {21, 21, 63}, // blue
    {63, 0, 63},  // magenta
    {21, 63, 63}, // cyan
    {63, 63, 63}, // white
    {42, 42, 42}, // grey
    {63, 42, 42}, // pink
    {42, 63, 42}, // light green
    {63, 63, 42}, // light yellow
    {21, 42, 63}, // light blue
    {63, 42, 63}, // light magenta
    {42, 63, 63}, // light cyan
    {63, 42, 21}, // orange
}};

// True while the graphics screen is shown.
bool graphics_shown();
// The text screen shown, as at program start.
void reset_graph();
