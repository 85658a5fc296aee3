// The PC keyboard's two modes. By character, the PC keys' events are turned
// into the key codes the key map gives the MO5 keys they play, so that the
// keyboard's answer, the function keys and type-in see nothing but the usual
// key table; the arbiter holds them beside the other sources' keys.
#include "machine/keyboard_mode.h"

#include "hardware/keyb.h"
#include "machine/arbiter.h"
#include "machine/typein.h"
#include "platform/input.h"

namespace {

KeyboardModeHost& kb = machine_session.keyboard;

uint8_t code_of(uint8_t entry) { return static_cast<uint8_t>(ftable[entry] & 0xFF); }

bool keypad(uint8_t code) {
    return code == 0x37 || (code >= 0x47 && code <= 0x53) || code == 0x9C || code == 0xB5;
}

// The character held longest ago gives way to the newest: its SHIFT, CNT or
// none decides the modifiers while any character plays.
const TypedKey* newest_character() {
    const TypedKey* newest = nullptr;
    uint32_t at = 0;
    for (int code = 1; code < 256; ++code) {
        if (!kb.by_character[code] || kb.plays[code].entry == NO_ENTRY) continue;
        if (!newest || kb.pressed_at[code] >= at) {
            newest = &kb.plays[code];
            at = kb.pressed_at[code];
        }
    }
    return newest;
}

// The key codes the keyboard holds: the keys by position as they are held,
// the modifiers held up while a character plays, and the MO5 keys the
// characters held play, given to the arbiter.
void give_keys(bool event) {
    KeySet held = kb.by_position;
    if (const TypedKey* newest = newest_character()) {
        for (const uint8_t modifier : {ENTRY_SHIFT, ENTRY_BASIC, ENTRY_CNT})
            held[code_of(modifier)] = false;
        for (int code = 1; code < 256; ++code)
            if (kb.by_character[code] && kb.plays[code].entry != NO_ENTRY)
                held[code_of(kb.plays[code].entry)] = true;
        if (newest->modifier != NO_MODIFIER) held[code_of(newest->modifier)] = true;
    }
    held[0] = false; // an MO5 key the map leaves without a PC key
    hold_keys(KeySource::Keyboard, held, event);
}

} // namespace

bool plays_by_position(uint8_t code) {
    if (keypad(code)) return true;
    for (int i = 0; i < 5; ++i)
        if (joy1[i] == code || joy2[i] == code) return true;
    return false;
}

void set_keyboard_mode(KeyboardMode mode) {
    if (mode == kb.mode) return;
    // The keys held now go on by position until they are let go; back by
    // position, the characters held are let go, the modifiers they held up
    // come back as their keys are.
    kb.by_character.fill(false);
    kb.mode = mode;
    give_keys(false);
}

KeyboardMode keyboard_mode() { return kb.mode; }

void switch_keyboard_mode() {
    set_keyboard_mode(kb.mode == KeyboardMode::Position ? KeyboardMode::Character
                                                        : KeyboardMode::Position);
}

void play_pc_key(uint8_t code, bool pressed, char32_t character) {
    if (kb.mode == KeyboardMode::Position) {
        kb.by_position[code] = pressed;
        give_keys(true);
        return;
    }
    if (!pressed) {
        if (kb.by_character[code])
            kb.by_character[code] = false;
        else
            kb.by_position[code] = false;
    } else if (character != 0 && !plays_by_position(code)) {
        // A character the MO5 cannot make, or whose key the key map leaves
        // without a PC key, plays nothing: its release is taken all the same.
        TypedKey key;
        const bool made = key_for_character(character, key) && code_of(key.entry) != 0 &&
                          (key.modifier == NO_MODIFIER || code_of(key.modifier) != 0);
        if (!made) key = TypedKey{NO_ENTRY, NO_MODIFIER};
        kb.by_character[code] = true;
        kb.plays[code] = key;
        kb.pressed_at[code] = ++kb.presses;
    } else {
        kb.by_position[code] = true;
    }
    give_keys(false);
}

void scankey(uint8_t code, bool pressed) { play_pc_key(code, pressed, 0); }

void KEYB_Scanmode() {
    kb.by_character.fill(false);
    kb.by_position.fill(false);
    forget_keys(KeySource::Keyboard);
    end_key_look();
    retake_input();
    platform::set_character_key_callback(play_pc_key);
    platform::set_pad_callback(take_pads);
}

void KEYB_Restore() {
    platform::set_key_callback(nullptr);
    platform::set_pad_callback(nullptr);
}
