// The monitor console: the register display, the listing, and the keys s, u,
// b, d and q. It keeps no state of its own between two calls.
#include "debugger/debug.h"

#include <vector>

#include "cpu/cpu.h"
#include "debugger/desass.h"
#include "hardware/graph.h"
#include "platform/platform.h"

namespace {

constexpr int COLOR_HELP = 11;      // light cyan
constexpr int COLOR_REGISTERS = 14; // yellow
constexpr int COLOR_TEXT = 15;      // white

constexpr const char* HELP_LINES[] = {"s : Step", "u : go until PC > actual PC",
                                      "d : display image", "q : Quit debugger"};

// One key. An extended key comes as 0 then its scan code, which is taken
// with it: PgDn (81) and Delete (83) must not read as Q and S.
int wait_key() {
    const int key = platform::read_key();
    if (key == 0) platform::read_key();
    return key;
}

int hex_digit(int key) {
    if (key >= '0' && key <= '9') return key - '0';
    if (key >= 'a' && key <= 'f') return key - 'a' + 10;
    if (key >= 'A' && key <= 'F') return key - 'A' + 10;
    return -1;
}

int lower_case(int key) { return (key >= 'A' && key <= 'Z') ? key - 'A' + 'a' : key; }

void draw_screen() {
    platform::console_clear();
    platform::console_color(COLOR_HELP);
    int row = 15;
    for (const char* line : HELP_LINES) {
        platform::console_goto(1, row++);
        platform::console_print("%s", line);
    }
    platform::console_color(COLOR_REGISTERS);
    aff_r();
    platform::console_color(COLOR_TEXT);
    aff_p();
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
void desass() { platform::console_print("%s", desass_line().c_str()); }

void aff_r() {
    using platform::console_goto;
    using platform::console_print;
    console_goto(1, 1);
    console_print("PC : %04x DP : %02x", PC, DP);
    console_goto(1, 2);
    console_print("X  : %04x Y  : %04x", X, Y);
    console_goto(1, 3);
    console_print("U  : %04x S  : %04x", U, S);
    console_goto(1, 4);
    console_print("A  : %02x   B  : %02x", A, B);

    char flags[9] = {};
    const char* names = "EFHINZVC";
    for (int i = 0; i < 8; ++i) flags[i] = (CC & (0x80 >> i)) ? names[i] : '.';
    console_goto(1, 5);
    console_print("CC : %s", flags);

    console_goto(1, 6);
    console_print("[S  ] [S+1] [S+2] [S+3] [S+4]\n");
    console_goto(1, 7);
    // The addresses wrap like the processor's: S = 0xFFFE shows 0x0000 on.
    console_print(" %2X    %2X    %2X    %2X    %2X\n", read8(S),
                  read8(static_cast<uint16_t>(S + 1)), read8(static_cast<uint16_t>(S + 2)),
                  read8(static_cast<uint16_t>(S + 3)), read8(static_cast<uint16_t>(S + 4)));
}

void aff_p() {
    P_PC = PC;
    for (int row = 1; row <= 16; ++row) {
        platform::console_goto(40, row);
        desass();
    }
}

bool read_hex(uint16_t& value) {
    std::vector<int> digits;
    for (;;) {
        const int key = platform::read_key();
        if (key == 0) {
            platform::read_key(); // an extended key: not part of a number
            continue;
        }
        if (key == 27) return false;
        if (key == 13) break;
        if (key == 8 && !digits.empty()) {
            digits.pop_back();
            platform::console_print("\b \b");
            continue;
        }
        if (hex_digit(key) >= 0 && digits.size() < 4) {
            digits.push_back(hex_digit(key));
            platform::console_print("%c", key);
        }
    }
    if (digits.empty()) return false;
    uint16_t number = 0;
    for (int d : digits) number = static_cast<uint16_t>(number * 16 + d);
    value = number;
    return true;
}

bool readword(uint16_t& value) {
    platform::console_color(COLOR_TEXT);
    platform::console_goto(1, 20);
    platform::console_print("Enter HEX Value :");
    if (!read_hex(value)) return false;
    platform::console_goto(1, 21);
    platform::console_print("Val is : %4X < OK >", value);
    wait_key();
    return true;
}

void run_until(uint16_t target) {
    const uint16_t last = static_cast<uint16_t>(target + 8);
    for (long steps = 1;; ++steps) {
        instruction_step();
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
        switch (lower_case(wait_key())) {
        case 's': instruction_step(); break;
        case 'u': run_until(PC); break;
        case 'b': {
            uint16_t target;
            if (readword(target)) run_until(target);
            break;
        }
        case 'd': show_image(); break;
        case 'q': quit = true; break;
        default: break;
        }
        // A closed window ends the monitor too; the frame loop then quits.
        if (platform::quit_requested()) quit = true;
    }
}
