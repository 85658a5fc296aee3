// The MO5 keyboard and joysticks seen through the PC keyboard and the game
// pads: which PC keys are down, which PC key stands for each MO5 key number
// and joystick contact (with "remap.key" to change them), and the answers
// the PIAs give. The machine's input arbiter says what is held; the keyboard
// never asks the host.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hardware/hardware_host.h"
#include "record/record.h"

// One entry per PC key code (set-1 scan code, 0x80 added after 0xE0): 0xFFFF
// while the key is held, 0 when it is up.
inline std::array<uint16_t, 256>& KEYstate = MO5.keyb.KEYstate;
// PC key code of the MO5 key whose number is in port B bits 1-6 (entry =
// twice the number); 0 = none. Only the even entries 0x00-0x7E are looked up.
inline std::array<uint16_t, 256>& ftable = MO5.keyb.ftable;
// Key codes of each joystick: up, down, left, right, fire.
inline std::array<uint8_t, 5>& joy1 = MO5.keyb.joy1;
inline std::array<uint8_t, 5>& joy2 = MO5.keyb.joy2;

// The keyboard answer of a port B write: bit 7 of the new ORB is 0 when the
// PC key of the MO5 key numbered in bits 1-6 is down, 1 otherwise.
inline uint16_t keyboard_answer(uint16_t orb) {
    return KEYstate[ftable[orb & 0x7E] & 0xFF] ? (orb & 0x7F) : (orb | 0x80);
}

// The default key map and joystick keys, then the entries of the key-map
// file: "remap.key" of the working folder, or the one a host named.
void setup_fkey();
// The key-map file setup_fkey reads from now on (the libretro core's is in
// its frontend's save folder); a clean machine reads "remap.key" again.
void set_key_map_file(const std::string& path);
// Applies the well-formed entries of a key-map file; false when it cannot be
// opened or is not a regular file (the map is then left as it is).
bool apply_key_map(const char* path);

// ---- Written by the machine's input arbiter alone (machine/arbiter.h) ----

// A PC key down or up in the key table, then the keyboard answer and the
// joystick contacts computed again at once.
void set_key_held(uint8_t code, bool held);
// What the pads playing joystick 1 and 2 hold, taken for the next time the
// answers are computed.
void set_pad_contacts(const std::array<JoystickContacts, 2>& pads);
// Whether the joystick cells last computed show a contact a pad holds.
bool pad_contacts_shown();
// The answers of both PIAs' input lines computed again from KEYstate and
// the pads: a joystick contact is closed while its key is down or the
// joystick's pad holds it.
void refresh_answers();

// Whether a key acts as pressed for the frame's look at its function keys:
// held now, or pressed since the last look, so that a tap let go before the
// frame ended counts too.
bool key_down_or_tapped(uint8_t code);
// The look is over: from now on only the keys held, and the presses to
// come, count.
void end_key_look();

// Every key up and the default map, as at program start.
void reset_keyboard();
