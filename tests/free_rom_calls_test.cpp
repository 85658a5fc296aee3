// The free ROM's system calls as MO5 programs make them: SWI and a code byte,
// run on the machine as a cartridge finds it after a cold start. Each case
// sets registers and variables, makes the call, and checks the registers,
// flags, variables and screen cells the MO5's documentation gives for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cpu/cpu.h"
#include "support/free_rom.h"
#include "support/tape_blocks.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Vars = std::vector<std::pair<uint16_t, uint8_t>>;

// A text cell's expected character, or its colour byte on every scan line.
struct Cell {
    int column, row;
    char shows;
};
struct Colour {
    int column, row;
    uint8_t colours;
};

// ---- PUTC: characters, control codes and sequences ----

struct PutcCase {
    const char* name;
    std::string bytes;
    Vars after;
    std::vector<Cell> cells;
    std::vector<Colour> colours;
};

TEST_F(FreeRom, PutcWritesCharactersAndFollowsItsCodes) {
    const std::string forty = "0123456789012345678901234567890123456789";
    const PutcCase cases[] = {
        {"a character at the cursor",
         "A",
         {{mo5::RANG, 1}, {mo5::COLN, 0}},
         {{0, 0, 'A'}},
         {{0, 0, 0x70}}},
        {"foreground and background (ESC 4x, ESC 5x)",
         "\x1B\x41\x1B\x52X",
         {{mo5::COLOUR, 0x12}},
         {{0, 0, 'X'}},
         {{0, 0, 0x12}}},
        {"the cursor placed (US 40+row 40+column)",
         "\x1F\x45\x4AZ",
         {{mo5::RANG, 11}, {mo5::COLN, 5}},
         {{10, 5, 'Z'}},
         {}},
        {"a place off the screen is ignored",
         "\x1F\x45\x4A\x1F\x5A\x40",
         {{mo5::RANG, 10}, {mo5::COLN, 5}},
         {},
         {}},
        {"clear screen (0C): the cursor home",
         "AB\x1F\x45\x45"
         "C\x0C",
         {{mo5::RANG, 0}, {mo5::COLN, 0}},
         {{0, 0, ' '}, {1, 0, ' '}, {5, 5, ' '}},
         {}},
        {"left, up, right, right, down (08 0B 09 09 0A)",
         "\x1F\x42\x42\x08\x0B\x09\x09\x0A",
         {{mo5::RANG, 3}, {mo5::COLN, 2}},
         {},
         {}},
        {"left from a line's start: the end of the line above",
         "\x1F\x43\x40\x08",
         {{mo5::RANG, 39}, {mo5::COLN, 2}},
         {},
         {}},
        {"carriage return (0D): the next line's start",
         "AB\x0D",
         {{mo5::RANG, 0}, {mo5::COLN, 1}},
         {},
         {}},
        {"past the right edge: the next line",
         forty,
         {{mo5::RANG, 0}, {mo5::COLN, 1}},
         {{0, 0, '0'}, {39, 0, '9'}},
         {}},
        {"past the last line: the screen scrolls",
         "T\x1F\x58\x40X\x0D",
         {{mo5::RANG, 0}, {mo5::COLN, 24}},
         {{0, 23, 'X'}, {0, 24, ' '}, {0, 0, ' '}},
         {}},
        {"page mode (ESC 7A): back to the top instead",
         "\x1B\x7A\x1F\x58\x40X\x0D",
         {{mo5::PAGFLG, 1}, {mo5::RANG, 0}, {mo5::COLN, 0}},
         {{0, 24, 'X'}},
         {}},
        {"scrolling again (ESC 78) ends page mode",
         "\x1B\x7A\x1B\x78",
         {{mo5::PAGFLG, 0}, {mo5::SCROLS, 0}},
         {},
         {}},
        {"smooth scroll (ESC 79)", "\x1B\x79", {{mo5::SCROLS, 0xFF}}, {}, {}},
        {"the whole screen's background (ESC 20 5x)",
         "\x1B\x20\x54",
         {{mo5::COLOUR, 0x74}},
         {},
         {{0, 0, 0x74}, {20, 12, 0x74}, {39, 24, 0x74}}},
        {"the whole screen's foreground (ESC 20 4x)",
         "\x1B\x20\x41",
         {{mo5::COLOUR, 0x10}},
         {},
         {{0, 0, 0x10}, {39, 24, 0x10}}},
        {"double width (ESC 72): two cells a character",
         "\x1B\x72W",
         {{mo5::RANG, 2}},
         {{0, 0, '?'}, {2, 0, ' '}},
         {{0, 0, 0x70}, {1, 0, 0x70}}},
        {"normal size again (ESC 70)", "\x1B\x73\x1B\x70W", {{mo5::RANG, 1}}, {{0, 0, 'W'}}, {}},
        {"inverse video (ESC 7B): shown inverted",
         "\x1B\x7B"
         "A",
         {{mo5::RANG, 1}},
         {{0, 0, 'A'}},
         {}},
        {"transparent (ESC 75): the colours stay",
         "\x1B\x75\x1B\x42\x1B\x55"
         "A",
         {{mo5::COLOUR, 0x25}},
         {{0, 0, 'A'}},
         {{0, 0, 0x70}}},
        {"opaque again (ESC 74)",
         "\x1B\x75\x1B\x74\x1B\x42"
         "A",
         {},
         {{0, 0, 'A'}},
         {{0, 0, 0x20}}},
        {"an accented letter (16 42 e): one cell, not the plain letter",
         "\x16\x42"
         "e",
         {{mo5::RANG, 1}},
         {{0, 0, '?'}},
         {}},
        {"semigraphics (0E) then letters again (0F)",
         "\x0E\x7F\x0F"
         "A",
         {{mo5::RANG, 2}},
         {{1, 0, 'A'}},
         {}},
        {"erase to the end of the line (18)",
         "ABC\x1F\x40\x41\x18",
         {{mo5::RANG, 1}},
         {{0, 0, 'A'}, {1, 0, ' '}, {2, 0, ' '}},
         {}},
        {"a window from row 5 to row 10 (US 2t 2u, US 1t 1u): the cursor at its top",
         "\x1F\x20\x25\x1F\x11\x10",
         {{mo5::TOPTAB, 5}, {mo5::BOTTAB, 10}, {mo5::RANG, 0}, {mo5::COLN, 5}},
         {},
         {}},
        {"the window scrolls alone",
         "\x1F\x44\x40"
         "A\x1F\x4B\x40"
         "B\x1F\x20\x25\x1F\x11\x10"
         "C\x1F\x4A\x40"
         "D\x0D",
         {{mo5::COLN, 10}},
         {{0, 4, 'A'}, {0, 11, 'B'}, {0, 5, ' '}, {0, 9, 'D'}, {0, 10, ' '}},
         {}},
    };
    for (const PutcCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        start_parked();
        print(c.bytes);
        for (const auto& [at, value] : c.after)
            EXPECT_EQ(read8(at), value) << "the variable at " << std::hex << at;
        for (const Cell& cell_seen : c.cells)
            EXPECT_EQ(cell(cell_seen.column, cell_seen.row), cell_seen.shows)
                << "column " << cell_seen.column << " row " << cell_seen.row << "\n"
                << screen();
        for (const Colour& colour : c.colours)
            for (int line = 0; line < 8; ++line)
                EXPECT_EQ(colour_at(colour.column, colour.row, line), colour.colours)
                    << "column " << colour.column << " row " << colour.row << " line " << line;
        EXPECT_EQ(word(mo5::SCRPT), read8(mo5::COLN) * 320 + read8(mo5::RANG))
            << "SCRPT: the cursor's cell";
    }
}

// What the glyphs look like, beyond the character they show.
TEST_F(FreeRom, PutcDrawsInverseDoubleAndSemigraphicCells) {
    start_parked();
    const std::vector<uint8_t> a = glyph('A');
    print("\x1B\x7B"
          "A\x1B\x7C"
          "A");
    for (int line = 0; line < 8; ++line) {
        EXPECT_EQ(form_at(0, 0, line), static_cast<uint8_t>(~a[line])) << "inverse, line " << line;
        EXPECT_EQ(form_at(1, 0, line), a[line]) << "normal again (ESC 7C), line " << line;
    }
    // Double size from row 3: two rows high (over the row above), two cells wide.
    print("\x1F\x43\x45\x1B\x73"
          "A\x1B\x70");
    EXPECT_EQ(read8(mo5::RANG), 7);
    for (int line = 0; line < 8; ++line) {
        // Row 2 holds the glyph's top half, each of its lines twice.
        const uint8_t row_of_a = a[line / 2];
        const uint8_t left = form_at(5, 2, line), right = form_at(6, 2, line);
        uint16_t doubled = 0;
        for (int bit = 7; bit >= 0; --bit)
            doubled = static_cast<uint16_t>(doubled << 2 | ((row_of_a >> bit & 1) * 3));
        EXPECT_EQ(left << 8 | right, doubled) << "row 2 line " << line;
    }
    // Semigraphics: 0 F 1 E D C B A, A top left ... F bottom right.
    print("\x1F\x4A\x40\x0E\x21\x60\x7E");
    const uint8_t top_left[8] = {0xF0, 0xF0, 0xF0, 0, 0, 0, 0, 0};
    const uint8_t bottom_right[8] = {0, 0, 0, 0, 0, 0x0F, 0x0F, 0x0F};
    const uint8_t all_but_top_left[8] = {0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int line = 0; line < 8; ++line) {
        EXPECT_EQ(form_at(0, 10, line), top_left[line]) << "A, line " << line;
        EXPECT_EQ(form_at(1, 10, line), bottom_right[line]) << "F, line " << line;
        EXPECT_EQ(form_at(2, 10, line), all_but_top_left[line]) << "B-F, line " << line;
    }
}

// The border (ESC 6x) is port A bits 1-4 of the system PIA; the video bank
// the caller had chosen is the one it finds after a call that draws.
TEST_F(FreeRom, PutcSetsTheBorderAndKeepsTheCallersBank) {
    start_parked();
    for (uint8_t colour : {3, 12, 0}) {
        print(std::string("\x1B") + static_cast<char>(0x60 + colour));
        EXPECT_EQ(read8(mo5::PORT_A) >> 1 & 0x0F, colour) << "border " << int(colour);
    }
    call(mo5::FRM0, Regs{});
    print("A");
    EXPECT_EQ(read8(mo5::PORT_A) & 1, 0) << "the colour bank still selected";
    call(mo5::FRM1, Regs{});
    print("B");
    EXPECT_EQ(read8(mo5::PORT_A) & 1, 1) << "the form bank still selected";
    EXPECT_EQ(row(0), "AB");
}

// ---- The other calls, one table ----

// Registers that a call gives back; the others it must keep.
enum Out : unsigned { OUT_A = 1, OUT_B = 2, OUT_X = 4, OUT_Y = 8 };

struct CallCase {
    const char* name;
    std::string printed; // through PUTC first
    Vars before;
    uint8_t code;
    Regs in;
    unsigned outputs;
    Regs out;            // the outputs' values
    uint8_t cc_mask, cc; // flags the call defines, and their values
    Vars after;
    std::vector<Cell> cells;
};

TEST_F(FreeRom, EachCallGivesWhatTheMo5Documents) {
    // Registers given to every call unless a case says otherwise: none of
    // them means anything to a call that does not take it.
    const Regs some{0x5A, 0xA5, 0, 0, 0x1234, 0x5678, 0x9ABC};
    const auto with = [&](uint8_t a, uint8_t b, uint16_t x, uint16_t y) {
        Regs r = some;
        r.a = a;
        r.b = b;
        r.x = x;
        r.y = y;
        return r;
    };
    const CallCase cases[] = {
        {"FRM0: the colour bank", "", {}, mo5::FRM0, some, 0, {}, 0, 0, {}, {}},
        {"BEEP keeps every register", "", {}, mo5::BEEP, some, 0, {}, 0, 0, {}, {}},
        {"PLOT: a pixel in the colour FORME, PLOTX/PLOTY the point",
         "",
         {{mo5::FORME, 1}},
         mo5::PLOT,
         with(0, 0, 9, 2),
         0,
         {},
         0,
         0,
         {{mo5::PLOTX + 1, 9}, {mo5::PLOTY + 1, 2}},
         {}},
        {"GETP: a pixel set, the foreground",
         "A",
         {},
         mo5::GETP,
         with(0, 0, 1, 1),
         OUT_B,
         with(0, 7, 0, 0),
         0,
         0,
         {},
         {}},
        {"GETP: a pixel clear, the background",
         "\x1B\x53"
         "A",
         {},
         mo5::GETP,
         with(0, 0, 0, 1),
         OUT_B,
         with(0, 3, 0, 0),
         0,
         0,
         {},
         {}},
        {"CHPL: CHDRAW at a text place, the cursor where it was",
         "",
         {{mo5::CHDRAW, 'K'}},
         mo5::CHPL,
         with(0, 0, 3, 2),
         0,
         {},
         0,
         0,
         {{mo5::RANG, 0}, {mo5::COLN, 0}},
         {{3, 2, 'K'}}},
        {"PLOT past the bottom: nothing, not even the RAM below the screen",
         "",
         {{mo5::FORME, 1}},
         mo5::PLOT,
         with(0, 0, 0, 210),
         0,
         {},
         0,
         0,
         {{0x20D0, 0}},
         {}},
        {"CHPL past the last row: nothing, the RAM there untouched",
         "",
         {{mo5::CHDRAW, 'A'}},
         mo5::CHPL,
         with(0, 0, 0, 30),
         0,
         {},
         0,
         0,
         {{0x25A8, 0}, {0x25D0, 0}, {mo5::RANG, 0}, {mo5::COLN, 0}},
         {}},
        {"PLOT with CHDRAW: a character cell",
         "",
         {{mo5::CHDRAW, '*'}},
         mo5::PLOT,
         with(0, 0, 39, 24),
         0,
         {},
         0,
         0,
         {},
         {{39, 24, '*'}}},
        {"GETS: the character at column X, row A",
         "\x1F\x42\x45Q",
         {},
         mo5::GETS,
         with(2, 0, 5, 0),
         OUT_B,
         with(0, 'Q', 0, 0),
         0,
         0,
         {},
         {}},
        {"GETS: an accented letter gives 16, the accent and the letter in SS2GET/SS3GET",
         "\x16\x42"
         "e",
         {},
         mo5::GETS,
         with(0, 0, 0, 0),
         OUT_B,
         with(0, 0x16, 0, 0),
         0,
         0,
         {{mo5::SS2GET, 0x42}, {mo5::SS3GET, 'e'}},
         {}},
        {"GETS: nothing recognised gives 0",
         "\x0E\x21",
         {},
         mo5::GETS,
         with(0, 0, 0, 0),
         OUT_B,
         with(0, 0, 0, 0),
         0,
         0,
         {},
         {}},
        {"LPIN: no light pen, its button never down",
         "",
         {},
         mo5::LPIN,
         some,
         0,
         {},
         CC_C,
         0,
         {},
         {}},
        {"GETL: no light pen facing the screen",
         "",
         {},
         mo5::GETL,
         some,
         0,
         {},
         CC_C,
         CC_C,
         {},
         {}},
        {"RSCO: no printer", "", {}, mo5::RSCO, some, 0, {}, CC_C, CC_C, {{mo5::PRSTA, 8}}, {}},
        {"DKCONT: no floppy controller",
         "",
         {},
         mo5::DKCONT,
         some,
         0,
         {},
         CC_C,
         CC_C,
         {{mo5::DKSTA, 0xFF}, {mo5::DKFLG, 0}},
         {}},
        {"a floppy call of the last code ($3A)", "", {}, 0x3A, some, 0, {}, CC_C, CC_C, {}, {}},
        {"an odd code: nothing, C set", "", {}, 0x03, some, 0, {}, CC_C, CC_C, {}, {}},
        {"a code past the table: nothing, C set", "", {}, 0x40, some, 0, {}, CC_C, CC_C, {}, {}},
        {"NOTE: a rest (0) keeps every register",
         "",
         {{mo5::TEMPO, 1}, {mo5::DUREE, 1}},
         mo5::NOTE,
         with(0x5A, 0, 0x1234, 0x5678),
         0,
         {},
         0,
         0,
         {},
         {}},
        {"JOYS: stick 0 centred, fire up",
         "",
         {},
         mo5::JOYS,
         with(0, 0, 0x1234, 0x5678),
         OUT_B,
         with(0, 0, 0, 0),
         CC_C,
         0,
         {},
         {}},
        {"JOYS: stick 1 centred, fire up",
         "",
         {},
         mo5::JOYS,
         with(1, 0, 0x1234, 0x5678),
         OUT_B,
         with(1, 0, 0, 0),
         CC_C,
         0,
         {},
         {}},
        {"KTST: no key down",
         "",
         {},
         mo5::KTST,
         some,
         OUT_A | OUT_B,
         with(0, 0, 0, 0),
         CC_Z,
         CC_Z,
         {},
         {}},
        {"GETC: no key typed",
         "",
         {},
         mo5::GETC,
         some,
         OUT_B,
         with(0, 0, 0, 0),
         CC_Z,
         CC_Z,
         {},
         {}},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        start_parked();
        print(c.printed);
        for (const auto& [at, value] : c.before) map8(at, value);
        const Regs out = call(c.code, c.in);
        EXPECT_EQ(out.a, c.outputs & OUT_A ? c.out.a : c.in.a) << "A";
        EXPECT_EQ(out.b, c.outputs & OUT_B ? c.out.b : c.in.b) << "B";
        EXPECT_EQ(out.x, c.outputs & OUT_X ? c.out.x : c.in.x) << "X";
        EXPECT_EQ(out.y, c.outputs & OUT_Y ? c.out.y : c.in.y) << "Y";
        EXPECT_EQ(out.u, c.in.u) << "U";
        EXPECT_EQ(out.dp, c.in.dp) << "DP";
        EXPECT_EQ(out.cc & c.cc_mask, c.cc) << "flags";
        EXPECT_EQ(out.cc & (CC_I | CC_F), c.in.cc & (CC_I | CC_F)) << "the interrupt masks";
        for (const auto& [at, value] : c.after)
            EXPECT_EQ(read8(at), value) << "the variable at " << std::hex << at;
        for (const Cell& cell_seen : c.cells)
            EXPECT_EQ(cell(cell_seen.column, cell_seen.row), cell_seen.shows) << screen();
    }
}

// PLOT and DRAW in graphics mode: the pixels of the shape bank and the
// colours of their bytes, FORME's sign choosing set or clear.
TEST_F(FreeRom, PlotAndDrawSetPixelsInFormeColour) {
    start_parked();
    map8(mo5::FORME, 2);
    Regs at;
    at.x = 0;
    at.y = 0;
    call(mo5::PLOT, at);
    at.x = 15;
    at.y = 0;
    call(mo5::DRAW, at); // (0,0) to (15,0): two whole bytes
    EXPECT_EQ(form_at(0, 0), 0xFF);
    EXPECT_EQ(form_at(1, 0), 0xFF);
    EXPECT_EQ(colour_at(0, 0), 0x20) << "the foreground green, the background as it was";
    EXPECT_EQ(word(mo5::PLOTX), 15);
    at.x = 15;
    at.y = 7;
    call(mo5::DRAW, at); // down the right edge of the second byte
    for (int line = 1; line < 8; ++line) EXPECT_EQ(form_at(1, 0, line), 0x01) << line;
    EXPECT_EQ(word(mo5::PLOTY), 7);
    // A diagonal: one pixel a line, each a bit further right.
    at.x = 100;
    at.y = 100;
    call(mo5::PLOT, at);
    at.x = 107;
    at.y = 107;
    call(mo5::DRAW, at);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(POINT[(100 + i) * 40 + (100 + i) / 8], 0x80 >> ((100 + i) % 8)) << i;
    // A negative FORME clears: the pixel off, the background's colour given.
    map8(mo5::FORME, 0xF0 | 5); // -11: colour 5
    at.x = 0;
    at.y = 0;
    call(mo5::PLOT, at);
    EXPECT_EQ(form_at(0, 0), 0x7F);
    EXPECT_EQ(colour_at(0, 0) & 0x0F, 5);
}

// ---- Dispatch ----

// SWI + $80 enters the routine by a jump: its RTS returns to the caller's
// caller. SWIPT redirects every SWI; SIMUL is where the routines are found.
TEST_F(FreeRom, DispatchTakesTheJumpFormSwiptAndSimul) {
    start_parked();
    // 9100: JSR 9000 / BRA *; 9000: LDB #'A' / SWI 82 / LDA #EE / RTS
    poke(0x9100, {0xBD, 0x90, 0x00, 0x20, 0xFE});
    poke(0x9000, {0xC6, 'A', 0x3F, 0x82, 0x86, 0xEE, 0x39});
    A = 0;
    S = STACK_TOP;
    ASSERT_TRUE(run_until(0x9100, 0x9103, 100000));
    EXPECT_NE(A, 0xEE) << "the code after the SWI is not run";
    EXPECT_EQ(S, STACK_TOP);
    EXPECT_EQ(row(0), "A");

    // A program's own SWI handler: counts the calls, then goes on to the
    // monitor's. 9200: INC 9300 / JMP [9301]
    const uint16_t monitor = word(mo5::SWIPT);
    poke(0x9300, {0, static_cast<uint8_t>(monitor >> 8), static_cast<uint8_t>(monitor & 0xFF)});
    poke(0x9200, {0x7C, 0x93, 0x00, 0x6E, 0x9F, 0x93, 0x01});
    map8(mo5::SWIPT, 0x92);
    map8(mo5::SWIPT + 1, 0x00);
    print("BC");
    EXPECT_EQ(read8(0x9300), 2);
    EXPECT_EQ(row(0), "ABC");

    // The routines' table copied into RAM and one entry changed: PUTC now
    // goes to a routine that stores B at 9400 (STB 9400 / RTS).
    map8(mo5::SWIPT, monitor >> 8);
    map8(mo5::SWIPT + 1, monitor & 0xFF);
    const uint16_t table = word(mo5::SIMUL);
    fill(0x9500, memory(table, 0x3C));
    poke(0x9600, {0xF7, 0x94, 0x00, 0x39});
    poke(0x9502, {0x96, 0x00});
    map8(mo5::SIMUL, 0x95);
    map8(mo5::SIMUL + 1, 0x00);
    print("D");
    EXPECT_EQ(read8(0x9400), 'D');
    EXPECT_EQ(row(0), "ABC") << "the monitor's PUTC no longer called";
}

// The SWI leaves I and F as they were: with interrupts on, the frame
// interrupt goes on running through a long call (here a tenth of a second of
// BEEP runs with them masked, but the call itself does not change CC's masks).
TEST_F(FreeRom, CallsKeepTheCallersInterruptMasks) {
    start_parked();
    for (uint8_t masks : {uint8_t{0}, uint8_t{CC_I}, uint8_t{CC_I | CC_F}}) {
        Regs in;
        in.cc = masks;
        in.b = 'x';
        EXPECT_EQ(call(mo5::PUTC, in).cc & (CC_I | CC_F), masks);
        EXPECT_EQ(call(mo5::BEEP, in).cc & (CC_I | CC_F), masks);
        EXPECT_EQ(call(mo5::K7MO, in).cc & (CC_I | CC_F), masks);
    }
}

} // namespace
