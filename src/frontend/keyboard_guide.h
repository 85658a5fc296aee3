// The keyboard guide (F4): the MO5 keyboard as it is laid out, each MO5 key
// with the PC key that plays it in the mode on and on the host's layout, read
// from the key map the machine uses (remap.key included); the joysticks' keys
// and the emulator's own. On the text screen, until a key is pressed.
#pragma once

#include <cstdint>
#include <string>

// Draws the guide on the text screen.
void draw_keyboard_guide();
// F4: the emulation stops, the guide shows until a key (or a quit request),
// then the screen is put back as it was and the emulation goes on, or stays
// paused when it was.
void show_keyboard_guide(bool paused);
// The short name of a PC key (code page 437) by its key code: its character
// on the host's layout (a letter as a capital), or the name of a key that
// types none; "--" for no key.
std::string pc_key_label(uint8_t code);
