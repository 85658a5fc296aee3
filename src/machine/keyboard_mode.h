// The PC keyboard, one of the sources of the MO5's keys (machine/arbiter.h),
// in its two modes: by key position (the key map of remap.key), or by
// character, where the character a PC key types on its own layout plays the
// MO5 key that makes it, SHIFT or CNT held or let go for it as type-in does,
// so that any layout types what its keys say. While the emulation runs it
// listens to the host's key events and pads.
#pragma once

#include <cstdint>

#include "machine/session.h"

void set_keyboard_mode(KeyboardMode mode);
KeyboardMode keyboard_mode();
// By key position, or by character: the other one.
void switch_keyboard_mode();

// A press or release of the host, as the keyboard takes it in the mode on.
// By character, a press with a character plays its MO5 key (and nothing
// when the MO5 cannot make it) until that PC key is let go, the latest
// character deciding SHIFT, CNT and BASIC while any is held; keys with no
// character, the keypad and the joysticks' keys play by key position.
void play_pc_key(uint8_t code, bool pressed, char32_t character);
// A press or release of a PC key by its position alone (no character), in
// either mode.
void scankey(uint8_t code, bool pressed);

// True when a PC key plays by key position in character mode too: the
// keypad, and the keys the joysticks use.
bool plays_by_position(uint8_t code);

// The host's key events to play_pc_key and its pads' changes to the
// arbiter, the PC keyboard's keys let go first (their releases went
// elsewhere while it did not listen) and what the pads hold now taken;
// none counted as tapped either.
void KEYB_Scanmode();
// The host's keys back to the text screen: KEYstate stays as it is, and so
// do the joystick cells whatever the pads do.
void KEYB_Restore();
