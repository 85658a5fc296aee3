// The window stack: up to 25 framed, filled rectangles of the text screen,
// each saving the cells it covers (and its shadow's) until it is closed, last
// in first out; a window can be dragged by its top row.
#pragma once

#include <string>

#include "ui/state.h"
#include "ui/toolbox.h"

namespace ui {

// Window result codes.
inline constexpr int WINDOW_OK = 0;
inline constexpr int WINDOW_NO_MEMORY = 2;
inline constexpr int WINDOW_STACK_LIMIT = 3; // full when opening, empty when closing

// Frame styles and shadows.
inline constexpr int FRAME_SINGLE = 0;
inline constexpr int FRAME_DOUBLE = 1;
inline constexpr int FRAME_TITLE_BAR = 2;
inline constexpr int SHADOW_NONE = 0;
inline constexpr int SHADOW_GREY = 1;
inline constexpr int SHADOW_BLACK = 2;

// Empties the stack; result 0.
void Init_Window_Session();
// Opens a window from (left, top) to (right, bottom), counted from 1, on top
// of the stack: frame style 0-2, shadow 0-2, title (may be empty). Result 3
// when 25 are open, 2 without memory; nothing drawn then.
void Set_Window(int left, int top, int right, int bottom, int foreground, int background, int style,
                int shadow, const std::string& title);
// Opens a window that saves what it covers and draws only its shadow (the
// corners counted from 0, as the stack keeps them); the drag's step.
// (was Set_Window with a leading underscore: reserved before a capital)
void Set_Window_Shadow(int left, int top, int right, int bottom, int shadow);
// Closes the top window, putting back the cells it saved; result 3 when none
// is open.
void Remove_Window();
// Drags the top window with the pointer while a button is down and the
// pointer stays on its top row; moves that would leave rows 2-24 or pass
// column 77 are refused.
void Move_Window();
// The top window's left column, top row and right column, from 1; the whole
// screen when no window is open.
void Get_Window_Position(int& left, int& top, int& right);
// The result code of the last window operation.
int Get_Window_Result();
// Windows open now.
int window_count();

// Draws a frame, its fill and its shadow into a copy of the screen, as
// Set_Window and Set_Box draw them (corners from 1, cells past the screen
// dropped).
void draw_window(ScreenCopy& screen, int left, int top, int right, int bottom, int foreground,
                 int background, int style, int shadow);
// Writes a window's title on its top row, centred on the bare title.
void draw_window_title(int left, int right, int top, int foreground, int background, int style,
                       const std::string& title);

} // namespace ui
