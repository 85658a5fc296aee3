// The host's own keys, the window and the pads while the emulation runs:
// pause, sound on and off, screenshots, paste, dropped tapes, pads plugged in
// and unplugged, and the window's title that tells the state of it all.
#pragma once

#include <array>
#include <string>

#include "frontend/session.h"
#include "platform/system.h"

// What F10 would find in a save slot: no file, a state it loads, or a file
// it refuses.
enum class SlotHolds { Nothing, State, NoState };

// What the title tells.
struct TitleState {
    bool paused = false;
    bool rewinding = false; // Home held: the machine's time runs backwards
    bool loading = false;   // the tape is read at full speed, the speed chosen being exact
    bool full_speed = false;
    bool muted = false;
    bool protected_k7 = false;
    bool typing = false;
    bool by_character = false; // the keyboard plays by character
    std::string tape;          // the tape's name; empty when the player is empty
    int percent_read = -1;     // how far the tape has been read; -1 for an empty tape
    int slot = -1;             // the save slot, once one was chosen or used; -1: not told
    SlotHolds slot_holds = SlotHolds::Nothing;
    std::string notice;        // a passing message (a screenshot's name, a refused drop)
    std::array<int, 2> pads{}; // the pad playing joystick 1 and 2; PAD_NONE for the keypad alone
};
// "Kestrane" and the state, in a fixed order.
std::string window_title(const TitleState& state);
// The state of the running machine, notice included.
TitleState title_state();
// A passing message, in the title and over the picture alike for a few
// seconds, the newest taking the place.
void notice(const std::string& text);
// The same with other lines over the picture (a text too long for one).
void notice(const std::string& text, const std::string& over_picture);
// Gives the host the title of the state now: at once when `now`, otherwise
// at most a few times a second and only when it changed. The same notices,
// and the modes as they change, go over the picture for a few seconds, with
// a line that stays while the machine is paused.
void refresh_title(bool now);

// A screenshot's file name: kestrane-YYYYMMDD-HHMMSS.png, with -N before the
// extension from the second attempt (attempt 1) on.
std::string screenshot_name(const platform::DateTime& time, int attempt);
// Writes the MO5 picture through its palette into a new PNG file, never
// over an existing one: 0, or the errno (EEXIST when the name is taken).
int write_screenshot(const char* path);
// The same under screenshot_name's name in screenshot_folder(). The name
// written (with its folder when that is not the working folder), or false
// with the reason in error.
bool take_screenshot(std::string& name, std::string& error);
// Where F12's screenshots go: the folder of the screenshots setting; in the
// hidden data folder, the user's pictures folder (pictures_folder); else the
// working folder, ".".
std::string screenshot_folder();
// The screenshots setting's folder (empty: none).
void set_screenshot_folder(const std::string& folder);
// "slots = per-tape": each tape's ten slots apart, named after the tape.
void keep_slots_per_tape(bool per_tape);
// The file of a save slot: state_slot_file's, or, slots kept per tape and a
// tape in the player, kestrane-TAPE.sav and kestrane-TAPE-N.sav after the
// tape's name (its extension left out, other than letters, digits, - and _
// made _).
std::string slot_file(int slot);

// A file dropped on the window: a .k7 (in any case) goes into the player as
// the control menu's Insert puts it there, at its start; anything else is
// refused. Either way the title and, for a failure, standard error say so.
// True when the tape was inserted.
bool drop_file(const std::string& path);

// F9 (saving) or F10: the state written to or read from the current slot's
// file in the working folder (kestrane.sav until another slot is chosen);
// the title and standard error say what happened, naming the slot.
void state_file(bool saving);
// Page Up (+1) or Page Down (-1): the next or the previous of the ten save
// slots, 9 and 0 next to each other; a notice names the slot and its file
// and tells what it holds.
void choose_slot(int step);
int current_slot();
// What F10 would find in the slot's file now.
SlotHolds what_slot_holds(int slot);

// Pause: the clock and the sound stopped (or started again); the machine
// does not run while paused and the picture stays.
void set_paused(bool paused);
bool emulation_paused();

// Carries out every request of the host's keys and the window waiting now.
void take_host_requests();

// Not paused, no notice: as at program start.
void reset_host_keys();
// Where the notices show from now on (over the picture's bottom by default).
void place_notices(NoticePlace place);
