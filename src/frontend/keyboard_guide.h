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

// The keyboard explained to a user who may not know that the keys play by
// position: the title's line, the lines over the picture, and the banner's
// line in the window (80 columns).
inline constexpr const char* KEYS_BY_POSITION = "keys by position as on the MO5 (AZERTY)";
inline constexpr const char* KEYS_HOW = "F4 shows them, Shift+F4 types by character";
std::string keyboard_explained_title();
std::string keyboard_explained_picture();
inline constexpr const char* KEYBOARD_EXPLAINED_BANNER =
    "Keys by position as on the MO5 (AZERTY) - F4 shows them, Shift+F4 by character";
// True when the host's layout is French (AZERTY: an A where the US Q is),
// where keys by position type what they say.
bool french_layout();
// Whether the start explains the keyboard playing by position: at a first
// start, and on a layout that is not French; not when the settings or the
// command line named the mode (the user knows it then).
bool keyboard_to_explain(bool first_start, bool by_character, bool mode_given);

// The key code of a PC key by the short name the guide gives a key that
// types no character (Kp8, Home, Ent, ...), in any case, or by its key code
// in hexadecimal as remap.key writes it (48); false for anything else.
bool key_code_by_name(const std::string& name, uint8_t& code);
