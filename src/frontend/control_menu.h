// The control menu: the French dialog Escape brings up over the text screen
// (insert a tape, save OUT.K7 under a name, rewind, resume, quit), built once
// at start-up and kept under the cover window while the emulation runs.
#pragma once

#include <string>

#include "cassette/k7.h"

// How a run of the menu ended.
enum class MenuExit {
    Resume, // back to the emulation
    Quit,   // Quit chosen, or the host asked to end: "Terminé." shown and printed
};

// Builds the menu screen and its bar on the text screen (every toolkit
// session started, the cursor hidden).
void Prepare();
// The cover window over the whole menu: its saved cells hold the menu screen
// while the emulation runs.
void open_cover_window();
// Runs the menu until Resume or Quit. On Quit (or when the host asks to end,
// in the menu or in any of its dialogs) the menu is dismantled, the screen
// cleared to "Terminé.", which also goes to standard output; the caller then
// closes the files.
MenuExit Start_Interface();
// Deletes the bar, closes the two menu windows and puts the cursor shape back.
void Termine();

// The insert action's choice: the file selector on "*.K7", opened in the
// folder of the tape last inserted in this run, else the one the state file
// remembers from an earlier run, else the one the program was started from;
// then the chosen file copied onto IN.K7, which is reopened at its start in
// any case (a cancelled choice is a rewind); its folder is remembered. A
// failed copy is said in a message box and leaves IN.K7 as it was.
K7CopyStatus InsereK7();
// Option 2: asks for a name (Escape gives it up silently), or a path into
// another folder ("~/" for the home folder), adds ".K7" when it has no
// extension, refuses an empty name, "." and "..", and a folder that is not
// there, asks before replacing a file, then copies OUT.K7 (flushed first)
// there and says how it went, naming the folder.
void save_output_as();
// What option 2 makes of a typed name.
enum class SaveName {
    Ok,       // name holds the file's name
    Empty,    // nothing typed before Enter
    NoFolder, // the folder the path goes into is not one
    NotAFile, // "." or "..", which name directories
};
// The typed name (code page 437) as the file's path in UTF-8, "~/" made the
// home folder, ".K7" added when the file's name has no extension (a leading
// dot does not count as one).
SaveName save_name(const std::string& typed_cp437, std::string& name);
// The folder a saved name goes into, absolute.
std::string save_folder(const std::string& name);
