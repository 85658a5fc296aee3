// Scrolling lists: up to 5 windows each holding a column of up to 5000
// entries with a scroll bar on the right frame, run by keys and the mouse
// for a single choice or for marking several entries. Texts are code page
// 437 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "ui/state.h"

namespace ui {

inline constexpr int MAX_LIST_ENTRIES = 5000;

// List result codes.
inline constexpr int LIST_OK = 0;
inline constexpr int LIST_NO_MEMORY = 2;
inline constexpr int LIST_TOO_MANY_ENTRIES = 4; // also: running a list without entries
inline constexpr int LIST_NOT_IN_USE = 15;
inline constexpr int LIST_NO_FREE_NUMBER = 16;
inline constexpr int LIST_LEFT = 26; // by Tab or a press outside it

// All five lists free, the highlight and scroll-bar colours set, result 0.
void Init_List_Session();
// A new list with its top-left corner at (x, y), rows entries tall (one
// more in frame style 2, which has no bottom line) and width columns wide:
// its number, or 0 (result 16 when all five are used). marker is shown
// before marked entries unless no_marker is 1; single 1 is a single choice;
// leave 1 lets Tab and a press outside end it; counter 1 shows the position
// on the bottom row. The current entry starts at 1.
int Define_List(int x, int y, int rows, int width, uint8_t marker, int foreground, int background,
                int style, int shadow, int single, int no_marker, int leave, int counter,
                const std::string& title);
// Adds an entry at the end, cut or padded to width - 2 characters (result 15
// no such list, 4 past 5000 entries). The next run starts from entry 1.
void New_List_Option(int list, const std::string& text);
// Opens the list's window, unmarks every entry and draws them from the first,
// with the scroll bar (result 2, nothing drawn, when no window could open).
void Set_List(int list);
// The same without opening a window.
// (was Set_List with a leading underscore: reserved before a capital)
void Set_List_Without_Window(int list);
// Redraws the entries and the scroll bar where the list was left.
void Set_All_List_Option(int list);
// Runs the list from where it was left. Single choice: 1 when an entry was
// chosen (Enter, a click, a double click: Get_List_Choice says which), the
// number of marked entries after Escape. A typed character moves to the
// first entry whose text (blanks before it skipped) starts with it, without
// regard to case, or to the next such entry when the current one does.
// Multiple choice: Enter and clicks mark, Escape returns the number marked.
// A closed window ends the run as Escape does.
// 0 with result 26 when left by Tab or a press outside (leave 1), with
// result 4 when there is no entry.
int Active_List(int list);
// How the last run chose (ListChoice::None when it chose nothing). A double
// click is the desktop's, its second click on the entry the first chose.
ListChoice Get_List_Choice(int list);
// Makes the entry current (brought into 1 ... count), the shown range
// sliding to hold it: the next run starts there.
void Set_List_Position(int list, int entry);
// The entry's text (the empty string for an entry that does not exist).
void Get_List_Option(int list, int entry, std::string& destination);
// 1 when the entry is marked, else 0.
int List_Option_Selected(int list, int entry);
int Get_Nb_List_Options(int list);
// Removes the last entry, if there is one.
void Delete_Last_List_Option(int list);
// Closes the top window, the list's.
void Remove_List();
// Releases the entries and the record; the number becomes free.
void Delete_List(int list);
// The result code of the last list operation.
int Get_List_Result();
// Left, top, right (x + width) and bottom (y + rows + 1, at most 24).
int Get_List_XH(int list);
int Get_List_YH(int list);
int Get_List_XB(int list);
int Get_List_YB(int list);

} // namespace ui
