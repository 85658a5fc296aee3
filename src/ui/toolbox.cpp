// The toolkit's bottom layer: the screen's cells, text output and the µ
// marker, the mouse and the keys as every element reads them, the line
// editor, the help line, the ready-made boxes and the small helpers.
#include "ui/toolbox.h"

#include <algorithm>
#include <cstdio>

#include "platform/platform.h"
#include "ui/bar.h"
#include "ui/windows.h"

namespace ui {

namespace {

inline constexpr uint16_t SEGMENT_COLOUR = 0xB800;
inline constexpr uint16_t CURSOR_DOS_UNDERLINE = 0x0607; // what a colour BIOS reports
inline constexpr uint16_t CURSOR_UNDERLINE = 0x0C0D;     // the same shape in 16-line cells
inline constexpr uint16_t CURSOR_BLOCK = 0x0008;
inline constexpr int HELP_ROW = 25;
inline constexpr size_t FILL_LIMIT = 255;
// Waits poll the host this often at most, so that a dialog never spins.
inline constexpr int POLL_MS = 10;

uint16_t SEGMENT = 0;
// The design puts a leading underscore before these three names: reserved
// before a capital.
uint8_t ADV_TEXT = 0;
uint8_t ADV_FOND = 0;
uint8_t INPUT_CHAR = 0;
// The host cannot report the cursor shape: the toolkit keeps the one it set,
// starting from the host's own underline.
uint16_t cursor_shape = CURSOR_UNDERLINE;

// The host shows a quick click to one reading of the mouse only; a reading
// made for the pointer's place keeps the buttons it saw for the next button
// read, so that the click is not lost between the two.
int pending_buttons = 0;

int read_mouse(int& column, int& row) {
    int buttons = 0;
    platform::mouse_state(column, row, buttons);
    return platform::mouse_present() ? buttons : 0;
}

int cell_offset(int x, int y) { return (y - 1) * COLUMNS * 2 + (x - 1) * 2; }
bool on_screen(int x, int y) { return x >= 1 && x <= COLUMNS && y >= 1 && y <= ROWS; }

// Runs a box of the message box's shape: window, centred text, a bar of buttons at
// window-relative places. The bar's answer, or 0 when the window could not
// open (the stack is full): the caller's own window must not be closed then.
struct BoxButton {
    int x, y;
    const char* label;
    const char* help;
};
template <size_t N>
int run_box(const char* help_line, const std::string& title, const std::string& text, int style,
            int shadow, int foreground, int background, const BoxButton (&buttons)[N]) {
    Aide(cp437(help_line), BLACK);
    const int open_before = window_count();
    Set_Window(5, 12, 75, 17, foreground, background, style, shadow, title);
    if (window_count() == open_before) return 0;
    Sprint(14, text, foreground, background);
    const int bar = Define_Bar(201, 201, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0);
    for (const BoxButton& button : buttons)
        New_Bar_Option(bar, button.x, button.y, cp437(button.label), cp437(button.help));
    Set_Bar(bar);
    Montre_Souris();
    const int answer = Active_Bar(bar);
    Delete_Bar(bar);
    Remove_Window();
    return answer;
}

} // namespace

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

void ScreenCopy::show() const { std::copy(cells.begin(), cells.end(), platform::text_cells()); }

// ---- Screen output ----

int Mono_Display() { return 0; }

void Set_Display() { SEGMENT = SEGMENT_COLOUR; }

uint16_t display_segment() { return SEGMENT; }

void Print(int x, int y, const std::string& text, int foreground, int background) {
    // Memory order, as on the PC: past column 80 comes column 1 of the next
    // row; only the cells outside the 4000 bytes are dropped.
    uint8_t* cells = platform::text_cells();
    const uint8_t attr = attribute(foreground, background);
    const int64_t start =
        (static_cast<int64_t>(y) - 1) * COLUMNS * 2 + (static_cast<int64_t>(x) - 1) * 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const int64_t offset = start + 2 * static_cast<int64_t>(i);
        if (offset < 0 || offset + 1 >= CELL_BYTES) continue;
        cells[offset] = static_cast<uint8_t>(text[i]);
        cells[offset + 1] = attr;
    }
}

void Sprint(int y, const std::string& text, int foreground, int background) {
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
    for (int i = 0; i < count && work.size() < FILL_LIMIT; ++i) work += pattern;
    if (work.size() > FILL_LIMIT) work.resize(FILL_LIMIT);
    destination = work;
}

uint16_t Get_Cursor() {
    return cursor_shape == CURSOR_DOS_UNDERLINE || Mono_Display() ? CURSOR_UNDERLINE : cursor_shape;
}

void Set_Cursor(uint16_t shape) {
    cursor_shape = shape;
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

void reset_toolbox() {
    SEGMENT = 0;
    ADV_TEXT = ADV_FOND = INPUT_CHAR = 0;
    cursor_shape = CURSOR_UNDERLINE;
    pending_buttons = 0;
}

void Set_Advanced_Color(int text, int background) {
    ADV_TEXT = static_cast<uint8_t>(text);
    ADV_FOND = static_cast<uint8_t>(background);
}

void Get_Advanced_Color(int& text, int& background) {
    text = ADV_TEXT;
    background = ADV_FOND;
}

// ---- Labels ----

int upper_key(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

uint8_t hot_key(const std::string& label) {
    const size_t marker = label.find(static_cast<char>(HOT_KEY_MARKER));
    if (marker == std::string::npos || marker + 1 >= label.size()) return 0;
    return static_cast<uint8_t>(upper_key(static_cast<uint8_t>(label[marker + 1])));
}

int label_width(const std::string& label) {
    const bool marked = label.find(static_cast<char>(HOT_KEY_MARKER)) != std::string::npos;
    return static_cast<int>(label.size()) - (marked ? 1 : 0);
}

namespace {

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

// ---- Mouse ----

int Souris_Presente() {
    platform::reset_mouse();
    pending_buttons = 0;
    return platform::mouse_present() ? 1 : 0;
}

void Montre_Souris() {
    platform::show_mouse();
    platform::show_mouse();
}

void Cache_Souris() { platform::hide_mouse(); }

int Etat_Boutons_Immediat() {
    if (!platform::mouse_present()) return 0;
    int column = 1, row = 1;
    const int buttons = read_mouse(column, row) | pending_buttons;
    pending_buttons = 0;
    return buttons;
}

int Etat_Boutons() {
    const int first = Etat_Boutons_Immediat();
    if (first == 0) return 0;
    for (;;) {
        const int now = Etat_Boutons_Immediat();
        if (now == 0 || now >= BUTTON_MIDDLE || platform::quit_requested()) break;
        platform::wait_for_input(POLL_MS);
    }
    return first;
}

int Xtext_Souris() {
    int column = 1, row = 1;
    pending_buttons |= read_mouse(column, row);
    return column;
}

int Ytext_Souris() {
    int column = 1, row = 1;
    pending_buttons |= read_mouse(column, row);
    return row;
}

PointerState read_pointer() {
    PointerState state;
    state.column = Xtext_Souris();
    state.row = Ytext_Souris();
    state.buttons = Etat_Boutons_Immediat();
    return state;
}

void wait_buttons_released() {
    while (Etat_Boutons_Immediat() != 0 && !platform::quit_requested())
        platform::wait_for_input(POLL_MS);
}

// ---- Keyboard ----

bool take_key(int& key) {
    if (!platform::key_waiting()) return false;
    const int code = platform::read_key();
    // Below the space: the control keys and the extended key's 0, as they are.
    if (code < ' ') {
        key = code;
        return true;
    }
    const int character = cp437_code(static_cast<char32_t>(code));
    if (character < 0) return false;
    key = character;
    return true;
}

void Wait_Key() {
    for (;;) {
        int key = 0;
        if (take_key(key)) {
            // An extended key goes whole: its scan code left behind would
            // reach the next reader as a character of its own.
            if (key == KEY_EXTENDED) platform::read_key();
            return;
        }
        if (Etat_Boutons_Immediat() != 0 || platform::quit_requested()) return;
        platform::wait_for_input(POLL_MS);
    }
}

void Set_Input_Char(uint8_t character) { INPUT_CHAR = character; }

int Input(std::string& destination, int x, int y, int max_length, const std::string& prompt,
          int mouse_exit, int foreground, int background) {
    x = clamp_place(x);
    y = clamp_place(y);
    const uint16_t saved_shape = Get_Cursor();
    Set_Cursor(CURSOR_BLOCK);
    // A field longer than the screen could never be shown or typed in whole.
    max_length = std::clamp(max_length, 0, CELL_BYTES / 2);
    // An unset filler is an empty string: nothing is drawn in its place.
    const std::string filler = INPUT_CHAR ? std::string(1, static_cast<char>(INPUT_CHAR)) : "";
    std::string field;
    FillString(field, filler, static_cast<int>(prompt.size()) + max_length);
    Print(x, y, field, foreground, background);
    Print(x, y, prompt, foreground, background);
    const int x0 = x + static_cast<int>(prompt.size());
    std::string text;
    int c = x0;
    int key = 0;
    bool left_by_mouse = false;
    for (;;) {
        const int length = static_cast<int>(text.size());
        if (length < max_length) Print(x0 + length, y, filler, foreground, background);
        Print(x0, y, text, foreground, background);
        GotoXy(c, y);
        int buttons = 0;
        bool typed = false;
        while (!(typed = take_key(key)) && (buttons = Etat_Boutons_Immediat()) == 0)
            platform::wait_for_input(POLL_MS);
        if (mouse_exit == 1 && buttons != 0) {
            left_by_mouse = true;
            break;
        }
        // A press that does not end the editing waits for the next key.
        while (!typed && !(typed = take_key(key))) platform::wait_for_input(POLL_MS);
        const int index = c - x0;
        if (key == KEY_BACKSPACE) {
            if (c > x0 && c - x0 <= length) {
                --c;
                text.erase(static_cast<size_t>(c - x0), 1);
            }
        } else if (key == KEY_EXTENDED) {
            const int scan = platform::read_key();
            if (scan == SCAN_LEFT && c > x0) --c;
            if (scan == SCAN_RIGHT && index < length) ++c;
            if (scan == SCAN_DELETE && index < length) text.erase(static_cast<size_t>(index), 1);
        } else if (key == KEY_ENTER || key == KEY_ESCAPE) {
            break;
        } else if (c < x0 + max_length && length < max_length &&
                   ((key >= 31 && key <= 125) || (key >= 128 && key <= 175))) {
            // Inside the text the character goes after the one under the
            // cursor, as the original editor does.
            const char typed = static_cast<char>(key);
            if (index >= length)
                text.push_back(typed);
            else
                text.insert(static_cast<size_t>(index) + 1, 1, typed);
            if (c + 1 < x0 + max_length) ++c;
        }
    }
    Set_Cursor(saved_shape);
    if (!left_by_mouse) destination = key == KEY_ENTER ? text : std::string();
    return 1;
}

void Aide(const std::string& text, int colour) {
    int current = colour;
    int x = 1;
    for (const char byte : text) {
        const uint8_t c = static_cast<uint8_t>(byte);
        if (c == HOT_KEY_MARKER) {
            current = current == RED ? colour : RED;
            continue;
        }
        put_cell(x++, HELP_ROW, c, attribute(current, LIGHT_GREY));
    }
    for (; x <= COLUMNS; ++x) put_cell(x, HELP_ROW, ' ', attribute(current, LIGHT_GREY));
}

// ---- Boxes ----

void Box_Message(const std::string& title, const std::string& message, int style, int shadow,
                 int foreground, int background) {
    static constexpr BoxButton OK[] = {
        {229, 204, "    µOK    ", "Cliquez après avoir pris connaissance du message."}};
    run_box("Cliquez sur µ[OK]µ ou appuyez sur µENTERµ pour continuer.", title, message, style,
            shadow, foreground, background, OK);
}

int Confirme(const std::string& title, const std::string& question, int style, int shadow,
             int foreground, int background) {
    static constexpr BoxButton YES_NO[] = {
        {245, 204, "  µOui   ", "Vous confirmez l'action."},
        {256, 204, "  µNon   ", "Vous infimez l'action."},
    };
    const int answer = run_box("Cliquez sur µ[Oui]µ ou µ[NON]µ pour répondre à la question.", title,
                               question, style, shadow, foreground, background, YES_NO);
    return answer == 1 ? 1 : 0;
}

void Set_Box(int left, int top, int right, int bottom, int foreground, int background, int style,
             int shadow, const std::string& title) {
    Cache_Souris();
    ScreenCopy screen;
    draw_window(screen, left, top, right, bottom, foreground, background, style, shadow);
    screen.show();
    draw_window_title(left, right, top, foreground, background, style, title);
    Montre_Souris();
}

void Bar_Progress(int x, int y, int width, int foreground, int background, int32_t total,
                  int32_t done) {
    x = clamp_place(x);
    y = clamp_place(y);
    const int w = std::clamp(width, 0, CELL_BYTES / 2) & ~1;
    // Nothing to measure against counts as nothing done; a count past the
    // total fills the bar and no more. The products are taken in 64 bits.
    const int64_t whole = std::max<int64_t>(total, 0);
    const int64_t part = std::clamp<int64_t>(done, 0, whole);
    const int n = whole == 0 ? 0 : static_cast<int>(w * part / whole);
    const int p = whole == 0 ? 0 : static_cast<int>(part * 100 / whole);
    const std::string bar = std::string(static_cast<size_t>(n), static_cast<char>(FULL_BLOCK)) +
                            std::string(static_cast<size_t>(w - n), ' ');
    const int half = w / 2;
    if (half >= 1) {
        Print(x, y, bar.substr(0, static_cast<size_t>(half - 1)), foreground, background);
        Print(x + half + 2, y,
              bar.substr(static_cast<size_t>(half + 1), static_cast<size_t>(half - 1)), foreground,
              background);
    }
    char percent[8];
    std::snprintf(percent, sizeof percent, "%2d%%", p);
    const std::string shown = percent;
    if (p == 100) {
        Print(x + half - 1, y, shown, background, foreground);
        return;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const int column = x + half - 1 + static_cast<int>(i);
        const bool inverted = column <= x + n;
        Print(column, y, shown.substr(i, 1), inverted ? background : foreground,
              inverted ? foreground : background);
    }
}

// ---- Strings and files ----

int Str_Pos(const std::string& text, const std::string& pattern) {
    const size_t at = text.find(pattern);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void Str_Delete(std::string& text, int from, int to) {
    const int length = static_cast<int>(text.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

int Str_Egal(const std::string& a, const std::string& b) { return a == b ? 1 : 0; }

void GetStringDate(std::string& destination) {
    const platform::DateTime now = platform::local_time();
    char date[32];
    std::snprintf(date, sizeof date, "%2d-%2d-%2d", now.day, now.month, now.year);
    destination = date;
    std::replace(destination.begin(), destination.end(), ' ', '0');
}

int File_Exist(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

int Printer_Ready() { return 0; }

int Hardware_Handler(const HardwareError& error) {
    const std::string title = cp437("Attention, Erreur matérielle détectée.");
    if (!error.disk) {
        Box_Message(title, cp437("Un périphérique vient de provoquer une erreur matérielle."),
                    FRAME_TITLE_BAR, SHADOW_GREY, WHITE, RED);
        return DEVICE_ERROR_VALUE;
    }
    char message[64];
    std::snprintf(message, sizeof message, "Erreur de disque provenant du lecteur [%c:].",
                  'A' + std::clamp(error.drive, 0, 25));
    Box_Message(title, cp437(message), FRAME_TITLE_BAR, SHADOW_GREY, BLUE, LIGHT_GREY);
    return DISK_ERROR_VALUE;
}

} // namespace ui
