// The disassembler: exact text of each operand form, and the length, the
// mnemonic and the operand form of every instruction checked against
// Capstone's independent MC6809 decoder.
#include <gtest/gtest.h>

#include <capstone/capstone.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/desass.h"
#include "support/machine_fixture.h"

// Checks the disassembler in two ways: against fixed text and against Capstone. The first two
// tests put bytes into memory, set P_PC to their address and compare what desass_line() returns.
// That call starts at P_PC and leaves it behind the instruction, so the one global is both its
// input and the measure of its length. The other two tests walk the opcodes of the three tables,
// MNEMO, MNEMO10 and MNEMO11, whose entries carry the operand form as their fifth character. A
// disagreement with Capstone passes only if a table of known differences covers it, and a row of
// that table that excuses nothing fails the test too.
class Desass : public MachineTest {};

// One row of the exact-text test. The list in bytes refers to an array that lives as long as the
// row it was written in, so a copy of a row must not outlive the table.
struct TextCase {
    const char* name;
    // Part of the expectation, not only a place to put the bytes: branch targets are counted from
    // it, and the rows near 0xFFFF test the wrap.
    uint16_t address;
    std::initializer_list<uint8_t> bytes;
    // Compared to the last blank. A mnemonic is padded to four characters and followed by one more
    // blank even without an operand, so DAA ends in two blanks and CLRA in one.
    const char* text;
    // How far P_PC must move, which can be less than the number of bytes given: 0x05 0x86 is two
    // bytes, but the undefined opcode takes one.
    uint16_t length;
};

TEST_F(Desass, PrintsEachFormExactly) {
    // Two rules the rows fix. A branch target is the address after the instruction plus the signed
    // offset: 0x16 0x01 0x00 at 0x4000 gives 0x4003 + 0x0100 = 4103. A register list is written
    // from bit 7 down with a comma after each name but CC, so 0x06 gives "B,A," and 0xFF ends in
    // "CC".
    const TextCase cases[] = {
        // Immediate byte and prefixed word, a negative 5-bit offset, a long
        // branch, a push list and the byte SWI shows.
        {"immediate byte", 0xF000, {0x86, 0x1F}, "F000 86    LDA  #1F", 2},
        {"prefixed immediate word", 0x2000, {0x10, 0x8E, 0x12, 0x34}, "2000 10 8E LDY  #1234", 4},
        {"five-bit -1 on X", 0x3000, {0xA6, 0x1F}, "3000 A6    LDA  ff,X", 2},
        {"long branch, whole offset", 0x4000, {0x16, 0x01, 0x00}, "4000 16    LBRA 4103", 3},
        {"push list ends with a comma", 0x5000, {0x34, 0x06}, "5000 34    PSHS B,A,", 2},
        {"SWI shows the next byte", 0x6000, {0x3F, 0x1F}, "6000 3F    SWI  #1F", 2},
        // The other forms.
        {"direct", 0x3000, {0x97, 0x20}, "3000 97    STA  20", 2},
        {"extended", 0x3000, {0xB7, 0x12, 0x34}, "3000 B7    STA  1234", 3},
        {"inherent", 0x3000, {0x4F}, "3000 4F    CLRA ", 1},
        {"ANDCC as printed", 0x3000, {0x1C, 0xFE}, "3000 1C    & CC #FE", 2},
        {"DAA has an entry", 0x3000, {0x19}, "3000 19    DAA  ", 1},
        {"CWAI has an entry", 0x3000, {0x3C, 0xEF}, "3000 3C    CWAI #EF", 2},
        {"undefined opcode", 0x3000, {0x05, 0x86}, "3000 05    ILL  ", 1},
        {"STA immediate is undefined", 0x3000, {0x87, 0x12}, "3000 87    ILL  ", 1},
        {"trap opcode", 0xF168, {0x02, 0x39}, "F168 02    ILL  ", 1},
        {"skip opcode", 0x3000, {0x01, 0x39}, "3000 01    ILL  ", 1},
        {"10 3F is not SWI2", 0x3000, {0x10, 0x3F}, "3000 10 3F ILL  ", 2},
        {"11 3F is SWI3", 0x3000, {0x11, 0x3F, 0x12}, "3000 11 3F SWI3 ", 2},
        {"prefix after prefix", 0x3000, {0x10, 0x10, 0x86}, "3000 10 10 ILL  ", 2},
        {"page 2 compare", 0x3000, {0x11, 0x83, 0xAB, 0xCD}, "3000 11 83 CMPU #ABCD", 4},
        {"prefixed indexed", 0x3000, {0x10, 0xAE, 0x84}, "3000 10 AE LDY  ,X", 3},
        // Branch targets.
        {"branch back 128", 0x20FE, {0x20, 0x80}, "20FE 20    BRA  2080", 2},
        {"branch forward 127", 0x20FE, {0x20, 0x7F}, "20FE 20    BRA  217F", 2},
        {"branch to itself", 0x3000, {0x20, 0xFE}, "3000 20    BRA  3000", 2},
        {"long conditional", 0x4000, {0x10, 0x26, 0x01, 0x00}, "4000 10 26 LBNE 4104", 4},
        {"long branch wraps", 0xFFF0, {0x17, 0x80, 0x00}, "FFF0 17    LBSR 7FF3", 3},
        // Register pairs and lists.
        {"TFR A,DP", 0x3000, {0x1F, 0x8B}, "3000 1F    TFR  A,DP", 2},
        {"TFR to no register", 0x3000, {0x1F, 0x86}, "3000 1F    TFR  A,", 2},
        {"EXG from no register", 0x3000, {0x1E, 0xC1}, "3000 1E    EXG  X", 2},
        {"EXG D,PC", 0x3000, {0x1E, 0x05}, "3000 1E    EXG  D,PC", 2},
        {"PULS everything", 0x3000, {0x35, 0xFF}, "3000 35    PULS PC,U/S,Y,X,DP,B,A,CC", 2},
        {"PSHU the other stack", 0x3000, {0x36, 0x40}, "3000 36    PSHU U/S,", 2},
        {"empty list", 0x3000, {0x34, 0x00}, "3000 34    PSHS ", 2},
        // Indexed postbytes.
        {"five-bit 0", 0x3000, {0xA6, 0x00}, "3000 A6    LDA  00,X", 2},
        {"five-bit -16", 0x3000, {0xA6, 0x10}, "3000 A6    LDA  f0,X", 2},
        {"five-bit -1 on U", 0x3000, {0xA6, 0x5F}, "3000 A6    LDA  ff,U", 2},
        {"five-bit +15 on S", 0x3000, {0xA6, 0x6F}, "3000 A6    LDA  0f,S", 2},
        {",Y+", 0x3000, {0xA6, 0xA0}, "3000 A6    LDA  ,Y+", 2},
        {",U++", 0x3000, {0xA6, 0xC1}, "3000 A6    LDA  ,U++", 2},
        {",-S", 0x3000, {0xA6, 0xE2}, "3000 A6    LDA  ,-S", 2},
        {",--X", 0x3000, {0xA6, 0x83}, "3000 A6    LDA  ,--X", 2},
        {",X", 0x3000, {0xA6, 0x84}, "3000 A6    LDA  ,X", 2},
        {"B,X", 0x3000, {0xA6, 0x85}, "3000 A6    LDA  B,X", 2},
        {"A,Y", 0x3000, {0xA6, 0xA6}, "3000 A6    LDA  A,Y", 2},
        {"8-bit offset", 0x3000, {0xA6, 0x88, 0x05}, "3000 A6    LDA  05,X", 3},
        {"16-bit offset", 0x3000, {0xA6, 0x89, 0x12, 0x34}, "3000 A6    LDA  1234,X", 4},
        {"D,X", 0x3000, {0xA6, 0x8B}, "3000 A6    LDA  D,X", 2},
        {"8-bit PC offset itself", 0x3000, {0xA6, 0x8C, 0x10}, "3000 A6    LDA  10,PC", 3},
        {"PC row ignores register", 0x3000, {0xA6, 0xEC, 0x10}, "3000 A6    LDA  10,PC", 3},
        {"16-bit PC offset", 0x3000, {0xA6, 0x8D, 0x12, 0x34}, "3000 A6    LDA  1234,PC", 4},
        {"[,X++]", 0x3000, {0xA6, 0x91}, "3000 A6    LDA  [,X++]", 2},
        {"[,--X]", 0x3000, {0xA6, 0x93}, "3000 A6    LDA  [,--X]", 2},
        {"[,X]", 0x3000, {0xA6, 0x94}, "3000 A6    LDA  [,X]", 2},
        {"[B,X]", 0x3000, {0xA6, 0x95}, "3000 A6    LDA  [B,X]", 2},
        {"[A,X]", 0x3000, {0xA6, 0x96}, "3000 A6    LDA  [A,X]", 2},
        {"[8-bit,X]", 0x3000, {0xA6, 0x98, 0x05}, "3000 A6    LDA  [05,X]", 3},
        {"[16-bit,X]", 0x3000, {0xA6, 0x99, 0x12, 0x34}, "3000 A6    LDA  [1234,X]", 4},
        {"[D,X]", 0x3000, {0xA6, 0x9B}, "3000 A6    LDA  [D,X]", 2},
        {"[8-bit,PC]", 0x3000, {0xA6, 0x9C, 0x10}, "3000 A6    LDA  [10,PC]", 3},
        {"[16-bit,PC]", 0x3000, {0xA6, 0x9D, 0x12, 0x34}, "3000 A6    LDA  [1234,PC]", 4},
        {"extended indirect", 0x3000, {0xA6, 0x9F, 0x12, 0x34}, "3000 A6    LDA  [1234]", 4},
        {"extended indirect on S bits",
         0x3000,
         {0xA6, 0xFF, 0x12, 0x34},
         "3000 A6    LDA  [1234]",
         4},
        {"undefined postbyte reads no offset",
         0x3000,
         {0xA6, 0x87, 0x05},
         "3000 A6    LDA  Illegal !",
         2},
        {"undefined ,X+ indirect", 0x3000, {0xA6, 0x90}, "3000 A6    LDA  Illegal !", 2},
        {"undefined row F", 0x3000, {0xA6, 0xEF}, "3000 A6    LDA  Illegal !", 2},
        {"undefined after prefix", 0x3000, {0x10, 0xAE, 0x8A}, "3000 10 AE LDY  Illegal !", 3},
        // The read pointer wraps past the top of memory.
        {"operand at 0x0000", 0xFFFF, {0x86, 0x1F}, "FFFF 86    LDA  #1F", 2},
        {"prefix and word across the top",
         0xFFFE,
         {0x10, 0x8E, 0xAB, 0xCD},
         "FFFE 10 8E LDY  #ABCD",
         4},
    };
    for (const TextCase& c : cases) {
        reset_machine();
        // For the rows at the top of memory the bytes must continue at 0x0000: the operand of the
        // instruction at 0xFFFF is read from there.
        poke(c.address, c.bytes);
        P_PC = c.address;
        EXPECT_EQ(desass_line(), c.text) << c.name;
        // The sum is an int, so the cast is needed to wrap it as P_PC does: 0xFFFF + 2 is 0x10001,
        // and the expected P_PC is 0x0001.
        EXPECT_EQ(P_PC, static_cast<uint16_t>(c.address + c.length)) << c.name;
    }
}

TEST_F(Desass, ConsecutiveLinesFollowEachOther) {
    // An undefined opcode, a trap pair as placed in the ROM, an indexed load.
    poke(0x3000, {0x05, 0x02, 0x39, 0x10, 0xAE, 0x98, 0x07, 0x12});
    // Set once only. Each later line starts where the one before left P_PC, so a wrong length also
    // spoils the lines after it.
    P_PC = 0x3000;
    // The lengths 1, 1, 1, 4 and 1 use up the eight bytes exactly. If 0x02 took 0x39 as an
    // operand, the RTS line would be missing.
    const char* expected[] = {"3000 05    ILL  ", "3001 02    ILL  ", "3002 39    RTS  ",
                              "3003 10 AE LDY  [07,X]", "3007 12    NOP  "};
    for (const char* line : expected) EXPECT_EQ(desass_line(), line);
}

namespace {

// Where this disassembler and Capstone deliberately take a different number
// of bytes, and why.
struct Difference {
    const char* reason;
    // A plain function pointer, so the lambdas in the table can capture nothing; what they need to
    // decide comes in as arguments.
    bool (*applies)(int prefix, int opcode, int postbyte, char form);
    // Set when the row excuses a case and checked at the end of the test, which is why the table
    // is not const.
    bool seen;
};

// Any prefix other than 0x10 and 0x11 selects the unprefixed table. The opcode is used as the
// index unchecked and must be 0 to 255.
const Mnemonic& entry_of(int prefix, int opcode) {
    return prefix == 0x10 ? MNEMO10[opcode] : prefix == 0x11 ? MNEMO11[opcode] : MNEMO[opcode];
}

bool undefined_postbyte(int postbyte) {
    // With bit 7 clear the postbyte holds a five-bit offset, and every value of that is defined.
    if (!(postbyte & 0x80)) return false;
    // Drops the register bits 5 and 6, so one entry covers all four registers: 0x87, 0xA7, 0xC7
    // and 0xE7 all become 0x07.
    const int mode = postbyte & 0x1F;
    // 0x10 and 0x12 are here because stepping by one has no indirect form, while 0x00 and 0x02,
    // the same steps without indirection, are defined. 0x1F is absent because it is the extended
    // indirect form, which has a row of its own among the differences.
    for (int undefined : {0x07, 0x0A, 0x0E, 0x0F, 0x10, 0x12, 0x17, 0x1A, 0x1E})
        if (mode == undefined) return true;
    return false;
}

// Takes one nibble of the postbyte. 0 to 5 are the 16-bit registers and 8 to 0x0B the 8-bit ones;
// 6, 7 and 0x0C upwards name none.
bool valid_tfr_code(int code) { return code <= 5 || (code >= 8 && code <= 0x0B); }

} // namespace

// 0x01, 0x02 (undefined on the chip, the skip and the cassette trap here),
// the other undefined opcodes, SWI2 (shown as "ILL ") and SWI3 take as many
// bytes in both listings; only the cases below differ.
TEST_F(Desass, InstructionLengthsAgreeWithCapstone) {
    Difference differences[] = {
        {"SWI shows the byte after it as an immediate operand; Capstone's SWI is one byte",
         [](int prefix, int opcode, int, char) { return prefix == 0 && opcode == 0x3F; }, false},
        {"a prefix always takes the byte after it, so an undefined prefixed opcode is two "
         "bytes; Capstone shows the prefix alone as data",
         [](int prefix, int, int, char form) { return prefix != 0 && form == '\0'; }, false},
        {"an undefined postbyte is printed as \"Illegal !\" and consumed alone; Capstone "
         "refuses the whole instruction and shows its first byte as data",
         [](int, int, int postbyte, char form) {
             return form == 'x' && undefined_postbyte(postbyte);
         },
         false},
        {"the processor ignores the register bits of the extended indirect form, so 0xBF, 0xDF "
         "and 0xFF are [n] like 0x9F; Capstone refuses all but 0x9F",
         [](int, int, int postbyte, char form) {
             // The mask keeps everything but the register bits, so 0xBF, 0xDF and 0xFF all give
             // 0x9F. 0x9F itself is left out because both decoders accept it, and a disagreement
             // there should fail.
             return form == 'x' && postbyte != 0x9F && (postbyte & 0x9F) == 0x9F;
         },
         false},
        {"EXG and TFR take their postbyte whatever register codes it holds, as the processor "
         "does; Capstone refuses codes that name no register",
         [](int, int, int postbyte, char form) {
             // One bad nibble is enough: 0x86 has a valid 8 and an invalid 6 and is excused, while
             // 0x8B, A to DP, must have the same length in both.
             return form == 'r' &&
                    !(valid_tfr_code(postbyte >> 4) && valid_tfr_code(postbyte & 15));
         },
         false},
    };

    csh capstone;
    ASSERT_EQ(cs_open(CS_ARCH_M680X, CS_MODE_M680X_6809, &capstone), CS_ERR_OK);
    // Collected here and reported after the handle is closed.
    std::vector<std::string> unexplained;
    int compared = 0;
    for (int prefix : {0, 0x10, 0x11}) {
        for (int opcode = 0; opcode < 256; ++opcode) {
            // Without a prefix these two bytes are the prefixes themselves, which the outer loop
            // covers. After a prefix they stay in as ordinary undefined opcodes, such as 0x10
            // 0x10.
            if (prefix == 0 && (opcode == 0x10 || opcode == 0x11)) continue;
            // '\0' for an undefined opcode, which is what the second difference tests for.
            const char form = entry_of(prefix, opcode)[4];
            // Every postbyte of the forms that have one; a single plain case otherwise.
            const bool has_postbyte = form == 'x' || form == 'r' || form == 'R';
            for (int postbyte = 0; postbyte < (has_postbyte ? 256 : 1); ++postbyte) {
                std::vector<uint8_t> bytes;
                if (prefix) bytes.push_back(static_cast<uint8_t>(prefix));
                bytes.push_back(static_cast<uint8_t>(opcode));
                if (has_postbyte) bytes.push_back(static_cast<uint8_t>(postbyte));
                // The longest instruction is five bytes: prefix, opcode, postbyte and a 16-bit
                // offset. Four more bytes after the opcode or postbyte mean that Capstone never
                // refuses an instruction merely because its input ends.
                bytes.resize(bytes.size() + 4, 0x12); // offset bytes, never opcodes

                // Memory is not reset between cases. That does no harm, since every byte an
                // instruction can reach is written anew each time.
                for (size_t i = 0; i < bytes.size(); ++i) MAPPER[3][i] = bytes[i]; // at 0x3000
                P_PC = 0x3000;
                // The text is dropped; only the move of P_PC counts here.
                desass_line();
                const int ours = P_PC - 0x3000;

                cs_insn* insn = nullptr;
                const size_t count =
                    cs_disasm(capstone, bytes.data(), bytes.size(), 0x3000, 1, &insn);
                // A count of 0 means Capstone decoded nothing and insn must not be read. The 0
                // stored then never equals our length and is not excused either, as an excuse asks
                // for exactly 1. The size is read before cs_free releases insn.
                const int theirs = count ? insn->size : 0;
                if (count) cs_free(insn, count);
                ++compared;
                if (ours == theirs) continue;

                // Each difference is a one-byte instruction (or data byte) for Capstone,
                // so a mnemonic entry missing from our tables is never excused.
                bool explained = false;
                for (Difference& d : differences)
                    if (theirs == 1 && d.applies(prefix, opcode, postbyte, form))
                        explained = d.seen = true;
                if (!explained) {
                    char line[96];
                    std::snprintf(line, sizeof line,
                                  "prefix %02X opcode %02X postbyte %02X: %d "
                                  "bytes here, %d for Capstone",
                                  prefix, opcode, postbyte, ours, theirs);
                    unexplained.push_back(line);
                }
            }
        }
    }
    cs_close(&capstone);

    // Guards against the postbyte loop falling away. With one case per opcode only 254 + 256 + 256
    // = 766 comparisons would be left, and the test would still seem to pass.
    EXPECT_GT(compared, 5000);
    for (const std::string& line : unexplained) ADD_FAILURE() << line;
    for (const Difference& d : differences)
        EXPECT_TRUE(d.seen) << "difference no longer seen: " << d.reason;
}

namespace {

// The operand form letter of Capstone's decoding, as the listing writes it:
// the kind of its first operand that is not a register, or, without one, no
// operand ('-'), a register pair or a register list.
char capstone_form(const cs_insn& insn, int prefix) {
    // The detail exists only if CS_OPT_DETAIL was switched on before the instruction was decoded,
    // so the caller must do that first.
    const cs_m680x& detail = insn.detail->m680x;
    // The number of bytes behind the opcode, used where the operand list alone does not settle the
    // form.
    const int after_opcode = insn.size - (prefix ? 2 : 1);
    for (int i = 0; i < detail.op_count; ++i) {
        const cs_m680x_op& op = detail.operands[i];
        switch (op.type) {
        case M680X_OP_IMMEDIATE: return op.size == 2 ? 'I' : 'i';
        case M680X_OP_DIRECT: return 'd';
        case M680X_OP_EXTENDED: return 'e';
        case M680X_OP_INDEXED: return 'x';
        // The offset's width follows from the length: LBNE is four bytes with its prefix, 4 - 2 =
        // 2, so 'O'; BNE is two bytes, 2 - 1 = 1, so 'o'.
        case M680X_OP_RELATIVE: return after_opcode == 2 ? 'O' : 'o';
        default: break;
        }
    }
    // Only register operands, or none, were found. CLRA has no byte after its opcode and is '-';
    // PSHS has one, its list, and gets past this line.
    if (after_opcode == 0) return '-';
    return insn.id == M680X_INS_EXG || insn.id == M680X_INS_TFR ? 'r' : 'R';
}

// The listing's mnemonic without its padding, "ILL" for an undefined opcode.
std::string our_mnemonic(const Mnemonic& entry) {
    // The length is given because the fifth character is the form letter and must not end up in
    // the name. Only blanks at the end are removed, so "& CC" keeps its inner one.
    std::string text(entry.data(), 4);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

} // namespace

// Every opcode's mnemonic and operand form in the listing, held against
// Capstone's: a wrong name or mode in the instruction table shows here.
TEST_F(Desass, MnemonicsAndFormsAgreeWithCapstone) {
    struct Known {
        int prefix, opcode;
        // Holds a mnemonic or a one-letter operand form, depending on which of the two comparisons
        // the row excuses.
        const char* ours;
        const char* theirs;
        const char* reason;
        bool seen;
    };
    Known known[] = {
        {0, 0x08, "ASL", "LSL", "ASL and LSL are one instruction", false},
        {0, 0x48, "ASLA", "LSLA", "ASL and LSL are one instruction", false},
        {0, 0x58, "ASLB", "LSLB", "ASL and LSL are one instruction", false},
        {0, 0x68, "ASL", "LSL", "ASL and LSL are one instruction", false},
        {0, 0x78, "ASL", "LSL", "ASL and LSL are one instruction", false},
        {0, 0x1C, "& CC", "ANDCC", "ANDCC is listed in four characters", false},
        {0, 0x13, "ILL", "SYNC", "SYNC is not built", false},
        {0x10, 0x3F, "ILL", "SWI2", "SWI2 is not built", false},
        {0, 0x3F, "i", "-", "SWI shows the system call's code byte after it", false},
    };
    // A row matches only if both sides read exactly as written in it, so a known opcode that goes
    // wrong in a new way still fails. The return statement marks the row as seen and yields true
    // in one step.
    const auto explained = [&](int prefix, int opcode, const std::string& ours,
                               const std::string& theirs) {
        for (Known& k : known)
            if (k.prefix == prefix && k.opcode == opcode && ours == k.ours && theirs == k.theirs)
                return k.seen = true;
        return false;
    };

    csh capstone;
    ASSERT_EQ(cs_open(CS_ARCH_M680X, CS_MODE_M680X_6809, &capstone), CS_ERR_OK);
    // Has to come before the first cs_disasm, because capstone_form reads the detail of each
    // instruction.
    cs_option(capstone, CS_OPT_DETAIL, CS_OPT_ON);
    int named = 0;
    for (int prefix : {0, 0x10, 0x11}) {
        for (int opcode = 0; opcode < 256; ++opcode) {
            if (prefix == 0 && (opcode == 0x10 || opcode == 0x11)) continue;
            // 0x89 is a postbyte, a register pair and a register list alike.
            std::vector<uint8_t> bytes;
            if (prefix) bytes.push_back(static_cast<uint8_t>(prefix));
            bytes.push_back(static_cast<uint8_t>(opcode));
            // The form depends on the opcode alone, so one operand is enough. As a postbyte 0x89
            // is a 16-bit offset from X, as a pair it is A,B, and as a list it is PC, DP and CC,
            // so both decoders accept it in each role.
            bytes.insert(bytes.end(), {0x89, 0x12, 0x34, 0x56});
            cs_insn* insn = nullptr;
            const size_t count = cs_disasm(capstone, bytes.data(), bytes.size(), 0x3000, 1, &insn);
            std::string theirs = "ILL";
            char their_form = '\0';
            // Capstone can report an undefined opcode as no instruction, as an invalid id or as an
            // "fcb" data line; all three leave "ILL" in place. The count is tested first because
            // insn is null without a result.
            if (count && insn->id != M680X_INS_INVLD && std::string(insn->mnemonic) != "fcb") {
                theirs = insn->mnemonic;
                for (char& c : theirs) c = static_cast<char>(std::toupper(c));
                // Called before cs_free, since the detail is released together with the
                // instruction.
                their_form = capstone_form(*insn, prefix);
            }
            if (count) cs_free(insn, count);

            const Mnemonic& entry = entry_of(prefix, opcode);
            const std::string ours = our_mnemonic(entry);
            char where[16];
            std::snprintf(where, sizeof where, "%02X %02X", prefix, opcode);
            if (ours != theirs && !explained(prefix, opcode, ours, theirs))
                ADD_FAILURE() << where << ": " << ours << " here, " << theirs << " for Capstone";
            // Without a name on both sides there is no form to compare. A known difference such as
            // SYNC ends here and is not counted in named.
            if (ours == "ILL" || theirs == "ILL") continue;
            ++named;
            // Turned into strings so that explained() can look up a form as it does a mnemonic.
            // SWI needs this: the names agree, but the form is 'i' here and '-' for Capstone.
            const std::string our_form(1, entry[4]), their_form_text(1, their_form);
            if (our_form != their_form_text &&
                !explained(prefix, opcode, our_form, their_form_text))
                ADD_FAILURE() << where << " " << ours << ": form " << our_form << " here, "
                              << their_form_text << " for Capstone";
        }
    }
    cs_close(&capstone);
    // Every opcode the listing names: without prefix, after 0x10, after 0x11.
    EXPECT_EQ(named, 220 + 37 + 9);
    for (const Known& k : known) EXPECT_TRUE(k.seen) << "difference no longer seen: " << k.reason;
}
