// The disassembler: the instruction at P_PC as one line of text, the operand
// printed by the form letter of its mnemonic entry, a branch's or a jump's
// target by its symbol when it has one. The hexadecimal is written by hand:
// the trace disassembles millions of instructions a second.
#include "debugger/desass.h"

#include "cpu/cpu.h"
#include "debugger/symbols.h"

namespace {

constexpr char HEX[] = "0123456789ABCDEF";
constexpr char HEX_LOWER[] = "0123456789abcdef";

uint8_t next_byte() { return static_cast<uint8_t>(read8(P_PC++)); }

uint16_t next_word() {
    uint16_t hi = next_byte();
    return static_cast<uint16_t>((hi << 8) | next_byte());
}

// EXG and TFR register codes; the codes that name no register print nothing.
constexpr const char* TFR_NAMES[16] = {"D", "X", "Y",  "U",  "S", "PC", "", "",
                                       "A", "B", "CC", "DP", "",  "",   "", ""};
constexpr const char* INDEX_REGISTERS[4] = {"X", "Y", "U", "S"};
// Bit 6 is U for PSHS/PULS and S for PSHU/PULU: one name serves both.
constexpr const char* STACK_NAMES[8] = {"CC", "A,", "B,", "DP,", "X,", "Y,", "U/S,", "PC,"};

const char* tfr_register(int code) { return TFR_NAMES[code & 0x0F]; }
const char* index_register(uint8_t postbyte) { return INDEX_REGISTERS[(postbyte >> 5) & 3]; }

// The forms of postbyte bits 3..0 (bit 4 adds the brackets of an indirect
// form): the offset bytes printed first, the text before the register, and
// the text after it; the PC-relative forms and [n16] print no register.
struct IndexForm {
    int offset_bytes;
    const char* before;
    bool with_register;
    const char* after;
};
constexpr IndexForm FORMS[16] = {
    {0, ",", true, "+"},   {0, ",", true, "++"},  {0, ",-", true, ""}, {0, ",--", true, ""},
    {0, ",", true, ""},    {0, "B,", true, ""},   {0, "A,", true, ""}, {0, "", false, ""},
    {1, ",", true, ""},    {2, ",", true, ""},    {0, "", false, ""},  {0, "D,", true, ""},
    {1, ",PC", false, ""}, {2, ",PC", false, ""}, {0, "", false, ""},  {2, "", false, ""},
};
// Which forms exist, without and with indirection (bit n: form n); the rest
// are the postbytes the processor leaves undefined.
constexpr uint16_t DIRECT_FORMS = 0x3B7F;
constexpr uint16_t INDIRECT_FORMS = 0xBB7A;

// A branch's or a jump's target: its symbol, if it has one.
void target(DesassText& out, uint16_t address) {
    if (const char* name = symbol_at(address))
        out.put(name);
    else
        out.hex4(address);
}

constexpr uint8_t JMP_EXTENDED = 0x7E, JSR_EXTENDED = 0xBD;

} // namespace

void DesassText::hex2(unsigned v) {
    put(HEX[(v >> 4) & 15]);
    put(HEX[v & 15]);
}

void DesassText::hex4(unsigned v) {
    hex2(v >> 8);
    hex2(v & 0xFF);
}

void regx(uint8_t postbyte, DesassText& out) { out.put(index_register(postbyte)); }

void r_tfr(uint8_t postbyte, DesassText& out) {
    const char* first = tfr_register(postbyte >> 4);
    if (*first) {
        out.put(first);
        out.put(',');
    }
    out.put(tfr_register(postbyte));
}

void r_pile(uint8_t postbyte, DesassText& out) {
    for (int bit = 7; bit >= 0; --bit)
        if (postbyte & (1 << bit)) out.put(STACK_NAMES[bit]);
}

void des_indexe(uint8_t postbyte, DesassText& out) {
    const char* r = index_register(postbyte);
    if (!(postbyte & 0x80)) {
        // Five-bit offset: a negative one shows as its two's-complement byte.
        const unsigned offset = (postbyte & 0x10) ? (postbyte | 0xF0) : (postbyte & 0x0F);
        out.put(HEX_LOWER[(offset >> 4) & 15]);
        out.put(HEX_LOWER[offset & 15]);
        out.put(',');
        out.put(r);
        return;
    }
    const bool indirect = postbyte & 0x10;
    const int form = postbyte & 0x0F;
    // The postbytes the processor leaves undefined: no offset byte is read.
    if (!((indirect ? INDIRECT_FORMS : DIRECT_FORMS) & (1 << form))) {
        out.put("Illegal !");
        return;
    }
    const IndexForm& f = FORMS[form];
    if (indirect) out.put('[');
    if (f.offset_bytes == 1) out.hex2(next_byte());
    if (f.offset_bytes == 2) out.hex4(next_word());
    out.put(f.before);
    if (f.with_register) out.put(r);
    out.put(f.after);
    if (indirect) out.put(']');
}

void desass_text(DesassText& out) {
    out.hex4(P_PC);
    out.put(' ');
    const uint8_t opcode = next_byte();
    const Mnemonic* entry;
    // A prefix always takes the byte after it, whatever that byte is.
    if (opcode == 0x10 || opcode == 0x11) {
        const uint8_t second = next_byte();
        entry = opcode == 0x10 ? &MNEMO10[second] : &MNEMO11[second];
        out.hex2(opcode);
        out.put(' ');
        out.hex2(second);
        out.put(' ');
    } else {
        entry = &MNEMO[opcode];
        out.hex2(opcode);
        out.put("    ");
    }
    for (int i = 0; i < 4; ++i) out.put((*entry)[i]);
    out.put(' ');

    switch ((*entry)[4]) {
    case 'i':
        out.put('#');
        out.hex2(next_byte());
        break;
    case 'I':
        out.put('#');
        out.hex4(next_word());
        break;
    case 'd': out.hex2(next_byte()); break;
    case 'e':
        if (opcode == JMP_EXTENDED || opcode == JSR_EXTENDED)
            target(out, next_word());
        else
            out.hex4(next_word());
        break;
    case 'o': {
        const auto offset = static_cast<int8_t>(next_byte());
        target(out, static_cast<uint16_t>(P_PC + offset));
        break;
    }
    case 'O': {
        const uint16_t offset = next_word();
        target(out, static_cast<uint16_t>(P_PC + offset));
        break;
    }
    case 'x': des_indexe(next_byte(), out); break;
    case 'r': r_tfr(next_byte(), out); break;
    case 'R': r_pile(next_byte(), out); break;
    default: break; // '-' and the NUL of "ILL ": no operand
    }
}

std::string desass_line() {
    DesassText text;
    desass_text(text);
    return text.str();
}
