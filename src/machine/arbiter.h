// The input arbiter: the one writer of the MO5's key table (KEYstate, with
// the keyboard answer on port B) and of its joystick contacts. Each source
// holds its own PC keys: the PC keyboard (by key position or by character,
// machine/keyboard_mode.h), type-in and the control socket's client; a key
// is down while any source holds it, and up once the last lets it go. The
// pads' contacts come from the host. After the record changed under it (a
// state loaded, a rewind), the table is again what the sources hold.
#pragma once

#include <array>
#include <cstdint>

enum class KeySource { Keyboard, TypeIn, Socket };
using KeySet = std::array<bool, 256>;

// A source presses (held) or lets go of a PC key. The table follows at once,
// and the answers are computed again even when no key changed, as a key
// event of the PC does.
void hold_key(KeySource source, uint8_t code, bool held);
// A source's keys all at once. With event false the answers are computed
// again only for a key that changed.
void hold_keys(KeySource source, const KeySet& keys, bool event);
// The source lets go of every key it holds.
void let_go_all(KeySource source);
// What the source holds is forgotten, the table left as it is until the
// next retake_input.
void forget_keys(KeySource source);
bool source_holds(KeySource source, uint8_t code);
// True while a source other than type-in (the user at the PC keyboard, a
// tool through the socket) holds a PC key that plays an MO5 key.
bool user_holds_mo5_key();

// The pads that play the joysticks, as the host has them now, pushed into
// the keyboard and its answers computed again: the host's call when a pad
// changed.
void take_pads();
// After a change of the record (a state loaded, a rewind) or of who listens
// to the host: the table made what the sources hold and the pads taken. The
// answers are computed again when a key changed or a pad's contact is shown
// or held, so that with nothing held the cells stay as they are (at start,
// the second PIA's all ones until the first key event).
void retake_input();
