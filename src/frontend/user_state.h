// What the program remembers from one run to the next, in its state file
// ($XDG_STATE_HOME/kestrane/kestrane.state, never the user's settings): the
// folder of the last tape put in the player, where the file selector opens,
// and the keyboard's mode that Shift+F4 chose last.
#pragma once

#include <string>

// $XDG_STATE_HOME/kestrane/kestrane.state; empty when there is no state folder.
std::string state_file_path();

// Reads what the file remembers and makes it the file the program keeps it
// in from now on. A missing, unreadable or strange file remembers nothing;
// its unknown lines are passed over. Until this is called (tests, tools)
// nothing is written anywhere.
void use_state_file(const std::string& path);

// A tape was put in the player from this path: its folder is remembered, and
// the state file written whole again (through a file of its own renamed over
// it, so that a crash leaves the old one). A failure is said on standard
// error; the run goes on. False when it failed.
bool remember_tape(const std::string& tape_path);

// The folder the file selector lists: the last tape's, while it is still a
// folder that can be entered, otherwise the working folder (".").
std::string tape_folder();

// Shift+F4 chose a mode: it is kept for the next start, the file written
// whole again as remember_tape writes it. False when that failed (said on
// standard error).
bool remember_keyboard_mode(bool by_character);
// The mode kept: "position", "character", or empty when none was.
std::string remembered_keyboard_mode();
// True when the state folder does not exist yet: the program's first start
// for this user. mark_started then writes the state file, so that the next
// start is not a first one.
bool first_start();
void mark_started();
