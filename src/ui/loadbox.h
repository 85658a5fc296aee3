// The file selector: a dialog listing the files of the current directory that
// match a pattern (the emulator's own IN.K7 and OUT.K7 left out), with Ok and
// Annule, and an optional date-and-time clock on the top row while it waits.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Shows the clock while the selector waits when flag is 1; any other value
// turns it off.
void Use_loadbox_Time(uint8_t flag);
// The selector's idle task: when the clock is on, writes the date and the
// time at column 57 of row 1. Returns 0.
int Show_Loadbox_Time();
// Runs the selector on the files of a folder (the current one by default)
// matching pattern (* and ?, without regard to case); another folder is named
// under the list. 1 when a file was chosen and confirmed with Ok: destination
// then holds the file's own name, as the directory spells it, without the
// folder. 0 otherwise (Annule, no file, too little memory, or the host asked
// to quit), destination left as last written.
int Get_File_Name(const std::string& pattern, std::string& destination,
                  const std::string& folder = ".");

} // namespace ui
