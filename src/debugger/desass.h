// The MC6809 disassembler of the monitor: one line of text per instruction,
// read from the emulated memory through the page table, without side effects.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "debugger/debugger_host.h"

// The address of the next byte to disassemble, which advances past each
// instruction.
inline uint16_t& P_PC = debugger_host.P_PC;

// Four characters of mnemonic, the operand form letter, NUL. Entries without
// an instruction hold "ILL ", whose form letter is the NUL: no operand.
using Mnemonic = std::array<char, 6>;
extern const std::array<Mnemonic, 256> MNEMO;   // opcodes without prefix
extern const std::array<Mnemonic, 256> MNEMO10; // the byte after 0x10
extern const std::array<Mnemonic, 256> MNEMO11; // the byte after 0x11

// The standard (Motorola) names of the same opcodes, from the same table:
// null for an opcode the listing shows as undefined. The operand's form is
// the mnemonic entry's letter.
extern const std::array<const char*, 256> MOTOROLA;   // opcodes without prefix
extern const std::array<const char*, 256> MOTOROLA10; // the byte after 0x10
extern const std::array<const char*, 256> MOTOROLA11; // the byte after 0x11

// The tables are built at compile time; puts P_PC back to 0.
void setup_desass();

// A line of disassembly as it is written: no allocation, so that the trace
// can disassemble every instruction it writes.
struct DesassText {
    std::array<char, 64> chars{};
    size_t length = 0;
    void put(char c) { chars[length++] = c; }
    void put(const char* text) {
        while (*text) put(*text++);
    }
    void hex2(unsigned v);
    void hex4(unsigned v);
    std::string str() const { return std::string(chars.data(), length); }
};

// The operand renderers append their text to out; des_indexe reads any
// offset bytes at P_PC.
void regx(uint8_t postbyte, DesassText& out);
void r_tfr(uint8_t postbyte, DesassText& out);
void r_pile(uint8_t postbyte, DesassText& out);
void des_indexe(uint8_t postbyte, DesassText& out);

// A listing begins at address: P_PC there, and no byte after a SWI pending.
void desass_from(uint16_t address);

// The text of the instruction at P_PC ("F000 86    LDA  #1F", "F000 86    LDA
// #$1F") appended to out, P_PC advanced past it (modulo 65536). In the
// Motorola syntax, bytes no instruction of the syntax can stand for are
// written as data ("FCB   $A6,$87"), and so is the byte after SWI, the system
// call's code, on the line after SWI's own.
void desass_text(DesassText& out, Syntax syntax = Syntax::Original);
// The same as a string.
std::string desass_line(Syntax syntax = Syntax::Original);
// Prints that text on the console at the cursor, without a line end, in the
// syntax chosen for the monitor.
void desass();

// The syntax of the monitor's listing and memory screen, and that of the
// trace: by default the original one and Motorola's.
Syntax listing_syntax();
Syntax trace_syntax();
// --disassembly: both in the one chosen.
void choose_syntax(Syntax syntax);
