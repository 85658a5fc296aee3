// The debugger's text console, written on the text screen like a DOS console:
// characters at the cursor in the current colour, lines that run off the
// bottom scroll the screen up.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/video.h"

namespace platform {

namespace {

// Starts as 0x07 and colours each cell written or blanked from then on; cells already on the
// screen keep theirs.
uint8_t console_attribute = 0x07;

// Column and row count from 1 and are not checked here. A cell is two bytes, the character and
// then its attribute, so column 3 of row 1 is at byte 4.
uint8_t* cell_at(int column, int row) {
    return text_cells() + ((row - 1) * TEXT_COLUMNS + (column - 1)) * 2;
}

void scroll_up() {
    uint8_t* cells = text_cells();
    // Source and destination overlap, hence memmove. The last row still holds its old text
    // afterwards, so it is blanked below.
    std::memmove(cells, cells + TEXT_COLUMNS * 2, (TEXT_ROWS - 1) * TEXT_COLUMNS * 2);
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
        uint8_t* cell = cell_at(column, TEXT_ROWS);
        cell[0] = ' ';
        cell[1] = console_attribute;
    }
}

void new_line(int& column, int& row) {
    column = 1;
    if (++row > TEXT_ROWS) {
        scroll_up();
        row = TEXT_ROWS;
    }
}

void put_char(char c) {
    int column, row;
    cursor(column, row);
    if (c == '\n') {
        new_line(column, row);
    } else if (c == '\r') {
        column = 1;
    } else if (c == '\b') {
        // Moves the cursor only: the character stays, and column 1 is not left for the row above.
        if (column > 1) --column;
    } else {
        uint8_t* cell = cell_at(column, row);
        cell[0] = static_cast<uint8_t>(c);
        cell[1] = console_attribute;
        // Wraps as soon as the last column is filled, so a '\n' right after a full line leaves an
        // empty row.
        if (++column > TEXT_COLUMNS) new_line(column, row);
    }
    set_cursor(column, row);
}

} // namespace

namespace host {
void reset_console() { console_attribute = 0x07; }
} // namespace host

void console_clear() {
    uint8_t* cells = text_cells();
    for (int i = 0; i < TEXT_COLUMNS * TEXT_ROWS; ++i) {
        cells[2 * i] = ' ';
        cells[2 * i + 1] = console_attribute;
    }
    set_cursor(1, 1);
}

void console_goto(int column, int row) {
    if (column < 1 || column > TEXT_COLUMNS || row < 1 || row > TEXT_ROWS) return;
    set_cursor(column, row);
}

void console_color(int foreground) {
    // Only the low four bits change: 0x07 with foreground 12 gives 0x0C.
    console_attribute = static_cast<uint8_t>((console_attribute & 0xF0) | (foreground & 0x0F));
}

void console_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the formatting pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        for (int i = 0; i < length; ++i) put_char(text[i]);
    }
    va_end(again);
}

} // namespace platform
