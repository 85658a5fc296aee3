// Selection boxes: up to 11 windows each holding a column of up to 20
// options with check boxes (any number ticked) or radio buttons (one
// ticked), closed by OK and ANNULER, or embedded in a scheduler without
// buttons. Labels are code page 437 bytes.
#pragma once

#include <string>

#include "ui/state.h"

namespace ui {

inline constexpr int MAX_SELECT_OPTIONS = 20;
// What Active_Select returns for ANNULER.
inline constexpr int SELECT_CANCELLED = 250;

// Selection result codes.
inline constexpr int SELECT_OK = 0;
inline constexpr int SELECT_NO_MEMORY = 2;
inline constexpr int SELECT_TOO_MANY_OPTIONS = 4;
inline constexpr int SELECT_NOT_IN_USE = 20; // also: a box run with no option or more than 20
inline constexpr int SELECT_LEFT = 26;       // an embedded box left by Tab or a press outside
inline constexpr int SELECT_TOO_MANY_BOXES = 40;

// Marks: tick 1 gives check boxes, anything else radio buttons.
inline constexpr int SELECT_CHECK_BOXES = 1;
inline constexpr int SELECT_RADIO_BUTTONS = 0;

// All numbers free, result 0.
void Init_Select_Session();
// A new box with its top-left corner at (x, y): its number, or 0 (result 40
// when all 11 are used). default_option is ticked when the box is shown (0
// for none); embedded 1 leaves out the buttons and lets Tab and a press
// outside end the box.
int Define_Select(int x, int y, int default_option, int style, int foreground, int background,
                  int shadow, int embedded, int tick, const std::string& title);
// Adds an option: its number, or 0 (result 20 no such box, 4 a 21st option).
int New_Select_Option(int box, const std::string& label, const std::string& help);
// Opens the box's window sized to its labels (at least 30 columns wide with
// buttons), draws the buttons unless embedded, ticks the default option and
// draws the options that fit above the buttons (result 2, nothing drawn,
// when no window could open).
void Set_Select(int box);
// Draws one option or button as Set_Bar_Opt draws a button.
void Set_Select_Opt(int x, int y, const std::string& label, int foreground, int background,
                    int look);
// Runs a shown box. OK: the first ticked option, or 0 with none; ANNULER
// (also the A key): 250; Escape: the current option; an embedded radio box
// returns the option chosen by Enter or a click; an embedded box left by Tab
// or a press outside returns 0 with result 26. 0 with result 20 for a box
// not in use or without options. A closed window ends the run as Escape
// does. The caller's cursor shape is put back on every way out.
int Active_Select(int box);
// 1 when the option is ticked, else 0 (also for a box not in use).
int Select_Option_Selected(int box, int option);
int Get_Nb_Select_Options(int box);
// Closes the top window, the box's.
void Remove_Select();
// Releases the box and its options; the number becomes free.
void Delete_Select(int box);
// The result code of the last selection operation.
int Get_Select_Result();
// The box's corners (right and bottom as computed by Set_Select).
int Get_Select_XH(int box);
int Get_Select_YH(int box);
int Get_Select_XB(int box);
int Get_Select_YB(int box);

} // namespace ui
