// The host's screens: the MO5 picture (320 x 200 colour indices through a
// 16-entry palette), the 80 x 25 text cells with their cursor, which of the
// two is shown, the notices over the picture, the window's size and title.
// A host provides all of it: the emulator draws straight into the
// framebuffer and the cells, and the host shows them as it pumps its events
// (the shared drawing of both with the font: platform/render.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// ---- The MO5 picture ----

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;

// 320 x 200 colour indices 0-15, row-major; the emulator draws straight in it.
uint8_t* framebuffer();
// One of the 16 palette entries, as 6-bit intensities 0-63.
void set_palette_entry(int index, int red, int green, int blue);

// ---- The 80 x 25 text screen ----

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 25;

// 4000 bytes, row-major: character (code page 437), attribute (background
// x 16 + foreground; backgrounds 8-15 are bright, never blinking).
uint8_t* text_cells();
// Cursor cell, counted from 1 (column 1-80, row 1-25).
void set_cursor(int column, int row);
void cursor(int& column, int& row);
// Cursor shape as start and end scan lines; hidden while start has bit 5 set.
void set_cursor_shape(uint8_t start_line, uint8_t end_line);

// ---- Which of the two is shown ----

enum class Surface { Text, Graphics };
void show(Surface surface);
Surface shown();

// ---- Notices over the picture ----

// Lines of text (code page 437, as the text cells; '\n' between lines) that
// the host draws over the MO5 picture, in its bottom left corner, in a box
// of their own, at a size read as easily in a small window as in full
// screen. Drawn over what is shown, never into the framebuffer (nor so into
// a screenshot of it), and over the picture only: the text screen has none.
// Empty: nothing drawn.
void set_overlay_text(const std::string& lines);

// ---- The window ----

// How init opens the window: in full screen, or at a whole number of times
// the MO5 picture (2: 640 x 400, the smallest).
struct WindowSettings {
    bool full_screen = false;
    int scale = 2;
    bool overlay_on_top = false; // the overlay in the picture's top left corner instead
};
// Takes the settings the next init opens the window with; the host never
// makes the window larger than the display.
void set_window_settings(const WindowSettings& settings);
// The window's title (UTF-8). The host shows the newest one given, changing
// the window's at most a few times a second.
void set_title(const std::string& title);

} // namespace platform
