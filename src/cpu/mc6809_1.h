// Data movement and logic: loads, stores, LEA, clear, increment, decrement,
// test, bit test, AND, OR, EOR, complement, negate, compares, register
// exchange and transfer, and the stack pushes and pulls. Included by
// setup.cpp alone, where the table's entries compile each handler in.
#pragma once

#include "cpu/handlers.h"

namespace {

// Stores set N and Z from the value written, even where the write is dropped.
inline void st8(uint16_t v) { write8(M, nz8(v)); }
// The caller has put the address in M beforehand. nz16 hands the value back, so the flags and the
// memory get the same word.
inline void st16(uint16_t v) { write16(M, nz16(v)); }

// LEAX and LEAY tell a loop counter's end through Z; LEAS and LEAU touch no flag.
inline uint16_t lea_z(uint16_t v) {
    // N, V and C are left alone, so a loop can step its pointer with LEAX without losing a carry
    // it still needs.
    CC &= ~CC_Z;
    if (v == 0) CC |= CC_Z;
    return v;
}

// The old value has no bearing on the result, so the parameter has no name; it is there to give
// clr the same shape as the other operations.
inline uint16_t clr(uint16_t) {
    CC = (CC & ~(CC_N | CC_Z | CC_V | CC_C)) | CC_Z;
    return 0;
}
// C is not touched: adding 1 to 0xFF gives 0 with Z set and no carry, which lets INC count within
// a multi-byte addition.
inline uint16_t inc(uint16_t v) {
    v = (v + 1) & 0xFF;
    CC &= ~(CC_N | CC_Z | CC_V);
    set_nz8(v);
    // As signed bytes, only 127 + 1 overflows, and 0x80 can be reached only from 0x7F, so the
    // result alone is enough to tell.
    if (v == 0x80) CC |= CC_V;
    return v;
}
// As with inc, C stays as it was: 0x00 becomes 0xFF with N set and no borrow shown.
inline uint16_t dec(uint16_t v) {
    v = (v - 1) & 0xFF;
    CC &= ~(CC_N | CC_Z | CC_V);
    set_nz8(v);
    // The one signed overflow is -128 - 1, which turns 0x80 into 0x7F.
    if (v == 0x7F) CC |= CC_V;
    return v;
}
// C is set whatever the value and V is cleared. 0x55 becomes 0xAA with N set; 0xFF becomes 0 with
// Z set.
inline uint16_t com(uint16_t v) {
    v ^= 0xFF;
    CC = (CC & ~(CC_N | CC_Z | CC_V | CC_C)) | CC_C;
    set_nz8(v);
    return v;
}
inline uint16_t neg(uint16_t v) {
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    // C and V are judged on the operand, so both tests must come before v is replaced. Subtracting
    // from 0 borrows for anything but 0.
    if (v != 0) CC |= CC_C;
    // -128 has no positive counterpart in a byte: 0x80 negates to itself and V says so.
    if (v == 0x80) CC |= CC_V;
    // 0x01 gives 0xFF. For 0 the difference is 0x100, which the mask brings back to 0.
    v = (0x100 - v) & 0xFF;
    set_nz8(v);
    return v;
}

// EXG and TFR register codes. An invalid code reads 0 and takes no write; an
// 8-bit register moved into a 16-bit one arrives with a high byte of 0.
inline uint16_t register_value(uint16_t code) {
    switch (code) {
    // D is rebuilt from A and B before it is read, since either may have changed by itself.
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
    // Goes through set_d because reads rebuild D from A and B: a value put in D alone would be
    // lost at the next one.
    case 0x0: set_d(v); break;
    case 0x1: X = v; break;
    case 0x2: Y = v; break;
    case 0x3: U = v; break;
    case 0x4: S = v; break;
    // Takes effect as a jump, the next instruction being fetched from the new PC.
    case 0x5: PC = v; break;
    // A 16-bit source keeps its low byte: 0x1234 arrives in A as 0x34.
    case 0x8: A = v & 0xFF; break;
    case 0x9: B = v & 0xFF; break;
    case 0xA: CC = v & 0xFF; break;
    case 0xB: DP = v & 0xFF; break;
    default: break;
    }
}

// PSHS and PSHU: PC first, CC last, so CC lies at the lowest address. The
// other stack pointer is the register of bit 6. The list byte is in m. A push
// or a pull takes one cycle more than its base cycles per byte it moves.
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG, class STACK>
inline void push_registers(Chain chain, STACK stack) {
    const uint16_t other = MO5.cpu.*OTHER_REG;
    const uint16_t list = m;
    const uint16_t start = stack.sp;
    // The bits are tested from 7 down to 0, the exact reverse of pull_registers, so the same list
    // restores what it saved.
    if (list & 0x80) push_word(stack, PC);
    if (list & 0x40) push_word(stack, other);
    if (list & 0x20) push_word(stack, Y);
    if (list & 0x10) push_word(stack, X);
    if (list & 0x08) stack.push8(DP);
    if (list & 0x04) stack.push8(B);
    if (list & 0x02) stack.push8(A);
    if (list & 0x01) stack.push8(CC);
    // stack is a working copy, so the real pointer moves only here, once all the bytes are out.
    MO5.cpu.*SP_REG = stack.sp;
    // The bytes moved, as extra cycles. The cast keeps the count right when the pointer wraps:
    // from 0x0001 down to 0xFFFF is 2.
    retire(chain, static_cast<uint16_t>(start - stack.sp));
}
// The route for a stack that fails the page test, kept out of line so that its code is not
// repeated inside the handler.
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG>
[[gnu::noinline]] void push_registers_through_bus(Chain chain) {
    push_registers<SP_REG, OTHER_REG>(chain, BusStack{MO5.cpu.*SP_REG});
}
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG> inline void push_list(Chain chain) {
    // The list has to be in m before either route is taken, as push_registers reads it from there.
    m = fetch8();
    const uint16_t sp = MO5.cpu.*SP_REG;
    // 12 is the full list: four words and four single bytes. The test assumes that much whatever
    // the list says, so a one-byte push close to a page's edge may take the bus route.
    if (push_fits_one_ram_page(sp, 12))
        push_registers<SP_REG, OTHER_REG>(chain, PageStack(sp));
    else
        push_registers_through_bus<SP_REG, OTHER_REG>(chain);
}

template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG, class STACK>
inline void pull_registers(Chain chain, STACK stack) {
    const uint16_t list = m;
    const uint16_t start = stack.sp;
    // CC comes first because it was pushed last. No flag is computed afterwards, so the pulled
    // value stands.
    if (list & 0x01) CC = stack.pull8();
    if (list & 0x02) A = stack.pull8();
    if (list & 0x04) B = stack.pull8();
    if (list & 0x08) DP = stack.pull8();
    if (list & 0x10) X = pull_word(stack);
    if (list & 0x20) Y = pull_word(stack);
    // PULS U and PULU S: the pulled pointer is the other one, not this.
    if (list & 0x40) MO5.cpu.*OTHER_REG = pull_word(stack);
    // With bit 7 in the list the pull is also a return: PSHS of some registers on entry can be
    // matched by a single PULS that restores them and leaves.
    if (list & 0x80) PC = pull_word(stack);
    MO5.cpu.*SP_REG = stack.sp;
    // The pointer has gone up this time, so the difference is taken the other way round.
    retire(chain, static_cast<uint16_t>(stack.sp - start));
}
template <uint16_t Cpu::*SP_REG, uint16_t Cpu::*OTHER_REG> inline void pull_list(Chain chain) {
    m = fetch8();
    const uint16_t sp = MO5.cpu.*SP_REG;
    // The same worst case of 12 bytes as for the push, counted upwards from the pointer.
    if (pull_fits_one_page(sp, 12))
        pull_registers<SP_REG, OTHER_REG>(chain, PageStack(sp));
    else
        pull_registers<SP_REG, OTHER_REG>(chain, BusStack{sp});
}

} // namespace

// clang-format off

// Loads.
void LDAi(Chain chain) { A = nz8(imm8()); retire(chain); }
// nz8 passes the value through, so the register and the flags are served by one read of memory.
void LDAd(Chain chain) { A = nz8(byte_at(direct())); retire(chain); }
void LDAe(Chain chain) { A = nz8(byte_at(extended())); retire(chain); }
void LDAx(Chain chain) { A = nz8(byte_at(indexed())); retire(chain); }
void LDBi(Chain chain) { B = nz8(imm8()); retire(chain); }
void LDBd(Chain chain) { B = nz8(byte_at(direct())); retire(chain); }
void LDBe(Chain chain) { B = nz8(byte_at(extended())); retire(chain); }
void LDBx(Chain chain) { B = nz8(byte_at(indexed())); retire(chain); }
// The immediate word goes by way of M, which keeps it after the instruction.
void LDDi(Chain chain) { M = fetch16(); set_d(nz16(M)); retire(chain); }
void LDDd(Chain chain) { set_d(nz16(word_at(direct()))); retire(chain); }
void LDDe(Chain chain) { set_d(nz16(word_at(extended()))); retire(chain); }
void LDDx(Chain chain) { set_d(nz16(word_at(indexed()))); retire(chain); }
void LDXi(Chain chain) { M = fetch16(); X = nz16(M); retire(chain); }
void LDXd(Chain chain) { X = nz16(word_at(direct())); retire(chain); }
void LDXe(Chain chain) { X = nz16(word_at(extended())); retire(chain); }
void LDXx(Chain chain) { X = nz16(word_at(indexed())); retire(chain); }
void LDYi(Chain chain) { M = fetch16(); Y = nz16(M); retire(chain); }
void LDYd(Chain chain) { Y = nz16(word_at(direct())); retire(chain); }
void LDYe(Chain chain) { Y = nz16(word_at(extended())); retire(chain); }
void LDYx(Chain chain) { Y = nz16(word_at(indexed())); retire(chain); }
void LDUi(Chain chain) { M = fetch16(); U = nz16(M); retire(chain); }
void LDUd(Chain chain) { U = nz16(word_at(direct())); retire(chain); }
void LDUe(Chain chain) { U = nz16(word_at(extended())); retire(chain); }
void LDUx(Chain chain) { U = nz16(word_at(indexed())); retire(chain); }
void LDSi(Chain chain) { M = fetch16(); S = nz16(M); retire(chain); }
void LDSd(Chain chain) { S = nz16(word_at(direct())); retire(chain); }
void LDSe(Chain chain) { S = nz16(word_at(extended())); retire(chain); }
void LDSx(Chain chain) { S = nz16(word_at(indexed())); retire(chain); }

// Stores.
void STAd(Chain chain) { M = direct(); st8(A); retire(chain); }
void STAe(Chain chain) { M = extended(); st8(A); retire(chain); }
void STAx(Chain chain) { M = indexed(); st8(A); retire(chain); }
void STBd(Chain chain) { M = direct(); st8(B); retire(chain); }
void STBe(Chain chain) { M = extended(); st8(B); retire(chain); }
void STBx(Chain chain) { M = indexed(); st8(B); retire(chain); }
// A and B are joined into D at the moment of the store, so an earlier change to either half is
// included.
void STDd(Chain chain) { M = direct(); st16(D = pair_ab()); retire(chain); }
void STDe(Chain chain) { M = extended(); st16(D = pair_ab()); retire(chain); }
void STDx(Chain chain) { M = indexed(); st16(D = pair_ab()); retire(chain); }
void STXd(Chain chain) { M = direct(); st16(X); retire(chain); }
void STXe(Chain chain) { M = extended(); st16(X); retire(chain); }
void STXx(Chain chain) { M = indexed(); st16(X); retire(chain); }
void STYd(Chain chain) { M = direct(); st16(Y); retire(chain); }
void STYe(Chain chain) { M = extended(); st16(Y); retire(chain); }
void STYx(Chain chain) { M = indexed(); st16(Y); retire(chain); }
void STUd(Chain chain) { M = direct(); st16(U); retire(chain); }
void STUe(Chain chain) { M = extended(); st16(U); retire(chain); }
void STUx(Chain chain) { M = indexed(); st16(U); retire(chain); }
void STSd(Chain chain) { M = direct(); st16(S); retire(chain); }
void STSe(Chain chain) { M = extended(); st16(S); retire(chain); }
void STSx(Chain chain) { M = indexed(); st16(S); retire(chain); }

// Effective-address loads: the postbyte's own increment or decrement comes first.
void LEAXx(Chain chain) { X = lea_z(indexed()); retire(chain); }
void LEAYx(Chain chain) { Y = lea_z(indexed()); retire(chain); }
// Moves the stack without touching memory: LEAS -2,S reserves two bytes, LEAS 2,S gives them back.
void LEASx(Chain chain) { S = indexed(); retire(chain); }
void LEAUx(Chain chain) { U = indexed(); retire(chain); }

// Clear (the memory forms write 0 without reading), increment, decrement.
void CLRA(Chain chain) { A = clr(A); retire(chain); }
void CLRB(Chain chain) { B = clr(B); retire(chain); }
// The 0 passed to clr is a filler. Its flags are set before the write, as arguments are evaluated
// before the call.
void CLRd(Chain chain) { M = direct(); write8(M, clr(0)); retire(chain); }
void CLRe(Chain chain) { M = extended(); write8(M, clr(0)); retire(chain); }
void CLRx(Chain chain) { M = indexed(); write8(M, clr(0)); retire(chain); }
void INCA(Chain chain) { A = inc(A); retire(chain); }
void INCB(Chain chain) { B = inc(B); retire(chain); }
// M must hold the address first, since modify takes no argument. inc is the same function INCA
// uses, so both forms set the flags alike.
void INCd(Chain chain) { M = direct(); modify<inc>(); retire(chain); }
void INCe(Chain chain) { M = extended(); modify<inc>(); retire(chain); }
void INCx(Chain chain) { M = indexed(); modify<inc>(); retire(chain); }
void DECA(Chain chain) { A = dec(A); retire(chain); }
void DECB(Chain chain) { B = dec(B); retire(chain); }
void DECd(Chain chain) { M = direct(); modify<dec>(); retire(chain); }
void DECe(Chain chain) { M = extended(); modify<dec>(); retire(chain); }
void DECx(Chain chain) { M = indexed(); modify<dec>(); retire(chain); }

// Test, complement, negate.
void TSTAi(Chain chain) { nz8(A); retire(chain); }
void TSTBi(Chain chain) { nz8(B); retire(chain); }
// The value returned by nz8 is dropped: the flags are the whole result.
void TSTd(Chain chain) { nz8(byte_at(direct())); retire(chain); }
void TSTe(Chain chain) { nz8(byte_at(extended())); retire(chain); }
void TSTx(Chain chain) { nz8(byte_at(indexed())); retire(chain); }
void COMAi(Chain chain) { A = com(A); retire(chain); }
void COMBi(Chain chain) { B = com(B); retire(chain); }
void COMd(Chain chain) { M = direct(); modify<com>(); retire(chain); }
void COMe(Chain chain) { M = extended(); modify<com>(); retire(chain); }
void COMx(Chain chain) { M = indexed(); modify<com>(); retire(chain); }
void NEGAi(Chain chain) { A = neg(A); retire(chain); }
void NEGBi(Chain chain) { B = neg(B); retire(chain); }
void NEGd(Chain chain) { M = direct(); modify<neg>(); retire(chain); }
void NEGe(Chain chain) { M = extended(); modify<neg>(); retire(chain); }
void NEGx(Chain chain) { M = indexed(); modify<neg>(); retire(chain); }

// Bit test, AND, OR, exclusive OR.
void BITAi(Chain chain) { nz8(A & imm8()); retire(chain); }
// The AND is thrown away and A keeps its value; ANDA differs only in storing it.
void BITAd(Chain chain) { nz8(A & byte_at(direct())); retire(chain); }
void BITAe(Chain chain) { nz8(A & byte_at(extended())); retire(chain); }
void BITAx(Chain chain) { nz8(A & byte_at(indexed())); retire(chain); }
void BITBi(Chain chain) { nz8(B & imm8()); retire(chain); }
void BITBd(Chain chain) { nz8(B & byte_at(direct())); retire(chain); }
void BITBe(Chain chain) { nz8(B & byte_at(extended())); retire(chain); }
void BITBx(Chain chain) { nz8(B & byte_at(indexed())); retire(chain); }
void ANDAi(Chain chain) { A = nz8(A & imm8()); retire(chain); }
void ANDAd(Chain chain) { A = nz8(A & byte_at(direct())); retire(chain); }
void ANDAe(Chain chain) { A = nz8(A & byte_at(extended())); retire(chain); }
void ANDAx(Chain chain) { A = nz8(A & byte_at(indexed())); retire(chain); }
void ANDBi(Chain chain) { B = nz8(B & imm8()); retire(chain); }
void ANDBd(Chain chain) { B = nz8(B & byte_at(direct())); retire(chain); }
void ANDBe(Chain chain) { B = nz8(B & byte_at(extended())); retire(chain); }
void ANDBx(Chain chain) { B = nz8(B & byte_at(indexed())); retire(chain); }
void ORAi(Chain chain) { A = nz8(A | imm8()); retire(chain); }
void ORAd(Chain chain) { A = nz8(A | byte_at(direct())); retire(chain); }
void ORAe(Chain chain) { A = nz8(A | byte_at(extended())); retire(chain); }
void ORAx(Chain chain) { A = nz8(A | byte_at(indexed())); retire(chain); }
void ORBi(Chain chain) { B = nz8(B | imm8()); retire(chain); }
void ORBd(Chain chain) { B = nz8(B | byte_at(direct())); retire(chain); }
void ORBe(Chain chain) { B = nz8(B | byte_at(extended())); retire(chain); }
void ORBx(Chain chain) { B = nz8(B | byte_at(indexed())); retire(chain); }
void EORAi(Chain chain) { A = nz8(A ^ imm8()); retire(chain); }
void EORAd(Chain chain) { A = nz8(A ^ byte_at(direct())); retire(chain); }
void EORAe(Chain chain) { A = nz8(A ^ byte_at(extended())); retire(chain); }
void EORAx(Chain chain) { A = nz8(A ^ byte_at(indexed())); retire(chain); }
void EORBi(Chain chain) { B = nz8(B ^ imm8()); retire(chain); }
void EORBd(Chain chain) { B = nz8(B ^ byte_at(direct())); retire(chain); }
void EORBe(Chain chain) { B = nz8(B ^ byte_at(extended())); retire(chain); }
void EORBx(Chain chain) { B = nz8(B ^ byte_at(indexed())); retire(chain); }
// Zeros in the operand clear flags: 0xFE clears C and keeps the rest. nz8 is not used, as it would
// overwrite the N and Z being set here.
void ANDCCi(Chain chain) { CC &= imm8(); retire(chain); }
// Ones set flags: 0x01 sets C, and the others stay as they are.
void ORCCi(Chain chain) { CC |= imm8(); retire(chain); }

// Compares; the 16-bit ones leave their operand in M. The operand comes
// first: CMPX ,X++ compares the advanced X.
void CMPAi(Chain chain) { cmp(A, imm8()); retire(chain); }
void CMPAd(Chain chain) { cmp(A, byte_at(direct())); retire(chain); }
void CMPAe(Chain chain) { cmp(A, byte_at(extended())); retire(chain); }
void CMPAx(Chain chain) { cmp(A, byte_at(indexed())); retire(chain); }
void CMPBi(Chain chain) { cmp(B, imm8()); retire(chain); }
void CMPBd(Chain chain) { cmp(B, byte_at(direct())); retire(chain); }
void CMPBe(Chain chain) { cmp(B, byte_at(extended())); retire(chain); }
void CMPBx(Chain chain) { cmp(B, byte_at(indexed())); retire(chain); }
void CMPDi(Chain chain) { M = fetch16(); cmp16(D = pair_ab(), M); retire(chain); }
// D is joined from A and B only for the comparison and neither half is changed.
void CMPDd(Chain chain) { operand16(direct()); cmp16(D = pair_ab(), M); retire(chain); }
void CMPDe(Chain chain) { operand16(extended()); cmp16(D = pair_ab(), M); retire(chain); }
void CMPDx(Chain chain) { operand16(indexed()); cmp16(D = pair_ab(), M); retire(chain); }
void CMPXi(Chain chain) { M = fetch16(); cmp16(X, M); retire(chain); }
void CMPXd(Chain chain) { operand16(direct()); cmp16(X, M); retire(chain); }
void CMPXe(Chain chain) { operand16(extended()); cmp16(X, M); retire(chain); }
void CMPXx(Chain chain) { operand16(indexed()); cmp16(X, M); retire(chain); }
void CMPYi(Chain chain) { M = fetch16(); cmp16(Y, M); retire(chain); }
void CMPYd(Chain chain) { operand16(direct()); cmp16(Y, M); retire(chain); }
void CMPYe(Chain chain) { operand16(extended()); cmp16(Y, M); retire(chain); }
void CMPYx(Chain chain) { operand16(indexed()); cmp16(Y, M); retire(chain); }
void CMPUi(Chain chain) { M = fetch16(); cmp16(U, M); retire(chain); }
void CMPUd(Chain chain) { operand16(direct()); cmp16(U, M); retire(chain); }
void CMPUe(Chain chain) { operand16(extended()); cmp16(U, M); retire(chain); }
void CMPUx(Chain chain) { operand16(indexed()); cmp16(U, M); retire(chain); }
void CMPSi(Chain chain) { M = fetch16(); cmp16(S, M); retire(chain); }
void CMPSd(Chain chain) { operand16(direct()); cmp16(S, M); retire(chain); }
void CMPSe(Chain chain) { operand16(extended()); cmp16(S, M); retire(chain); }
void CMPSx(Chain chain) { operand16(indexed()); cmp16(S, M); retire(chain); }

// clang-format on

// Register exchange and transfer: high nibble r1, low nibble r2.
void EXG(Chain chain) {
    m = fetch8();
    // Both registers are read before either is written; otherwise the first write would destroy
    // the value the second needs.
    const uint16_t first = register_value(m >> 4);
    const uint16_t second = register_value(m & 0x0F);
    // With 0x89, A at 1 and B at 2, B becomes 1 here and A becomes 2 on the next line. With 0x18,
    // X at 0x1234 and A at 0x56, A gets 0x34 and X gets 0x0056.
    register_write(m & 0x0F, first);
    register_write(m >> 4, second);
    retire(chain);
}
void TFR(Chain chain) {
    m = fetch8();
    // The source is read before the write and stays unchanged. 0x15 copies X into PC, a jump to
    // the address in X.
    register_write(m & 0x0F, register_value(m >> 4));
    retire(chain);
}

// The first register is the stack being moved and the second the one that bit 6 stands for, so
// PSHS can save U but not S itself.
void PSHS(Chain chain) { push_list<&Cpu::S, &Cpu::U>(chain); }
void PULS(Chain chain) { pull_list<&Cpu::S, &Cpu::U>(chain); }
void PSHU(Chain chain) { push_list<&Cpu::U, &Cpu::S>(chain); }
// S can be loaded here from the U stack, while U takes its new value from the count of bytes
// pulled.
void PULU(Chain chain) { pull_list<&Cpu::U, &Cpu::S>(chain); }
