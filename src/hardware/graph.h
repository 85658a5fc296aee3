// The MO5 screen: the two video banks drawn as a 320 x 200 picture of
// sixteen colours into the host's framebuffer, and the switch between that
// picture and the text screen of the control menu and the debugger.
#pragma once

#include <array>
#include <cstdint>

// A processor write below 0x1F40: stored in the bank selected by ORA bit 0,
// and drawn at once while the graphics screen is shown.
void fdraw(uint16_t address, uint16_t value);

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
extern const std::array<Colour, 16> MO5_PALETTE;

// True while the graphics screen is shown.
bool graphics_shown();
// The text screen shown, as at program start.
void reset_graph();
