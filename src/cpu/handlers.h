// Inside the processor: the addressing steps, the flag routines and the
// stack moves that the handlers share.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

// A handler's last act: its instruction's base cycles and the extra ones it
// took, then, while the chain has cycles left (and, in the checked set, no
// stop is marked at PC), the next instruction's entry in the same set,
// reached from this one. Each entry's jump is predicted on its own and no
// call returns through a loop.
[[gnu::always_inline]] inline void retire(Chain chain, uint16_t extra = 0) {
    cl = static_cast<uint16_t>(cl + chain.cycles + extra);
    if constexpr (CHAIN_HANDLERS) {
        const bool own = chain.set == HandlerSet::Own;
        if (__builtin_expect(cl < cpu_host.run_limit && (own || !cpu_host.stops[PC]), 1)) {
            m = fetch8();
            (own ? PFONCT : checked::PFONCT)[m]();
        }
    }
}

// --- Addressing steps: each leaves the operand address in M. ---

inline uint16_t direct() { return static_cast<uint16_t>((DP << 8) | fetch8()); }
inline uint16_t extended() { return fetch16(); }
// The postbyte handler forms M, takes its offset bytes, moves its register
// and adds the mode's extra cycles before the instruction touches memory.
inline uint16_t indexed() {
    m = fetch8();
    INDEX[m]();
    return M;
}

// Operands: an immediate byte kept in m, a byte at an address (address in M,
// byte in m), a word at an address (address in M), or a word operand that
// replaces its address in M, as the arithmetic and the compares leave it.
inline uint16_t imm8() { return m = fetch8(); }
inline uint16_t byte_at(uint16_t address) {
    M = address;
    return m = read8(M);
}
inline uint16_t word_at(uint16_t address) {
    M = address;
    return read16(M);
}
inline uint16_t operand16(uint16_t address) { return M = read16(address); }

// Read-modify-write of the byte at M: the result stays in m and is written
// back through the ordinary write path (video bytes are redrawn).
template <uint16_t (*OP)(uint16_t)> inline void modify() {
    m = OP(read8(M));
    write8(M, m);
}

inline uint16_t sx8(uint16_t v) { return static_cast<uint16_t>(static_cast<int8_t>(v & 0xFF)); }
inline uint16_t pair_ab() { return static_cast<uint16_t>((A << 8) | B); }
inline void set_d(uint16_t v) {
    D = v;
    A = v >> 8;
    B = v & 0xFF;
}

// --- Flags: N and Z of a result, 8 or 16 bits wide. ---

inline void set_nz8(uint16_t v) {
    if (v & 0x80) CC |= CC_N;
    if ((v & 0xFF) == 0) CC |= CC_Z;
}
inline void set_nz16(uint16_t v) {
    if (v & 0x8000) CC |= CC_N;
    if (v == 0) CC |= CC_Z;
}
// Loads, stores, TST, AND, OR, EOR: N and Z from the value, V cleared.
inline uint16_t nz8(uint16_t v) {
    CC &= ~(CC_N | CC_Z | CC_V);
    set_nz8(v);
    return v;
}
inline uint16_t nz16(uint16_t v) {
    CC &= ~(CC_N | CC_Z | CC_V);
    set_nz16(v);
    return v;
}

// --- Compare and arithmetic routines. ---

inline void cmp(uint16_t r, uint16_t o) {
    const uint16_t d = static_cast<uint16_t>(r - o);
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    if ((d & 0xFF) == 0) CC |= CC_Z;
    if (r < o) CC |= CC_C;
    if ((r ^ o) & (r ^ d) & 0x80) CC |= CC_V;
    if (d & 0x80) CC |= CC_N;
}
inline void cmp16(uint16_t r, uint16_t o) {
    const uint16_t d = static_cast<uint16_t>(r - o);
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    if (d == 0) CC |= CC_Z;
    if (r < o) CC |= CC_C;
    if ((r ^ o) & (r ^ d) & 0x8000) CC |= CC_V;
    if (d & 0x8000) CC |= CC_N;
}

// H is the carry out of bit 3, as on the chip: DAA and programs that save CC
// depend on it.
inline uint16_t add_with_carry(uint16_t a, uint16_t b, uint16_t c) {
    const uint16_t s = static_cast<uint16_t>(a + b + c);
    CC &= ~(CC_H | CC_N | CC_Z | CC_V | CC_C);
    if (((a & 0x0F) + (b & 0x0F) + c) > 0x0F) CC |= CC_H;
    if (s & 0x80) CC |= CC_N;
    if ((s & 0xFF) == 0) CC |= CC_Z;
    if (~(a ^ b) & (a ^ s) & 0x80) CC |= CC_V;
    if (s > 0xFF) CC |= CC_C;
    return s;
}
inline uint16_t add(uint16_t a, uint16_t b) { return add_with_carry(a, b, 0); }
inline uint16_t addc(uint16_t a, uint16_t b) { return add_with_carry(a, b, CC & CC_C); }

inline uint16_t add16(uint16_t a, uint16_t b) {
    const uint32_t s = static_cast<uint32_t>(a) + b;
    const uint16_t r = static_cast<uint16_t>(s);
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    if (r & 0x8000) CC |= CC_N;
    if (r == 0) CC |= CC_Z;
    if (~(a ^ b) & (a ^ r) & 0x8000) CC |= CC_V;
    if (s > 0xFFFF) CC |= CC_C;
    return r;
}

inline uint16_t sub_with_borrow(uint16_t a, uint16_t b, uint16_t c) {
    const uint16_t d = static_cast<uint16_t>(a - b - c);
    CC &= ~(CC_N | CC_Z | CC_V | CC_C);
    if (d & 0x80) CC |= CC_N;
    if ((d & 0xFF) == 0) CC |= CC_Z;
    if ((a ^ b) & (a ^ d) & 0x80) CC |= CC_V;
    if (a < b + c) CC |= CC_C;
    return d;
}
inline uint16_t sub(uint16_t a, uint16_t b) { return sub_with_borrow(a, b, 0); }
inline uint16_t subc(uint16_t a, uint16_t b) { return sub_with_borrow(a, b, CC & CC_C); }

inline uint16_t sub16(uint16_t a, uint16_t b) {
    cmp16(a, b);
    return static_cast<uint16_t>(a - b);
}

// --- Stacks: a push moves the pointer down first, a pull reads then moves up. ---

inline uint16_t pull8(uint16_t& sp) { return read8(sp++); }
inline uint16_t pull16(uint16_t& sp) {
    const uint16_t v = read16(sp);
    sp = static_cast<uint16_t>(sp + 2);
    return v;
}

// Where the stack handlers move their bytes: through the bus byte by byte,
// or, when every byte an instruction can move lies in one page (of plain RAM,
// for a push), straight in that page's cells, the page looked up once. A
// push through the cells takes no call of the bus, so the handler saves no
// host register around one.
struct BusStack {
    uint16_t sp;
    void push8(uint16_t v) { write8(--sp, v); }
    uint16_t pull8() { return read8(sp++); }
};
struct PageStack {
    uint16_t sp;
    uint16_t* cell;
    explicit PageStack(uint16_t at) : sp(at), cell(&MAPPER[at >> 12][at & 0xFFF]) {}
    void push8(uint16_t v) {
        --sp;
        *--cell = v;
    }
    uint16_t pull8() {
        ++sp;
        return *cell++;
    }
};
template <class STACK> inline void push_word(STACK& stack, uint16_t v) {
    stack.push8(v & 0xFF);
    stack.push8(v >> 8);
}
template <class STACK> inline uint16_t pull_word(STACK& stack) {
    const uint16_t high = stack.pull8();
    return static_cast<uint16_t>((high << 8) | stack.pull8());
}
// The n bytes below sp, all in one page of plain RAM; the n bytes from sp on,
// all in one page.
inline bool push_fits_one_ram_page(uint16_t sp, uint16_t n) {
    return sp >= VIDEO_END + n && sp < RAM_END && (sp & 0xFFF) >= n;
}
inline bool pull_fits_one_page(uint16_t sp, uint16_t n) { return (sp & 0xFFF) <= 0x1000 - n; }

// The 12-byte frame of SWI and of the interrupt request, E set first so that
// RTI restores every register.
inline void push_entire_state() {
    CC |= CC_E;
    BusStack stack{S};
    push_word(stack, PC);
    push_word(stack, U);
    push_word(stack, Y);
    push_word(stack, X);
    stack.push8(DP);
    stack.push8(B);
    stack.push8(A);
    stack.push8(CC);
    S = stack.sp;
}

// --- Branch conditions, shared by the short and long branches. ---

inline bool n_eq_v() { return ((CC >> 3) ^ (CC >> 1)) & 1 ? false : true; }
inline bool cond_hi() { return !(CC & (CC_C | CC_Z)); }
inline bool cond_ls() { return CC & (CC_C | CC_Z); }
inline bool cond_cc() { return !(CC & CC_C); }
inline bool cond_cs() { return CC & CC_C; }
inline bool cond_ne() { return !(CC & CC_Z); }
inline bool cond_eq() { return CC & CC_Z; }
inline bool cond_vc() { return !(CC & CC_V); }
inline bool cond_vs() { return CC & CC_V; }
inline bool cond_pl() { return !(CC & CC_N); }
inline bool cond_mi() { return CC & CC_N; }
inline bool cond_ge() { return n_eq_v(); }
inline bool cond_lt() { return !n_eq_v(); }
inline bool cond_gt() { return !(CC & CC_Z) && n_eq_v(); }
inline bool cond_le() { return (CC & CC_Z) || !n_eq_v(); }

// The postbyte handler of the undefined indexed forms.
void i_undoc();
