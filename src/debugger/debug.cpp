// The monitor console: the register display, the listing, and the keys s, u,
// b, d and q, with those added to them. It keeps no state of its own between
// two calls.
#include "debugger/debug.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/condition.h"
#include "debugger/desass.h"
#include "debugger/entry.h"
#include "debugger/memory_editor.h"
#include "debugger/registers.h"
#include "debugger/symbols.h"
#include "debugger/trace.h"
#include "hardware/graph.h"
#include "platform/console.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"

namespace {

constexpr int COLOR_HELP = 11;      // light cyan
constexpr int COLOR_REGISTERS = 14; // yellow
constexpr int COLOR_TEXT = 15;      // white

constexpr int COLOR_STOP = 12; // light red

constexpr const char* HELP_LINES[] = {"s : Step", "u : go until PC > actual PC",
                                      "d : display image", "q : Quit debugger"};
// The keys added to the monitor's own, in the rows its first screen leaves
// free: help on rows 9 to 14 (b is the monitor's own, which its help lines
// leave out), the stop and the lists on rows 22 to 25.
constexpr const char* MORE_HELP_LINES[] = {
    "g : go until a breakpoint or F3",      "k : breakpoint on/off   c : clear all",
    "w : watchpoint (read, write or both)", "m : memory   r : register   p : back",
    "t : trace on or off   l : list from",  "b : go until PC > typed   n : n back"};
constexpr int MORE_HELP_ROW = 9;
constexpr int STOP_ROW = 22;
constexpr int BREAKPOINTS_ROW = 23;
constexpr int WATCHPOINTS_ROW = 24;
constexpr int TRACE_ROW = 25;
// Where the added keys ask for their values, as readword does.
constexpr int PROMPT_ROW = 20;

// One key; an extended key counts as none of the letters.
int wait_key() { return console_key(); }

void print_lines(int row, const char* const* lines, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        platform::console_goto(1, row + static_cast<int>(i));
        platform::console_print("%s", lines[i]);
    }
}

// A point's hits so far, after its text: " (2 hits)"; nothing before the first.
std::string hits_text(const PointRule& rule) {
    if (rule.hits == 0) return "";
    return " (" + std::to_string(rule.hits) + (rule.hits == 1 ? " hit)" : " hits)");
}

// The breakpoints and watchpoints, each list on its row, cut at its end.
void print_lists() {
    std::string text = "Breakpoints:";
    for (size_t i = 0; i < breakpoints().size(); ++i)
        text += " " + breakpoint_text(i) + hits_text(breakpoint_rules()[i]);
    platform::console_goto(1, BREAKPOINTS_ROW);
    platform::console_print("%.79s", text.c_str());
    text = "Watchpoints:";
    for (const Watchpoint& w : watchpoints()) text += " " + watchpoint_text(w) + hits_text(w.rule);
    platform::console_goto(1, WATCHPOINTS_ROW);
    platform::console_print("%.79s", text.c_str());
    platform::console_goto(1, TRACE_ROW);
    if (tracing())
        platform::console_print("Trace: %llu lines in %.50s",
                                static_cast<unsigned long long>(trace_lines()),
                                trace_path().c_str());
    else if (!trace_error().empty())
        platform::console_print("Trace: off, %.70s", trace_error().c_str());
    else
        platform::console_print("Trace: off");
}

void draw_screen() {
    platform::console_clear();
    platform::console_color(COLOR_HELP);
    print_lines(15, HELP_LINES, std::size(HELP_LINES));
    print_lines(MORE_HELP_ROW, MORE_HELP_LINES, std::size(MORE_HELP_LINES));
    platform::console_color(COLOR_REGISTERS);
    aff_r();
    platform::console_color(COLOR_TEXT);
    aff_p();
    platform::console_color(COLOR_STOP);
    platform::console_goto(1, STOP_ROW);
    platform::console_print("%.79s", stop_text(last_stop()).c_str());
    platform::console_color(COLOR_TEXT);
    print_lists();
}

// A question on a row from the prompt row on; the answer is read after it.
void ask(int row, const char* question) {
    platform::console_color(COLOR_TEXT);
    platform::console_goto(1, row);
    platform::console_print("%s", question);
}

// A line below the prompt and its answers (two rows at most), until a key.
void tell(const char* text) {
    platform::console_color(COLOR_TEXT);
    platform::console_goto(1, PROMPT_ROW + 2);
    platform::console_print("%.159s", text);
    wait_key();
}

// A breakpoint or watchpoint line as the console takes it, typed after
// its prompt; false for Escape.
constexpr size_t POINT_LINE_LIMIT = 100;

// The line typed after a prompt, without the blanks around it; false for
// Escape or nothing typed.
bool read_point_line(std::string& line) {
    if (!read_line(line, POINT_LINE_LIMIT)) return false;
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
    return true;
}

// An address alone toggles a breakpoint; with a condition or a from, it
// sets one that stops as they say (one there takes them). True when the
// list changed.
bool toggle_breakpoint() {
    ask(PROMPT_ROW, "Breakpoint at (C613 if A=41 from 3) :");
    std::string line, error;
    uint16_t address;
    PointRule rule;
    if (!read_point_line(line)) return false;
    if (!parse_breakpoint_line(line, address, rule, error)) {
        tell(error.c_str());
        return false;
    }
    const bool alone = rule.condition.terms.empty() && rule.from == 1;
    if (alone && remove_breakpoint(address)) return true;
    if (add_breakpoint(address, rule)) return true;
    tell("16 breakpoints are set: none added");
    return false;
}

// An address alone asks for the range's end and the access; a whole line
// ("2300-230F write if value>7F") sets the watchpoint at once.
bool new_watchpoint() {
    ask(PROMPT_ROW, "Watch from (or 2300-230F write if value>7F) :");
    std::string line, error;
    if (!read_point_line(line)) return false;
    Watchpoint w;
    if (!parse_watchpoint_line(line, w, error)) {
        tell(error.c_str());
        return false;
    }
    if (line.find_first_of(" -") == std::string::npos) {
        uint16_t last;
        ask(PROMPT_ROW + 1, "to (Enter: the same) :");
        if (!read_address(last)) last = w.first;
        ask(PROMPT_ROW + 2, "r read, w write, b both :");
        switch (lower_case(wait_key())) {
        case 'r': w.kind = WATCH_READ; break;
        case 'w': w.kind = WATCH_WRITE; break;
        case 'b': w.kind = WATCH_BOTH; break;
        default: return false;
        }
        w.last = last;
    }
    if (add_watchpoint(w.first, w.last, w.kind, w.rule)) return true;
    tell("16 watchpoints are set: none added");
    return false;
}

// True when a register was set.
bool edit_register() {
    ask(PROMPT_ROW, "Register (PC A B D X Y U S DP CC) :");
    std::string name;
    uint16_t value;
    if (!read_word(name, 2) || name.empty()) return false;
    ask(PROMPT_ROW + 1, "Value :");
    if (!read_address(value)) return false;
    std::string error;
    if (set_register(name, value, error)) return true;
    tell(error.c_str());
    return false;
}

// A file name is a word: no blanks, as the console's formatted input reads it.
constexpr size_t TRACE_NAME_LIMIT = 200;

void toggle_trace() {
    if (tracing()) {
        stop_trace();
        return;
    }
    ask(PROMPT_ROW, "Trace to the file :");
    std::string path, error;
    if (!read_word(path, TRACE_NAME_LIMIT) || path.empty()) return;
    if (!start_trace(path, error)) tell(error.c_str());
}

void step() {
    if (console_steps.step)
        console_steps.step();
    else
        debug_step();
}

// Steps back: count of them, or (n) as many as asked, in decimal.
constexpr size_t STEP_COUNT_DIGITS = 6;

void step_back_by(int count) {
    if (!console_steps.back || console_steps.back(count) == 0)
        tell("No step to take back: none since the machine last changed");
}

void steps_back() {
    ask(PROMPT_ROW, "Steps back :");
    std::string digits;
    if (!read_word(digits, STEP_COUNT_DIGITS) || digits.empty()) return;
    int count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return;
        count = count * 10 + (c - '0');
    }
    if (count > 0) step_back_by(count);
}

void show_image() {
    graphmode();
    redraw();
    wait_key();
    return_text();
}

} // namespace

// The disassembler builds its text without the host; printing it is the
// console's part.
void desass() { platform::console_print("%s", desass_line(listing_syntax()).c_str()); }

void aff_r() {
    using platform::console_goto;
    using platform::console_print;
    // The monitor's own screen shows the registers in lowercase and the stack
    // bytes with a blank for a leading 0; with Motorola's syntax chosen they
    // follow the listing: uppercase, two digits a byte.
    const bool standard = listing_syntax() == Syntax::Motorola;
    console_goto(1, 1);
    console_print(standard ? "PC : %04X DP : %02X" : "PC : %04x DP : %02x", PC, DP);
    console_goto(1, 2);
    console_print(standard ? "X  : %04X Y  : %04X" : "X  : %04x Y  : %04x", X, Y);
    console_goto(1, 3);
    console_print(standard ? "U  : %04X S  : %04X" : "U  : %04x S  : %04x", U, S);
    console_goto(1, 4);
    console_print(standard ? "A  : %02X   B  : %02X" : "A  : %02x   B  : %02x", A, B);

    char flags[9] = {};
    const char* names = "EFHINZVC";
    for (int i = 0; i < 8; ++i) flags[i] = (CC & (0x80 >> i)) ? names[i] : '.';
    console_goto(1, 5);
    console_print("CC : %s", flags);

    console_goto(1, 6);
    console_print("[S  ] [S+1] [S+2] [S+3] [S+4]\n");
    console_goto(1, 7);
    // The addresses wrap like the processor's: S = 0xFFFE shows 0x0000 on.
    console_print(
        standard ? " %02X    %02X    %02X    %02X    %02X\n" : " %2X    %2X    %2X    %2X    %2X\n",
        read8(S), read8(static_cast<uint16_t>(S + 1)), read8(static_cast<uint16_t>(S + 2)),
        read8(static_cast<uint16_t>(S + 3)), read8(static_cast<uint16_t>(S + 4)));
}

namespace {

// Instructions from P_PC at a column, a row each from first to last: an
// address that has a symbol takes a row of its own for it first.
void list_rows(int column, int first, int last) {
    bool named = false;
    for (int row = first; row <= last; ++row) {
        platform::console_goto(column, row);
        const char* name = symbol_at(P_PC);
        if (name && !named) {
            platform::console_print("%s:", name);
            named = true;
            continue;
        }
        named = false;
        desass();
    }
}

// l: the listing from an address, a screen at a time.
void list_from() {
    ask(PROMPT_ROW, "List from :");
    uint16_t address;
    if (!read_address(address)) return;
    desass_from(address);
    for (;;) {
        platform::console_clear();
        platform::console_color(COLOR_TEXT);
        list_rows(1, 1, 23);
        platform::console_color(COLOR_HELP);
        platform::console_goto(1, 25);
        platform::console_print("Page Down or Space: the next page   another key: back");
        const int key = wait_key();
        if (key != KEY_PAGE_DOWN && key != ' ') return;
    }
}

} // namespace

void aff_p() {
    desass_from(PC);
    list_rows(40, 1, 16);
}

bool readword(uint16_t& value) {
    platform::console_color(COLOR_TEXT);
    platform::console_goto(1, 20);
    platform::console_print("Enter HEX Value :");
    if (!read_address(value)) return false;
    platform::console_goto(1, 21);
    platform::console_print("Val is : %4X < OK >", value);
    wait_key();
    return true;
}

void run_until(uint16_t target) {
    const uint16_t last = static_cast<uint16_t>(target + 8);
    for (long steps = 1;; ++steps) {
        debug_step();
        if (target < PC && PC <= last) return;
        if (steps == RUN_STEP_LIMIT) return;
        if (steps % RUN_POLL_INTERVAL == 0 && platform::key_waiting()) {
            wait_key(); // the key only stops the run
            return;
        }
    }
}

void debugger() {
    bool quit = false;
    while (!quit) {
        draw_screen();
        // The stop's line stays while it tells of the machine as it stands
        // and of the lists as they are.
        bool changed = false;
        switch (lower_case(wait_key())) {
        case 'g': start_go(GO_CONSOLE); return;
        case 'k': changed = toggle_breakpoint(); break;
        case 'w': changed = new_watchpoint(); break;
        case 'c':
            clear_breakpoints();
            changed = true;
            break;
        case 'm': changed = memory_editor(); break;
        case 'r': changed = edit_register(); break;
        case 't': toggle_trace(); break;
        case 'l': list_from(); break;
        case 's':
            step();
            changed = true;
            break;
        case 'p':
            step_back_by(1);
            changed = true;
            break;
        case 'n':
            steps_back();
            changed = true;
            break;
        case 'u':
            run_until(PC);
            changed = true;
            break;
        case 'b': {
            uint16_t target;
            if (readword(target)) {
                run_until(target);
                changed = true;
            }
            break;
        }
        case 'd': show_image(); break;
        case 'q': quit = true; break;
        default: break;
        }
        if (changed) forget_stop();
        // A closed window ends the monitor too; the frame loop then quits.
        if (platform::quit_requested()) quit = true;
    }
}
