// Arithmetic (add, subtract, multiply, decimal adjust), shifts and rotates,
// and the flow of control: branches, jumps, subroutines, SWI, RTI and CWAI.
// Included by setup.cpp alone, as mc6809_1.h.
#pragma once

#include "cpu/handlers.h"

namespace {

inline void add_d(uint16_t operand) { set_d(add16(pair_ab(), operand)); }
inline void sub_d(uint16_t operand) { set_d(sub16(pair_ab(), operand)); }

// Shifts and rotates: H, I, F and E are never touched.
inline uint16_t lsr(uint16_t v) {
    CC &= ~(CC_N | CC_Z | CC_C);
    if (v & 0x01) CC |= CC_C;
    v >>= 1;
    if (v == 0) CC |= CC_Z;
    return v;
}
inline uint16_t ror(uint16_t v) {
    const uint16_t c = CC & CC_C;
    CC &= ~(CC_N | CC_Z | CC_C);
    if (v & 0x01) CC |= CC_C;
    v = (v >> 1) | (c << 7);
    set_nz8(v);
    return v;
}
inline uint16_t asr(uint16_t v) {
    CC &= ~(CC_N | CC_Z | CC_C);
    if (v & 0x01) CC |= CC_C;
    v = (v >> 1) | (v & 0x80);
    set_nz8(v);
    return v;
}
inline uint16_t asl(uint16_t v) {
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    if (v & 0x80) CC |= CC_C;
    if ((v ^ (v << 1)) & 0x80) CC |= CC_V;
    v = (v << 1) & 0xFF;
    set_nz8(v);
    return v;
}
inline uint16_t rol(uint16_t v) {
    const uint16_t c = CC & CC_C;
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    if (v & 0x80) CC |= CC_C;
    if ((v ^ (v << 1)) & 0x80) CC |= CC_V;
    v = ((v << 1) | c) & 0xFF;
    set_nz8(v);
    return v;
}

// Short branches cost the same taken or not; the offset counts from the
// next instruction. The condition is tested by a jump of the host, not a
// conditional move: the host predicts it, so the next fetch need not wait
// for the flags.
inline void branch(bool taken) {
    m = fetch8();
    if (__builtin_expect(taken, 1)) {
        PC = static_cast<uint16_t>(PC + sx8(m));
    } else {
        asm volatile("" :::);
    }
}
// Long conditional branches: one cycle more when taken.
inline void long_branch(bool taken) {
    const uint16_t offset = fetch16();
    m = offset & 0xFF;
    if (taken) {
        PC = static_cast<uint16_t>(PC + offset);
        cl += 1;
    }
}

// The return address is that of the next instruction, after every byte of
// this one (indexed offset bytes included) has been fetched. A stack in one
// page of plain RAM takes no call of the bus (see PageStack).
template <class STACK> inline void push_return_and_jump(STACK stack, uint16_t target) {
    push_word(stack, PC);
    S = stack.sp;
    PC = target;
}
[[gnu::noinline]] void call_through_bus(uint16_t target) {
    push_return_and_jump(BusStack{S}, target);
}
inline void call(uint16_t target) {
    if (push_fits_one_ram_page(S, 2))
        push_return_and_jump(PageStack(S), target);
    else
        call_through_bus(target);
}

} // namespace

// clang-format off

// 8-bit add and subtract: m ends up holding the operand byte.
void ADDAi() { A = add(A, imm8()) & 0xFF; }
void ADDAd() { A = add(A, byte_at(direct())) & 0xFF; }
void ADDAe() { A = add(A, byte_at(extended())) & 0xFF; }
void ADDAx() { A = add(A, byte_at(indexed())) & 0xFF; }
void ADDBi() { B = add(B, imm8()) & 0xFF; }
void ADDBd() { B = add(B, byte_at(direct())) & 0xFF; }
void ADDBe() { B = add(B, byte_at(extended())) & 0xFF; }
void ADDBx() { B = add(B, byte_at(indexed())) & 0xFF; }
void ADCAi() { A = addc(A, imm8()) & 0xFF; }
void ADCAd() { A = addc(A, byte_at(direct())) & 0xFF; }
void ADCAe() { A = addc(A, byte_at(extended())) & 0xFF; }
void ADCAx() { A = addc(A, byte_at(indexed())) & 0xFF; }
void ADCBi() { B = addc(B, imm8()) & 0xFF; }
void ADCBd() { B = addc(B, byte_at(direct())) & 0xFF; }
void ADCBe() { B = addc(B, byte_at(extended())) & 0xFF; }
void ADCBx() { B = addc(B, byte_at(indexed())) & 0xFF; }
void SUBAi() { A = sub(A, imm8()) & 0xFF; }
void SUBAd() { A = sub(A, byte_at(direct())) & 0xFF; }
void SUBAe() { A = sub(A, byte_at(extended())) & 0xFF; }
void SUBAx() { A = sub(A, byte_at(indexed())) & 0xFF; }
void SUBBi() { B = sub(B, imm8()) & 0xFF; }
void SUBBd() { B = sub(B, byte_at(direct())) & 0xFF; }
void SUBBe() { B = sub(B, byte_at(extended())) & 0xFF; }
void SUBBx() { B = sub(B, byte_at(indexed())) & 0xFF; }
void SBCAi() { A = subc(A, imm8()) & 0xFF; }
void SBCAd() { A = subc(A, byte_at(direct())) & 0xFF; }
void SBCAe() { A = subc(A, byte_at(extended())) & 0xFF; }
void SBCAx() { A = subc(A, byte_at(indexed())) & 0xFF; }
void SBCBi() { B = subc(B, imm8()) & 0xFF; }
void SBCBd() { B = subc(B, byte_at(direct())) & 0xFF; }
void SBCBe() { B = subc(B, byte_at(extended())) & 0xFF; }
void SBCBx() { B = subc(B, byte_at(indexed())) & 0xFF; }

// 16-bit add and subtract on A:B: the operand replaces its address in M.
void ADDDi() { M = fetch16(); add_d(M); }
void ADDDd() { add_d(operand16(direct())); }
void ADDDe() { add_d(operand16(extended())); }
void ADDDx() { add_d(operand16(indexed())); }
void SUBDi() { M = fetch16(); sub_d(M); }
void SUBDd() { sub_d(operand16(direct())); }
void SUBDe() { sub_d(operand16(extended())); }
void SUBDx() { sub_d(operand16(indexed())); }

// Shifts and rotates: the memory forms leave the address in M, the result in m.
void LSRAi() { A = lsr(A); }
void LSRBi() { B = lsr(B); }
void LSRd() { M = direct(); modify<lsr>(); }
void LSRe() { M = extended(); modify<lsr>(); }
void LSRx() { M = indexed(); modify<lsr>(); }
void RORAi() { A = ror(A); }
void RORBi() { B = ror(B); }
void RORd() { M = direct(); modify<ror>(); }
void RORe() { M = extended(); modify<ror>(); }
void RORx() { M = indexed(); modify<ror>(); }
void ASRAi() { A = asr(A); }
void ASRBi() { B = asr(B); }
void ASRd() { M = direct(); modify<asr>(); }
void ASRe() { M = extended(); modify<asr>(); }
void ASRx() { M = indexed(); modify<asr>(); }
void ASLAi() { A = asl(A); }
void ASLBi() { B = asl(B); }
void ASLd() { M = direct(); modify<asl>(); }
void ASLe() { M = extended(); modify<asl>(); }
void ASLx() { M = indexed(); modify<asl>(); }
void ROLAi() { A = rol(A); }
void ROLBi() { B = rol(B); }
void ROLd() { M = direct(); modify<rol>(); }
void ROLe() { M = extended(); modify<rol>(); }
void ROLx() { M = indexed(); modify<rol>(); }

// Short branches.
void BRA() { branch(true); }
void BRN() { branch(false); }
void BHI() { branch(cond_hi()); }
void BLS() { branch(cond_ls()); }
void BCC() { branch(cond_cc()); }
void BCS() { branch(cond_cs()); }
void BNE() { branch(cond_ne()); }
void BEQ() { branch(cond_eq()); }
void BVC() { branch(cond_vc()); }
void BVS() { branch(cond_vs()); }
void BPL() { branch(cond_pl()); }
void BMI() { branch(cond_mi()); }
void BGE() { branch(cond_ge()); }
void BLT() { branch(cond_lt()); }
void BGT() { branch(cond_gt()); }
void BLE() { branch(cond_le()); }

// Long branches: LBRA (0x16) costs the same always, LBRN never jumps.
void LBRA() { M = fetch16(); m = M & 0xFF; PC = static_cast<uint16_t>(PC + M); }
void LBRN() { M = fetch16(); m = M & 0xFF; }
void LBHI() { long_branch(cond_hi()); }
void LBLS() { long_branch(cond_ls()); }
void LBCC() { long_branch(cond_cc()); }
void LBCS() { long_branch(cond_cs()); }
void LBNE() { long_branch(cond_ne()); }
void LBEQ() { long_branch(cond_eq()); }
void LBVC() { long_branch(cond_vc()); }
void LBVS() { long_branch(cond_vs()); }
void LBPL() { long_branch(cond_pl()); }
void LBMI() { long_branch(cond_mi()); }
void LBGE() { long_branch(cond_ge()); }
void LBLT() { long_branch(cond_lt()); }
void LBGT() { long_branch(cond_gt()); }
void LBLE() { long_branch(cond_le()); }

// Jumps and subroutines.
void JMPd() { PC = direct(); }
void JMPe() { M = fetch16(); PC = M; }
void JMPx() { PC = indexed(); }
void BSR() { m = fetch8(); call(static_cast<uint16_t>(PC + sx8(m))); }
void LBSR() { M = fetch16(); call(static_cast<uint16_t>(PC + M)); }
void JSRd() { m = fetch8(); call(static_cast<uint16_t>((DP << 8) | m)); }
void JSRe() { M = fetch16(); call(M); }
void JSRx() { call(indexed()); }
void RTS() { PC = pull16(S); }
void NOP() {}

// clang-format on

void ABXi() { X = static_cast<uint16_t>(X + B); }

// The MC6809 changes only Z (from the whole product) and C (bit 7 of B, for
// rounding A): N, V and H keep their values.
void MUL() {
    D = static_cast<uint16_t>(A * B);
    CC = (CC & ~(CC_Z | CC_C)) | (D == 0 ? CC_Z : 0);
    A = D >> 8;
    B = D & 0xFF;
    if (B & 0x80) CC |= CC_C;
}

// D is not refreshed here: the next instruction that reads it does that.
void SEX() {
    CC &= ~(CC_N | CC_Z);
    A = (B & 0x80) ? 0xFF : 0x00;
    if (A & 0x80) CC |= CC_N;
    if (B == 0) CC |= CC_Z;
}

void DAA() {
    uint16_t t = A;
    const uint16_t low = A & 0x0F;
    const uint16_t high = A & 0xF0;
    if ((CC & CC_H) || low > 9) t += 0x06;
    const bool carry = (CC & CC_C) || high > 0x90 || (high > 0x80 && low > 9);
    if (carry) t += 0x60;
    A = t & 0xFF;
    CC &= ~(CC_N | CC_Z | CC_C);
    set_nz8(A);
    if (carry) CC |= CC_C;
}

// SWI leaves I and F as they were: the frame interrupt can still be taken
// inside the service routine.
void SWI() {
    push_entire_state();
    PC = read16(VECTOR_SWI);
}

// E in the pulled CC tells how much was stacked, and so the cycles; RTI
// leaves E as pulled.
void RTI() {
    CC = pull8(S);
    if (CC & CC_E) {
        A = pull8(S);
        B = pull8(S);
        DP = pull8(S);
        X = pull16(S);
        Y = pull16(S);
        U = pull16(S);
        cl += 9;
    }
    PC = pull16(S);
}

// The processor does not stop to wait here: the frame loop has no halted
// state, so CWAI only clears condition-code bits, at the chip's cost.
void CWAI() { CC &= fetch8(); }
