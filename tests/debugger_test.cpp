// The monitor console on the headless text screen, driven by scripted keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "debugger/debug.h"
#include "debugger/desass.h"
#include "debugger/registers.h"
#include "platform/console.h"
#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/video.h"
#include "support/machine_fixture.h"

namespace {

// A row of the text screen between two columns (counted from 1), without the
// spaces at its end.
std::string text_at(int row, int first = 1, int last = 80) {
    // Columns count from 1 while substr counts from 0, so text_at(1, 40) starts at index 39 and
    // takes 41 characters, columns 40 to 80.
    std::string text = headless::row_text(row).substr(first - 1, last - first + 1);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string; the tests compare with "" to check that nothing was written.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Queues the text ahead of the call that will read it, so a test writes its whole script, the
// closing q included, before it calls debugger(). The cast keeps characters above 0x7F from
// turning into negative key codes.
void keys(const std::string& text) {
    for (char c : text) headless::queue_text_key(static_cast<unsigned char>(c));
}

} // namespace

class Debugger : public MachineTest {};

TEST_F(Debugger, ShowsRegistersStackListingAndHelp) {
    PC = 0x2000;
    DP = 0x5A;
    X = 0xABCD;
    Y = 0x0001;
    U = 0x3000;
    S = 0x7FFE;
    A = 0x0F;
    B = 0xF0;
    CC = 0x94;
    cl = 1234;
    // The 03 is there to show that the stack row prints a small value as a lone 3, without a
    // leading zero.
    poke(0x7FFE, {0x11, 0x22, 0x03, 0x44, 0xC5});
    // Two bytes of LDA and four of LDY take the listing from 2000 to 2002 and then 2006; the
    // memory after them is zero and lists as two-byte NEG 00.
    poke(0x2000, {0x86, 0x1F, 0x10, 0x8E, 0x12, 0x34});
    keys("q");

    debugger();

    const char* registers[] = {
        "PC : 2000 DP : 5a",          "X  : abcd Y  : 0001", "U  : 3000 S  : 7ffe",
        "A  : 0f   B  : f0",          "CC : E..I.Z..",       "[S  ] [S+1] [S+2] [S+3] [S+4]",
        " 11    22     3    44    C5"};
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(text_at(row, 1, 39), registers[row - 1]) << "row " << row;
        // attribute_at takes the column first and text_at the row first. The mask keeps the low
        // four bits of the attribute, the foreground colour.
        EXPECT_EQ(headless::attribute_at(1, row) & 0x0F, 14) << "row " << row;
    }
    const char* help[] = {"s : Step", "u : go until PC > actual PC", "d : display image",
                          "q : Quit debugger"};
    for (int row = 15; row <= 18; ++row) {
        EXPECT_EQ(text_at(row, 1, 39), help[row - 15]) << "row " << row;
        EXPECT_EQ(headless::attribute_at(1, row) & 0x0F, 11) << "row " << row;
    }
    EXPECT_EQ(text_at(1, 40), "2000 86    LDA  #1F");
    EXPECT_EQ(text_at(2, 40), "2002 10 8E LDY  #1234");
    EXPECT_EQ(text_at(3, 40), "2006 00    NEG  00");
    // From row 3 at 2006 each row advances two bytes, so row 16 is 13 rows on: 2006 + 1A = 2020.
    // It is the last row of the listing, as the empty row 17 confirms.
    EXPECT_EQ(text_at(16, 40).substr(0, 5), "2020 ");
    EXPECT_EQ(headless::attribute_at(40, 1) & 0x0F, 15);
    EXPECT_EQ(text_at(17, 40), "");

    // q leaves the machine exactly as it was.
    EXPECT_EQ(PC, 0x2000);
    EXPECT_EQ(S, 0x7FFE);
    EXPECT_EQ(CC, 0x94);
    EXPECT_EQ(cl, 1234);
}

TEST_F(Debugger, StackLineWrapsPastTheTopOfMemory) {
    struct Case {
        uint16_t s;
        const char* line;
    };
    // With S at FFFE, S+2 is 0000, so the last three of these five bytes must be found at 0000 to
    // 0002.
    poke(0xFFFE, {0xAA, 0xBB, 0x01, 0x02, 0x03});
    poke(0x7FFE, {0x11, 0x22, 0x33, 0x44, 0x55});
    const Case cases[] = {{0x7FFE, " 11    22    33    44    55"},
                          {0xFFFE, " AA    BB     1     2     3"}};
    for (const Case& c : cases) {
        S = c.s;
        keys("q");
        debugger();
        EXPECT_EQ(text_at(7, 1, 39), c.line) << "S = " << c.s;
    }
}

TEST_F(Debugger, KeysInEitherCaseAndExtendedKeysDoNothing) {
    // Single-byte opcodes the processor passes over: each step moves PC by one.
    poke(0x2000, {0x12, 0x12, 0x12, 0x12, 0x12});
    PC = 0x2000;
    // PgDn and Delete send 0 then 81 ('Q') and 83 ('S'): neither quits nor steps.
    headless::queue_extended_key(81);
    headless::queue_extended_key(83);
    keys("x");
    // One step for each case of the letter: 2000 to 2001, then 2002. A step taken by the keys
    // before these would show up as a PC beyond 2002.
    keys("sS");
    keys("Q");
    debugger();
    EXPECT_EQ(PC, 0x2002);
    EXPECT_EQ(text_at(1, 1, 39), "PC : 2002 DP : 00");
    EXPECT_EQ(text_at(1, 40), "2002 12    NOP");
}

TEST_F(Debugger, ReadwordEchoesAndConfirmsTheValue) {
    keys("1a2F\r");
    // Enter ends the number but readword still waits on the confirmation it prints on row 21; this
    // key answers it.
    keys(" ");
    uint16_t value = 0;
    ASSERT_TRUE(readword(value));
    EXPECT_EQ(value, 0x1A2F);
    // The echo keeps the letters as they were typed, while the confirmation on the next row prints
    // the value in capitals.
    EXPECT_EQ(text_at(20), "Enter HEX Value :1a2F");
    EXPECT_EQ(text_at(21), "Val is : 1A2F < OK >");
    EXPECT_EQ(headless::attribute_at(1, 20) & 0x0F, 15);
}

TEST_F(Debugger, ReadwordRefusesWhatIsNotANumber) {
    struct Case {
        const char* name;
        const char* typed;
    };
    const Case cases[] = {{"nothing", "\r"}, {"letters", "xyz\r"}, {"escape", "12\x1b"}};
    for (const Case& c : cases) {
        reset_machine();
        keys(c.typed);
        // A value no case could produce, so that a refused entry can be seen to leave the caller's
        // variable alone.
        uint16_t value = 0x5555;
        EXPECT_FALSE(readword(value)) << c.name;
        EXPECT_EQ(value, 0x5555) << c.name;
        EXPECT_EQ(text_at(21), "") << c.name;
    }
}

TEST_F(Debugger, BadBreakpointEntryRunsNothing) {
    poke(0x2000, {0x12, 0x12, 0x12});
    PC = 0x2000;
    keys("bzz\r");
    // No confirming key is queued: after a refused entry the monitor goes straight back to its
    // commands, and this q is read as one of them.
    keys("q");
    debugger();
    EXPECT_EQ(PC, 0x2000);
    EXPECT_EQ(cl, 0);
}

TEST_F(Debugger, BreakpointStopsJustPastTheValue) {
    // PC passes 0x1000 itself, which is outside the window 0x1001-0x1008.
    poke(0x0FFE, {0x12, 0x12, 0x12, 0x12, 0x12});
    PC = 0x0FFE;
    keys("b1000\r");
    keys(" "); // the key that confirms the value
    keys("q");
    debugger();
    // The run goes 0FFE, 0FFF, 1000, 1001 and stops on the first address inside the window, before
    // the NOP there is executed.
    EXPECT_EQ(PC, 0x1001);
}

TEST_F(Debugger, ClosingTheWindowEndsTheMonitor) {
    // No q is queued, so the close request is all that debugger() has to return on.
    headless::queue_quit(2);
    debugger();
    EXPECT_TRUE(platform::quit_requested());
}

TEST_F(Debugger, StepEntersASubroutineAndUntilRunsOverIt) {
    // 2000 JSR 3000; 2003 NOP. 3000 LDA #5; DECA; BNE 3002; RTS.
    poke(0x2000, {0xBD, 0x30, 0x00, 0x12});
    poke(0x3000, {0x86, 0x05, 0x4A, 0x26, 0xFD, 0x39});
    struct Case {
        const char* name;
        const char* key;
        uint16_t pc;
        uint16_t s;
        uint16_t a;
    };
    // JSR pushes 2003, which takes S from 8000 to 7FFE. A is 0 in both cases for different
    // reasons: after s the LDA has not run yet, after u the loop has counted 5 down to 0. For u,
    // 3000 is also greater than 2000 but must not stop the run; 2003, just past the start, does.
    const Case cases[] = {{"s stops at the subroutine", "s", 0x3000, 0x7FFE, 0x00},
                          {"u stops after the JSR", "u", 0x2003, 0x8000, 0x00}};
    for (const Case& c : cases) {
        PC = 0x2000;
        S = 0x8000;
        A = 0;
        keys(c.key);
        keys("q");
        debugger();
        EXPECT_EQ(PC, c.pc) << c.name;
        EXPECT_EQ(S, c.s) << c.name;
        EXPECT_EQ(A, c.a) << c.name;
        // RTS moves S back without erasing what it pulled, so the return address is still in
        // memory after u as well as after s.
        EXPECT_EQ(read16(0x7FFE), 0x2003) << c.name << ": the return address";
    }
}

// p takes a step back, n as many as typed: the registers and the stack the
// steps before had left; with none to take back, nothing moves.
TEST_F(Debugger, StepsBackWithPAndN) {
    // 2000 JSR 3000; 2003 NOP. 3000 LDA #5; DECA; BNE 3002; RTS.
    poke(0x2000, {0xBD, 0x30, 0x00, 0x12});
    poke(0x3000, {0x86, 0x05, 0x4A, 0x26, 0xFD, 0x39});
    struct Case {
        const char* name;
        const char* keys;
        uint16_t pc, s, a;
    };
    // The states after each step are 3000 with A = 0, 3002 with A = 5, 3003 with A = 4, 3002 with
    // A = 4 and 3003 with A = 3. Four steps and two back therefore land on the first visit to
    // 3002, which A = 5 tells apart from the second. Asking for 9 back after three steps stops at
    // the state before the first one.
    const Case cases[] = {
        {"s s p: after the JSR", "ssp", 0x3000, 0x7FFE, 0x00},
        {"s s s s p p: after LDA", "sssspp", 0x3002, 0x7FFE, 0x05},
        {"five steps, n 4: after the JSR", "sssssn4\r", 0x3000, 0x7FFE, 0x00},
        {"n 9 past the first: before it", "sssn9\r", 0x2000, 0x8000, 0x00},
    };
    for (const Case& c : cases) {
        PC = 0x2000;
        S = 0x8000;
        A = 0;
        keys(c.keys);
        keys("q");
        debugger();
        EXPECT_EQ(PC, c.pc) << c.name;
        EXPECT_EQ(S, c.s) << c.name;
        EXPECT_EQ(A, c.a) << c.name;
    }
    // Nothing stepped since the registers were set: nothing moves.
    PC = 0x3000;
    keys("p q");
    debugger();
    EXPECT_EQ(PC, 0x3000);
}

TEST_F(Debugger, UntilOnABackwardBranchStopsWhenTheLoopFallsThrough) {
    // 2000 LDB #3; 2002 DECB; 2003 BNE 2002; 2005 NOP.
    poke(0x2000, {0xC6, 0x03, 0x5A, 0x26, 0xFD, 0x12});
    // The run starts on the branch, so LDB is never executed and B is set by hand below. CC must
    // have Z clear, or the BNE would fall through at once and no loop would be tested.
    PC = 0x2003;
    B = 3;
    CC = 0;
    keys("uq");
    debugger();
    // B goes 3, 2, 1, 0. On the way PC returns to 2002 and 2003, neither of which is past the
    // starting 2003; the branch not taken gives 2005, the first address that is.
    EXPECT_EQ(PC, 0x2005);
    EXPECT_EQ(B, 0);
    EXPECT_EQ(text_at(1, 40), "2005 12    NOP");
}

TEST_F(Debugger, AKeyEndsARunThatNeverReachesItsWindow) {
    // 2000 NOP; 2001 BRA 2000: u on the branch never gets past it.
    poke(0x2000, {0x12, 0x20, 0xFD});
    PC = 0x2001;
    headless::queue_text_key('u');
    headless::queue_text_key('x', 3); // seen by the third look at the keyboard
    // Due one look after the x, so that the x ends the run and this key is left to quit the
    // monitor.
    headless::queue_text_key('q', 4);
    debugger();
    // Which of the two instructions the run is interrupted on depends on how many steps pass
    // between looks at the keyboard, so both are accepted.
    EXPECT_TRUE(PC == 0x2000 || PC == 0x2001) << PC;
    EXPECT_LT(headless::pumps(), 10u) << "the run went on after the key";
    EXPECT_FALSE(platform::quit_requested());
}

TEST_F(Debugger, ARunEndsAtTheStepLimitWithoutAKey) {
    // BRA to itself, 3 cycles a step: cl counts the steps modulo 65536.
    poke(0x2000, {0x20, 0xFE});
    PC = 0x2000;
    cl = 0;
    headless::queue_text_key('u');
    // Comes only well after the run has looked at the keyboard for the last time.
    headless::queue_text_key('q', 2 * RUN_STEP_LIMIT / RUN_POLL_INTERVAL);
    debugger();
    EXPECT_EQ(PC, 0x2000);
    // The cast applies the same 16-bit wrap as cl: a limit of 100000 steps, for example, would
    // give 300000 cycles and leave 37856. One step more or less would shift the result by 3.
    EXPECT_EQ(cl, static_cast<uint16_t>(RUN_STEP_LIMIT * 3));
}

TEST_F(Debugger, DisplayShowsTheVideoMemoryUntilAKey) {
    // Stored while the text screen is shown, so not drawn yet: 4 pixels of
    // foreground 4 (blue), 4 of background 1 (red).
    POINT[0] = 0xF0;
    // The high digit is the foreground and the low one the background. With F0 in POINT the four
    // leftmost pixels are set and take colour 4, the other four take colour 1.
    COULEUR[0] = 0x41;
    // The space is the key that ends the display; without it the q would be spent on that and not
    // on leaving the monitor.
    keys("d q");
    debugger();
    const uint8_t* pixels = platform::framebuffer();
    for (int j = 0; j < 8; ++j) EXPECT_EQ(pixels[j], j < 4 ? 4 : 1) << "pixel " << j;
    EXPECT_EQ(headless::palette_entry(4), (std::array<int, 3>{21, 21, 63}));
    EXPECT_EQ(platform::shown(), platform::Surface::Text);
}

TEST_F(Debugger, ReadsHexWithEcho) {
    struct Case {
        const char* name;
        // Integers rather than a string, so that a script can hold Enter (13), backspace (8),
        // Escape (27) and the 0 that introduces an extended key.
        std::vector<int> keys;
        bool ok;
        uint16_t value;
        const char* echo;
    } cases[] = {
        {"four digits", {'1', '0', '0', '0', 13}, true, 0x1000, "1000"},
        {"lower case", {'f', 'f', 'e', 13}, true, 0x0FFE, "ffe "},
        {"fifth digit refused", {'1', '2', '3', '4', '5', 13}, true, 0x1234, "1234"},
        {"non-digits not taken", {'x', 'A', ' ', '9', 13}, true, 0x00A9, "A9  "},
        {"backspace", {'1', '2', 8, '3', 13}, true, 0x0013, "13  "},
        {"empty", {13}, false, 0x5555, "    "},
        {"escape", {'1', 27}, false, 0x5555, "1   "},
        {"extended key ignored", {0, 72, '7', 13}, true, 0x0007, "7   "},
        {"script runs dry", {'4'}, false, 0x5555, "4   "},
    };
    for (const Case& c : cases) {
        headless::reset();
        platform::console_clear();
        // Column 10 of row 20, which is why the echo is read from index 9 below.
        platform::console_goto(10, 20);
        for (int key : c.keys) headless::queue_text_key(key);
        uint16_t value = 0x5555;
        EXPECT_EQ(read_hex(value), c.ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        // The four cells are compared without trimming, so a digit left on the screen after a
        // backspace would be noticed: 1, 2, backspace, 3 must show "13" and two spaces.
        EXPECT_EQ(headless::row_text(20).substr(9, 4), c.echo) << c.name;
    }
}

namespace {

// The keys of a script: text, with \x01 standing for an extended key whose
// scan code follows.
void script(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The marker and the byte after it make one key: ++i steps over the scan code so that it
        // is not queued again as a character.
        if (text[i] == '\x01')
            headless::queue_extended_key(static_cast<unsigned char>(text[++i]));
        else
            headless::queue_text_key(static_cast<unsigned char>(text[i]));
    }
}
// Scan codes of the PC keyboard; 51 here is hexadecimal, the 81 that an earlier test sends for
// PgDn. They are std::string objects so that + can join them to literals.
const std::string UP = "\x01\x48", DOWN = "\x01\x50", RIGHT = "\x01\x4D", PGDN = "\x01\x51";

} // namespace

TEST_F(Debugger, MemoryEditorWritesThroughTheBus) {
    // The system PIA: 04 in CRA puts port A's output register at A7C0, and
    // 00 there selects the colour bank, as a program's stores would; then RAM
    // in hexadecimal and as characters, and a ROM byte that takes no write.
    poke(0x2000, {0x11, 0x22});
    COULEUR[0] = 0x5A;
    // The order matters: bit 2 of the control register chooses between the direction and output
    // registers at A7C0, so 04 has to reach A7C2 before 00 is typed at A7C0. The q here leaves the
    // editor, the next one the monitor.
    script("mgA7C2\r04gA7C0\r00q");
    script("q");
    debugger();
    EXPECT_EQ(ORA, 0x00);
    EXPECT_EQ(MO5.mem.video_bank, VIDEO_COULEUR);
    EXPECT_EQ(read8(0x0000), 0x5A) << "reads see the colour bank now";

    headless::reset();
    // poke can place a byte in the ROM area, where the editor's FF, going through the bus, has no
    // effect.
    poke(0xC000, {0x7E});
    // The lone 4 is dropped when RIGHT moves to 2001. Tab then switches to characters, and O and k
    // go to 2001 and 2002. The second Tab returns to hexadecimal, where g is a command again
    // instead of a letter to store.
    script("m\r2000\r4" + RIGHT + "\t" + "Ok\t" + "g" + "C000\r" + "FF");
    script("\x1b"
           "q");
    debugger();
    EXPECT_EQ(read8(0x2000), 0x11) << "a digit alone writes nothing";
    EXPECT_EQ(read8(0x2001), 'O');
    EXPECT_EQ(read8(0x2002), 'k');
    EXPECT_EQ(read8(0xC000), 0x7E) << "the ROM takes no write";
}

TEST_F(Debugger, MemoryEditorShowsSixteenRowsAroundItsCursor) {
    for (int i = 0; i < 16; ++i)
        poke(static_cast<uint16_t>(0x3000 + i), {static_cast<uint8_t>(0x41 + i)});
    // None of these three has a printable character, so the text column shows dots for them.
    poke(0x3010, {0x00, 0x7F, 0xE9});
    struct Case {
        std::string keys;
        uint16_t cursor;
        int row;           // a row of the screen
        const char* shown; // its text
    };
    // The rows run from 4 to 19. Two pages and a line down make 3000 + 100 + 100 + 10 = 3210,
    // shown on the bottom row; a line up from the top row brings 2FF0 in at row 4. Going right
    // from FFFF wraps to 0000, on the row below FFF0.
    const Case cases[] = {
        {"g3000\r" + RIGHT, 0x3001, 4,
         "3000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"},
        {"g3000\r" + DOWN, 0x3010, 5,
         "3010  00 7F E9 00 00 00 00 00  00 00 00 00 00 00 00 00  ................"},
        {"g3000\r" + PGDN + PGDN + DOWN, 0x3210, 19, "3210"},
        {"g3000\r" + UP, 0x2FF0, 4, "2FF0"},
        {"gFFFF\r" + RIGHT, 0x0000, 5, "0000"},
    };
    for (const Case& c : cases) {
        headless::reset();
        // The editor's position outlives a call of debugger(), so it is put back to 0 before each
        // case.
        debugger_host.memory_at = debugger_host.memory_top = 0;
        script("m" + c.keys);
        // The lambda below captures nothing and runs inside debugger(), so what it reads and
        // writes must be static; row is copied from the case for the same reason.
        static std::string seen_row, seen_title;
        static int row;
        row = c.row;
        // Once the keys are used up, the editor's screen as it waits.
        headless::queue_call(
            [] {
                seen_row = text_at(row);
                seen_title = text_at(1);
            },
            1);
        // Queued after the call with the same delay, so the screen is read before Escape closes
        // the editor.
        headless::queue_text_key(0x1b, 1);
        headless::queue_text_key('q', 1);
        debugger();
        EXPECT_EQ(debugger_host.memory_at, c.cursor) << c.keys;
        // Compares as many characters as the case gives, which lets some cases check the address
        // alone.
        EXPECT_EQ(seen_row.substr(0, std::string(c.shown).size()), c.shown) << c.keys;
        char title[32];
        std::snprintf(title, sizeof title, "Memory at %04X", c.cursor);
        EXPECT_EQ(seen_title.substr(0, 14), title) << c.keys;
    }
}

TEST_F(Debugger, RegistersAreSetByName) {
    struct Case {
        const char* keys;
        const char* name;
        uint16_t value;
    };
    // The name is accepted in either case. 1FF does not fit in A, so A stays 0 and the space after
    // it answers the refusal; the last two cases give up with Escape, at the value and at the
    // name.
    const Case cases[] = {
        {"rpc\rC000\r", "PC", 0xC000}, {"rdp\r20\r", "DP", 0x20}, {"rCc\rFF\r", "CC", 0xFF},
        {"ra\r1FF\r ", "A", 0x00},     {"rx\r\x1b", "X", 0x0000}, {"r\x1b", "PC", 0x0000},
    };
    for (const Case& c : cases) {
        reset_machine();
        script(std::string(c.keys) + "q");
        debugger();
        // Differs from the zeros some cases expect, so a value that was never filled in cannot
        // pass for a register holding 0.
        uint16_t value = 0xFFFF;
        ASSERT_TRUE(register_value(c.name, value)) << c.keys;
        EXPECT_EQ(value, c.value) << c.keys;
    }
    reset_machine();
    script("rd\r1234\rq");
    debugger();
    EXPECT_EQ(text_at(4, 1, 39), "A  : 12   B  : 34") << "D is A:B";

    struct Refusal {
        const char* name;
        // Wider than any register, so that -1 and 0x100 arrive as they are and can be refused
        // rather than cut down to fit.
        long value;
        const char* error;
    };
    const Refusal refusals[] = {
        {"A", 0x100, "A takes 0 to 255"},
        {"X", -1, "X takes 0 to 65535"},
        {"cl", 5, "cl, the frame's cycle count, is only read"},
        {"Q", 1, "no register Q"},
        {"PCX", 1, "no register PCX"},
    };
    for (const Refusal& r : refusals) {
        reset_machine();
        std::string error;
        EXPECT_FALSE(set_register(r.name, r.value, error)) << r.name;
        EXPECT_EQ(error, r.error);
        EXPECT_EQ(PC, 0);
        EXPECT_EQ(A, 0);
    }
}

TEST_F(Debugger, TheHelpListsEveryKey) {
    keys("q");
    debugger();
    std::string help;
    // The space put before each row lets the search for " s : " match a key at the very start of a
    // row, while still requiring it to stand alone.
    for (int row = 8; row <= 18; ++row) help += " " + text_at(row, 1, 39) + "\n";
    for (const char* key :
         {"s", "u", "b", "d", "q", "g", "k", "c", "w", "m", "r", "t", "l", "p", "n"})
        EXPECT_NE(help.find(std::string(" ") + key + " : "), std::string::npos)
            << key << " is missing from\n"
            << help;
    EXPECT_EQ(text_at(14, 1, 39), "b : go until PC > typed   n : n back");
}

TEST_F(Debugger, WithMotorolasSyntaxTheListingAndRegistersFollowIt) {
    PC = 0x2000;
    DP = 0x5A;
    X = 0xABCD;
    S = 0x7FFE;
    A = 0x0F;
    poke(0x7FFE, {0x11, 0x22, 0x03, 0x44, 0x00});
    // The PULS operand 94 is 1001 0100, which selects PC, X and B. The original syntax lists them
    // from the top bit down with a comma after each, Motorola's from the bottom bit up without the
    // last comma.
    poke(0x2000, {0x1C, 0xFE, 0x35, 0x94, 0x96, 0x41});
    struct Case {
        Syntax syntax;
        const char* rows[3];    // rows 1, 4 and 7
        const char* listing[3]; // rows 1 to 3 from column 40
        const char* here;       // the memory screen's instruction at its cursor
    };
    const Case cases[] = {
        {Syntax::Original,
         {"PC : 2000 DP : 5a", "A  : 0f   B  : 00", " 11    22     3    44     0"},
         {"2000 1C    & CC #FE", "2002 35    PULS PC,X,B,", "2004 96    LDA  41"},
         "Here: 2000 1C    & CC #FE"},
        {Syntax::Motorola,
         {"PC : 2000 DP : 5A", "A  : 0F   B  : 00", " 11    22    03    44    00"},
         {"2000 1C    ANDCC #$FE", "2002 35    PULS  B,X,PC", "2004 96    LDA   <$41"},
         "Here: 2000 1C    ANDCC #$FE"},
    };
    for (const Case& c : cases) {
        choose_syntax(c.syntax);
        // Puts the memory screen's cursor on the first instruction, so that its "Here" line can be
        // compared with the first row of the listing.
        debugger_host.memory_at = debugger_host.memory_top = 0x2000;
        keys("m");
        static std::string here;
        headless::queue_call([] { here = text_at(20); }, 1);
        headless::queue_text_key(0x1b, 1);
        headless::queue_text_key('q', 1);
        debugger();
        // By now Escape has returned from the memory screen, so these rows belong to the monitor's
        // own screen; the memory screen's line was saved in here while it was still shown.
        EXPECT_EQ(text_at(1, 1, 39), c.rows[0]);
        EXPECT_EQ(text_at(4, 1, 39), c.rows[1]);
        EXPECT_EQ(text_at(7, 1, 39), c.rows[2]);
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(text_at(row, 40), c.listing[row - 1]);
        EXPECT_EQ(here, c.here);
    }
}
