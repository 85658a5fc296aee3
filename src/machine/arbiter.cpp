// The input arbiter: what each source holds, and the key table and the
// joystick contacts made their union.
#include "machine/arbiter.h"

#include "hardware/hardware_host.h"
#include "hardware/keyb.h"
#include "machine/session.h"
#include "platform/input.h"

namespace {

InputHost& input = machine_session.input;

// The reference is to the stored set itself, so callers change a source's keys through it. Socket
// leaves the switch for the last return.
KeySet& keys_of(KeySource source) {
    switch (source) {
    case KeySource::Keyboard: return input.keyboard;
    case KeySource::TypeIn: return input.typing;
    case KeySource::Socket: break;
    }
    return input.socket;
}

bool held_by_any(int code) {
    return input.keyboard[code] || input.typing[code] || input.socket[code];
}

// The table made the sources' union, a key at a time, each change answered
// at once; with event and no change, the answers are computed again all the
// same.
void settle(bool event) {
    bool changed = false;
    // Code 0 is skipped because unmapped entries of ftable hold 0: with KEYstate[0] set, every
    // unmapped MO5 key would answer as pressed.
    for (int code = 1; code < 256; ++code) {
        const bool held = held_by_any(code);
        // If the keyboard and the socket both hold a code and one lets go, the union is still true
        // and nothing is sent.
        if ((KEYstate[code] != 0) == held) continue;
        set_key_held(static_cast<uint8_t>(code), held);
        changed = true;
    }
    // set_key_held has already computed the answers for a changed key.
    if (event && !changed) refresh_answers();
}

std::array<JoystickContacts, 2> pads_now() {
    std::array<JoystickContacts, 2> pads{};
    for (int j = 0; j < 2; ++j) {
        const platform::PadState pad = platform::pad_state(j + 1);
        for (int c = 0; c < platform::PAD_CONTACTS; ++c) pads[j][c] = pad.held[c];
    }
    return pads;
}

bool any_contact(const std::array<JoystickContacts, 2>& pads) {
    for (const JoystickContacts& pad : pads)
        for (bool held : pad)
            if (held) return true;
    return false;
}

} // namespace

// pads_now copies PAD_CONTACTS entries into each JoystickContacts, by index.
static_assert(platform::PAD_CONTACTS == JOYSTICK_FIRE + 1, "a pad holds a joystick's contacts");

void hold_key(KeySource source, uint8_t code, bool held) {
    keys_of(source)[code] = held;
    settle(true);
}

void hold_keys(KeySource source, const KeySet& keys, bool event) {
    keys_of(source) = keys;
    settle(event);
}

void let_go_all(KeySource source) {
    KeySet& keys = keys_of(source);
    bool held = false;
    for (bool k : keys) held = held || k;
    keys.fill(false);
    if (held) settle(true);
}

// Without settle here, KEYstate keeps these keys down; a later settle for another source would
// release them too.
void forget_keys(KeySource source) { keys_of(source).fill(false); }

bool source_holds(KeySource source, uint8_t code) { return keys_of(source)[code]; }

bool user_holds_mo5_key() {
    // Entries are twice the key number, so 0x00 to 0x7E covers 64 keys.
    for (int entry = 0; entry < 0x80; entry += 2) {
        const uint8_t code = static_cast<uint8_t>(ftable[entry] & 0xFF);
        if (code && (input.keyboard[code] || input.socket[code])) return true;
    }
    return false;
}

void take_pads() {
    set_pad_contacts(pads_now());
    refresh_answers();
}

void retake_input() {
    bool changed = false;
    for (int code = 1; code < 256; ++code) {
        const uint16_t held = held_by_any(code) ? 0xFFFF : 0;
        changed = changed || KEYstate[code] != held;
        // Written directly, not through set_key_held, so the answers are computed at most once,
        // after the pads are taken.
        KEYstate[code] = held;
    }
    const std::array<JoystickContacts, 2> pads = pads_now();
    set_pad_contacts(pads);
    // pad_contacts_shown catches a contact still closed in the cells though no pad holds it now.
    if (changed || pad_contacts_shown() || any_contact(pads)) refresh_answers();
}
