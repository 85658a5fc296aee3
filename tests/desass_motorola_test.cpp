// The disassembler's Motorola syntax: the text of each operand form, and
// listings that asm80 (the assembler the project builds its ROMs with)
// reads back to the very bytes they were made from: every instruction of
// the table in turn, and the demo ROM whole.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/desass.h"
#include "debugger/symbols.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

struct TextCase {
    const char* name;
    std::initializer_list<uint8_t> bytes;
    const char* text;
    uint16_t length;
};

void place(uint16_t address, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        MAPPER[address >> 12][address & 0xFFF] = b;
        ++address;
    }
}

// The instruction's text as an assembler's source line: what follows the
// address and the opcode bytes.
std::string source_of(const std::string& line) { return "\t" + line.substr(11) + "\n"; }

// The source assembled at 0xC000 by scripts/asm-rom: the image's bytes, or
// nothing with asm80's complaint in error.
std::vector<uint8_t> assemble(const TempDir& dir, const std::string& source, std::string& error) {
    {
        std::ofstream out(dir.file("listing.asm"));
        out << "\tORG $C000\n" << source;
    }
    const ProcessResult r =
        run_in(dir.path(), std::string("'") + KESTRANE_SOURCE_DIR + "/scripts/asm-rom' " +
                               "listing.asm listing.rom");
    if (r.status != 0) {
        error = r.err.substr(0, 2000);
        return {};
    }
    const std::vector<unsigned char> image = read_bytes(dir.file("listing.rom"));
    return std::vector<uint8_t>(image.begin(), image.end());
}

// The first address from 0xC000 on where two images differ, with the line
// written there; empty when they agree over length bytes.
std::string first_difference(const std::vector<uint8_t>& image, const std::vector<uint8_t>& bytes,
                             size_t length, const std::vector<std::string>& lines) {
    if (image.size() < length) return "the image holds " + std::to_string(image.size()) + " bytes";
    for (size_t i = 0; i < length; ++i) {
        if (image[i] == bytes[i]) continue;
        const unsigned at = 0xC000 + static_cast<unsigned>(i);
        std::string where;
        for (const std::string& line : lines)
            if (std::stoul(line.substr(0, 4), nullptr, 16) <= at) where = line;
        char text[160];
        std::snprintf(text, sizeof text, "%04X: %02X assembled, %02X in the code (line %s)", at,
                      image[i], bytes[i], where.c_str());
        return text;
    }
    return "";
}

} // namespace

class Motorola : public MachineTest {};

TEST_F(Motorola, WritesEachFormAsAnAssemblerReadsIt) {
    const TextCase cases[] = {
        {"ANDCC by its name", {0x1C, 0xFE}, "3000 1C    ANDCC #$FE", 2},
        {"immediate byte", {0x86, 0x1F}, "3000 86    LDA   #$1F", 2},
        {"prefixed immediate word", {0x10, 0x8E, 0x12, 0x34}, "3000 10 8E LDY   #$1234", 4},
        {"direct, forced", {0x96, 0x41}, "3000 96    LDA   <$41", 2},
        {"extended", {0xB7, 0x12, 0x34}, "3000 B7    STA   $1234", 3},
        {"extended in page 0, forced", {0xB6, 0x00, 0x41}, "3000 B6    LDA   >$0041", 3},
        {"inherent, no blank after", {0x4F}, "3000 4F    CLRA", 1},
        {"SWI3", {0x11, 0x3F}, "3000 11 3F SWI3", 2},
        {"CWAI", {0x3C, 0xEF}, "3000 3C    CWAI  #$EF", 2},
        // Register lists in the order the registers move, without a comma after.
        {"PULS in pull order", {0x35, 0x94}, "3000 35    PULS  B,X,PC", 2},
        {"PSHS in push order", {0x34, 0x94}, "3000 34    PSHS  PC,X,B", 2},
        {"PULS everything", {0x35, 0xFF}, "3000 35    PULS  CC,A,B,DP,X,Y,U,PC", 2},
        {"PSHU names S", {0x36, 0x41}, "3000 36    PSHU  S,CC", 2},
        {"PULU names S", {0x37, 0x40}, "3000 37    PULU  S", 2},
        {"TFR A,DP", {0x1F, 0x8B}, "3000 1F    TFR   A,DP", 2},
        {"EXG D,PC", {0x1E, 0x05}, "3000 1E    EXG   D,PC", 2},
        // Branches name their target.
        {"branch back", {0x20, 0xFE}, "3000 20    BRA   $3000", 2},
        {"long branch", {0x16, 0x01, 0x00}, "3000 16    LBRA  $3103", 3},
        {"long conditional", {0x10, 0x26, 0x01, 0x00}, "3000 10 26 LBNE  $3104", 4},
        // Indexed forms: signed offsets, forced where a shorter one would be read back.
        {"five-bit -1", {0xA6, 0x1F}, "3000 A6    LDA   -$01,X", 2},
        {"five-bit +15 on S", {0xA6, 0x6F}, "3000 A6    LDA   $0F,S", 2},
        {"five-bit -16 on U", {0xA6, 0x50}, "3000 A6    LDA   -$10,U", 2},
        {"five-bit 0", {0xA6, 0x00}, "3000 A6    LDA   $00,X", 2},
        {"8-bit offset", {0xA6, 0x88, 0x40}, "3000 A6    LDA   $40,X", 3},
        {"8-bit -128", {0xA6, 0x88, 0x80}, "3000 A6    LDA   -$80,X", 3},
        {"8-bit offset five bits would hold", {0xA6, 0x88, 0x05}, "3000 A6    LDA   <$05,X", 3},
        {"8-bit -16, five bits would hold", {0xA6, 0x88, 0xF0}, "3000 A6    LDA   <-$10,X", 3},
        {"8-bit -17 needs eight", {0xA6, 0x88, 0xEF}, "3000 A6    LDA   -$11,X", 3},
        {"indirect 8-bit: no five-bit form", {0xA6, 0x98, 0x05}, "3000 A6    LDA   [$05,X]", 3},
        {"16-bit offset", {0xA6, 0x89, 0x12, 0x34}, "3000 A6    LDA   $1234,X", 4},
        {"16-bit offset eight bits would hold",
         {0xA6, 0x89, 0xFF, 0x80},
         "3000 A6    LDA   >$FF80,X",
         4},
        {"16-bit -129 needs sixteen", {0xA6, 0x89, 0xFF, 0x7F}, "3000 A6    LDA   $FF7F,X", 4},
        {",X+ ,--Y", {0xA6, 0xA3}, "3000 A6    LDA   ,--Y", 2},
        {"[,S++]", {0xA6, 0xF1}, "3000 A6    LDA   [,S++]", 2},
        {"B,U", {0xA6, 0xC5}, "3000 A6    LDA   B,U", 2},
        {"[D,X]", {0xA6, 0x9B}, "3000 A6    LDA   [D,X]", 2},
        {"PC relative names the address reached",
         {0xA6, 0x8C, 0x10},
         "3000 A6    LDA   $3013,PC",
         3},
        {"PC relative back", {0x30, 0x8C, 0xFD}, "3000 30    LEAX  $3000,PC", 3},
        {"16-bit PC relative", {0xA6, 0x8D, 0x12, 0x34}, "3000 A6    LDA   $4238,PC", 4},
        {"16-bit PC relative, eight bits would hold",
         {0xA6, 0x8D, 0x00, 0x10},
         "3000 A6    LDA   >$3014,PC",
         4},
        {"[PC relative]", {0xA6, 0x9C, 0x10}, "3000 A6    LDA   [$3013,PC]", 3},
        {"extended indirect", {0xA6, 0x9F, 0x12, 0x34}, "3000 A6    LDA   [$1234]", 4},
        {"extended indirect on S bits", {0xA6, 0xFF, 0x12, 0x34}, "3000 A6    LDA   [$1234]", 4},
        {"prefixed indexed", {0x10, 0xAE, 0x84}, "3000 10 AE LDY   ,X", 3},
        // What no instruction of the syntax stands for is data, as many bytes as
        // the original listing takes.
        {"undefined opcode", {0x05, 0x86}, "3000 05    FCB   $05", 1},
        {"the trap opcode", {0x02, 0x39}, "3000 02    FCB   $02", 1},
        {"undefined prefixed", {0x10, 0x3F}, "3000 10 3F FCB   $10,$3F", 2},
        {"undefined postbyte", {0xA6, 0x87, 0x05}, "3000 A6    FCB   $A6,$87", 2},
        {"undefined prefixed postbyte", {0x10, 0xAE, 0x8A}, "3000 10 AE FCB   $10,$AE,$8A", 3},
        {"TFR to no register", {0x1F, 0x86}, "3000 1F    FCB   $1F,$86", 2},
        {"an empty list", {0x34, 0x00}, "3000 34    FCB   $34,$00", 2},
        // SWI is one byte; the system call's code is the next line's data.
        {"SWI alone", {0x3F, 0x1F}, "3000 3F    SWI", 1},
    };
    for (const TextCase& c : cases) {
        reset_machine();
        place(0x3000, c.bytes);
        desass_from(0x3000);
        EXPECT_EQ(desass_line(Syntax::Motorola), c.text) << c.name;
        EXPECT_EQ(P_PC, static_cast<uint16_t>(0x3000 + c.length)) << c.name;
    }
}

TEST_F(Motorola, TheByteAfterSwiIsDataAndOnlyRightAfterIt) {
    place(0x3000, {0x3F, 0x10, 0x86, 0x41, 0x3F, 0x12});
    desass_from(0x3000);
    const char* expected[] = {"3000 3F    SWI", "3001 10    FCB   $10", "3002 86    LDA   #$41",
                              "3004 3F    SWI", "3005 12    FCB   $12"};
    for (const char* line : expected) EXPECT_EQ(desass_line(Syntax::Motorola), line);
    // A listing begun elsewhere forgets the SWI before it.
    desass_from(0x3000);
    desass_line(Syntax::Motorola);
    desass_from(0x3001);
    EXPECT_EQ(desass_line(Syntax::Motorola), "3001 10 86 FCB   $10,$86");
    // The original listing shows the code as SWI's operand, as it did.
    desass_from(0x3000);
    EXPECT_EQ(desass_line(), "3000 3F    SWI  #10");
}

TEST_F(Motorola, SymbolsNameTargetsInBothSyntaxes) {
    TempDir dir;
    const std::string file = dir.file("names.sym");
    {
        std::ofstream out(file);
        out << "PUTS EQU $3010\nLOOP EQU $3000\n";
    }
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(load_symbols(file, warnings, error)) << error;
    place(0x3000, {0xBD, 0x30, 0x10, 0x26, 0xFB, 0x30, 0x8C, 0x08});
    desass_from(0x3000);
    EXPECT_EQ(desass_line(Syntax::Motorola), "3000 BD    JSR   PUTS");
    EXPECT_EQ(desass_line(Syntax::Motorola), "3003 26    BNE   LOOP");
    EXPECT_EQ(desass_line(Syntax::Motorola), "3005 30    LEAX  PUTS,PC");
    clear_symbols();
}

namespace {

// Every opcode the table names, with the operand bytes of each of its forms
// that an assembler writes as they are (the shortest offset a value takes),
// so that the listing must come back byte for byte: every postbyte of LDA
// and of each register list and pair, a few of the other indexed opcodes.
std::vector<uint8_t> every_instruction() {
    std::vector<uint8_t> code;
    const auto add = [&](std::initializer_list<int> bytes) {
        for (int b : bytes) code.push_back(static_cast<uint8_t>(b));
    };
    const auto indexed = [&](int prefix, int opcode, int postbyte) {
        // The postbytes the processor leaves undefined are data, not instructions.
        for (int undefined : {0x87, 0x8A, 0x8E, 0x8F, 0x90, 0x92, 0x97, 0x9A, 0x9E})
            if ((postbyte & 0x9F) == undefined) return;
        // The program counter's forms and [n] ignore the register bits, which an
        // assembler leaves at 0: those are the postbytes its code holds.
        const int form = postbyte & 0x8F;
        if ((form == 0x8C || form == 0x8D || postbyte == 0xBF || postbyte == 0xDF ||
             postbyte == 0xFF) &&
            (postbyte & 0x60))
            return;
        if (prefix) add({prefix});
        add({opcode, postbyte});
        if (!(postbyte & 0x80)) return;
        const bool indirect = postbyte & 0x10;
        switch (postbyte & 0x0F) {
        case 0x08:
        case 0x0C: add({(postbyte & 0x20) ? 0xC0 : 0x40}); break;
        case 0x09:
        case 0x0D:
            if (postbyte & 0x20)
                add({0xED, 0xCC});
            else
                add({0x12, 0x34});
            break;
        case 0x0F:
            if (indirect) add({0x12, 0x34});
            break;
        default: break;
        }
    };
    for (int prefix : {0, 0x10, 0x11}) {
        for (int opcode = 0; opcode < 256; ++opcode) {
            const char* name = (prefix == 0      ? MOTOROLA
                                : prefix == 0x10 ? MOTOROLA10
                                                 : MOTOROLA11)[opcode];
            if (!name) continue;
            const Mnemonic& entry = (prefix == 0      ? MNEMO
                                     : prefix == 0x10 ? MNEMO10
                                                      : MNEMO11)[opcode];
            const auto op = [&](std::initializer_list<int> operand) {
                if (prefix) add({prefix});
                add({opcode});
                add(operand);
            };
            switch (entry[4]) {
            case '-': op({}); break;
            case 'i': op({0x5A}); break;
            case 'I': op({0x12, 0x34}); break;
            case 'd': op({0x41}); break;
            case 'e':
                op({0x12, 0x34});
                op({0x00, 0x41});
                break;
            case 'o':
                op({0x40});
                op({0xC0});
                break;
            case 'O':
                op({0x10, 0x00});
                op({0xF0, 0x00});
                break;
            case 'x':
                if (prefix == 0 && opcode == 0xA6) {
                    for (int postbyte = 0; postbyte < 256; ++postbyte)
                        indexed(prefix, opcode, postbyte);
                } else {
                    for (int postbyte : {0x84, 0x1F, 0xA8, 0xC9, 0x8C, 0x9D, 0x9F})
                        indexed(prefix, opcode, postbyte);
                }
                break;
            case 'r':
                for (int first : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11})
                    for (int second : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11}) op({first << 4 | second});
                break;
            case 'R':
                for (int postbyte = 1; postbyte < 256; ++postbyte) op({postbyte});
                break;
            default: ADD_FAILURE() << "no form for " << name; break;
            }
        }
    }
    return code;
}

// The Motorola listing of code placed at 0xC000, as assembler source: an
// instruction a line from each address instructions start at (all of them
// when starts is empty), the other bytes as data. The lines go to lines.
std::string listing_of(const std::vector<uint8_t>& code, const std::set<unsigned>& starts,
                       std::vector<std::string>& lines) {
    place(0xC000, code);
    std::string source;
    desass_from(0xC000);
    const unsigned end = 0xC000 + static_cast<unsigned>(code.size());
    for (unsigned at = 0xC000; at < end;) {
        if (!starts.empty() && !starts.count(at)) {
            // Up to sixteen bytes a line, up to the next instruction.
            source += "\tFCB ";
            for (int n = 0; n < 16 && at < end && !starts.count(at); ++n, ++at) {
                char data[8];
                std::snprintf(data, sizeof data, "%s$%02X", n ? "," : "", code[at - 0xC000]);
                source += data;
            }
            source += "\n";
            desass_from(static_cast<uint16_t>(at));
            continue;
        }
        const std::string line = desass_line(Syntax::Motorola);
        lines.push_back(line);
        source += source_of(line);
        at = P_PC ? P_PC : 0x10000;
    }
    return source;
}

} // namespace

TEST_F(Motorola, EveryInstructionOfTheTableReassembles) {
    TempDir dir;
    const std::vector<uint8_t> code = every_instruction();
    ASSERT_LT(code.size(), 16384u);
    std::vector<std::string> lines;
    const std::string source = listing_of(code, {}, lines);
    EXPECT_GT(lines.size(), 2000u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The byte after SWI, the system call's code, is the only data.
        const bool after_swi = i > 0 && lines[i - 1].substr(11) == "SWI";
        EXPECT_EQ(lines[i].substr(11, 3) == "FCB", after_swi)
            << "every instruction has its text: " << lines[i];
    }
    std::string error;
    const std::vector<uint8_t> image = assemble(dir, source, error);
    ASSERT_FALSE(image.empty()) << error;
    EXPECT_EQ(first_difference(image, code, code.size(), lines), "");
}

namespace {

// The addresses the demo ROM's listing (asm80's, beside the assembled image)
// gives instructions at: a line with an address and bytes whose operation
// is no data directive.
std::set<unsigned> instruction_starts(const std::string& listing) {
    static const std::set<std::string> DATA = {"FCB", "FDB", "FCC", "DB",   "DW",  "DS",
                                               "RMB", "ZMB", "BSZ", "FILL", ".DB", ".DW"};
    std::set<unsigned> starts;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 10 || !std::isxdigit(static_cast<unsigned char>(line[0])) ||
            line.compare(4, 3, "   ") != 0)
            continue;
        size_t i = 7;
        int bytes = 0;
        while (i + 2 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])) &&
               std::isxdigit(static_cast<unsigned char>(line[i + 1])) && line[i + 2] == ' ') {
            ++bytes;
            i += 3;
        }
        if (bytes == 0) continue;
        std::istringstream rest(line.substr(i));
        std::string word;
        rest >> word;
        if (!word.empty() && word.back() == ':') rest >> word;
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (word.empty() || DATA.count(word)) continue;
        starts.insert(static_cast<unsigned>(std::stoul(line.substr(0, 4), nullptr, 16)));
    }
    return starts;
}

} // namespace

TEST_F(Motorola, TheDemoRomsListingReassemblesToItsImage) {
    TempDir dir;
    const std::vector<unsigned char> rom = read_bytes(DEMO_ROM_ASSEMBLED);
    ASSERT_EQ(rom.size(), 16384u);
    const std::set<unsigned> starts = instruction_starts(read_text(DEMO_ROM_LISTING));
    ASSERT_GT(starts.size(), 500u) << "the listing's instructions were found";
    const std::vector<uint8_t> code(rom.begin(), rom.end());
    std::vector<std::string> lines;
    const std::string source = listing_of(code, starts, lines);
    EXPECT_EQ(lines.size(), starts.size())
        << "each instruction is one line, none runs into the next";
    for (const std::string& line : lines)
        EXPECT_NE(line.substr(11, 3), "FCB") << "code written as data: " << line;
    std::string error;
    const std::vector<uint8_t> image = assemble(dir, source, error);
    ASSERT_FALSE(image.empty()) << error;
    EXPECT_EQ(first_difference(image, code, code.size(), lines), "");
}
