// The toolkit's bottom layer on the host's 80 x 25 text cells: text output,
// colours, the cursor and the µ marker, the off-screen copy every element
// composes in; then the key wait, the line editor, the help line, the
// progress bar, the string and file helpers. Texts are code page 437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/cp437.h"
#include "ui/events.h"
#include "ui/state.h"

namespace ui {

inline constexpr int COLUMNS = 80;
inline constexpr int ROWS = 25;
inline constexpr int CELL_BYTES = COLUMNS * ROWS * 2;

// The PC text palette.
enum Colour : int {
    BLACK = 0,
    BLUE = 1,
    GREEN = 2,
    CYAN = 3,
    RED = 4,
    MAGENTA = 5,
    BROWN = 6,
    LIGHT_GREY = 7,
    DARK_GREY = 8,
    LIGHT_BLUE = 9,
    LIGHT_GREEN = 10,
    LIGHT_CYAN = 11,
    LIGHT_RED = 12,
    LIGHT_MAGENTA = 13,
    YELLOW = 14,
    WHITE = 15,
};

// Code page 437 characters the toolkit draws with.
inline constexpr uint8_t HOT_KEY_MARKER = 0xE6; // µ
inline constexpr uint8_t FULL_BLOCK = 0xDB;     // █
inline constexpr uint8_t LOWER_HALF = 0xDC;     // ▄
inline constexpr uint8_t UPPER_HALF = 0xDF;     // ▀
inline constexpr uint8_t SMALL_SQUARE = 0xFE;   // ■

// Places no caller gives (a corner a thousand cells off the screen) are
// brought to this distance, so that no drawing arithmetic overflows and no
// loop runs for ever; what shows on the screen is the same.
inline constexpr int PLACE_LIMIT = 1000;
inline int clamp_place(int value) {
    return value < -PLACE_LIMIT ? -PLACE_LIMIT : value > PLACE_LIMIT ? PLACE_LIMIT : value;
}

// background x 16 + foreground, in 8 bits.
uint8_t attribute(int foreground, int background);

// ---- The screen's cells, clipped: a cell outside 1-80 x 1-25 is neither
// read (0 is given) nor written ----

void put_cell(int x, int y, uint8_t character, uint8_t attribute);
uint8_t cell_character(int x, int y);
uint8_t cell_attribute(int x, int y);

// A copy of the 4000 screen bytes to draw in, shown in one move so that no
// half-drawn element is ever seen. Writes outside the screen are dropped.
class ScreenCopy {
  public:
    // Starts as the screen is now.
    ScreenCopy();
    void put(int x, int y, uint8_t character, uint8_t attribute);
    // Changes a cell's attribute only.
    void set_attribute(int x, int y, uint8_t attribute);
    uint8_t character(int x, int y) const;
    uint8_t attribute_at(int x, int y) const;
    // Copies the whole copy onto the screen.
    void show() const;

    std::array<uint8_t, CELL_BYTES> cells{};
};

// ---- Screen output and colours ----

// Always 0: the host's text screen is in colour.
int Mono_Display();
// Notes where the screen lives (0xB800 in colour); called once before drawing.
void Set_Display();
// What Set_Display noted: 0 until it is called.
uint16_t display_segment();
// Writes the text in consecutive cells from (x, y), running on at column 1 of
// the next row past column 80; cells past the last one are dropped. µ shows
// as itself.
void Print(int x, int y, const std::string& text, int foreground, int background);
// Prints the text centred on row y, at column (80 - length) / 2.
void Sprint(int y, const std::string& text, int foreground, int background);
// Fills all 2000 cells with one character and attribute.
void New_Screen(uint8_t character, int foreground, int background);
// Sets destination to the pattern repeated count times (empty for count 0),
// cut at 255 characters.
void FillString(std::string& destination, const std::string& pattern, int count);
// The cursor shape, start line high byte, end line low byte; 0x0C0D when the
// host reports 0x0607.
uint16_t Get_Cursor();
// Sets the cursor shape; a start line with bit 5 set (0x2000) hides it.
void Set_Cursor(uint16_t shape);
// The cursor's column and row, from 1.
int WhereX();
int WhereY();
void GotoXy(int x, int y);
// The colours of style-2 title bars: the bar's colour and its title's.
void Set_Advanced_Color(int text, int background);
void Get_Advanced_Color(int& text, int& background);

// ---- Labels with a hot key ----

// The label's hot key: the character after its µ, upper-cased; 0 without µ.
uint8_t hot_key(const std::string& label);
// Cells the label takes: one less than its length when it holds a µ.
int label_width(const std::string& label);
// Draws a label at (x, y) without its µ, the character after it upper-cased
// in red on the given background.
void print_label(int x, int y, const std::string& label, int foreground, int background);
void print_label(ScreenCopy& screen, int x, int y, const std::string& label, int foreground,
                 int background);
// The key's upper-case form, for matching hot keys: a-z become A-Z, every
// other code stays as it is.
int upper_key(int key);

// ---- Keyboard, line editor, help line ----

// Waits until a key is pressed or a button is down (or the window is closed);
// a waiting key is read and dropped.
void Wait_Key();
// The filler of an input field's empty places (0 until set).
void Set_Input_Char(uint8_t character);
// Edits a line of at most max_length characters after the prompt at (x, y)
// until Enter or Escape: Backspace, Left, Right and Delete edit; a character
// typed inside the text goes after the one under the cursor. The destination gets
// the text after Enter, the empty string after Escape or an empty Enter, and
// is left alone when a button press ends the editing (mouse_exit 1).
// Returns 1.
int Input(std::string& destination, int x, int y, int max_length, const std::string& prompt,
          int mouse_exit, int foreground, int background);
// How a line edit ended: Enter, Escape (or the window closed), a button.
enum class InputEnd { Enter, Escape, Mouse };
// Input's editor, saying how the editing ended.
InputEnd edit_line(std::string& destination, int x, int y, int max_length,
                   const std::string& prompt, int mouse_exit, int foreground, int background);
// The help line on row 25, background light grey: each µ switches between
// the colour and red.
void Aide(const std::string& text, int colour);

// ---- Progress bar ----

// Draws a progress bar of width columns (rounded down to even) with its
// percentage in the middle.
void Bar_Progress(int x, int y, int width, int foreground, int background, int32_t total,
                  int32_t done);

// ---- Strings and files ----

// Index of the first occurrence of pattern in text, or -1.
int Str_Pos(const std::string& text, const std::string& pattern);
// Removes the characters at indices from to to - 1 (those that exist).
void Str_Delete(std::string& text, int from, int to);
// 1 when the two texts are equal, else 0.
int Str_Egal(const std::string& a, const std::string& b);
// Today as DD-MM-YYYY.
void GetStringDate(std::string& destination);
// 1 when the file opens for reading, else 0.
int File_Exist(const std::string& path);
// 0: there is no printer port.
int Printer_Ready();

} // namespace ui
