// Data movement and logic: loads, stores, LEA, clear, increment, decrement,
// test, bit test, AND, OR, EOR, complement, negate, compares, register
// exchange and transfer, and the stack pushes and pulls. Included by
// setup.cpp alone, where the dispatch entries are made: each handler is
// compiled where its entry calls it, and inlined there.
#pragma once

#include "cpu/handlers.h"

namespace {

// Stores set N and Z from the value written, even where the write is dropped.
inline void st8(uint16_t v) { write8(M, nz8(v)); }
inline void st16(uint16_t v) { write16(M, nz16(v)); }

// LEAX and LEAY tell a loop counter's end through Z; LEAS and LEAU touch no flag.
inline uint16_t lea_z(uint16_t v) {
    CC &= ~CC_Z;
    if (v == 0) CC |= CC_Z;
    return v;
}

inline uint16_t clr(uint16_t) {
    CC = (CC & ~(CC_N | CC_Z | CC_V | CC_C)) | CC_Z;
    return 0;
}
inline uint16_t inc(uint16_t v) {
    v = (v + 1) & 0xFF;
    CC &= ~(CC_N | CC_Z | CC_V);
    set_nz8(v);
    if (v == 0x80) CC |= CC_V;
    return v;
}
inline uint16_t dec(uint16_t v) {
    v = (v - 1) & 0xFF;
    CC &= ~(CC_N | CC_Z | CC_V);
    set_nz8(v);
    if (v == 0x7F) CC |= CC_V;
    return v;
}
inline uint16_t com(uint16_t v) {
    v ^= 0xFF;
    CC = (CC & ~(CC_N | CC_Z | CC_V | CC_C)) | CC_C;
    set_nz8(v);
    return v;
}
inline uint16_t neg(uint16_t v) {
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    if (v != 0) CC |= CC_C;
    if (v == 0x80) CC |= CC_V;
    v = (0x100 - v) & 0xFF;
    set_nz8(v);
    return v;
}

// EXG and TFR register codes. An invalid code reads 0 and takes no write; an
// 8-bit register moved into a 16-bit one arrives with a high byte of 0.
inline uint16_t register_value(uint16_t code) {
    switch (code) {
    case 0x0: return D = pair_ab();
    case 0x1: return X;
    case 0x2: return Y;
    case 0x3: return U;
    case 0x4: return S;
    case 0x5: return PC;
    case 0x8: return A;
    case 0x9: return B;
    case 0xA: return CC;
    case 0xB: return DP;
    default: return 0;
    }
}
inline void register_write(uint16_t code, uint16_t v) {
    switch (code) {
    case 0x0: set_d(v); break;
    case 0x1: X = v; break;
    case 0x2: Y = v; break;
    case 0x3: U = v; break;
    case 0x4: S = v; break;
    case 0x5: PC = v; break;
    case 0x8: A = v & 0xFF; break;
    case 0x9: B = v & 0xFF; break;
    case 0xA: CC = v & 0xFF; break;
    case 0xB: DP = v & 0xFF; break;
    default: break;
    }
}

// PSHS and PSHU: PC first, CC last, so CC lies at the lowest address. The
// other stack pointer is the register of bit 6. The list byte is in m. A push
// or a pull takes one cycle per byte it moves beyond its base cycles.
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG, class STACK>
inline void push_registers(STACK stack) {
    const uint16_t other = MO5.cpu.*OTHER_REG;
    const uint16_t list = m;
    const uint16_t start = stack.sp;
    if (list & 0x80) push_word(stack, PC);
    if (list & 0x40) push_word(stack, other);
    if (list & 0x20) push_word(stack, Y);
    if (list & 0x10) push_word(stack, X);
    if (list & 0x08) stack.push8(DP);
    if (list & 0x04) stack.push8(B);
    if (list & 0x02) stack.push8(A);
    if (list & 0x01) stack.push8(CC);
    MO5.cpu.*SP_REG = stack.sp;
    cl += static_cast<uint16_t>(start - stack.sp);
}
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG>
[[gnu::noinline]] void push_registers_through_bus() {
    push_registers<SP_REG, OTHER_REG>(BusStack{MO5.cpu.*SP_REG});
}
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG> inline void push_list() {
    m = fetch8();
    const uint16_t sp = MO5.cpu.*SP_REG;
    if (push_fits_one_ram_page(sp, 12))
        push_registers<SP_REG, OTHER_REG>(PageStack(sp));
    else
        push_registers_through_bus<SP_REG, OTHER_REG>();
}

template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG, class STACK>
inline void pull_registers(STACK stack) {
    const uint16_t list = m;
    const uint16_t start = stack.sp;
    if (list & 0x01) CC = stack.pull8();
    if (list & 0x02) A = stack.pull8();
    if (list & 0x04) B = stack.pull8();
    if (list & 0x08) DP = stack.pull8();
    if (list & 0x10) X = pull_word(stack);
    if (list & 0x20) Y = pull_word(stack);
    // PULS U and PULU S: the pulled pointer is the other one, not this.
    if (list & 0x40) MO5.cpu.*OTHER_REG = pull_word(stack);
    if (list & 0x80) PC = pull_word(stack);
    MO5.cpu.*SP_REG = stack.sp;
    cl += static_cast<uint16_t>(stack.sp - start);
}
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG> inline void pull_list() {
    m = fetch8();
    const uint16_t sp = MO5.cpu.*SP_REG;
    if (pull_fits_one_page(sp, 12))
        pull_registers<SP_REG, OTHER_REG>(PageStack(sp));
    else
        pull_registers<SP_REG, OTHER_REG>(BusStack{sp});
}

} // namespace

// clang-format off

// Loads.
void LDAi() { A = nz8(imm8()); }
void LDAd() { A = nz8(byte_at(direct())); }
void LDAe() { A = nz8(byte_at(extended())); }
void LDAx() { A = nz8(byte_at(indexed())); }
void LDBi() { B = nz8(imm8()); }
void LDBd() { B = nz8(byte_at(direct())); }
void LDBe() { B = nz8(byte_at(extended())); }
void LDBx() { B = nz8(byte_at(indexed())); }
void LDDi() { M = fetch16(); set_d(nz16(M)); }
void LDDd() { set_d(nz16(word_at(direct()))); }
void LDDe() { set_d(nz16(word_at(extended()))); }
void LDDx() { set_d(nz16(word_at(indexed()))); }
void LDXi() { M = fetch16(); X = nz16(M); }
void LDXd() { X = nz16(word_at(direct())); }
void LDXe() { X = nz16(word_at(extended())); }
void LDXx() { X = nz16(word_at(indexed())); }
void LDYi() { M = fetch16(); Y = nz16(M); }
void LDYd() { Y = nz16(word_at(direct())); }
void LDYe() { Y = nz16(word_at(extended())); }
void LDYx() { Y = nz16(word_at(indexed())); }
void LDUi() { M = fetch16(); U = nz16(M); }
void LDUd() { U = nz16(word_at(direct())); }
void LDUe() { U = nz16(word_at(extended())); }
void LDUx() { U = nz16(word_at(indexed())); }
void LDSi() { M = fetch16(); S = nz16(M); }
void LDSd() { S = nz16(word_at(direct())); }
void LDSe() { S = nz16(word_at(extended())); }
void LDSx() { S = nz16(word_at(indexed())); }

// Stores.
void STAd() { M = direct(); st8(A); }
void STAe() { M = extended(); st8(A); }
void STAx() { M = indexed(); st8(A); }
void STBd() { M = direct(); st8(B); }
void STBe() { M = extended(); st8(B); }
void STBx() { M = indexed(); st8(B); }
void STDd() { M = direct(); st16(D = pair_ab()); }
void STDe() { M = extended(); st16(D = pair_ab()); }
void STDx() { M = indexed(); st16(D = pair_ab()); }
void STXd() { M = direct(); st16(X); }
void STXe() { M = extended(); st16(X); }
void STXx() { M = indexed(); st16(X); }
void STYd() { M = direct(); st16(Y); }
void STYe() { M = extended(); st16(Y); }
void STYx() { M = indexed(); st16(Y); }
void STUd() { M = direct(); st16(U); }
void STUe() { M = extended(); st16(U); }
void STUx() { M = indexed(); st16(U); }
void STSd() { M = direct(); st16(S); }
void STSe() { M = extended(); st16(S); }
void STSx() { M = indexed(); st16(S); }

// Effective-address loads: the postbyte's own increment or decrement comes first.
void LEAXx() { X = lea_z(indexed()); }
void LEAYx() { Y = lea_z(indexed()); }
void LEASx() { S = indexed(); }
void LEAUx() { U = indexed(); }

// Clear (the memory forms write 0 without reading), increment, decrement.
void CLRA() { A = clr(A); }
void CLRB() { B = clr(B); }
void CLRd() { M = direct(); write8(M, clr(0)); }
void CLRe() { M = extended(); write8(M, clr(0)); }
void CLRx() { M = indexed(); write8(M, clr(0)); }
void INCA() { A = inc(A); }
void INCB() { B = inc(B); }
void INCd() { M = direct(); modify<inc>(); }
void INCe() { M = extended(); modify<inc>(); }
void INCx() { M = indexed(); modify<inc>(); }
void DECA() { A = dec(A); }
void DECB() { B = dec(B); }
void DECd() { M = direct(); modify<dec>(); }
void DECe() { M = extended(); modify<dec>(); }
void DECx() { M = indexed(); modify<dec>(); }

// Test, complement, negate.
void TSTAi() { nz8(A); }
void TSTBi() { nz8(B); }
void TSTd() { nz8(byte_at(direct())); }
void TSTe() { nz8(byte_at(extended())); }
void TSTx() { nz8(byte_at(indexed())); }
void COMAi() { A = com(A); }
void COMBi() { B = com(B); }
void COMd() { M = direct(); modify<com>(); }
void COMe() { M = extended(); modify<com>(); }
void COMx() { M = indexed(); modify<com>(); }
void NEGAi() { A = neg(A); }
void NEGBi() { B = neg(B); }
void NEGd() { M = direct(); modify<neg>(); }
void NEGe() { M = extended(); modify<neg>(); }
void NEGx() { M = indexed(); modify<neg>(); }

// Bit test, AND, OR, exclusive OR.
void BITAi() { nz8(A & imm8()); }
void BITAd() { nz8(A & byte_at(direct())); }
void BITAe() { nz8(A & byte_at(extended())); }
void BITAx() { nz8(A & byte_at(indexed())); }
void BITBi() { nz8(B & imm8()); }
void BITBd() { nz8(B & byte_at(direct())); }
void BITBe() { nz8(B & byte_at(extended())); }
void BITBx() { nz8(B & byte_at(indexed())); }
void ANDAi() { A = nz8(A & imm8()); }
void ANDAd() { A = nz8(A & byte_at(direct())); }
void ANDAe() { A = nz8(A & byte_at(extended())); }
void ANDAx() { A = nz8(A & byte_at(indexed())); }
void ANDBi() { B = nz8(B & imm8()); }
void ANDBd() { B = nz8(B & byte_at(direct())); }
void ANDBe() { B = nz8(B & byte_at(extended())); }
void ANDBx() { B = nz8(B & byte_at(indexed())); }
void ORAi() { A = nz8(A | imm8()); }
void ORAd() { A = nz8(A | byte_at(direct())); }
void ORAe() { A = nz8(A | byte_at(extended())); }
void ORAx() { A = nz8(A | byte_at(indexed())); }
void ORBi() { B = nz8(B | imm8()); }
void ORBd() { B = nz8(B | byte_at(direct())); }
void ORBe() { B = nz8(B | byte_at(extended())); }
void ORBx() { B = nz8(B | byte_at(indexed())); }
void EORAi() { A = nz8(A ^ imm8()); }
void EORAd() { A = nz8(A ^ byte_at(direct())); }
void EORAe() { A = nz8(A ^ byte_at(extended())); }
void EORAx() { A = nz8(A ^ byte_at(indexed())); }
void EORBi() { B = nz8(B ^ imm8()); }
void EORBd() { B = nz8(B ^ byte_at(direct())); }
void EORBe() { B = nz8(B ^ byte_at(extended())); }
void EORBx() { B = nz8(B ^ byte_at(indexed())); }
void ANDCCi() { CC &= imm8(); }
void ORCCi() { CC |= imm8(); }

// Compares; the 16-bit ones leave their operand in M. The operand comes
// first: CMPX ,X++ compares the advanced X.
void CMPAi() { cmp(A, imm8()); }
void CMPAd() { cmp(A, byte_at(direct())); }
void CMPAe() { cmp(A, byte_at(extended())); }
void CMPAx() { cmp(A, byte_at(indexed())); }
void CMPBi() { cmp(B, imm8()); }
void CMPBd() { cmp(B, byte_at(direct())); }
void CMPBe() { cmp(B, byte_at(extended())); }
void CMPBx() { cmp(B, byte_at(indexed())); }
void CMPDi() { M = fetch16(); cmp16(D = pair_ab(), M); }
void CMPDd() { operand16(direct()); cmp16(D = pair_ab(), M); }
void CMPDe() { operand16(extended()); cmp16(D = pair_ab(), M); }
void CMPDx() { operand16(indexed()); cmp16(D = pair_ab(), M); }
void CMPXi() { M = fetch16(); cmp16(X, M); }
void CMPXd() { operand16(direct()); cmp16(X, M); }
void CMPXe() { operand16(extended()); cmp16(X, M); }
void CMPXx() { operand16(indexed()); cmp16(X, M); }
void CMPYi() { M = fetch16(); cmp16(Y, M); }
void CMPYd() { operand16(direct()); cmp16(Y, M); }
void CMPYe() { operand16(extended()); cmp16(Y, M); }
void CMPYx() { operand16(indexed()); cmp16(Y, M); }
void CMPUi() { M = fetch16(); cmp16(U, M); }
void CMPUd() { operand16(direct()); cmp16(U, M); }
void CMPUe() { operand16(extended()); cmp16(U, M); }
void CMPUx() { operand16(indexed()); cmp16(U, M); }
void CMPSi() { M = fetch16(); cmp16(S, M); }
void CMPSd() { operand16(direct()); cmp16(S, M); }
void CMPSe() { operand16(extended()); cmp16(S, M); }
void CMPSx() { operand16(indexed()); cmp16(S, M); }

// clang-format on

// Register exchange and transfer: high nibble r1, low nibble r2.
void EXG() {
    m = fetch8();
    const uint16_t first = register_value(m >> 4);
    const uint16_t second = register_value(m & 0x0F);
    register_write(m & 0x0F, first);
    register_write(m >> 4, second);
}
void TFR() {
    m = fetch8();
    register_write(m & 0x0F, register_value(m >> 4));
}

void PSHS() { push_list<&Cpu::S, &Cpu::U>(); }
void PULS() { pull_list<&Cpu::S, &Cpu::U>(); }
void PSHU() { push_list<&Cpu::U, &Cpu::S>(); }
void PULU() { pull_list<&Cpu::U, &Cpu::S>(); }
