// Symbols: each form of file (EQU lines, = lines, the demo ROM's listing as
// scripts/asm-rom writes it, lwlink's map), the lines that are refused and
// said, the names in the listing (at their addresses, as branch targets) and
// the console taking a name where it takes an address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/debug.h"
#include "debugger/desass.h"
#include "debugger/symbols.h"
#include "frontend/program.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/headless/headless.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

std::vector<unsigned char> text(const std::string& s) { return {s.begin(), s.end()}; }

// Rows and columns count from 1, as on the screen. Trailing spaces go, and a blank row gives an
// empty string: find_last_not_of then returns npos, and npos + 1 wraps to 0.
std::string row(int r, int first = 1) {
    std::string t = headless::row_text(r).substr(first - 1);
    return t.substr(0, t.find_last_not_of(' ') + 1);
}

// Only queues the keys. Call it before debugger(), with a sequence that also leaves the debugger,
// as the tests here do with a final q.
void keys(const std::string& typed) {
    for (char c : typed) headless::queue_text_key(static_cast<unsigned char>(c));
}

class Symbols : public MachineTest {
  protected:
    // Loads a file of these lines; its warnings.
    std::vector<std::string> load(const std::string& lines) {
        dir.write("s.sym", text(lines));
        std::vector<std::string> warnings;
        std::string error;
        // Passes even when lines are refused: those come back as warnings, and only a file that
        // cannot be read makes load_symbols fail.
        EXPECT_TRUE(load_symbols(dir.file("s.sym"), warnings, error)) << error;
        return warnings;
    }
    uint16_t value(const std::string& name) {
        // EXPECT_TRUE does not stop the test, so v is returned even for an unknown name. No test
        // here expects 0xDEAD, so an untouched v fails the caller's comparison too.
        uint16_t v = 0xDEAD;
        EXPECT_TRUE(symbol_value(name, v)) << name;
        return v;
    }
    TempDir dir;
};

} // namespace

TEST_F(Symbols, EachFormOfDefinitionIsRead) {
    struct Case {
        const char* line;
        const char* name;
        uint16_t value;
    };
    const Case cases[] = {
        {"START EQU $C000", "START", 0xC000},
        {"LOOP:  equ  $C010   ; a comment", "LOOP", 0xC010},
        {"count EQU 10", "COUNT", 10},
        {"VEC .EQU 0xFFFE", "vec", 0xFFFE},
        {"HIGH EQU 1234h", "high", 0x1234},
        {"PORTB = $A7C1", "PORTB", 0xA7C1},
        {"PORTA=$A7C0", "PORTA", 0xA7C0},
        {"TOP: = 65535", "TOP", 0xFFFF},
        {"RESET:              C012 DEFINED AT LINE 69", "RESET", 0xC012},
        {"Symbol: _main (main.o) = 6012", "_MAIN", 0x6012},
        {"  Symbol: _f (my file.o) = C0DE", "_f", 0xC0DE},
    };
    for (const Case& c : cases) {
        clear_symbols();
        EXPECT_TRUE(load(std::string(c.line) + "\n").empty()) << c.line;
        EXPECT_EQ(symbol_count(), 1u) << c.line;
        EXPECT_EQ(value(c.name), c.value) << c.line;
    }
}

TEST_F(Symbols, BadLinesAreSaidAndOtherLinesPassedOver) {
    const std::vector<std::string> warnings = load("; a comment line\n"
                                                   "\n"
                                                   "        LDA  #1\n"
                                                   "C000   7E C0 12        JMP   RESET\n"
                                                   "BIG EQU $12345\n"
                                                   "1ST EQU $10\n"
                                                   "NONE EQU\n"
                                                   "TWO EQU 1 2\n"
                                                   "NEG EQU -1\n"
                                                   "DUP EQU $10\n"
                                                   "dup EQU $10\n"
                                                   "DUP EQU $20\n"
                                                   "A_NAME_LONGER_THAN_24_CHARS EQU 1\n"
                                                   "GOOD = $2000");
    const std::string f = dir.file("s.sym");
    const std::vector<std::string> expected = {
        f + ":5: '$12345' is no address from 0 to $FFFF",
        f + ":6: '1ST' is no symbol name",
        f + ":7: a definition takes one value",
        f + ":8: a definition takes one value",
        f + ":9: '-1' is no address from 0 to $FFFF",
        f + ":12: DUP is given another value already",
        f + ":13: 'A_NAME_LONGER_THAN_24_CHARS' is no symbol name",
    };
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(symbol_count(), 2u) << "DUP and GOOD";
    EXPECT_EQ(value("dup"), 0x10) << "the first value stays";
    EXPECT_EQ(value("GOOD"), 0x2000);

    std::vector<std::string> none;
    std::string error;
    EXPECT_FALSE(load_symbols(dir.file("missing.sym"), none, error));
    EXPECT_EQ(error, "cannot read " + dir.file("missing.sym") + ": No such file or directory");
    EXPECT_EQ(symbol_count(), 2u) << "a file that cannot be read leaves the table";
}

TEST_F(Symbols, TheDemoRomsListingGivesItsLabelsAndConstants) {
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(load_symbols(DEMO_ROM_LISTING, warnings, error)) << error;
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_GT(symbol_count(), 200u);
    EXPECT_EQ(value("PRA"), 0xA7C0);
    EXPECT_EQ(value("K7BYTE"), 0x2045);
    EXPECT_EQ(value("MAGIC"), 0xA5);
    EXPECT_EQ(value("TAPEBIT"), 0xF168);
    EXPECT_EQ(value("FONT"), 0xFC00);
    // The reset vector of the image the listing was made with.
    const std::vector<unsigned char> rom = read_bytes(DEMO_ROM_ASSEMBLED);
    // Stops the test if the image is short, since the reset vector is read from its last two
    // bytes, high byte first. With the image at $C000, offset 0x3FFE is address $FFFE.
    ASSERT_EQ(rom.size(), 16384u);
    EXPECT_EQ(value("RESET"), rom[0x3FFE] << 8 | rom[0x3FFF]);
    // Two names for one value: the first read names the address.
    EXPECT_EQ(value("STACK"), value("COLD"));
    EXPECT_STREQ(symbol_at(0x2200), "STACK");
}

// The map lwlink writes for a program built with the MO5's C compiler: its
// Symbol: lines give the names, the Section: lines are no symbols, a line
// that cannot be read is said.
TEST_F(Symbols, TheLinkersMapGivesTheProgramsNames) {
    std::vector<std::string> warnings;
    std::string error;
    const std::string map = KESTRANE_SOURCE_DIR "/tests/data/lwlink.map";
    ASSERT_TRUE(load_symbols(map, warnings, error)) << error;
    const std::vector<std::string> expected = {
        map + ":11: '$10000' is no address from 0 to $FFFF",
        map + ":12: a symbol of the map takes one value",
    };
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(symbol_count(), 6u) << "the Section: lines give none";
    EXPECT_EQ(value("program_start"), 0x6000);
    EXPECT_EQ(value("_main"), 0x6012);
    EXPECT_EQ(value("_draw_title"), 0x6030);
    EXPECT_EQ(value("_putchar"), 0x6052) << "an object inside a library";
    EXPECT_EQ(value("_counter"), 0x6100);
    EXPECT_EQ(value("_screen_base"), 0x0000);
    EXPECT_STREQ(symbol_at(0x6012), "_main");
    // In the listing: JSR _draw_title at _main.
    poke(0x6012, {0xBD, 0x60, 0x30});
    P_PC = 0x6012;
    EXPECT_EQ(desass_line(), "6012 BD    JSR  _draw_title");
}

TEST_F(Symbols, TheListingShowsThemAtTheirAddressesAndAsTargets) {
    load("WAIT EQU $3000\nSUB EQU $3020\nFAR EQU $4000\nDATA EQU $2000\n");
    // WAIT: TST DATA / BNE WAIT / JSR SUB / LBRA FAR / JMP $5000 / LDX DATA.
    poke(0x3000, {0x7D, 0x20, 0x00, 0x26, 0xFB, 0xBD, 0x30, 0x20, 0x16, 0x0F, 0xF5, 0x7E, 0x50,
                  0x00, 0xBE, 0x20, 0x00});
    PC = 0x3000;
    keys("q");
    debugger();
    // Branch targets are worked out from the following instruction: FB is -5, and $3005 - 5 is
    // WAIT at $3000; $300B + $0FF5 is FAR at $4000. The label takes a row of its own, so six
    // instructions fill seven rows.
    const char* listing[] = {"WAIT:",
                             "3000 7D    TST  2000",
                             "3003 26    BNE  WAIT",
                             "3005 BD    JSR  SUB",
                             "3008 16    LBRA FAR",
                             "300B 7E    JMP  5000",
                             "300E BE    LDX  2000"};
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(row(r, 40), listing[r - 1]) << "row " << r;
    // A target without a name keeps its address; data operands keep theirs.
    P_PC = 0x3003;
    // With the table empty the same BNE must fall back to the number of its target.
    clear_symbols();
    EXPECT_EQ(desass_line(), "3003 26    BNE  3000");
}

TEST_F(Symbols, TheConsoleTakesANameWhereItTakesAnAddress) {
    load("IRQ EQU $C01B\nLOOPS EQU $2004\nADD EQU $3000\n");
    // k with a name; w with names; b with a name; the memory screen's g; a
    // name that is also hexadecimal is the name, $ makes it a number.
    poke(0x3000, {0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12});
    PC = 0x3000;
    // ADD is both a symbol ($3000) and valid hexadecimal ($0ADD), so k$ADD and bADD must reach
    // different addresses. The typed kirq finds IRQ whatever its case.
    keys("kirq\rwLOOPS\r\rrk$ADD\rbADD\r ");
    keys("mgloops\r\x1bq");
    debugger();
    // The order is that of setting, not of address: $C01B was given first.
    EXPECT_EQ(breakpoints(), (std::vector<uint16_t>{0xC01B, 0x0ADD}));
    // An ASSERT, because the next line indexes the first watchpoint.
    ASSERT_EQ(watchpoints().size(), 1u);
    EXPECT_EQ(watchpoint_text(watchpoints()[0]), "2004 r");
    EXPECT_EQ(PC, 0x3001) << "b ADD ran to just past $3000";
    EXPECT_EQ(debugger_host.memory_at, 0x2004);

    // An unknown word takes nothing.
    keys("knone\rq");
    debugger();
    // Breakpoints outlast a debugger() call, so the two from the first session are still there; a
    // third would mean that none had been taken as an address.
    EXPECT_EQ(breakpoints().size(), 2u);
}

TEST_F(Symbols, TheCommandLineReadsThemAndSaysWhatItSkips) {
    // The command line below gives f.sym without a folder, so the working directory must be the
    // one holding it and mo5.rom.
    ChangeDir here(dir.path());
    dir.write("mo5.rom", read_bytes(DEBUGGER_FRAMES_ROM));
    dir.write("f.sym", text("WAIT EQU $C00E\nBAD EQU $123456\n"));
    std::vector<std::string> words = {"kestrane", "--no-wait", "--symbols", "f.sym"};
    std::vector<char*> argv;
    // argv points into the strings of words, which must stay alive and unchanged until
    // kestrane_main returns. The closing null is not counted: argc is 4, argv has 5 entries.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Queued before the call, so that the program ends by itself.
    headless::queue_quit(3);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = kestrane_main(static_cast<int>(words.size()), argv.data());
    // Both captures end before the expectations, so that failure messages are not swallowed.
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    SYNC_Unset();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "kestrane: " + dir.file("f.sym") +
                       ":2: '$123456' is no address from 0 to $FFFF: skipped\n");
    // The refused second line does not undo the first, and the table is still filled after
    // kestrane_main has returned.
    EXPECT_EQ(value("wait"), 0xC00E);
}
