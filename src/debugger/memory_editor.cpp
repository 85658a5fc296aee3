// The memory screen: bytes read without side effects, written with write8,
// and shown again as a read then finds them (a PIA's cell, not the byte
// typed; a ROM byte unchanged).
#include "debugger/memory_editor.h"

#include <cstdint>

#include <string>

#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/condition.h"
#include "debugger/debugger_host.h"
#include "debugger/desass.h"
#include "debugger/entry.h"
#include "platform/console.h"
#include "platform/lifecycle.h"
#include "platform/video.h"

namespace {

// Shows 256 bytes of emulated memory around a cursor, and lets keys move it, write at it or set
// points there. memory_editor repeats one cycle: draw repaints the whole screen, then one key is
// read and acted on, so that a change shows at the next repaint. The cursor and the view's first
// address are kept in debugger_host and outlast a call. move and go_to keep the cursor within the
// 256 bytes from memory_top, which draw needs to place it, and addresses wrap at 65536.
constexpr int COLOR_TITLE = 14;
constexpr int COLOR_HELP = 11;
constexpr int COLOR_TEXT = 15;
constexpr uint8_t CURSOR_ATTRIBUTE = 0x70; // black on light grey

constexpr int FIRST_ROW = 4;
constexpr int ROWS = 16;
constexpr int VIEW_BYTES = ROWS * 16;
constexpr int INSTRUCTION_ROW = 20;
constexpr int PROMPT_ROW = 21;
constexpr int MESSAGE_ROW = 22;
constexpr int POINTS_HELP_ROW = 24;
// What k and w take after the cursor's address.
constexpr size_t RULE_LINE_LIMIT = 90;
// Where a row's byte k and its character stand.
constexpr int hex_column(int k) { return 7 + 3 * k + (k >= 8 ? 1 : 0); }
// The last byte's two digits stand in columns 53 and 54 (7 + 45 + 1), so the characters in 57 to
// 72 stay clear of them.
constexpr int char_column(int k) { return 57 + k; }

DebuggerHost& host = debugger_host;

char shown_char(uint16_t byte) {
    return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
}

// Recolours text already on the screen: a cell is a character byte followed by its attribute byte,
// and only the attribute is changed. Columns and rows count from 1, as for console_goto.
void mark(int column, int row, int width) {
    uint8_t* cells = platform::text_cells();
    for (int c = column; c < column + width; ++c)
        cells[((row - 1) * platform::TEXT_COLUMNS + (c - 1)) * 2 + 1] = CURSOR_ATTRIBUTE;
}

void draw(bool text_mode, int pending) {
    platform::console_clear();
    platform::console_color(COLOR_TITLE);
    platform::console_goto(1, 1);
    platform::console_print("Memory at %04X, typed %s", host.memory_at,
                            text_mode ? "as characters" : "in hexadecimal");
    platform::console_color(COLOR_HELP);
    platform::console_goto(1, 2);
    platform::console_print("Arrows PgUp PgDn Home End: move   Tab: hexadecimal or characters");
    platform::console_goto(1, 3);
    platform::console_print("g or Enter: go to an address   Escape%s: back to the monitor",
                            text_mode ? "" : " or q");
    if (!text_mode) {
        platform::console_goto(1, POINTS_HELP_ROW);
        platform::console_print("k: a breakpoint here (if A=41 from 3)   w: a watchpoint here "
                                "(write if value>7F)");
    }
    platform::console_color(COLOR_TEXT);
    platform::console_goto(1, INSTRUCTION_ROW);
    // This moves the shared P_PC, which is left just past the shown instruction after each
    // repaint.
    desass_from(host.memory_at);
    platform::console_print("Here: %s", desass_line(listing_syntax()).c_str());
    for (int r = 0; r < ROWS; ++r) {
        // The cast wraps the view: with memory_top at FFF0 the second row is 0000.
        const uint16_t line = static_cast<uint16_t>(host.memory_top + 16 * r);
        platform::console_goto(1, FIRST_ROW + r);
        platform::console_print("%04X", line);
        for (int k = 0; k < 16; ++k) {
            const uint16_t at = static_cast<uint16_t>(line + k);
            const uint16_t byte = read8(at);
            platform::console_goto(hex_column(k), FIRST_ROW + r);
            // After a first digit A the cell reads "A_", while the character column still shows
            // the byte in memory, not yet written.
            if (at == host.memory_at && pending >= 0)
                platform::console_print("%X_", pending);
            else
                platform::console_print("%02X", byte);
            platform::console_goto(char_column(k), FIRST_ROW + r);
            platform::console_print("%c", shown_char(byte));
            if (at == host.memory_at) {
                mark(hex_column(k), FIRST_ROW + r, 2);
                mark(char_column(k), FIRST_ROW + r, 1);
            }
        }
    }
    // The cast keeps the offset right across the wrap: memory_top FFF0 and memory_at 0005 give 21,
    // so byte 5 of the second row.
    const int offset = static_cast<uint16_t>(host.memory_at - host.memory_top);
    const int k = offset % 16, row = FIRST_ROW + offset / 16;
    platform::console_goto(text_mode ? char_column(k) : hex_column(k) + (pending >= 0 ? 1 : 0),
                           row);
}

// Moves the cursor by a step; the view follows so that it stays on screen.
void move(int step) {
    host.memory_at = static_cast<uint16_t>(host.memory_at + step);
    // Taken modulo 65536, an address before the view gives a large offset, so this one test covers
    // both edges.
    if (static_cast<uint16_t>(host.memory_at - host.memory_top) < VIEW_BYTES) return;
    const uint16_t line = host.memory_at & 0xFFF0;
    // Going up, the cursor's row becomes the first; going down, the last: reaching 1100 from a
    // view at 1000 puts the top at 1100 - F0 = 1010.
    host.memory_top = step < 0 ? line : static_cast<uint16_t>(line - (VIEW_BYTES - 16));
}

void go_to() {
    platform::console_goto(1, PROMPT_ROW);
    platform::console_print("Go to :");
    uint16_t address;
    // Escape or an unreadable entry leaves the cursor and the view as they were.
    if (!read_address(address)) return;
    host.memory_at = address;
    host.memory_top = address & 0xFFF0;
}

void write_here(uint16_t value) {
    write8(host.memory_at, value);
    move(1);
}

// Says why a point was not set, until a key.
void tell(const std::string& text) {
    platform::console_goto(1, MESSAGE_ROW);
    // The text is passed as an argument, not as the format, so that a percent sign in it is
    // printed as it stands.
    platform::console_print("%.159s", text.c_str());
    console_key();
}

// k and w: the rest of the point's line after the cursor's address, as the
// monitor's k and w take a whole one. A breakpoint without a rule toggles.
bool set_point(bool watch) {
    // True only when a point was added or removed. Escape returns silently, and the other refusals
    // are told first. Enter alone is accepted: the rest is then empty and the line holds just the
    // address.
    char address[8];
    std::snprintf(address, sizeof address, "%04X", host.memory_at);
    platform::console_goto(1, PROMPT_ROW);
    platform::console_print(watch ? "Watch %s (read, write, both; if ...; from N) :"
                                  : "Breakpoint at %s (if ...; from N) :",
                            address);
    std::string rest, error;
    if (!read_line(rest, RULE_LINE_LIMIT)) return false;
    // The cursor's address stands as hexadecimal even where a symbol is spelt so.
    const std::string line = std::string("$") + address + " " + rest;
    if (watch) {
        Watchpoint w;
        if (!parse_watchpoint_line(line, w, error)) {
            tell(error);
            return false;
        }
        if (add_watchpoint(w.first, w.last, w.kind, w.rule)) return true;
        tell("16 watchpoints are set: none added");
        return false;
    }
    uint16_t at;
    PointRule rule;
    if (!parse_breakpoint_line(line, at, rule, error)) {
        tell(error);
        return false;
    }
    // When nothing is removed here, the code goes on to add a plain breakpoint, which makes the
    // toggle.
    if (rule.condition.terms.empty() && rule.from == 1 && remove_breakpoint(at)) return true;
    if (add_breakpoint(at, rule)) return true;
    tell("16 breakpoints are set: none added");
    return false;
}

} // namespace

bool memory_editor() {
    bool text_mode = false;
    bool changed = false;
    int pending = -1; // the first digit of a byte being typed
    for (;;) {
        draw(text_mode, pending);
        const int key = console_key();
        // A request to quit is tested before the key is used, so that the key read along with it
        // writes nothing.
        if (platform::quit_requested() || key == KEY_ESCAPE) return changed;
        const int digit = hex_digit(key);
        if (!text_mode && digit >= 0) {
            if (pending < 0) {
                pending = digit;
            } else {
                // Typing 4 then 1 writes 4 * 16 + 1 = 0x41, and the cursor moves on to the next
                // byte.
                write_here(static_cast<uint16_t>(pending * 16 + digit));
                pending = -1;
                changed = true;
            }
            continue;
        }
        // Any key but a hexadecimal digit, an arrow included, drops a half-typed byte; memory has
        // not been touched by then.
        pending = -1;
        switch (key) {
        case KEY_UP: move(-16); break;
        case KEY_DOWN: move(16); break;
        case KEY_LEFT: move(-1); break;
        case KEY_RIGHT: move(1); break;
        // A step of the whole view always leaves it, so move puts the cursor in the first row here
        // and in the last row after Page Down.
        case KEY_PAGE_UP: move(-VIEW_BYTES); break;
        case KEY_PAGE_DOWN: move(VIEW_BYTES); break;
        // Both steps stay within the row: from 1237, Home moves by -7 and End by 8.
        case KEY_HOME: move(-(host.memory_at & 0x0F)); break;
        case KEY_END: move(0x0F - (host.memory_at & 0x0F)); break;
        case KEY_TAB: text_mode = !text_mode; break;
        case KEY_ENTER: go_to(); break;
        default:
            // In character mode the letters g, k, w and q are data, which is why the commands
            // below ask for hexadecimal mode.
            if (text_mode && key >= ' ' && key < 0x7F) {
                write_here(static_cast<uint16_t>(key));
                changed = true;
            } else if (!text_mode && lower_case(key) == 'g') {
                go_to();
            } else if (!text_mode && (lower_case(key) == 'k' || lower_case(key) == 'w')) {
                // set_point stands left of the || so that it runs even when changed is already
                // true.
                changed = set_point(lower_case(key) == 'w') || changed;
            } else if (!text_mode && lower_case(key) == 'q') {
                return changed;
            }
            break;
        }
    }
}
