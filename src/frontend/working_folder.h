// Where the program keeps its files: the folder it is started in, or, for the
// installed program started where no mo5.rom stands (from the desktop menu,
// say), the user's own folder $XDG_DATA_HOME/kestrane with the demo ROM in it;
// and the folders of its settings and of what it remembers.
#pragma once

#include <string>

// $XDG_DATA_HOME/kestrane, or $HOME/.local/share/kestrane when XDG_DATA_HOME
// is unset, empty or relative (as the XDG base directories have it); empty
// when HOME gives no absolute path either.
std::string user_folder();

// $XDG_CONFIG_HOME/kestrane, by default $HOME/.config/kestrane: the user's
// settings. Empty as user_folder is.
std::string settings_folder();
// $XDG_STATE_HOME/kestrane, by default $HOME/.local/state/kestrane: what the
// program remembers from one run to the next. Empty as user_folder is.
std::string state_folder();

// The demo ROM installed with the program (PREFIX/share/kestrane/
// kestrane-demo.rom beside PREFIX/bin/kestrane); empty when the program runs
// from elsewhere, a build tree for one.
std::string installed_demo_rom();

// Where a user finds the demo ROM, for the messages: the installed image, or
// the one of the sources.
std::string demo_rom_hint();

// For the installed program, when the current folder has no mo5.rom: moves
// into user_folder(), creating it (mode 0700) on first use and giving it the
// demo ROM as mo5.rom while it has none (a mo5.rom there is never replaced),
// and says so on standard output. A folder that cannot be made or entered is
// said on standard error and the program stays where it is. Elsewhere it
// does nothing.
void enter_user_folder_if_needed();

// The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs (in
// $XDG_CONFIG_HOME, by default ~/.config), else ~/Pictures; empty when
// neither is a folder there.
std::string pictures_folder();
// True when the program works in user_folder(), its hidden data folder.
bool in_user_folder();

// Notes the folder the program is started from, before anything moves it
// elsewhere (--dir, the user folder).
void note_start_folder();
// That folder, absolute; empty until noted.
const std::string& start_folder();
