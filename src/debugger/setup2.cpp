// The mnemonic tables of the disassembler. Each entry is four characters of
// mnemonic and the letter of its operand form: i immediate byte, I immediate
// word, d direct, e extended, o and O 8- and 16-bit branch targets, x indexed
// postbyte, r EXG/TFR register pair, R PSHx/PULx register list, - none.
#include "debugger/desass.h"

namespace {

// Opcodes without prefix, one row per high digit; nullptr is "ILL ". 0x10 and
// 0x11 are prefixes and never looked up. SWI shows the byte after it as an
// operand although the processor reads none; "& CC" is ANDCC.
// clang-format off
constexpr const char* PAGE0[256] = {
 // x0       x1       x2       x3       x4       x5       x6       x7       x8       x9       xA       xB       xC       xD       xE       xF
    "NEG d", nullptr, nullptr, "COM d", "LSR d", nullptr, "ROR d", "ASR d", "ASL d", "ROL d", "DEC d", nullptr, "INC d", "TST d", "JMP d", "CLR d", // 0x
    nullptr, nullptr, "NOP -", nullptr, nullptr, nullptr, "LBRAO", "LBSRO", nullptr, "DAA -", "ORCCi", nullptr, "& CCi", "SEX -", "EXG r", "TFR r", // 1x
    "BRA o", "BRN o", "BHI o", "BLS o", "BCC o", "BCS o", "BNE o", "BEQ o", "BVC o", "BVS o", "BPL o", "BMI o", "BGE o", "BLT o", "BGT o", "BLE o", // 2x
    "LEAXx", "LEAYx", "LEASx", "LEAUx", "PSHSR", "PULSR", "PSHUR", "PULUR", nullptr, "RTS -", "ABX -", "RTI -", "CWAIi", "MUL -", nullptr, "SWI i", // 3x
    "NEGA-", nullptr, nullptr, "COMA-", "LSRA-", nullptr, "RORA-", "ASRA-", "ASLA-", "ROLA-", "DECA-", nullptr, "INCA-", "TSTA-", nullptr, "CLRA-", // 4x
    "NEGB-", nullptr, nullptr, "COMB-", "LSRB-", nullptr, "RORB-", "ASRB-", "ASLB-", "ROLB-", "DECB-", nullptr, "INCB-", "TSTB-", nullptr, "CLRB-", // 5x
    "NEG x", nullptr, nullptr, "COM x", "LSR x", nullptr, "ROR x", "ASR x", "ASL x", "ROL x", "DEC x", nullptr, "INC x", "TST x", "JMP x", "CLR x", // 6x
    "NEG e", nullptr, nullptr, "COM e", "LSR e", nullptr, "ROR e", "ASR e", "ASL e", "ROL e", "DEC e", nullptr, "INC e", "TST e", "JMP e", "CLR e", // 7x
    "SUBAi", "CMPAi", "SBCAi", "SUBDI", "ANDAi", "BITAi", "LDA i", nullptr, "EORAi", "ADCAi", "ORA i", "ADDAi", "CMPXI", "BSR o", "LDX I", nullptr, // 8x
    "SUBAd", "CMPAd", "SBCAd", "SUBDd", "ANDAd", "BITAd", "LDA d", "STA d", "EORAd", "ADCAd", "ORA d", "ADDAd", "CMPXd", "JSR d", "LDX d", "STX d", // 9x
    "SUBAx", "CMPAx", "SBCAx", "SUBDx", "ANDAx", "BITAx", "LDA x", "STA x", "EORAx", "ADCAx", "ORA x", "ADDAx", "CMPXx", "JSR x", "LDX x", "STX x", // Ax
    "SUBAe", "CMPAe", "SBCAe", "SUBDe", "ANDAe", "BITAe", "LDA e", "STA e", "EORAe", "ADCAe", "ORA e", "ADDAe", "CMPXe", "JSR e", "LDX e", "STX e", // Bx
    "SUBBi", "CMPBi", "SBCBi", "ADDDI", "ANDBi", "BITBi", "LDB i", nullptr, "EORBi", "ADCBi", "ORB i", "ADDBi", "LDD I", nullptr, "LDU I", nullptr, // Cx
    "SUBBd", "CMPBd", "SBCBd", "ADDDd", "ANDBd", "BITBd", "LDB d", "STB d", "EORBd", "ADCBd", "ORB d", "ADDBd", "LDD d", "STD d", "LDU d", "STU d", // Dx
    "SUBBx", "CMPBx", "SBCBx", "ADDDx", "ANDBx", "BITBx", "LDB x", "STB x", "EORBx", "ADCBx", "ORB x", "ADDBx", "LDD x", "STD x", "LDU x", "STU x", // Ex
    "SUBBe", "CMPBe", "SBCBe", "ADDDe", "ANDBe", "BITBe", "LDB e", "STB e", "EORBe", "ADCBe", "ORB e", "ADDBe", "LDD e", "STD e", "LDU e", "STU e", // Fx
};
// clang-format on

struct Entry {
    uint8_t opcode;
    const char* text;
};

// After 0x10: the long conditional branches and the Y and S forms. SWI2 is
// not listed: the processor does not run it.
constexpr Entry PAGE1[] = {
    {0x21, "LBRNO"}, {0x22, "LBHIO"}, {0x23, "LBLSO"}, {0x24, "LBCCO"}, {0x25, "LBCSO"},
    {0x26, "LBNEO"}, {0x27, "LBEQO"}, {0x28, "LBVCO"}, {0x29, "LBVSO"}, {0x2A, "LBPLO"},
    {0x2B, "LBMIO"}, {0x2C, "LBGEO"}, {0x2D, "LBLTO"}, {0x2E, "LBGTO"}, {0x2F, "LBLEO"},
    {0x83, "CMPDI"}, {0x8C, "CMPYI"}, {0x8E, "LDY I"}, {0x93, "CMPDd"}, {0x9C, "CMPYd"},
    {0x9E, "LDY d"}, {0x9F, "STY d"}, {0xA3, "CMPDx"}, {0xAC, "CMPYx"}, {0xAE, "LDY x"},
    {0xAF, "STY x"}, {0xB3, "CMPDe"}, {0xBC, "CMPYe"}, {0xBE, "LDY e"}, {0xBF, "STY e"},
    {0xCE, "LDS I"}, {0xDE, "LDS d"}, {0xDF, "STS d"}, {0xEE, "LDS x"}, {0xEF, "STS x"},
    {0xFE, "LDS e"}, {0xFF, "STS e"},
};

// After 0x11: the U and S compares, and SWI3, listed although the processor
// does not run it.
constexpr Entry PAGE2[] = {
    {0x3F, "SWI3-"}, {0x83, "CMPUI"}, {0x8C, "CMPSI"}, {0x93, "CMPUd"}, {0x9C, "CMPSd"},
    {0xA3, "CMPUx"}, {0xAC, "CMPSx"}, {0xB3, "CMPUe"}, {0xBC, "CMPSe"},
};

constexpr Mnemonic mnemonic(const char* text) {
    Mnemonic entry{};
    for (size_t i = 0; i + 1 < entry.size() && text[i]; ++i) entry[i] = text[i];
    return entry;
}

constexpr std::array<Mnemonic, 256> illegal_page() {
    std::array<Mnemonic, 256> page{};
    for (Mnemonic& entry : page) entry = mnemonic("ILL ");
    return page;
}

constexpr std::array<Mnemonic, 256> grid_page(const char* const (&grid)[256]) {
    std::array<Mnemonic, 256> page = illegal_page();
    for (int opcode = 0; opcode < 256; ++opcode)
        if (grid[opcode]) page[opcode] = mnemonic(grid[opcode]);
    return page;
}

template <size_t N> constexpr std::array<Mnemonic, 256> listed_page(const Entry (&entries)[N]) {
    std::array<Mnemonic, 256> page = illegal_page();
    for (const Entry& e : entries) page[e.opcode] = mnemonic(e.text);
    return page;
}

} // namespace

// Built at compile time: never written.
constexpr std::array<Mnemonic, 256> MNEMO = grid_page(PAGE0);
constexpr std::array<Mnemonic, 256> MNEMO10 = listed_page(PAGE1);
constexpr std::array<Mnemonic, 256> MNEMO11 = listed_page(PAGE2);

void setup_desass() { P_PC = 0; }
