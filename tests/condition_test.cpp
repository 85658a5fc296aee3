// Conditions of breakpoints and watchpoints: what is read from a line, how it
// is shown again, what is refused and why, and when a condition holds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/condition.h"
#include "debugger/symbols.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

// Drives the condition parser, the evaluator and the two line parsers through tables of cases. A
// text goes through parse_condition into a Condition, whose own text is compared with the expected
// form; condition_holds then weighs such a Condition against registers and memory that the test
// has set, plus a byte handed in. The last test puts the same conditions behind an address, an
// access and a count, and rebuilds the listing from the parsed fields. Registers, memory and the
// symbol table are shared state outside the Condition, so they have to be set before the call that
// reads them.
class Conditions : public MachineTest {};

TEST_F(Conditions, AreReadAndShownOrRefusedWithTheirFault) {
    struct Case {
        const char* text;
        bool watchpoint;
        const char* shown; // null: refused
        const char* error;
    };
    // Numbers are hexadecimal with or without $, and the shown form pads them to the width of what
    // they are compared with: D<>1 comes back as D!=0001, value != 0 as value!=00, Z=1 keeps one
    // digit. A=141 is read as a number and then refused as too wide for a byte, while the five
    // digits of X=12345 are already no value. Q=1 stands twice because only a watchpoint's list of
    // operands ends in value. The last row has nine comparisons, one over the limit.
    const Case cases[] = {
        {"A=41", false, "A=41", ""},
        {"a = 41", false, "A=41", ""},
        {"x>=$c000", false, "X>=C000", ""},
        {"D<>1", false, "D!=0001", ""},
        {"pc==C613", false, "PC=C613", ""},
        {"cc<=7f", false, "CC<=7F", ""},
        {"Z=1 and C=0", false, "Z=1 and C=0", ""},
        {"[2300]>7F or [2301]<10", false, "[2300]>7F or [2301]<10", ""},
        {"value>7F", true, "value>7F", ""},
        {"VALUE != 0", true, "value!=00", ""},
        {"", false, nullptr, "a condition is needed after if"},
        {"Q=1", false, nullptr,
         "\"Q\" is no register, flag or [address]: A B D X Y U S PC DP CC, E F H I N Z V C, "
         "[2300]"},
        {"Q=1", true, nullptr,
         "\"Q\" is no register, flag or [address]: A B D X Y U S PC DP CC, E F H I N Z V C, "
         "[2300], value"},
        {"value=1", false, nullptr, "value is the byte a watchpoint sees: a breakpoint has none"},
        {"A", false, nullptr, "a comparison (= != < <= > >=) is needed after A, not the end"},
        {"A 41", false, nullptr, "a comparison (= != < <= > >=) is needed after A, not \"41\""},
        {"A=", false, nullptr, "the end is no value: hexadecimal or a symbol is needed after A="},
        {"A=4G", false, nullptr, "\"4G\" is no value: hexadecimal or a symbol is needed after A="},
        {"A=141", false, nullptr, "A is a byte: 00 to FF, not 141"},
        {"[2300]=100", false, nullptr, "[2300] is a byte: 00 to FF, not 100"},
        {"C=2", false, nullptr, "C is a flag: 0 or 1, not 2"},
        {"X=12345", false, nullptr,
         "\"12345\" is no value: hexadecimal or a symbol is needed after X="},
        {"[2300=1", false, nullptr, "] is needed after [2300"},
        {"[ZZZZ]=1", false, nullptr, "\"ZZZZ\" is no address: hexadecimal or a symbol is needed"},
        {"A=1 B=2", false, nullptr, "\"B\": and or or is needed between two comparisons"},
        {"A=1 and", false, nullptr,
         "the end is no register, flag or [address]: A B D X Y U S PC DP CC, E F H I N Z V C, "
         "[2300]"},
        {"A=1 ; B=2", false, nullptr, "\";\": and or or is needed between two comparisons"},
        {"A=1 and A=1 and A=1 and A=1 and A=1 and A=1 and A=1 and A=1 and A=1", false, nullptr,
         "a condition holds 8 comparisons at most"},
    };
    for (const Case& c : cases) {
        Condition condition;
        // A marker no parse would produce: if it is still there after a refusal, the caller's
        // condition was not overwritten.
        condition.text = "untouched";
        std::string error;
        const bool read = parse_condition(c.text, c.watchpoint, condition, error);
        EXPECT_EQ(read, c.shown != nullptr) << c.text << ": " << error;
        if (c.shown)
            EXPECT_EQ(condition.text, c.shown) << c.text;
        else {
            EXPECT_EQ(error, c.error) << c.text;
            EXPECT_EQ(condition.text, "untouched") << c.text << ": a refusal changes nothing";
        }
    }
}

TEST_F(Conditions, NamesAreSymbolsToo) {
    TempDir dir;
    {
        // The inner block closes the stream, so the lines are on disk before load_symbols opens
        // the file.
        std::ofstream out(dir.file("names.sym"));
        out << "CURSOR EQU $2300\nLIMIT EQU $7F\n";
    }
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(load_symbols(dir.file("names.sym"), warnings, error)) << error;
    Condition condition;
    ASSERT_TRUE(parse_condition("[cursor]>LIMIT and X=CURSOR", false, condition, error)) << error;
    // Names are resolved while parsing and do not survive in the text: LIMIT becomes the two
    // digits of a byte, CURSOR the four of an address, and the lower-case [cursor] finds the same
    // symbol.
    EXPECT_EQ(condition.text, "[2300]>7F and X=2300");
    // The table is not tied to this test's objects; names left in it could be taken as values by a
    // later parse.
    clear_symbols();
}

TEST_F(Conditions, HoldOnTheMachineAsItStands) {
    // A and B together are D, high byte first, which is why D=4102 holds below.
    A = 0x41;
    B = 0x02;
    X = 0xC000;
    CC = 0x05; // Z and C
    // 2300 holds 80 and 2301 holds 10, so [2300]>7F is true by one and [2301]>=11 false by one.
    poke(0x2300, {0x80, 0x10});
    struct Case {
        const char* text;
        // Counts only in the rows that name value; the others pass 0.
        uint8_t value; // the byte a watchpoint saw
        bool holds;
    };
    const Case cases[] = {
        {"A=41", 0, true},
        {"A!=41", 0, false},
        {"D=4102", 0, true},
        {"X>BFFF", 0, true},
        {"X<C000", 0, false},
        {"X<=C000", 0, true},
        {"Z=1", 0, true},
        {"N=1", 0, false},
        {"C=1 and V=0", 0, true},
        {"[2300]>7F", 0, true},
        {"[2301]>=11", 0, false},
        {"value>7F", 0x80, true},
        {"value>7F", 0x7F, false},
        // "and" is taken before "or"; a false comparison makes its group false.
        {"A=0 and B=2", 0, false},
        {"N=1 and Z=1 or A=0", 0, false},
        {"A=0 and B=0 or X=C000", 0, true},
        {"A=41 and B=0 or X=0", 0, false},
        {"A=0 or B=2 and X=C000", 0, true},
        {"A=0 or B=2 and X=0", 0, false},
        {"A=0 or B=0 or Z=1", 0, true},
    };
    for (const Case& c : cases) {
        Condition condition;
        std::string error;
        // Every row is read as a watchpoint's, since a breakpoint's condition refuses value. A row
        // that fails to parse ends the test, as there would be nothing to evaluate.
        ASSERT_TRUE(parse_condition(c.text, true, condition, error)) << c.text << ": " << error;
        EXPECT_EQ(condition_holds(condition, c.value), c.holds) << c.text;
    }
    EXPECT_TRUE(condition_holds(Condition{}, 0)) << "no condition always holds";
}

TEST_F(Conditions, LinesGiveTheAddressTheAccessAndTheRule) {
    struct Case {
        const char* line;
        bool watchpoint;
        const char* shown; // the point as the console lists it; null: refused
        const char* error;
    };
    // Keywords are taken in either case, a range given backwards is put in order (230F-2300 is
    // listed as 2300-230F), and a watchpoint without an access gets rw. The count after from is
    // decimal, unlike the values of a condition: 1000000001 is one past its limit. The first word
    // is taken as the address whatever it is, so a line starting with if is refused for its
    // address.
    const Case cases[] = {
        {"C613", false, "C613", ""},
        {"C613 if A=41", false, "C613 if A=41", ""},
        {"c613 IF a=41 FROM 3", false, "C613 if A=41 from 3", ""},
        {"C613 from 2", false, "C613 from 2", ""},
        {"C613 if", false, nullptr, "a condition is needed after if"},
        {"C613 from", false, nullptr,
         "from takes a whole number from 1 to 1000000000, not the end"},
        {"C613 from 0", false, nullptr,
         "from takes a whole number from 1 to 1000000000, not \"0\""},
        {"C613 from 1000000001", false, nullptr,
         "from takes a whole number from 1 to 1000000000, not \"1000000001\""},
        {"C613 when A=41", false, nullptr, "\"when\": if CONDITION or from N is what may follow"},
        {"C613 if A=41 from 2 now", false, nullptr,
         "\"now\": if CONDITION or from N is what may follow"},
        {"GGGG", false, nullptr, "\"GGGG\" is no address: hexadecimal or a symbol is needed"},
        {"if A=41", false, nullptr, "\"if\" is no address: hexadecimal or a symbol is needed"},
        {"2300", true, "2300 rw", ""},
        {"2300 write if value>7F", true, "2300 w if value>7F", ""},
        {"2300-230F r", true, "2300-230F r", ""},
        {"230F-2300 both from 5", true, "2300-230F rw from 5", ""},
        {"2300 if [2301]=0", true, "2300 rw if [2301]=00", ""},
        {"2300-", true, nullptr, "the range's last address is needed, not the end"},
        {"2300 often", true, nullptr,
         "\"often\": read, write or both, if CONDITION or from N is what may follow"},
    };
    for (const Case& c : cases) {
        std::string error, shown;
        bool read;
        if (c.watchpoint) {
            Watchpoint w;
            read = parse_watchpoint_line(c.line, w, error);
            const char* kind = w.kind == WATCH_READ ? "r" : w.kind == WATCH_WRITE ? "w" : "rw";
            // The longest text, such as "2300-230F rw", takes 12 characters and the terminator.
            char range[16];
            if (w.first == w.last)
                std::snprintf(range, sizeof range, "%04X %s", w.first, kind);
            else
                std::snprintf(range, sizeof range, "%04X-%04X %s", w.first, w.last, kind);
            // rule_text brings its own leading space, and is empty for a point without condition
            // or count, so it is appended as it is.
            shown = range + rule_text(w.rule);
        } else {
            // The listing is built before the result is looked at, so the address needs a value
            // even when the line is refused.
            uint16_t address = 0;
            PointRule rule;
            read = parse_breakpoint_line(c.line, address, rule, error);
            char text[8];
            std::snprintf(text, sizeof text, "%04X", address);
            shown = text + rule_text(rule);
        }
        // A refused line has a listing too, but only its error is compared.
        EXPECT_EQ(read, c.shown != nullptr) << c.line << ": " << error;
        if (c.shown)
            EXPECT_EQ(shown, c.shown) << c.line;
        else
            EXPECT_EQ(error, c.error) << c.line;
    }
}
