// The toolkit's bottom layer: the screen's cells, text output and the µ
// marker, the key wait, the line editor, the help line, the progress bar and
// the small helpers. Its settings live in the toolkit's state.
#include "ui/toolbox.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/system.h"
#include "platform/video.h"
#include "ui/state.h"

namespace ui {

namespace {

inline constexpr uint16_t SEGMENT_COLOUR = 0xB800;
inline constexpr uint16_t CURSOR_DOS_UNDERLINE =
    0x0607; // CURSOR_UNDERLINE as a colour BIOS says it
// A block over the whole cell: the design's 0x0008 filled the 8 scan lines
// of a CGA cell, which would be the top half of the host's 16 (hardly seen
// over the field's filler).
inline constexpr uint16_t CURSOR_BLOCK = 0x000F;
inline constexpr int HELP_ROW = 25;
inline constexpr size_t FILL_LIMIT = 255;
// Gives a reference into the shared toolkit record rather than a copy, so reset_toolbox takes
// effect on the next call here and a write through it is seen by every later reader.
ToolboxSettings& settings() { return toolkit.toolbox; }

// Offset of a cell's character byte, its attribute being the byte after: (1, 1) gives 0 and (80,
// 25) gives 3998. It checks nothing, so callers test on_screen first.
int cell_offset(int x, int y) { return (y - 1) * COLUMNS * 2 + (x - 1) * 2; }
bool on_screen(int x, int y) { return x >= 1 && x <= COLUMNS && y >= 1 && y <= ROWS; }

} // namespace

// Red on light grey is 7 * 16 + 4 = 0x74. A foreground above 15 would carry into the background's
// bits, and anything past 8 bits is cut off.
uint8_t attribute(int foreground, int background) {
    return static_cast<uint8_t>((background * 16 + foreground) & 0xFF);
}

// ---- Cells ----

void put_cell(int x, int y, uint8_t character, uint8_t attr) {
    if (!on_screen(x, y)) return;
    uint8_t* cell = platform::text_cells() + cell_offset(x, y);
    cell[0] = character;
    cell[1] = attr;
}

// The 0 given off the screen can also be a cell's real content, so it does not by itself tell a
// caller that the place was outside.
uint8_t cell_character(int x, int y) {
    return on_screen(x, y) ? platform::text_cells()[cell_offset(x, y)] : 0;
}

uint8_t cell_attribute(int x, int y) {
    return on_screen(x, y) ? platform::text_cells()[cell_offset(x, y) + 1] : 0;
}

ScreenCopy::ScreenCopy() { std::copy_n(platform::text_cells(), CELL_BYTES, cells.begin()); }

void ScreenCopy::put(int x, int y, uint8_t character, uint8_t attr) {
    if (!on_screen(x, y)) return;
    cells[cell_offset(x, y)] = character;
    cells[cell_offset(x, y) + 1] = attr;
}

void ScreenCopy::set_attribute(int x, int y, uint8_t attr) {
    if (on_screen(x, y)) cells[cell_offset(x, y) + 1] = attr;
}

uint8_t ScreenCopy::character(int x, int y) const {
    return on_screen(x, y) ? cells[cell_offset(x, y)] : 0;
}

uint8_t ScreenCopy::attribute_at(int x, int y) const {
    return on_screen(x, y) ? cells[cell_offset(x, y) + 1] : 0;
}

// Overwrites all 4000 bytes, so anything drawn straight to the screen since the copy was
// constructed is lost unless it was drawn in the copy too.
void ScreenCopy::show() const { std::copy(cells.begin(), cells.end(), platform::text_cells()); }

// ---- Screen output ----

int Mono_Display() { return 0; }

// Only notes the value for display_segment to hand back; the drawing functions reach the cells
// through platform::text_cells.
void Set_Display() { settings().SEGMENT = SEGMENT_COLOUR; }

uint16_t display_segment() { return settings().SEGMENT; }

void Print(int x, int y, const std::string& text, int foreground, int background) {
    // Memory order, as on the PC: past column 80 comes column 1 of the next
    // row; only the cells outside the 4000 bytes are dropped.
    uint8_t* cells = platform::text_cells();
    const uint8_t attr = attribute(foreground, background);
    // Worked in 64 bits so that a far-off place or a long text cannot overflow. From (80, 1) the
    // start is 158, and the second character lands at 160, column 1 of row 2.
    const int64_t start =
        (static_cast<int64_t>(y) - 1) * COLUMNS * 2 + (static_cast<int64_t>(x) - 1) * 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const int64_t offset = start + 2 * static_cast<int64_t>(i);
        // Skips the character instead of stopping: a text that starts before the first cell still
        // shows the part that reaches the screen.
        if (offset < 0 || offset + 1 >= CELL_BYTES) continue;
        cells[offset] = static_cast<uint8_t>(text[i]);
        cells[offset + 1] = attr;
    }
}

void Sprint(int y, const std::string& text, int foreground, int background) {
    // A text of 10 characters starts at column 35. An odd remainder is rounded down, and a µ
    // counts as a character because Print shows it.
    Print((COLUMNS - static_cast<int>(text.size())) / 2, y, text, foreground, background);
}

void New_Screen(uint8_t character, int foreground, int background) {
    uint8_t* cells = platform::text_cells();
    const uint8_t attr = attribute(foreground, background);
    for (int offset = 0; offset < CELL_BYTES; offset += 2) {
        cells[offset] = character;
        cells[offset + 1] = attr;
    }
}

void FillString(std::string& destination, const std::string& pattern, int count) {
    // The work buffer holds 255 characters and its end: a longer repetition
    // stops there instead of running past it.
    std::string work;
    // Whole patterns are added until the limit is reached, then the excess is cut: "ab" 200 times
    // stops at 256 characters and is trimmed to 255. A count of 0 or less leaves the result empty.
    for (int i = 0; i < count && work.size() < FILL_LIMIT; ++i) work += pattern;
    if (work.size() > FILL_LIMIT) work.resize(FILL_LIMIT);
    // Assigned only once the work is complete, so the destination may be the same string as the
    // pattern.
    destination = work;
}

uint16_t Get_Cursor() {
    // Answers from the shape kept by Set_Cursor, as the host cannot be asked. A shape changed
    // through the platform directly would not show up here.
    const uint16_t shape = settings().cursor_shape;
    return shape == CURSOR_DOS_UNDERLINE || Mono_Display() ? CURSOR_UNDERLINE : shape;
}

void Set_Cursor(uint16_t shape) {
    // Keep this together with the platform call: Get_Cursor, and through it every save and restore
    // of the shape, relies on the kept value matching the host's.
    settings().cursor_shape = shape;
    platform::set_cursor_shape(static_cast<uint8_t>(shape >> 8),
                               static_cast<uint8_t>(shape & 0xFF));
}

int WhereX() {
    int column = 1, row = 1;
    platform::cursor(column, row);
    return column;
}

int WhereY() {
    int column = 1, row = 1;
    platform::cursor(column, row);
    return row;
}

void GotoXy(int x, int y) { platform::set_cursor(x, y); }

void Set_Advanced_Color(int text, int background) {
    settings().ADV_TEXT = static_cast<uint8_t>(text);
    settings().ADV_FOND = static_cast<uint8_t>(background);
}

void Get_Advanced_Color(int& text, int& background) {
    text = settings().ADV_TEXT;
    background = settings().ADV_FOND;
}

// ---- Labels ----

int upper_key(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

uint8_t hot_key(const std::string& label) {
    const size_t marker = label.find(static_cast<char>(HOT_KEY_MARKER));
    // A µ that ends the label marks nothing, so it counts as no hot key. The casts to uint8_t
    // below keep codes above 127 from turning negative: "Qµuit" gives 'U'.
    if (marker == std::string::npos || marker + 1 >= label.size()) return 0;
    return static_cast<uint8_t>(upper_key(static_cast<uint8_t>(label[marker + 1])));
}

// Expects at most one µ in a label: it takes off a single cell, while draw_label leaves out each
// marker it meets.
int label_width(const std::string& label) {
    const bool marked = label.find(static_cast<char>(HOT_KEY_MARKER)) != std::string::npos;
    return static_cast<int>(label.size()) - (marked ? 1 : 0);
}

namespace {

// The one drawing loop behind both print_label forms; put is either put_cell or a write into a
// ScreenCopy, and both drop cells outside the screen, so nothing is clipped here.
template <typename Put>
void draw_label(Put&& put, int x, int y, const std::string& label, int foreground, int background) {
    bool hot = false;
    for (const char byte : label) {
        const uint8_t c = static_cast<uint8_t>(byte);
        if (c == HOT_KEY_MARKER) {
            hot = true;
            continue;
        }
        if (hot)
            put(x, y, static_cast<uint8_t>(upper_key(c)), attribute(RED, background));
        else
            put(x, y, c, attribute(foreground, background));
        // The mark lasts for one drawn character. The column advances only here as well, which is
        // why a µ takes up no cell.
        hot = false;
        ++x;
    }
}

} // namespace

void print_label(int x, int y, const std::string& label, int foreground, int background) {
    draw_label(put_cell, x, y, label, foreground, background);
}

void print_label(ScreenCopy& screen, int x, int y, const std::string& label, int foreground,
                 int background) {
    draw_label([&screen](int cx, int cy, uint8_t c, uint8_t a) { screen.put(cx, cy, c, a); }, x, y,
               label, foreground, background);
}

// ---- Keyboard ----

namespace {

// Any key, taken whole, or a button down.
class KeyWait : public Element {
  public:
    // Polls every POLL_MS because a button is a state to look at, not a key to receive. The value
    // 0 carries no meaning, as Wait_Key ignores it.
    Answer handle(const Event& event) override {
        return event.is_key || event.pointer.buttons != 0 ? finished(0) : going_on(POLL_MS);
    }
    int closed() override { return 0; }
};

// The line editor's run: the text, the cursor's column, and how it ended.
class LineEditor : public Element {
  public:
    // x0 is the first cell after the prompt, and c_ is a screen column, not an index: the index is
    // c_ - x0_. Every edit keeps c_ between x0_ and x0_ plus the text's length.
    LineEditor(int x0, int y, int max_length, int mouse_exit, std::string filler, int foreground,
               int background)
        : x0_(x0), y_(y), max_length_(max_length), mouse_exit_(mouse_exit),
          filler_(std::move(filler)), foreground_(foreground), background_(background), c_(x0) {}

    // The text, the filler after it (a deletion's erased cell), the cursor.
    void draw() const {
        const int length = static_cast<int>(text_.size());
        // One filler cell is enough, since a key removes at most one character. A full field has
        // no free cell, and drawing there would write past its end.
        if (length < max_length_) Print(x0_ + length, y_, filler_, foreground_, background_);
        Print(x0_, y_, text_, foreground_, background_);
        GotoXy(c_, y_);
    }

    Answer handle(const Event& event) override {
        if (!event.is_key) {
            // Without mouse_exit 1 a press is ignored and the editing goes on.
            if (mouse_exit_ == 1 && event.pointer.buttons != 0) {
                left_by_mouse_ = true;
                return finished(0);
            }
            return going_on(POLL_MS);
        }
        if (event.key == KEY_ENTER || event.key == KEY_ESCAPE) {
            // Noted before finishing because result reads it afterwards. When the window is closed
            // it is still false, which makes that end count as Escape.
            entered_ = event.key == KEY_ENTER;
            return finished(0);
        }
        edit(event);
        draw();
        return going_on();
    }
    int closed() override { return 0; } // as Escape

    // What the destination gets: the text after Enter, the empty string after
    // Escape; nothing when a press ended the editing.
    InputEnd result(std::string& text) const {
        // Tested first so that the caller's text stays untouched after a press.
        if (left_by_mouse_) return InputEnd::Mouse;
        text = entered_ ? text_ : std::string();
        return entered_ ? InputEnd::Enter : InputEnd::Escape;
    }

  private:
    // Changes the text and cursor only; handle redraws afterwards. Codes 31 to 125 and 128 to 175
    // are taken while the field has room, and others are ignored, so the µ marker (230) cannot be
    // typed in.
    void edit(const Event& event) {
        const int length = static_cast<int>(text_.size());
        const int index = c_ - x0_;
        const int key = event.key;
        if (key == KEY_BACKSPACE) {
            if (c_ > x0_ && index <= length) {
                // The cursor moves first, then the character now under it goes: in "abc" with the
                // cursor after the c, the index drops from 3 to 2 and the c is erased.
                --c_;
                text_.erase(static_cast<size_t>(c_ - x0_), 1);
            }
        } else if (key == KEY_EXTENDED) {
            if (event.scan == SCAN_LEFT && c_ > x0_) --c_;
            if (event.scan == SCAN_RIGHT && index < length) ++c_;
            // Delete takes the character under the cursor, which stays in place; at the end of the
            // text there is none to take.
            if (event.scan == SCAN_DELETE && index < length)
                text_.erase(static_cast<size_t>(index), 1);
        } else if (c_ < x0_ + max_length_ && length < max_length_ &&
                   ((key >= 31 && key <= 125) || (key >= 128 && key <= 175))) {
            // Inside the text the character goes after the one under the
            // cursor, as the original editor does.
            const char typed = static_cast<char>(key);
            // With the cursor on the b of "abc", typing X gives "abXc" and moves the cursor onto
            // the X, so a Y typed next follows it: "abXYc".
            if (index >= length)
                text_.push_back(typed);
            else
                text_.insert(static_cast<size_t>(index) + 1, 1, typed);
            // After a character typed in the field's last cell the cursor stays there instead of
            // moving past the field.
            if (c_ + 1 < x0_ + max_length_) ++c_;
        }
    }

    const int x0_, y_, max_length_, mouse_exit_;
    const std::string filler_;
    const int foreground_, background_;
    std::string text_;
    int c_;
    bool entered_ = false, left_by_mouse_ = false;
};

} // namespace

void Wait_Key() {
    KeyWait wait;
    run_modal(wait);
}

void Set_Input_Char(uint8_t character) { settings().INPUT_CHAR = character; }

int Input(std::string& destination, int x, int y, int max_length, const std::string& prompt,
          int mouse_exit, int foreground, int background) {
    // How the editing ended is dropped here; a caller that must tell Escape from an empty Enter
    // uses edit_line.
    edit_line(destination, x, y, max_length, prompt, mouse_exit, foreground, background);
    return 1;
}

InputEnd edit_line(std::string& destination, int x, int y, int max_length,
                   const std::string& prompt, int mouse_exit, int foreground, int background) {
    // Done before any sum, as the prompt's length is added to x below.
    x = clamp_place(x);
    y = clamp_place(y);
    // Must be read before the block is set, or the block itself would be put back. A kept 0x0607
    // comes back as 0x0C0D.
    const uint16_t saved_shape = Get_Cursor();
    Set_Cursor(CURSOR_BLOCK);
    // A field longer than the screen could never be shown or typed in whole.
    max_length = std::clamp(max_length, 0, CELL_BYTES / 2);
    // An unset filler is an empty string: nothing is drawn in its place.
    const uint8_t filler_character = settings().INPUT_CHAR;
    const std::string filler =
        filler_character ? std::string(1, static_cast<char>(filler_character)) : "";
    std::string field;
    // The filler covers the prompt's cells too, so the prompt has to be printed after it.
    // FillString's limit applies: filler is laid over 255 cells at most.
    FillString(field, filler, static_cast<int>(prompt.size()) + max_length);
    Print(x, y, field, foreground, background);
    Print(x, y, prompt, foreground, background);
    LineEditor editor(x + static_cast<int>(prompt.size()), y, max_length, mouse_exit, filler,
                      foreground, background);
    // The editor otherwise draws only after a key, so this first call places the cursor for the
    // empty field.
    editor.draw();
    run_modal(editor);
    Set_Cursor(saved_shape);
    return editor.result(destination);
}

void Aide(const std::string& text, int colour) {
    int current = colour;
    int x = 1;
    for (const char byte : text) {
        const uint8_t c = static_cast<uint8_t>(byte);
        if (c == HOT_KEY_MARKER) {
            // A second µ returns to the colour. When the colour is itself red, both branches give
            // red and the markers change nothing.
            current = current == RED ? colour : RED;
            continue;
        }
        put_cell(x++, HELP_ROW, c, attribute(current, LIGHT_GREY));
    }
    // Blanks the rest of the row, so a shorter text leaves nothing of the previous help. A text
    // over 80 characters is cut by put_cell.
    for (; x <= COLUMNS; ++x) put_cell(x, HELP_ROW, ' ', attribute(current, LIGHT_GREY));
}

// ---- Progress bar ----

void Bar_Progress(int x, int y, int width, int foreground, int background, int32_t total,
                  int32_t done) {
    x = clamp_place(x);
    y = clamp_place(y);
    // Clearing the lowest bit makes the width even, 41 becoming 40, so that it splits into two
    // equal halves around the percentage.
    const int w = std::clamp(width, 0, CELL_BYTES / 2) & ~1;
    // Nothing to measure against counts as nothing done; a count past the
    // total fills the bar and no more. The products are taken in 64 bits.
    const int64_t whole = std::max<int64_t>(total, 0);
    const int64_t part = std::clamp<int64_t>(done, 0, whole);
    // For a width of 40, a total of 200 and 50 done, n is 10 filled cells and p is 25. The test on
    // whole avoids a division by zero.
    const int n = whole == 0 ? 0 : static_cast<int>(w * part / whole);
    const int p = whole == 0 ? 0 : static_cast<int>(part * 100 / whole);
    const std::string bar = std::string(static_cast<size_t>(n), static_cast<char>(FULL_BLOCK)) +
                            std::string(static_cast<size_t>(w - n), ' ');
    const int half = w / 2;
    // Needed for a width of 0 or 1: half - 1 would turn into a huge length, and substr would throw
    // for a start past the end of an empty bar.
    if (half >= 1) {
        // The two pieces leave three columns free for the percentage, x + half - 1 to x + half +
        // 1. With half 20, the left piece takes 19 cells from x and the right one 19 cells from x
        // + 22.
        Print(x, y, bar.substr(0, static_cast<size_t>(half - 1)), foreground, background);
        Print(x + half + 2, y,
              bar.substr(static_cast<size_t>(half + 1), static_cast<size_t>(half - 1)), foreground,
              background);
    }
    char percent[8];
    // Padded to two digits, so below 100 the text is three characters and fills the gap exactly.
    std::snprintf(percent, sizeof percent, "%2d%%", p);
    const std::string shown = percent;
    // "100%" is four characters and covers the right piece's first cell. The bar is full by then,
    // so all of it is printed in swapped colours.
    if (p == 100) {
        Print(x + half - 1, y, shown, background, foreground);
        return;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const int column = x + half - 1 + static_cast<int>(i);
        // Each character takes the colours of the part of the bar it stands on. With x 1, width 40
        // and n 20, the text is at columns 20 to 22: the first two are inverted and the % is not.
        const bool inverted = column <= x + n;
        Print(column, y, shown.substr(i, 1), inverted ? background : foreground,
              inverted ? foreground : background);
    }
}

// ---- Strings and files ----

int Str_Pos(const std::string& text, const std::string& pattern) {
    // An empty pattern is found at index 0, even in an empty text.
    const size_t at = text.find(pattern);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void Str_Delete(std::string& text, int from, int to) {
    const int length = static_cast<int>(text.size());
    from = std::clamp(from, 0, length);
    // Held at or above from, so a reversed range removes nothing instead of giving a negative
    // length. From 1 to 3 turns "abcdef" into "adef".
    to = std::clamp(to, from, length);
    text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

int Str_Egal(const std::string& a, const std::string& b) { return a == b ? 1 : 0; }

void GetStringDate(std::string& destination) {
    const platform::DateTime now = platform::local_time();
    char date[32];
    std::snprintf(date, sizeof date, "%2d-%2d-%2d", now.day, now.month, now.year);
    destination = date;
    // The format pads with spaces, which become zeros here: " 5- 3-2024" ends as "05-03-2024".
    std::replace(destination.begin(), destination.end(), ' ', '0');
}

int File_Exist(const std::string& path) {
    // Tests by opening, so a file that is there but cannot be read also gives 0.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

int Printer_Ready() { return 0; }

} // namespace ui
