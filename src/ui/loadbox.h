// The file selector: a dialog listing the folders and the files that match a
// pattern of one folder at a time (the emulator's own IN.K7 and OUT.K7 left
// out), walked into and out of, with Ok and Annule, and an optional
// date-and-time clock on the top row while it waits.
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
// Runs the selector on the files matching pattern (* and ?, without regard to
// case), in the folder given, or in the working folder when none is given or
// it cannot be read. The list holds the folder's folders first ("../" for
// the one above, then each "name/"), then its files, the emulator's own
// IN.K7 and OUT.K7 of the working folder left out; Enter or a double click
// on a folder lists that one instead (one that cannot be read is refused in
// a message box, the list staying as it was), Enter or a click on a file
// writes its name under "Fichier :", a double click on it confirms it as Ok
// does. 1 when a file was chosen and confirmed: destination then holds the
// file's own name as the directory spells it, alone for a file of the
// working folder, else with its folder's absolute path. 0 otherwise
// (Annule, nothing to list at all, too little memory, or the host asked to
// quit), destination left as last written.
int Get_File_Name(const std::string& pattern, std::string& destination,
                  const std::string& folder = "");

} // namespace ui
