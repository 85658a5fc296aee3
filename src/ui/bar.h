// Button bars: up to 10 bars of up to 15 labelled options, free-placed raised
// buttons or a horizontal menu line, run by keys, hot keys and the mouse.
// Coordinates above 200 are relative to the top window; such a bar lets the
// user drag that window by its top row.
#pragma once

#include <string>

#include "ui/state.h"

namespace ui {

// A coordinate above this is relative to the top window.
inline constexpr int RELATIVE_ORIGIN = 200;
// In a menu line, an option x of 255 follows the previous option, and then a
// y of 255 takes the first option's row.
inline constexpr int FOLLOW_PREVIOUS = 255;

// Bar layouts and looks.
inline constexpr int BAR_BUTTONS = 0;
inline constexpr int BAR_MENU_LINE = 1;
inline constexpr int LOOK_PRESSED = 0;
inline constexpr int LOOK_RAISED = 1;
inline constexpr int LOOK_FLAT = 2;

// Bar result codes.
inline constexpr int BAR_OK = 0;
inline constexpr int BAR_NO_MEMORY = 2;
inline constexpr int BAR_TOO_MANY_OPTIONS = 4;
inline constexpr int BAR_NOT_IN_USE = 8;
inline constexpr int BAR_NOT_A_MENU_LINE = 10;
inline constexpr int BAR_TOO_MANY_BARS = 11;
inline constexpr int BAR_NO_OPTIONS = 12;
inline constexpr int BAR_LEFT = 26;           // by Tab or a press outside it
inline constexpr int BAR_LEFT_BY_ESCAPE = 28; // also when the window was closed

// All slots free, current option 1, result 0.
void Init_Bar_Session();
// A new bar (the lowest free number), or 0 when all 10 are used. look is
// forced to flat for a menu line.
int Define_Bar(int x, int y, int foreground, int background, int layout, int look, int leave);
// Adds an option to a bar: its number, or 0 (result 8 no such bar, 4 a 16th
// option). Labels and help texts are kept to 79 bytes.
int New_Bar_Option(int bar, int x, int y, const std::string& label, const std::string& help);
// Draws every option, bringing the shared current option back to 1 when it
// is not one of this bar's.
void Set_Bar(int bar);
// Draws one button at (x, y) (relative above 200): look 0 pressed, 1 raised,
// other flat.
void Set_Bar_Opt(int x, int y, const std::string& label, int foreground, int background, int look);
// Runs the bar until a choice: the chosen option, or 0 when the bar was left
// (result 26 Tab or a press outside, 28 Escape or the window closed) or
// cannot run (8, 12).
int Active_Bar(int bar);
// Blanks a menu line from its x to column 80 (result 10 for buttons).
void Clear_Line_Bar(int bar);
// Releases the bar and frees its number.
void Delete_Bar(int bar);
// The result code of the last bar operation.
int Get_Bar_Result();

// How many options the bar has (0 for a bar not in use), and a copy of one
// as the bar keeps it: false when the bar or the option does not exist.
int bar_option_count(int bar);
bool bar_option(int bar, int option, BarOption& out);
// The current option all bars share.
int bar_current_option();
void set_bar_current_option(int option);
// The screen cell of a bar coordinate (above 200: relative to the top window).
int bar_screen_x(int x);
int bar_screen_y(int y);

} // namespace ui
