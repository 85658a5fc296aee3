// The keyboard's two modes. By character, the PC keys' events are turned
// into the key codes the key map gives the MO5 keys they play, so that the
// keyboard's answer, the function keys and type-in see nothing but the usual
// key table.
#include "machine/keyboard_mode.h"

#include <array>

#include "hardware/keyb.h"
#include "machine/typein.h"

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

// The key codes the mode answers for, as they are to be: the keys by
// position as they are held (the modifiers held up while a character plays),
// the MO5 keys that the characters held play, type-in's own; and what it
// held before and no longer wants, given back.
void settle() {
    std::array<bool, 256> want{}, mine{};
    for (int code = 1; code < 256; ++code) {
        want[code] = kb.by_position[code] || typein_holds(static_cast<uint8_t>(code));
        mine[code] = kb.by_position[code] || kb.ours[code] || kb.held_up[code];
    }
    std::array<bool, 256> up{};
    if (const TypedKey* newest = newest_character()) {
        for (const uint8_t modifier : {ENTRY_SHIFT, ENTRY_BASIC, ENTRY_CNT}) {
            const uint8_t code = code_of(modifier);
            if (code && !typein_holds(code)) up[code] = true;
        }
        for (int code = 1; code < 256; ++code) {
            if (!kb.by_character[code] || kb.plays[code].entry == NO_ENTRY) continue;
            const uint8_t played = code_of(kb.plays[code].entry);
            up[played] = false;
            want[played] = mine[played] = true;
        }
        if (newest->modifier != NO_MODIFIER) {
            const uint8_t code = code_of(newest->modifier);
            up[code] = false;
            want[code] = mine[code] = true;
        }
    }
    for (int code = 1; code < 256; ++code) {
        if (up[code]) {
            want[code] = false;
            mine[code] = true;
        }
        if (!mine[code]) continue;
        if ((KEYstate[code] != 0) != want[code]) scankey(static_cast<uint8_t>(code), want[code]);
        kb.ours[code] = want[code];
        kb.held_up[code] = up[code];
    }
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
    if (mode == KeyboardMode::Character) {
        // The keys held now go on by position until they are let go.
        for (int code = 1; code < 256; ++code)
            kb.by_position[code] = KEYstate[code] && !typein_holds(static_cast<uint8_t>(code));
        kb.mode = mode;
        return;
    }
    // Back by position: the characters held are let go, the modifiers they
    // held up come back as their keys are.
    kb.by_character.fill(false);
    settle();
    kb.by_position.fill(false);
    kb.ours.fill(false);
    kb.held_up.fill(false);
    kb.mode = mode;
}

KeyboardMode keyboard_mode() { return kb.mode; }

void switch_keyboard_mode() {
    set_keyboard_mode(kb.mode == KeyboardMode::Position ? KeyboardMode::Character
                                                        : KeyboardMode::Position);
}

void play_pc_key(uint8_t code, bool pressed, char32_t character) {
    if (kb.mode == KeyboardMode::Position) {
        scankey(code, pressed);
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
    settle();
}

void forget_pc_keys() {
    kb.by_character.fill(false);
    kb.by_position.fill(false);
    kb.ours.fill(false);
    kb.held_up.fill(false);
}
