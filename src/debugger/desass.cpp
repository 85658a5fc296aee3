// The disassembler: the instruction at P_PC as one line of text, the operand
// printed by the form letter of its mnemonic entry, a branch's or a jump's
// target by its symbol when it has one, in the original listing's syntax or
// in Motorola's. The hexadecimal is written by hand: the trace disassembles
// millions of instructions a second.
#include "debugger/desass.h"

#include "cpu/cpu.h"
#include "cpu/instructions.h"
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
constexpr uint8_t SWI_OPCODE = 0x3F;
constexpr uint8_t PSHS_OPCODE = 0x34, PSHU_OPCODE = 0x36;

DebuggerHost& host = debugger_host;

// ---- Motorola's syntax ----

// Bit 6 of a PSHS/PULS list is U, of a PSHU/PULU list S; the lists are
// written in the order the instruction moves the registers.
constexpr const char* S_STACK_NAMES[8] = {"CC", "A", "B", "DP", "X", "Y", "U", "PC"};
constexpr const char* U_STACK_NAMES[8] = {"CC", "A", "B", "DP", "X", "Y", "S", "PC"};

void dollar2(DesassText& out, unsigned v) {
    out.put('$');
    out.hex2(v);
}
void dollar4(DesassText& out, unsigned v) {
    out.put('$');
    out.hex4(v);
}
// A signed offset: "-$10", "$0F".
void signed2(DesassText& out, int v) {
    if (v < 0) out.put('-');
    dollar2(out, static_cast<unsigned>(v < 0 ? -v : v));
}
void motorola_target(DesassText& out, uint16_t address) {
    if (const char* name = symbol_at(address))
        out.put(name);
    else
        dollar4(out, address);
}
bool fits_byte(int v) { return v >= -128 && v <= 127; }

// An indexed operand; false for a postbyte the processor leaves undefined.
// An assembler picks the shortest offset a value fits: a longer one the
// code holds is forced, < for eight bits and > for sixteen.
bool motorola_indexed(uint8_t postbyte, DesassText& out) {
    const char* r = index_register(postbyte);
    if (!(postbyte & 0x80)) {
        const int offset = (postbyte & 0x10) ? (postbyte & 0x0F) - 16 : (postbyte & 0x0F);
        signed2(out, offset);
        out.put(',');
        out.put(r);
        return true;
    }
    const bool indirect = postbyte & 0x10;
    const int form = postbyte & 0x0F;
    if (!((indirect ? INDIRECT_FORMS : DIRECT_FORMS) & (1 << form))) return false;
    if (indirect) out.put('[');
    switch (form) {
    case 0x08: {
        const int offset = static_cast<int8_t>(next_byte());
        // Only the direct form has five bits to fall back on.
        if (!indirect && offset >= -16 && offset <= 15) out.put('<');
        signed2(out, offset);
        out.put(',');
        out.put(r);
        break;
    }
    case 0x09: {
        const uint16_t offset = next_word();
        if (fits_byte(static_cast<int16_t>(offset))) out.put('>');
        dollar4(out, offset);
        out.put(',');
        out.put(r);
        break;
    }
    // The program counter's forms name the address the offset reaches.
    case 0x0C: {
        const int offset = static_cast<int8_t>(next_byte());
        motorola_target(out, static_cast<uint16_t>(P_PC + offset));
        out.put(",PC");
        break;
    }
    case 0x0D: {
        const uint16_t offset = next_word();
        if (fits_byte(static_cast<int16_t>(offset))) out.put('>');
        motorola_target(out, static_cast<uint16_t>(P_PC + offset));
        out.put(",PC");
        break;
    }
    case 0x0F: dollar4(out, next_word()); break;
    default: {
        // No offset: written as the original listing writes it.
        const IndexForm& f = FORMS[form];
        out.put(f.before);
        out.put(r);
        out.put(f.after);
        break;
    }
    }
    if (indirect) out.put(']');
    return true;
}

bool motorola_pair(uint8_t postbyte, DesassText& out) {
    const char* first = tfr_register(postbyte >> 4);
    const char* second = tfr_register(postbyte);
    if (!*first || !*second) return false;
    out.put(first);
    out.put(',');
    out.put(second);
    return true;
}

bool motorola_list(uint8_t opcode, uint8_t postbyte, DesassText& out) {
    if (!postbyte) return false;
    const bool push = opcode == PSHS_OPCODE || opcode == PSHU_OPCODE;
    const char* const* names = opcode < PSHU_OPCODE ? S_STACK_NAMES : U_STACK_NAMES;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        const int bit = push ? 7 - i : i;
        if (!(postbyte & (1 << bit))) continue;
        if (!first) out.put(',');
        out.put(names[bit]);
        first = false;
    }
    return true;
}

// The operand of the form letter; false when the bytes make no instruction
// the syntax can write.
bool motorola_operand(char form, uint8_t opcode, bool page0, DesassText& out) {
    switch (form) {
    case 'i':
        out.put('#');
        dollar2(out, next_byte());
        return true;
    case 'I':
        out.put('#');
        dollar4(out, next_word());
        return true;
    case 'd':
        out.put('<');
        dollar2(out, next_byte());
        return true;
    case 'e': {
        const uint16_t address = next_word();
        if (page0 && (opcode == JMP_EXTENDED || opcode == JSR_EXTENDED) && symbol_at(address)) {
            out.put(symbol_at(address));
            return true;
        }
        // An address in page 0 would be read back as a direct one.
        if (address < 0x100) out.put('>');
        dollar4(out, address);
        return true;
    }
    case 'o': {
        const auto offset = static_cast<int8_t>(next_byte());
        motorola_target(out, static_cast<uint16_t>(P_PC + offset));
        return true;
    }
    case 'O': {
        const uint16_t offset = next_word();
        motorola_target(out, static_cast<uint16_t>(P_PC + offset));
        return true;
    }
    case 'x': return motorola_indexed(next_byte(), out);
    case 'r': return motorola_pair(next_byte(), out);
    case 'R': return motorola_list(opcode, next_byte(), out);
    case '-': return true;
    default: return false; // no instruction
    }
}

constexpr size_t MOTOROLA_NAME_WIDTH = 6; // "ANDCC" and a space

// Bytes from first to P_PC as data: "FCB   $A6,$87".
void motorola_data(uint16_t first, DesassText& out) {
    out.put("FCB   ");
    for (uint16_t a = first; a != P_PC; ++a) {
        if (a != first) out.put(',');
        dollar2(out, static_cast<uint8_t>(read8(a)));
    }
}

void motorola_text(DesassText& out) {
    const uint16_t start = P_PC;
    const bool swi_code = host.swi_code_at == start;
    host.swi_code_at = -1;
    out.hex4(start);
    out.put(' ');
    const uint8_t opcode = next_byte();
    const char* name;
    const Mnemonic* entry;
    const bool page0 = swi_code || (opcode != PREFIX_10 && opcode != PREFIX_11);
    if (!page0) {
        const uint8_t second = next_byte();
        name = opcode == PREFIX_10 ? MOTOROLA10[second] : MOTOROLA11[second];
        entry = opcode == PREFIX_10 ? &MNEMO10[second] : &MNEMO11[second];
        out.hex2(opcode);
        out.put(' ');
        out.hex2(second);
        out.put(' ');
    } else {
        name = swi_code ? nullptr : MOTOROLA[opcode];
        entry = &MNEMO[opcode];
        out.hex2(opcode);
        out.put("    ");
    }
    const size_t name_at = out.length;
    bool written = false;
    if (name) {
        out.put(name);
        while (out.length < name_at + MOTOROLA_NAME_WIDTH) out.put(' ');
        if (page0 && opcode == SWI_OPCODE) {
            // The system call's code is no operand of the processor's SWI.
            host.swi_code_at = P_PC;
            written = true;
        } else {
            written = motorola_operand((*entry)[4], opcode, page0, out);
        }
    }
    if (!written) {
        out.length = name_at;
        motorola_data(start, out);
    }
    // The bare mnemonic of an instruction without operand ends with no blank.
    while (out.length > name_at && out.chars[out.length - 1] == ' ') --out.length;
}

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

void desass_from(uint16_t address) {
    P_PC = address;
    host.swi_code_at = -1;
}

void desass_text(DesassText& out, Syntax syntax) {
    if (syntax == Syntax::Motorola) {
        motorola_text(out);
        return;
    }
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

std::string desass_line(Syntax syntax) {
    DesassText text;
    desass_text(text, syntax);
    return text.str();
}

Syntax listing_syntax() { return host.listing_syntax; }
Syntax trace_syntax() { return host.trace_syntax; }

void choose_syntax(Syntax syntax) {
    host.listing_syntax = syntax;
    host.trace_syntax = syntax;
}
