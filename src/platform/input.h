// The emulated machine's input from the host: the PC keys (by position and
// by the character they type), the game pads that play the joysticks, and
// the requests of the host's own keys, of the window and of the pads. A host
// provides all of it, delivering on the main thread from its event pump; the
// routing of keys and the pads' numbering are shared (platform/host.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// ---- Keys for the emulated machine ----

// Receives every press and release as one key code: the set-1 scan code
// without the release bit, 0x80 added for the keys a PC sends after 0xE0.
// Host auto-repeat is not delivered. Called on the main thread, in order,
// from pump_events (and the waits that pump).
using KeyCallback = void (*)(uint8_t code, bool pressed);
// Installs the callback; nullptr stops the delivery. While a callback is
// installed key presses go to it alone and the key queue below receives
// nothing (as the PC's keyboard buffer while the emulator's handler runs).
void set_key_callback(KeyCallback callback);
// The same with the character each press types on the host's keyboard
// layout, with the modifiers held then (its Unicode code point: 'a', 'A'
// with Shift, '@' from AltGr on a French keyboard, 1-26 for Ctrl with a
// letter); 0 for a key that types none (arrows, Enter, Tab, Backspace,
// Escape, the function keys, a modifier alone, a dead key) and for every
// release. Installing either callback replaces the other.
using CharacterKeyCallback = void (*)(uint8_t code, bool pressed, char32_t character);
void set_character_key_callback(CharacterKeyCallback callback);
// The character the PC key of a code types on the host's keyboard layout
// with no modifier held (a letter's small one); 0 when it types none.
char32_t key_character(uint8_t code);

// ---- Game pads for the emulated joysticks ----

// A joystick's contacts in the order of the key map's joysticks: up, down,
// left, right, fire.
enum PadContact { PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_FIRE, PAD_CONTACTS };
struct PadState {
    std::array<bool, PAD_CONTACTS> held{};
    bool any() const { return held[0] || held[1] || held[2] || held[3] || held[4]; }
};

// The pads are numbered from 1 in the order the host finds them; a pad
// plugged in takes the smallest number free, so one unplugged and plugged
// again gets its number back.
inline constexpr int PAD_NONE = 0; // a joystick that no pad plays
inline constexpr int PAD_MAX = 16; // the highest pad number a joystick can be given
struct PadSettings {
    std::array<int, 2> pad_of_joystick = {1, 2}; // the pad playing joystick 1 and 2
    // A file of SDL game controller mappings (gamecontrollerdb.txt) read
    // besides SDL's own database, unless SDL_GAMECONTROLLERCONFIG_FILE names
    // one; empty: none. A missing file is no error.
    std::string mapping_file;
};
// Takes the settings: the joysticks' pads at once, the mappings file at the
// next init.
void set_pad_settings(const PadSettings& settings);
// What the pad playing a joystick (1 or 2) holds: the D-pad or the left
// stick for the directions, the south or east button for fire. Nothing held
// when no pad plays it.
PadState pad_state(int joystick);
// The number of the pad plugged in that plays a joystick (1 or 2), or
// PAD_NONE.
int joystick_pad(int joystick);
// Called on the main thread from pump_events, once at the end of a poll in
// which what a joystick's pad holds changed (a pad plugged in or unplugged
// included). A contact pressed and let go within one poll is held until the
// next, as a quick key tap is.
using PadCallback = void (*)();
// Installs the callback; nullptr stops the calls.
void set_pad_callback(PadCallback callback);

// ---- The host's own keys and the window ----

enum class HostAction {
    SaveState,    // F9: the whole machine into the save slot's file
    LoadState,    // F10: the machine back from the save slot's file
    PreviousSlot, // Page Down: the save slot before
    NextSlot,     // Page Up: the save slot after
    Rewind,       // Home, held: the machine's time runs backwards until it is let go
    Pause,        // Pause: stop the machine, or go on
    Sound,        // F11: sound off, or on again
    Screenshot,   // F12: the MO5 picture into a PNG file
    Paste,        // Shift+Insert: type the clipboard's text
    Drop,         // a file dropped on the window
    PadPlugged,   // a pad was plugged in (or found at start)
    PadGone,      // a pad was unplugged
    Guide,        // F4: the keyboard guide
    KeyboardMode, // Shift+F4: the MO5's keys by key position, or by character
};
struct HostRequest {
    HostAction action;
    std::string text;    // Paste: the clipboard's text (UTF-8); Drop: the file's path;
                         // PadPlugged, PadGone: the pad's name
    int pad = 0;         // PadPlugged, PadGone: the pad's number
    int joysticks = 0;   // PadPlugged, PadGone: the joysticks it plays (bit 0: 1, bit 1: 2)
    bool pressed = true; // Rewind: the key went down (true) or was let go (false)
};
// Takes the oldest request of the host's keys (pressed while the key
// callback is installed), of the window and of the pads; false when none
// waits. A key held for its action (Rewind) asks twice, pressed and let go;
// its release is asked for even when the callback was removed meanwhile, so
// that the machine never waits for a release that went elsewhere.
bool next_host_request(HostRequest& request);
// True when the host takes a press of this key (with Shift held or not) for
// one of the actions above, so that the emulated keyboard never sees it.
bool host_takes_key(uint8_t code, bool shift);

} // namespace platform
