// Pull-down menus: up to 10 framed columns of up to 20 options with hot keys
// and separator lines, each opened under an option of a menu line (a bar of
// layout 1); and the manager that runs a menu line with its menus, stepping
// from one to the next with Left and Right. Labels are code page 437 bytes.
#pragma once

#include <array>
#include <string>

#include "ui/state.h"

namespace ui {

inline constexpr int MAX_MENU_OPTIONS = 20;
// Menus one menu line can hold, one per bar option.
inline constexpr int MAX_LINE_MENUS = 14;
// A label holding this text is a separator line, never current.
inline constexpr const char* MENU_SEPARATOR = "$LINE";

// Menu result codes.
inline constexpr int MENU_OK = 0;
inline constexpr int MENU_NO_MEMORY = 2;
inline constexpr int MENU_TOO_MANY_OPTIONS = 4; // also: a menu without options shown or run
inline constexpr int MENU_NOT_IN_USE = 5;
inline constexpr int MENU_NO_FREE_NUMBER = 9;
inline constexpr int MENU_LEFT = 26; // by Tab or a press outside it

// What Active_Menu returns besides a chosen option.
inline constexpr int MENU_TO_RIGHT = 253; // Right arrow: the next menu of the line
inline constexpr int MENU_TO_LEFT = 254;  // Left arrow: the previous one
inline constexpr int MENU_FAILED = 255;   // no such menu, or no option (also Define_Menu's failure)
// Active_Menu's returns up to this are choices, for the manager.
inline constexpr int MENU_LAST_CHOICE = 40;

// A menu line and the menus attached to its options, in order.
struct MenuLine {
    int bar = 0;
    std::array<int, MAX_LINE_MENUS> menus{};
    int count = 0;
    int last_option = 1; // the bar option the manager ended on
};

// All ten menu numbers free, result 0.
void Init_Menu_Session();
// A new menu with its top-left corner at (x, y): its number, or 255 (result
// 9 when all ten are used). leave 1 lets Tab and a press outside end it.
int Define_Menu(int x, int y, int foreground, int background, int shadow, const std::string& title,
                int leave);
// Adds an option: its number, or 0 (result 5 no such menu, 4 a 21st option).
int New_Menu_Option(int menu, const std::string& label, const std::string& help);
// Opens the menu's window, as wide as its widest label, and draws its options
// (result 4 without options, 5 no such menu, 2 when no window could open).
void Set_Menu(int menu);
// Redraws every option in the menu's colours.
void Set_Menu_Option(int menu);
// Draws one option at (x, y) with its hot key in red, or a separator line
// joined to the frame cells on both its sides.
void Set_Menu_Opt(int x, int y, const std::string& label, int foreground, int background);
// Runs a shown menu: the chosen option, 0 when left (Escape, the cell of its
// menu-line option, or Tab and a press outside with result 26), 253 Right,
// 254 Left, or 255 (no such menu, or no option). A closed window ends the
// run as Escape does.
int Active_Menu(int menu);
// Closes the top window, the menu's.
void Remove_Menu();
// Releases the menu and frees its number.
void Delete_Menu(int menu);
// The result code of the last menu operation.
int Get_Menu_Result();
// The menu's corners (right and bottom as computed by Set_Menu); 0 with
// result 5 for a menu not in use.
int Get_Menu_XH(int menu);
int Get_Menu_YH(int menu);
int Get_Menu_XB(int menu);
int Get_Menu_YB(int menu);
// Attaches the menu to the next option of the menu line (result 4 past 14).
void Add_Menu(MenuLine& line, int menu);
// Runs the menu line from its option start, opening the menu under the
// current option and moving on with Right and Left: the option chosen in a
// menu, or 0 when a menu was left without a choice.
int Menu_Manager(MenuLine& line, int start);

} // namespace ui
