// The MO5 screen: the two video banks drawn as a 320 x 200 picture.
#pragma once

#include <cstdint>

// A processor write below 0x1F40: stored in the bank selected by ORA bit 0.
void fdraw(uint16_t address, uint16_t value);

// Shows the graphics screen and loads the palette; nothing if it is shown.
void graphmode();
// Paints the whole picture from both banks.
void redraw();
// Back to the text screen; nothing if it is shown.
void return_text();
