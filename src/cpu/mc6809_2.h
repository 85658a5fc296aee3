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
inline void branch(Chain chain, bool taken) {
    m = fetch8();
    if (__builtin_expect(taken, 1)) {
        PC = static_cast<uint16_t>(PC + sx8(m));
        retire(chain);
    } else {
        retire(chain);
    }
}
// Long conditional branches: one cycle more when taken.
inline void long_branch(Chain chain, bool taken) {
    const uint16_t offset = fetch16();
    m = offset & 0xFF;
    if (taken) {
        PC = static_cast<uint16_t>(PC + offset);
        retire(chain, 1);
    } else {
        retire(chain);
    }
}

// The return address is that of the next instruction, after every byte of
// this one (indexed offset bytes included) has been fetched. A stack in one
// page of plain RAM takes no call of the bus (see PageStack).
template <class STACK> inline void push_return_and_jump(Chain chain, STACK stack, uint16_t target) {
    push_word(stack, PC);
    S = stack.sp;
    PC = target;
    retire(chain);
}
[[gnu::noinline]] void call_through_bus(Chain chain, uint16_t target) {
    push_return_and_jump(chain, BusStack{S}, target);
}
inline void call(Chain chain, uint16_t target) {
    if (push_fits_one_ram_page(S, 2))
        push_return_and_jump(chain, PageStack(S), target);
    else
        call_through_bus(chain, target);
}

} // namespace

// clang-format off

// 8-bit add and subtract: m ends up holding the operand byte.
void ADDAi(Chain chain) { A = add(A, imm8()) & 0xFF; retire(chain); }
void ADDAd(Chain chain) { A = add(A, byte_at(direct())) & 0xFF; retire(chain); }
void ADDAe(Chain chain) { A = add(A, byte_at(extended())) & 0xFF; retire(chain); }
void ADDAx(Chain chain) { A = add(A, byte_at(indexed())) & 0xFF; retire(chain); }
void ADDBi(Chain chain) { B = add(B, imm8()) & 0xFF; retire(chain); }
void ADDBd(Chain chain) { B = add(B, byte_at(direct())) & 0xFF; retire(chain); }
void ADDBe(Chain chain) { B = add(B, byte_at(extended())) & 0xFF; retire(chain); }
void ADDBx(Chain chain) { B = add(B, byte_at(indexed())) & 0xFF; retire(chain); }
void ADCAi(Chain chain) { A = addc(A, imm8()) & 0xFF; retire(chain); }
void ADCAd(Chain chain) { A = addc(A, byte_at(direct())) & 0xFF; retire(chain); }
void ADCAe(Chain chain) { A = addc(A, byte_at(extended())) & 0xFF; retire(chain); }
void ADCAx(Chain chain) { A = addc(A, byte_at(indexed())) & 0xFF; retire(chain); }
void ADCBi(Chain chain) { B = addc(B, imm8()) & 0xFF; retire(chain); }
void ADCBd(Chain chain) { B = addc(B, byte_at(direct())) & 0xFF; retire(chain); }
void ADCBe(Chain chain) { B = addc(B, byte_at(extended())) & 0xFF; retire(chain); }
void ADCBx(Chain chain) { B = addc(B, byte_at(indexed())) & 0xFF; retire(chain); }
void SUBAi(Chain chain) { A = sub(A, imm8()) & 0xFF; retire(chain); }
void SUBAd(Chain chain) { A = sub(A, byte_at(direct())) & 0xFF; retire(chain); }
void SUBAe(Chain chain) { A = sub(A, byte_at(extended())) & 0xFF; retire(chain); }
void SUBAx(Chain chain) { A = sub(A, byte_at(indexed())) & 0xFF; retire(chain); }
void SUBBi(Chain chain) { B = sub(B, imm8()) & 0xFF; retire(chain); }
void SUBBd(Chain chain) { B = sub(B, byte_at(direct())) & 0xFF; retire(chain); }
void SUBBe(Chain chain) { B = sub(B, byte_at(extended())) & 0xFF; retire(chain); }
void SUBBx(Chain chain) { B = sub(B, byte_at(indexed())) & 0xFF; retire(chain); }
void SBCAi(Chain chain) { A = subc(A, imm8()) & 0xFF; retire(chain); }
void SBCAd(Chain chain) { A = subc(A, byte_at(direct())) & 0xFF; retire(chain); }
void SBCAe(Chain chain) { A = subc(A, byte_at(extended())) & 0xFF; retire(chain); }
void SBCAx(Chain chain) { A = subc(A, byte_at(indexed())) & 0xFF; retire(chain); }
void SBCBi(Chain chain) { B = subc(B, imm8()) & 0xFF; retire(chain); }
void SBCBd(Chain chain) { B = subc(B, byte_at(direct())) & 0xFF; retire(chain); }
void SBCBe(Chain chain) { B = subc(B, byte_at(extended())) & 0xFF; retire(chain); }
void SBCBx(Chain chain) { B = subc(B, byte_at(indexed())) & 0xFF; retire(chain); }

// 16-bit add and subtract on A:B: the operand replaces its address in M.
void ADDDi(Chain chain) { M = fetch16(); add_d(M); retire(chain); }
void ADDDd(Chain chain) { add_d(operand16(direct())); retire(chain); }
void ADDDe(Chain chain) { add_d(operand16(extended())); retire(chain); }
void ADDDx(Chain chain) { add_d(operand16(indexed())); retire(chain); }
void SUBDi(Chain chain) { M = fetch16(); sub_d(M); retire(chain); }
void SUBDd(Chain chain) { sub_d(operand16(direct())); retire(chain); }
void SUBDe(Chain chain) { sub_d(operand16(extended())); retire(chain); }
void SUBDx(Chain chain) { sub_d(operand16(indexed())); retire(chain); }

// Shifts and rotates: the memory forms leave the address in M, the result in m.
void LSRAi(Chain chain) { A = lsr(A); retire(chain); }
void LSRBi(Chain chain) { B = lsr(B); retire(chain); }
void LSRd(Chain chain) { M = direct(); modify<lsr>(); retire(chain); }
void LSRe(Chain chain) { M = extended(); modify<lsr>(); retire(chain); }
void LSRx(Chain chain) { M = indexed(); modify<lsr>(); retire(chain); }
void RORAi(Chain chain) { A = ror(A); retire(chain); }
void RORBi(Chain chain) { B = ror(B); retire(chain); }
void RORd(Chain chain) { M = direct(); modify<ror>(); retire(chain); }
void RORe(Chain chain) { M = extended(); modify<ror>(); retire(chain); }
void RORx(Chain chain) { M = indexed(); modify<ror>(); retire(chain); }
void ASRAi(Chain chain) { A = asr(A); retire(chain); }
void ASRBi(Chain chain) { B = asr(B); retire(chain); }
void ASRd(Chain chain) { M = direct(); modify<asr>(); retire(chain); }
void ASRe(Chain chain) { M = extended(); modify<asr>(); retire(chain); }
void ASRx(Chain chain) { M = indexed(); modify<asr>(); retire(chain); }
void ASLAi(Chain chain) { A = asl(A); retire(chain); }
void ASLBi(Chain chain) { B = asl(B); retire(chain); }
void ASLd(Chain chain) { M = direct(); modify<asl>(); retire(chain); }
void ASLe(Chain chain) { M = extended(); modify<asl>(); retire(chain); }
void ASLx(Chain chain) { M = indexed(); modify<asl>(); retire(chain); }
void ROLAi(Chain chain) { A = rol(A); retire(chain); }
void ROLBi(Chain chain) { B = rol(B); retire(chain); }
void ROLd(Chain chain) { M = direct(); modify<rol>(); retire(chain); }
void ROLe(Chain chain) { M = extended(); modify<rol>(); retire(chain); }
void ROLx(Chain chain) { M = indexed(); modify<rol>(); retire(chain); }

// Short branches.
void BRA(Chain chain) { branch(chain, true); }
void BRN(Chain chain) { branch(chain, false); }
void BHI(Chain chain) { branch(chain, cond_hi()); }
void BLS(Chain chain) { branch(chain, cond_ls()); }
void BCC(Chain chain) { branch(chain, cond_cc()); }
void BCS(Chain chain) { branch(chain, cond_cs()); }
void BNE(Chain chain) { branch(chain, cond_ne()); }
void BEQ(Chain chain) { branch(chain, cond_eq()); }
void BVC(Chain chain) { branch(chain, cond_vc()); }
void BVS(Chain chain) { branch(chain, cond_vs()); }
void BPL(Chain chain) { branch(chain, cond_pl()); }
void BMI(Chain chain) { branch(chain, cond_mi()); }
void BGE(Chain chain) { branch(chain, cond_ge()); }
void BLT(Chain chain) { branch(chain, cond_lt()); }
void BGT(Chain chain) { branch(chain, cond_gt()); }
void BLE(Chain chain) { branch(chain, cond_le()); }

// Long branches: LBRA (0x16) costs the same always, LBRN never jumps.
void LBRA(Chain chain) { M = fetch16(); m = M & 0xFF; PC = static_cast<uint16_t>(PC + M); retire(chain); }
void LBRN(Chain chain) { M = fetch16(); m = M & 0xFF; retire(chain); }
void LBHI(Chain chain) { long_branch(chain, cond_hi()); }
void LBLS(Chain chain) { long_branch(chain, cond_ls()); }
void LBCC(Chain chain) { long_branch(chain, cond_cc()); }
void LBCS(Chain chain) { long_branch(chain, cond_cs()); }
void LBNE(Chain chain) { long_branch(chain, cond_ne()); }
void LBEQ(Chain chain) { long_branch(chain, cond_eq()); }
void LBVC(Chain chain) { long_branch(chain, cond_vc()); }
void LBVS(Chain chain) { long_branch(chain, cond_vs()); }
void LBPL(Chain chain) { long_branch(chain, cond_pl()); }
void LBMI(Chain chain) { long_branch(chain, cond_mi()); }
void LBGE(Chain chain) { long_branch(chain, cond_ge()); }
void LBLT(Chain chain) { long_branch(chain, cond_lt()); }
void LBGT(Chain chain) { long_branch(chain, cond_gt()); }
void LBLE(Chain chain) { long_branch(chain, cond_le()); }

// Jumps and subroutines.
void JMPd(Chain chain) { PC = direct(); retire(chain); }
void JMPe(Chain chain) { M = fetch16(); PC = M; retire(chain); }
void JMPx(Chain chain) { PC = indexed(); retire(chain); }
void BSR(Chain chain) { m = fetch8(); call(chain, static_cast<uint16_t>(PC + sx8(m))); }
void LBSR(Chain chain) { M = fetch16(); call(chain, static_cast<uint16_t>(PC + M)); }
void JSRd(Chain chain) { m = fetch8(); call(chain, static_cast<uint16_t>((DP << 8) | m)); }
void JSRe(Chain chain) { M = fetch16(); call(chain, M); }
void JSRx(Chain chain) { call(chain, indexed()); }
void RTS(Chain chain) { PC = pull16(S); retire(chain); }
void NOP(Chain chain) { retire(chain); }

// clang-format on

void ABXi(Chain chain) {
    X = static_cast<uint16_t>(X + B);
    retire(chain);
}

// The MC6809 changes only Z (from the whole product) and C (bit 7 of B, for
// rounding A): N, V and H keep their values.
void MUL(Chain chain) {
    D = static_cast<uint16_t>(A * B);
    CC = (CC & ~(CC_Z | CC_C)) | (D == 0 ? CC_Z : 0);
    A = D >> 8;
    B = D & 0xFF;
    if (B & 0x80) CC |= CC_C;
    retire(chain);
}

// D is not refreshed here: the next instruction that reads it does that.
void SEX(Chain chain) {
    CC &= ~(CC_N | CC_Z);
    A = (B & 0x80) ? 0xFF : 0x00;
    if (A & 0x80) CC |= CC_N;
    if (B == 0) CC |= CC_Z;
    retire(chain);
}

void DAA(Chain chain) {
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
    retire(chain);
}

// SWI leaves I and F as they were: the frame interrupt can still be taken
// inside the service routine.
void SWI(Chain chain) {
    push_entire_state();
    PC = read16(VECTOR_SWI);
    retire(chain);
}

// E in the pulled CC tells how much was stacked, and so the cycles; RTI
// leaves E as pulled.
void RTI(Chain chain) {
    CC = pull8(S);
    uint16_t extra = 0;
    if (CC & CC_E) {
        A = pull8(S);
        B = pull8(S);
        DP = pull8(S);
        X = pull16(S);
        Y = pull16(S);
        U = pull16(S);
        extra = 9;
    }
    PC = pull16(S);
    retire(chain, extra);
}

// The processor does not stop to wait here: the frame loop has no halted
// state, so CWAI only clears condition-code bits, at the chip's cost.
void CWAI(Chain chain) {
    CC &= fetch8();
    retire(chain);
}
