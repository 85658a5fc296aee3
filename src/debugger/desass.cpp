// The disassembler: the instruction at P_PC as one line of text, the operand
// printed by the form letter of its mnemonic entry.
#include "debugger/desass.h"

#include <cstdarg>
#include <cstdio>

#include "cpu/cpu.h"

namespace {

void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& out, const char* format, ...) {
    char text[32];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out += text;
}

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

} // namespace

void regx(uint8_t postbyte, std::string& out) { out += index_register(postbyte); }

void r_tfr(uint8_t postbyte, std::string& out) {
    const char* first = tfr_register(postbyte >> 4);
    if (*first) append(out, "%s,", first);
    out += tfr_register(postbyte);
}

void r_pile(uint8_t postbyte, std::string& out) {
    for (int bit = 7; bit >= 0; --bit)
        if (postbyte & (1 << bit)) out += STACK_NAMES[bit];
}

void des_indexe(uint8_t postbyte, std::string& out) {
    const char* r = index_register(postbyte);
    if (!(postbyte & 0x80)) {
        // Five-bit offset: a negative one shows as its two's-complement byte.
        append(out, "%02x,%s", (postbyte & 0x10) ? (postbyte | 0xF0) : (postbyte & 0x0F), r);
        return;
    }
    switch (postbyte & 0x1F) {
    case 0x00: append(out, ",%s+", r); break;
    case 0x01: append(out, ",%s++", r); break;
    case 0x02: append(out, ",-%s", r); break;
    case 0x03: append(out, ",--%s", r); break;
    case 0x04: append(out, ",%s", r); break;
    case 0x05: append(out, "B,%s", r); break;
    case 0x06: append(out, "A,%s", r); break;
    case 0x08: append(out, "%02X,%s", next_byte(), r); break;
    case 0x09: append(out, "%04X,%s", next_word(), r); break;
    case 0x0B: append(out, "D,%s", r); break;
    case 0x0C: append(out, "%02X,PC", next_byte()); break;
    case 0x0D: append(out, "%04X,PC", next_word()); break;
    case 0x11: append(out, "[,%s++]", r); break;
    case 0x13: append(out, "[,--%s]", r); break;
    case 0x14: append(out, "[,%s]", r); break;
    case 0x15: append(out, "[B,%s]", r); break;
    case 0x16: append(out, "[A,%s]", r); break;
    case 0x18: append(out, "[%02X,%s]", next_byte(), r); break;
    case 0x19: append(out, "[%04X,%s]", next_word(), r); break;
    case 0x1B: append(out, "[D,%s]", r); break;
    case 0x1C: append(out, "[%02X,PC]", next_byte()); break;
    case 0x1D: append(out, "[%04X,PC]", next_word()); break;
    case 0x1F: append(out, "[%04X]", next_word()); break;
    // The postbytes the processor leaves undefined: no offset byte is read.
    default: out += "Illegal !"; break;
    }
}

std::string desass_line() {
    std::string out;
    append(out, "%04X ", P_PC);
    const uint8_t opcode = next_byte();
    const Mnemonic* entry;
    // A prefix always takes the byte after it, whatever that byte is.
    if (opcode == 0x10 || opcode == 0x11) {
        const uint8_t second = next_byte();
        entry = opcode == 0x10 ? &MNEMO10[second] : &MNEMO11[second];
        append(out, "%02X %02X ", opcode, second);
    } else {
        entry = &MNEMO[opcode];
        append(out, "%02X    ", opcode);
    }
    out.append(entry->data(), 4);
    out += ' ';

    switch ((*entry)[4]) {
    case 'i': append(out, "#%02X", next_byte()); break;
    case 'I': append(out, "#%04X", next_word()); break;
    case 'd': append(out, "%02X", next_byte()); break;
    case 'e': append(out, "%04X", next_word()); break;
    case 'o': {
        const auto offset = static_cast<int8_t>(next_byte());
        append(out, "%04X", static_cast<uint16_t>(P_PC + offset));
        break;
    }
    case 'O': {
        const uint16_t offset = next_word();
        append(out, "%04X", static_cast<uint16_t>(P_PC + offset));
        break;
    }
    case 'x': des_indexe(next_byte(), out); break;
    case 'r': r_tfr(next_byte(), out); break;
    case 'R': r_pile(next_byte(), out); break;
    default: break; // '-' and the NUL of "ILL ": no operand
    }
    return out;
}
