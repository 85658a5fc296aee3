// The mnemonic tables of the disassembler, built from the instruction table
// (cpu/instructions.h). Each entry is four characters of mnemonic and the
// letter of its operand form: i immediate byte, I immediate word, d direct,
// e extended, o and O 8- and 16-bit branch targets, x indexed postbyte, r
// EXG/TFR register pair, R PSHx/PULx register list, - none.
#include "cpu/instructions.h"
#include "debugger/desass.h"

namespace {

constexpr char form_letter(Mode mode) {
    switch (mode) {
    case Mode::Inherent: return '-';
    case Mode::Immediate: return 'i';
    case Mode::Immediate16: return 'I';
    case Mode::Direct: return 'd';
    case Mode::Extended: return 'e';
    case Mode::Indexed: return 'x';
    case Mode::Relative: return 'o';
    case Mode::Relative16: return 'O';
    case Mode::Registers: return 'r';
    case Mode::RegisterList: return 'R';
    }
    return '\0';
}

// The mnemonic padded to four characters, then the form letter; "ILL ",
// whose form letter is the NUL, for an opcode the table names no mnemonic.
constexpr Mnemonic mnemonic_of(const Instruction& row) {
    Mnemonic entry{};
    const char* text = row.mnemonic ? row.mnemonic : "ILL ";
    for (size_t i = 0; i < 4; ++i) entry[i] = *text ? *text++ : ' ';
    if (row.mnemonic) entry[4] = form_letter(row.mode);
    return entry;
}

constexpr Mnemonic ILLEGAL{'I', 'L', 'L', ' ', '\0', '\0'};

constexpr bool same_text(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The table's names are Motorola's but for the one the original listing
// cuts to its four characters.
constexpr const char* motorola_of(const Instruction& row) {
    if (row.mnemonic && same_text(row.mnemonic, "& CC")) return "ANDCC";
    return row.mnemonic;
}

} // namespace

// Built at compile time: never written. 0x10 and 0x11 are prefixes, never
// looked up in MNEMO.
constexpr std::array<Mnemonic, 256> MNEMO = by_opcode(0x00, ILLEGAL, mnemonic_of);
constexpr std::array<Mnemonic, 256> MNEMO10 = by_opcode(PREFIX_10, ILLEGAL, mnemonic_of);
constexpr std::array<Mnemonic, 256> MNEMO11 = by_opcode(PREFIX_11, ILLEGAL, mnemonic_of);
constexpr std::array<const char*, 256> MOTOROLA =
    by_opcode<const char*>(0x00, nullptr, motorola_of);
constexpr std::array<const char*, 256> MOTOROLA10 =
    by_opcode<const char*>(PREFIX_10, nullptr, motorola_of);
constexpr std::array<const char*, 256> MOTOROLA11 =
    by_opcode<const char*>(PREFIX_11, nullptr, motorola_of);

void setup_desass() { P_PC = 0; }
