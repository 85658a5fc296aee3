// The MC6809 instruction set, described once: per opcode, its handler, its
// mnemonic, its addressing mode, what it does with memory and its base
// cycles. The processor's dispatch tables, the disassembler's mnemonics and
// the watchpoints' view of an instruction are all built from this table.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/cpu.h"
#include "cpu/handler_names.h"

// How an instruction finds its operand, and so the bytes that follow the
// opcode: none, an immediate byte or word, a direct-page byte, a 16-bit
// address, an indexed postbyte (and its offset bytes), an 8- or 16-bit
// branch offset, an EXG/TFR register pair, a PSH/PUL register list.
enum class Mode : uint8_t {
    // Value 0, so a zeroed Mode reads as this one. The operand, if there is one, is implied by the
    // opcode: MUL at 0x3D is complete in one byte, and INCA names its register in the opcode
    // itself.
    Inherent,
    // One byte follows the opcode and is itself the value: 0x86 0x05 loads 5 into A. It is part of
    // the instruction, so such rows carry Access::None, apart from SWI, which touches memory for
    // its own reasons.
    Immediate,
    // Two bytes follow, the high byte first: 0x8E 0x12 0x34 loads 0x1234 into X. That makes three
    // bytes in all, or four on a prefixed page, as for LDY. It is separate from Immediate because
    // the length cannot be told from the word "immediate" alone.
    Immediate16,
    // The byte that follows is the low half of the address and DP gives the high half. With DP at
    // 0x20, an operand byte of 0x45 means address 0x2045, so the address can be known only with
    // the register's value at that moment.
    Direct,
    // The two bytes that follow are the whole address, the high byte first, and DP plays no part.
    // Each row in this mode takes one cycle more than its direct counterpart: LDA is 5 here and 4
    // there, JSR 8 and 7.
    Extended,
    // The postbyte tells whether zero, one or two offset bytes come after it, so the instruction's
    // length is not known from the opcode. It may also step its index register, so forming the
    // address twice is not the same as forming it once. Where a direct row exists too, the base
    // cycles are equal, before the postbyte's own.
    Indexed,
    // The byte is signed and counts from the address after the instruction. A BRA at 0x2000 with
    // offset 0xFE goes to 0x2002 - 2, which is 0x2000 again. The reach is 128 bytes back and 127
    // forward. BSR uses this mode as well as the short branches.
    Relative,
    // The offset is a word, the high byte first, again counted from the end of the instruction.
    // That end differs by page: LBRA and LBSR are three bytes long, the prefixed branches four. An
    // LBRA at 0x2000 with offset 0xFFFD comes back to 0x2003 - 3, its own address. Sums wrap at 16
    // bits.
    Relative16,
    // One byte holds two register codes, the high nibble first. TFR copies from the high nibble's
    // register to the low one's: 0x89 is code 8, A, into code 9, B. EXG swaps the same two.
    Registers,
    // One byte with a bit per register, from bit 0 for CC up to bit 7 for PC. Bit 6 stands for U
    // in the S instructions and for S in the U ones, so the byte cannot be put into words without
    // knowing which stack the opcode works on.
    RegisterList,
};

// What an instruction does with memory besides reading its own bytes: read
// or write a byte or a word at its operand's address, read a byte and write
// it back, only form the address (LEA, JMP: an indirect postbyte still reads
// its pointer), call through it (JSR: the address formed, then the return
// address pushed on S), push the return address (BSR, LBSR), push or pull a
// register list on S or U, return (RTS, RTI: E in the CC pulled first tells
// how much), stack the whole state and read the SWI vector, or whatever the
// machine's trap operation touches.
enum class Access : uint8_t {
    // Value 0. An immediate operand counts among the instruction's own bytes, which is why LDA at
    // 0x86 has this and LDA at 0x96 has ReadByte. Register operations and plain branches have it
    // too.
    None,
    // One byte at the operand's address, left as it was. TST belongs here although it stands among
    // the read-and-write-back opcodes of its block, because it only sets flags; CMPA and BITA are
    // alike in this.
    ReadByte,
    // Two bytes, at the address and the one after it, the high byte first. LDX direct with DP at
    // 0x20 and operand 0x10 reads 0x2010 and 0x2011, so a watch on 0x2011 has to match even though
    // the operand names 0x2010.
    ReadWord,
    // The byte stores, and CLR in memory. CLR has this rather than ModifyByte because its handlers
    // write 0 without reading first, which matters at an address where a read would count as an
    // access of its own.
    WriteByte,
    // The word stores: the high byte goes to the operand's address and the low byte to the next.
    // STX with X at 0x1234 to 0x2010 puts 0x12 at 0x2010 and 0x34 at 0x2011.
    WriteWord,
    // The same address is both read and written, so a watch for either kind concerns it. The
    // shifts, rotates, INC, DEC, COM and NEG in memory have it; their accumulator forms, such as
    // INCA, have None.
    ModifyByte,
    // The address is the result, not a place to read: LEAX 5,X adds 5 to X and leaves the byte at
    // that address alone, and JMP puts the address in PC. Treating these as reads would report
    // accesses that never happen.
    AddressOnly,
    // Two bytes are written just below S, whatever the operand's address is. With S at 0x3000 the
    // return address fills 0x2FFE and 0x2FFF. Because the operand's address is formed first, an
    // indexed JSR that uses S sees it before the push moves it.
    Call,
    // The same two bytes below S as for Call, but the target is PC plus the offset, so there is no
    // operand address in memory to work out. This is why it is kept apart from Call.
    PushReturn,
    // The number of bytes follows from the register list, and they lie below S as it stood before.
    // A list of 0x06 writes B at S - 1 and then A at S - 2; an empty list writes nothing.
    PushS,
    // The mirror of PushS: reading starts at S itself and goes upwards. A list of 0x06 reads A at
    // S and B at S + 1. The extent must be taken before the instruction runs, since S moves with
    // it.
    PullS,
    // As PushS, measured down from U. S is not moved here, and bit 6 of the list stores its value
    // as data.
    PushU,
    // As PullS, measured up from U. With bit 6 in the list, S is loaded from the stack, so this
    // access can change where the next S push or pull takes place.
    PullU,
    // RTS reads the two bytes at S and S + 1 into PC. The extent is fixed, unlike that of a PULS
    // with PC in its list, which depends on the list.
    Return,
    // The byte at S has to be looked at before the extent is known. With E clear, three bytes are
    // read: CC and PC. With E set, twelve: CC, A, B, DP, then X, Y, U and PC as words. The CC in
    // the register before the instruction does not decide this.
    ReturnFromInterrupt,
    // Twelve bytes go below S, four single registers and four words, and then a word is read from
    // the vector. Those are two separate ranges, and neither is given by the operand byte that the
    // row's mode declares.
    SoftwareInterrupt,
    // Found on the row of 0x02 alone. Neither the address nor the size follows from the opcode,
    // the registers or an operand, so it cannot be worked out the way the other kinds are.
    Trap,
};

// A plain aggregate without constructors: the rows below fill it by position, so the order of
// these fields is the order of the columns. A field put in between shifts the meaning of each
// row's later values. Braced rows also reject a constant that does not fit, such as 0x100 as an
// opcode.
struct Instruction {
    // Half of the row's key. 0x00 means that there is no prefix byte, not that a byte 0x00 comes
    // first: opcode 0x00 by itself is NEG. With another value the instruction is one byte longer.
    uint8_t prefix; // 0x00, or the page's prefix byte: 0x10, 0x11
    // The byte that picks the instruction within its page, so it says nothing without the prefix:
    // 0x83 is SUBD by itself, CMPD after 0x10 and CMPU after 0x11. It serves directly as the index
    // into a page's 256 entries.
    uint8_t opcode;
    // nullptr for an opcode the listing names and the processor does not run.
    HandlerFunction* handler;
    // As the listing shows it, four characters at most; nullptr for an
    // opcode the listing shows as undefined.
    const char* mnemonic;
    // This has to agree with what the handler fetches. LDAi takes one byte and is Immediate, LDDi
    // takes two and is Immediate16. If they differed, a listing would fall out of step with
    // execution at the next instruction. The order check below does not look at it.
    Mode mode;
    // Describes the handler's effect without being consulted by it, so the two are kept in
    // agreement by hand. The static_assert below tests prefix and opcode alone: a row with the
    // wrong kind still builds, and shows up only in what is made from this column.
    Access access;
    // The least the instruction takes: what its operand costs comes on top
    // (an indexed postbyte's cycles, a byte per register a push or a pull
    // moves, a taken long branch's cycle, RTI's whole state).
    uint8_t cycles;
};

// Every opcode that has a handler or a mnemonic, in opcode order, a block
// per high nibble of each page as on the MC6809 opcode map. 0x10 and 0x11
// are the prefixes, whose table entries pass on to the page of the byte
// after them. An opcode not listed does nothing, costs nothing and is shown
// as undefined. SYNC (0x13) is not built, the MO5 never waiting for an
// interrupt that way; nor are SWI2 and SWI3, though the listing names SWI3.
// 0x01 and 0x02 are undefined on the chip: here the first skips the byte
// after it unread, the second is the trap that the machine writes over the
// ROM routines it takes over. SWI's byte after it is the system call's code,
// which the MO5's monitor reads: listed as an immediate operand.
// clang-format off
inline constexpr Instruction INSTRUCTIONS[] = {
//  {prefix, opcode, handler, mnemonic, mode, access, cycles}
    // 0x
    {0x00, 0x00, NEGd,    "NEG",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x01, OP01,    nullptr, Mode::Immediate,    Access::None,                 2},
    {0x00, 0x02, TRAP,    nullptr, Mode::Inherent,     Access::Trap,                 0},
    {0x00, 0x03, COMd,    "COM",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x04, LSRd,    "LSR",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x06, RORd,    "ROR",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x07, ASRd,    "ASR",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x08, ASLd,    "ASL",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x09, ROLd,    "ROL",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x0A, DECd,    "DEC",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x0C, INCd,    "INC",   Mode::Direct,       Access::ModifyByte,           6},
    {0x00, 0x0D, TSTd,    "TST",   Mode::Direct,       Access::ReadByte,             6},
    {0x00, 0x0E, JMPd,    "JMP",   Mode::Direct,       Access::AddressOnly,          3},
    {0x00, 0x0F, CLRd,    "CLR",   Mode::Direct,       Access::WriteByte,            6},
    // 1x
    {0x00, 0x12, NOP,     "NOP",   Mode::Inherent,     Access::None,                 2},
    {0x00, 0x16, LBRA,    "LBRA",  Mode::Relative16,   Access::None,                 5},
    {0x00, 0x17, LBSR,    "LBSR",  Mode::Relative16,   Access::PushReturn,           9},
    {0x00, 0x19, DAA,     "DAA",   Mode::Inherent,     Access::None,                 2},
    {0x00, 0x1A, ORCCi,   "ORCC",  Mode::Immediate,    Access::None,                 3},
    {0x00, 0x1C, ANDCCi,  "& CC",  Mode::Immediate,    Access::None,                 3},
    {0x00, 0x1D, SEX,     "SEX",   Mode::Inherent,     Access::None,                 2},
    {0x00, 0x1E, EXG,     "EXG",   Mode::Registers,    Access::None,                 8},
    {0x00, 0x1F, TFR,     "TFR",   Mode::Registers,    Access::None,                 6},
    // 2x
    {0x00, 0x20, BRA,     "BRA",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x21, BRN,     "BRN",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x22, BHI,     "BHI",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x23, BLS,     "BLS",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x24, BCC,     "BCC",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x25, BCS,     "BCS",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x26, BNE,     "BNE",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x27, BEQ,     "BEQ",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x28, BVC,     "BVC",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x29, BVS,     "BVS",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x2A, BPL,     "BPL",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x2B, BMI,     "BMI",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x2C, BGE,     "BGE",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x2D, BLT,     "BLT",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x2E, BGT,     "BGT",   Mode::Relative,     Access::None,                 3},
    {0x00, 0x2F, BLE,     "BLE",   Mode::Relative,     Access::None,                 3},
    // 3x
    {0x00, 0x30, LEAXx,   "LEAX",  Mode::Indexed,      Access::AddressOnly,          4},
    {0x00, 0x31, LEAYx,   "LEAY",  Mode::Indexed,      Access::AddressOnly,          4},
    {0x00, 0x32, LEASx,   "LEAS",  Mode::Indexed,      Access::AddressOnly,          4},
    {0x00, 0x33, LEAUx,   "LEAU",  Mode::Indexed,      Access::AddressOnly,          4},
    {0x00, 0x34, PSHS,    "PSHS",  Mode::RegisterList, Access::PushS,                5},
    {0x00, 0x35, PULS,    "PULS",  Mode::RegisterList, Access::PullS,                5},
    {0x00, 0x36, PSHU,    "PSHU",  Mode::RegisterList, Access::PushU,                5},
    {0x00, 0x37, PULU,    "PULU",  Mode::RegisterList, Access::PullU,                5},
    {0x00, 0x39, RTS,     "RTS",   Mode::Inherent,     Access::Return,               5},
    {0x00, 0x3A, ABXi,    "ABX",   Mode::Inherent,     Access::None,                 3},
    {0x00, 0x3B, RTI,     "RTI",   Mode::Inherent,     Access::ReturnFromInterrupt,  6},
    {0x00, 0x3C, CWAI,    "CWAI",  Mode::Immediate,    Access::None,                20},
    {0x00, 0x3D, MUL,     "MUL",   Mode::Inherent,     Access::None,                11},
    {0x00, 0x3F, SWI,     "SWI",   Mode::Immediate,    Access::SoftwareInterrupt,   19},
    // 4x
    {0x00, 0x40, NEGAi,   "NEGA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x43, COMAi,   "COMA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x44, LSRAi,   "LSRA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x46, RORAi,   "RORA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x47, ASRAi,   "ASRA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x48, ASLAi,   "ASLA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x49, ROLAi,   "ROLA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x4A, DECA,    "DECA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x4C, INCA,    "INCA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x4D, TSTAi,   "TSTA",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x4F, CLRA,    "CLRA",  Mode::Inherent,     Access::None,                 2},
    // 5x
    {0x00, 0x50, NEGBi,   "NEGB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x53, COMBi,   "COMB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x54, LSRBi,   "LSRB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x56, RORBi,   "RORB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x57, ASRBi,   "ASRB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x58, ASLBi,   "ASLB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x59, ROLBi,   "ROLB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x5A, DECB,    "DECB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x5C, INCB,    "INCB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x5D, TSTBi,   "TSTB",  Mode::Inherent,     Access::None,                 2},
    {0x00, 0x5F, CLRB,    "CLRB",  Mode::Inherent,     Access::None,                 2},
    // 6x
    {0x00, 0x60, NEGx,    "NEG",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x63, COMx,    "COM",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x64, LSRx,    "LSR",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x66, RORx,    "ROR",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x67, ASRx,    "ASR",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x68, ASLx,    "ASL",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x69, ROLx,    "ROL",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x6A, DECx,    "DEC",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x6C, INCx,    "INC",   Mode::Indexed,      Access::ModifyByte,           6},
    {0x00, 0x6D, TSTx,    "TST",   Mode::Indexed,      Access::ReadByte,             6},
    {0x00, 0x6E, JMPx,    "JMP",   Mode::Indexed,      Access::AddressOnly,          3},
    {0x00, 0x6F, CLRx,    "CLR",   Mode::Indexed,      Access::WriteByte,            6},
    // 7x
    {0x00, 0x70, NEGe,    "NEG",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x73, COMe,    "COM",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x74, LSRe,    "LSR",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x76, RORe,    "ROR",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x77, ASRe,    "ASR",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x78, ASLe,    "ASL",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x79, ROLe,    "ROL",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x7A, DECe,    "DEC",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x7C, INCe,    "INC",   Mode::Extended,     Access::ModifyByte,           7},
    {0x00, 0x7D, TSTe,    "TST",   Mode::Extended,     Access::ReadByte,             7},
    {0x00, 0x7E, JMPe,    "JMP",   Mode::Extended,     Access::AddressOnly,          4},
    {0x00, 0x7F, CLRe,    "CLR",   Mode::Extended,     Access::WriteByte,            7},
    // 8x
    {0x00, 0x80, SUBAi,   "SUBA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x81, CMPAi,   "CMPA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x82, SBCAi,   "SBCA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x83, SUBDi,   "SUBD",  Mode::Immediate16,  Access::None,                 4},
    {0x00, 0x84, ANDAi,   "ANDA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x85, BITAi,   "BITA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x86, LDAi,    "LDA",   Mode::Immediate,    Access::None,                 2},
    {0x00, 0x88, EORAi,   "EORA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x89, ADCAi,   "ADCA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x8A, ORAi,    "ORA",   Mode::Immediate,    Access::None,                 2},
    {0x00, 0x8B, ADDAi,   "ADDA",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0x8C, CMPXi,   "CMPX",  Mode::Immediate16,  Access::None,                 4},
    {0x00, 0x8D, BSR,     "BSR",   Mode::Relative,     Access::PushReturn,           7},
    {0x00, 0x8E, LDXi,    "LDX",   Mode::Immediate16,  Access::None,                 3},
    // 9x
    {0x00, 0x90, SUBAd,   "SUBA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x91, CMPAd,   "CMPA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x92, SBCAd,   "SBCA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x93, SUBDd,   "SUBD",  Mode::Direct,       Access::ReadWord,             6},
    {0x00, 0x94, ANDAd,   "ANDA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x95, BITAd,   "BITA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x96, LDAd,    "LDA",   Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x97, STAd,    "STA",   Mode::Direct,       Access::WriteByte,            4},
    {0x00, 0x98, EORAd,   "EORA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x99, ADCAd,   "ADCA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x9A, ORAd,    "ORA",   Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x9B, ADDAd,   "ADDA",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0x9C, CMPXd,   "CMPX",  Mode::Direct,       Access::ReadWord,             6},
    {0x00, 0x9D, JSRd,    "JSR",   Mode::Direct,       Access::Call,                 7},
    {0x00, 0x9E, LDXd,    "LDX",   Mode::Direct,       Access::ReadWord,             5},
    {0x00, 0x9F, STXd,    "STX",   Mode::Direct,       Access::WriteWord,            5},
    // Ax
    {0x00, 0xA0, SUBAx,   "SUBA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xA1, CMPAx,   "CMPA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xA2, SBCAx,   "SBCA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xA3, SUBDx,   "SUBD",  Mode::Indexed,      Access::ReadWord,             6},
    {0x00, 0xA4, ANDAx,   "ANDA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xA5, BITAx,   "BITA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xA6, LDAx,    "LDA",   Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xA7, STAx,    "STA",   Mode::Indexed,      Access::WriteByte,            4},
    {0x00, 0xA8, EORAx,   "EORA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xA9, ADCAx,   "ADCA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xAA, ORAx,    "ORA",   Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xAB, ADDAx,   "ADDA",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xAC, CMPXx,   "CMPX",  Mode::Indexed,      Access::ReadWord,             6},
    {0x00, 0xAD, JSRx,    "JSR",   Mode::Indexed,      Access::Call,                 7},
    {0x00, 0xAE, LDXx,    "LDX",   Mode::Indexed,      Access::ReadWord,             5},
    {0x00, 0xAF, STXx,    "STX",   Mode::Indexed,      Access::WriteWord,            5},
    // Bx
    {0x00, 0xB0, SUBAe,   "SUBA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xB1, CMPAe,   "CMPA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xB2, SBCAe,   "SBCA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xB3, SUBDe,   "SUBD",  Mode::Extended,     Access::ReadWord,             7},
    {0x00, 0xB4, ANDAe,   "ANDA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xB5, BITAe,   "BITA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xB6, LDAe,    "LDA",   Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xB7, STAe,    "STA",   Mode::Extended,     Access::WriteByte,            5},
    {0x00, 0xB8, EORAe,   "EORA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xB9, ADCAe,   "ADCA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xBA, ORAe,    "ORA",   Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xBB, ADDAe,   "ADDA",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xBC, CMPXe,   "CMPX",  Mode::Extended,     Access::ReadWord,             7},
    {0x00, 0xBD, JSRe,    "JSR",   Mode::Extended,     Access::Call,                 8},
    {0x00, 0xBE, LDXe,    "LDX",   Mode::Extended,     Access::ReadWord,             6},
    {0x00, 0xBF, STXe,    "STX",   Mode::Extended,     Access::WriteWord,            6},
    // Cx
    {0x00, 0xC0, SUBBi,   "SUBB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xC1, CMPBi,   "CMPB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xC2, SBCBi,   "SBCB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xC3, ADDDi,   "ADDD",  Mode::Immediate16,  Access::None,                 4},
    {0x00, 0xC4, ANDBi,   "ANDB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xC5, BITBi,   "BITB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xC6, LDBi,    "LDB",   Mode::Immediate,    Access::None,                 2},
    {0x00, 0xC8, EORBi,   "EORB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xC9, ADCBi,   "ADCB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xCA, ORBi,    "ORB",   Mode::Immediate,    Access::None,                 2},
    {0x00, 0xCB, ADDBi,   "ADDB",  Mode::Immediate,    Access::None,                 2},
    {0x00, 0xCC, LDDi,    "LDD",   Mode::Immediate16,  Access::None,                 3},
    {0x00, 0xCE, LDUi,    "LDU",   Mode::Immediate16,  Access::None,                 3},
    // Dx
    {0x00, 0xD0, SUBBd,   "SUBB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xD1, CMPBd,   "CMPB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xD2, SBCBd,   "SBCB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xD3, ADDDd,   "ADDD",  Mode::Direct,       Access::ReadWord,             6},
    {0x00, 0xD4, ANDBd,   "ANDB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xD5, BITBd,   "BITB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xD6, LDBd,    "LDB",   Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xD7, STBd,    "STB",   Mode::Direct,       Access::WriteByte,            4},
    {0x00, 0xD8, EORBd,   "EORB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xD9, ADCBd,   "ADCB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xDA, ORBd,    "ORB",   Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xDB, ADDBd,   "ADDB",  Mode::Direct,       Access::ReadByte,             4},
    {0x00, 0xDC, LDDd,    "LDD",   Mode::Direct,       Access::ReadWord,             5},
    {0x00, 0xDD, STDd,    "STD",   Mode::Direct,       Access::WriteWord,            5},
    {0x00, 0xDE, LDUd,    "LDU",   Mode::Direct,       Access::ReadWord,             5},
    {0x00, 0xDF, STUd,    "STU",   Mode::Direct,       Access::WriteWord,            5},
    // Ex
    {0x00, 0xE0, SUBBx,   "SUBB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xE1, CMPBx,   "CMPB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xE2, SBCBx,   "SBCB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xE3, ADDDx,   "ADDD",  Mode::Indexed,      Access::ReadWord,             6},
    {0x00, 0xE4, ANDBx,   "ANDB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xE5, BITBx,   "BITB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xE6, LDBx,    "LDB",   Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xE7, STBx,    "STB",   Mode::Indexed,      Access::WriteByte,            4},
    {0x00, 0xE8, EORBx,   "EORB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xE9, ADCBx,   "ADCB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xEA, ORBx,    "ORB",   Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xEB, ADDBx,   "ADDB",  Mode::Indexed,      Access::ReadByte,             4},
    {0x00, 0xEC, LDDx,    "LDD",   Mode::Indexed,      Access::ReadWord,             5},
    {0x00, 0xED, STDx,    "STD",   Mode::Indexed,      Access::WriteWord,            5},
    {0x00, 0xEE, LDUx,    "LDU",   Mode::Indexed,      Access::ReadWord,             5},
    {0x00, 0xEF, STUx,    "STU",   Mode::Indexed,      Access::WriteWord,            5},
    // Fx
    {0x00, 0xF0, SUBBe,   "SUBB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xF1, CMPBe,   "CMPB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xF2, SBCBe,   "SBCB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xF3, ADDDe,   "ADDD",  Mode::Extended,     Access::ReadWord,             7},
    {0x00, 0xF4, ANDBe,   "ANDB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xF5, BITBe,   "BITB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xF6, LDBe,    "LDB",   Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xF7, STBe,    "STB",   Mode::Extended,     Access::WriteByte,            5},
    {0x00, 0xF8, EORBe,   "EORB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xF9, ADCBe,   "ADCB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xFA, ORBe,    "ORB",   Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xFB, ADDBe,   "ADDB",  Mode::Extended,     Access::ReadByte,             5},
    {0x00, 0xFC, LDDe,    "LDD",   Mode::Extended,     Access::ReadWord,             6},
    {0x00, 0xFD, STDe,    "STD",   Mode::Extended,     Access::WriteWord,            6},
    {0x00, 0xFE, LDUe,    "LDU",   Mode::Extended,     Access::ReadWord,             6},
    {0x00, 0xFF, STUe,    "STU",   Mode::Extended,     Access::WriteWord,            6},
    // 10 2x
    {0x10, 0x21, LBRN,    "LBRN",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x22, LBHI,    "LBHI",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x23, LBLS,    "LBLS",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x24, LBCC,    "LBCC",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x25, LBCS,    "LBCS",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x26, LBNE,    "LBNE",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x27, LBEQ,    "LBEQ",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x28, LBVC,    "LBVC",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x29, LBVS,    "LBVS",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x2A, LBPL,    "LBPL",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x2B, LBMI,    "LBMI",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x2C, LBGE,    "LBGE",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x2D, LBLT,    "LBLT",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x2E, LBGT,    "LBGT",  Mode::Relative16,   Access::None,                 5},
    {0x10, 0x2F, LBLE,    "LBLE",  Mode::Relative16,   Access::None,                 5},
    // 10 8x
    {0x10, 0x83, CMPDi,   "CMPD",  Mode::Immediate16,  Access::None,                 5},
    {0x10, 0x8C, CMPYi,   "CMPY",  Mode::Immediate16,  Access::None,                 5},
    {0x10, 0x8E, LDYi,    "LDY",   Mode::Immediate16,  Access::None,                 4},
    // 10 9x
    {0x10, 0x93, CMPDd,   "CMPD",  Mode::Direct,       Access::ReadWord,             7},
    {0x10, 0x9C, CMPYd,   "CMPY",  Mode::Direct,       Access::ReadWord,             7},
    {0x10, 0x9E, LDYd,    "LDY",   Mode::Direct,       Access::ReadWord,             6},
    {0x10, 0x9F, STYd,    "STY",   Mode::Direct,       Access::WriteWord,            6},
    // 10 Ax
    {0x10, 0xA3, CMPDx,   "CMPD",  Mode::Indexed,      Access::ReadWord,             7},
    {0x10, 0xAC, CMPYx,   "CMPY",  Mode::Indexed,      Access::ReadWord,             7},
    {0x10, 0xAE, LDYx,    "LDY",   Mode::Indexed,      Access::ReadWord,             6},
    {0x10, 0xAF, STYx,    "STY",   Mode::Indexed,      Access::WriteWord,            6},
    // 10 Bx
    {0x10, 0xB3, CMPDe,   "CMPD",  Mode::Extended,     Access::ReadWord,             8},
    {0x10, 0xBC, CMPYe,   "CMPY",  Mode::Extended,     Access::ReadWord,             8},
    {0x10, 0xBE, LDYe,    "LDY",   Mode::Extended,     Access::ReadWord,             7},
    {0x10, 0xBF, STYe,    "STY",   Mode::Extended,     Access::WriteWord,            7},
    // 10 Cx
    {0x10, 0xCE, LDSi,    "LDS",   Mode::Immediate16,  Access::None,                 4},
    // 10 Dx
    {0x10, 0xDE, LDSd,    "LDS",   Mode::Direct,       Access::ReadWord,             6},
    {0x10, 0xDF, STSd,    "STS",   Mode::Direct,       Access::WriteWord,            6},
    // 10 Ex
    {0x10, 0xEE, LDSx,    "LDS",   Mode::Indexed,      Access::ReadWord,             6},
    {0x10, 0xEF, STSx,    "STS",   Mode::Indexed,      Access::WriteWord,            6},
    // 10 Fx
    {0x10, 0xFE, LDSe,    "LDS",   Mode::Extended,     Access::ReadWord,             7},
    {0x10, 0xFF, STSe,    "STS",   Mode::Extended,     Access::WriteWord,            7},
    // 11 3x
    {0x11, 0x3F, nullptr, "SWI3",  Mode::Inherent,     Access::None,                 0},
    // 11 8x
    {0x11, 0x83, CMPUi,   "CMPU",  Mode::Immediate16,  Access::None,                 5},
    {0x11, 0x8C, CMPSi,   "CMPS",  Mode::Immediate16,  Access::None,                 5},
    // 11 9x
    {0x11, 0x93, CMPUd,   "CMPU",  Mode::Direct,       Access::ReadWord,             7},
    {0x11, 0x9C, CMPSd,   "CMPS",  Mode::Direct,       Access::ReadWord,             7},
    // 11 Ax
    {0x11, 0xA3, CMPUx,   "CMPU",  Mode::Indexed,      Access::ReadWord,             7},
    {0x11, 0xAC, CMPSx,   "CMPS",  Mode::Indexed,      Access::ReadWord,             7},
    // 11 Bx
    {0x11, 0xB3, CMPUe,   "CMPU",  Mode::Extended,     Access::ReadWord,             8},
    {0x11, 0xBC, CMPSe,   "CMPS",  Mode::Extended,     Access::ReadWord,             8},
};
// clang-format on

inline constexpr uint8_t PREFIX_10 = 0x10, PREFIX_11 = 0x11;

// The rows stand in opcode order, each opcode once, the prefixes on no row:
// what is not at its place on the map is refused here.
constexpr bool in_opcode_order() {
    // Below the smallest possible key. The first row, NEG at 0x00 0x00, has key 0 and must pass;
    // starting from 0 would refuse it.
    int last = -1;
    // Each row is compared with its predecessor alone. That is enough, since a run of strictly
    // rising keys can hold no key twice, near or far.
    for (const Instruction& row : INSTRUCTIONS) {
        // One number per row, with the prefix above the opcode: 0x10 and 0x83 give 0x1083. The
        // shift binds tighter than the OR and works on int, so no bits of the prefix are lost. The
        // unprefixed page ends at 0x00FF and so sorts before both others.
        const int at = row.prefix << 8 | row.opcode;
        // Three refusals. An equal key fails as well as a smaller one, which catches an opcode
        // entered twice. A prefix other than the three known values would belong to no page. A row
        // for 0x10 or 0x11 on the unprefixed page would claim an entry that must lead to another
        // page; on the prefixed pages those two opcodes are not barred, so 0x10 0x10 would be
        // accepted in its place.
        if (at <= last || (row.prefix != 0 && row.prefix != PREFIX_10 && row.prefix != PREFIX_11) ||
            (row.prefix == 0 && (row.opcode == PREFIX_10 || row.opcode == PREFIX_11)))
            return false;
        // Moved on only after the row has passed, so the next row is measured against an accepted
        // key. After 0x00FF, for STU extended, comes 0x1021, for LBRN.
        last = at;
    }
    // Reached once no row has been refused; last is then 0x11BC, the key of CMPS extended, the
    // table's final row.
    return true;
}
// Evaluated while compiling, in each source that includes this header, and costs nothing at run
// time. by_opcode does not need the order itself but does need the uniqueness: with two rows for
// one opcode, the later would silently replace the earlier in the page it builds.
static_assert(in_opcode_order(), "the instruction table's rows are out of opcode order");

// A column of the table as a page's 256 entries, by opcode: what field
// gives for each row of the page of prefix, absent for the opcodes it lacks.
template <class T, class FIELD>
constexpr std::array<T, 256> by_opcode(uint8_t prefix, T absent, FIELD field) {
    // The braces give each entry a value at once, which a constant expression needs before C++20,
    // and T therefore has to be default-constructible. These first values do not survive the next
    // step.
    std::array<T, 256> page{};
    // Done before the rows are placed, so that the gaps hold what the caller chose rather than a
    // zeroed T. A dispatch table can thus have a do-nothing handler where a null pointer would be
    // called. For a column of mnemonics, nullptr may be the right choice.
    for (T& entry : page) entry = absent;
    // The whole table is walked for each page and the rows of other pages are passed over. On page
    // 0x11, opcode 0x83 gets field's answer for CMPU, and the rows of SUBD and CMPD are skipped. A
    // listed row is placed even if its value is null: SWI3 has no handler, so field, not absent,
    // decides what its entry holds.
    for (const Instruction& row : INSTRUCTIONS)
        if (row.prefix == prefix) page[row.opcode] = field(row);
    // Entries 0x10 and 0x11 of the unprefixed page come out as absent, having no row, so a
    // dispatch table needs its prefix entries put in afterwards. A prefix that no row has gives a
    // page of absent throughout. The page can be a compile-time constant if field can be evaluated
    // then.
    return page;
}
