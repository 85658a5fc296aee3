// The 256 indexed-mode postbyte handlers: each forms the effective address in
// M, takes its offset bytes, moves its register and adds the mode's extra
// cycles. One template per form, instantiated per register, so nothing of the
// postbyte is decoded while the program runs.
#include <cstddef>
#include <utility>

#include "cpu/handlers.h"

std::array<Handler, 256> INDEX;

namespace {

inline uint16_t plus(uint16_t r, uint16_t offset) { return static_cast<uint16_t>(r + offset); }

// Five-bit offsets, -16..15: one extra cycle.
template <uint16_t Cpu::*REG, int N> void i_d_5() {
    uint16_t& R = MO5.cpu.*REG;
    M = plus(R, static_cast<uint16_t>(N));
    cl += 1;
}

// Non-indirect forms of postbytes 0x80-0x8F.
template <uint16_t Cpu::*REG> void i_d_P1() {
    uint16_t& R = MO5.cpu.*REG;
    M = R++;
    cl += 2;
}
template <uint16_t Cpu::*REG> void i_d_P2() {
    uint16_t& R = MO5.cpu.*REG;
    M = R;
    R = plus(R, 2);
    cl += 3;
}
template <uint16_t Cpu::*REG> void i_d_M1() {
    uint16_t& R = MO5.cpu.*REG;
    M = --R;
    cl += 2;
}
template <uint16_t Cpu::*REG> void i_d_M2() {
    uint16_t& R = MO5.cpu.*REG;
    R = plus(R, 0xFFFE);
    M = R;
    cl += 3;
}
template <uint16_t Cpu::*REG> void i_d_0() { M = MO5.cpu.*REG; }
template <uint16_t Cpu::*REG> void i_d_B() {
    uint16_t& R = MO5.cpu.*REG;
    M = plus(R, sx8(B));
    cl += 1;
}
template <uint16_t Cpu::*REG> void i_d_A() {
    uint16_t& R = MO5.cpu.*REG;
    M = plus(R, sx8(A));
    cl += 1;
}
template <uint16_t Cpu::*REG> void i_d_8() {
    uint16_t& R = MO5.cpu.*REG;
    m = fetch8();
    M = plus(R, sx8(m));
    cl += 1;
}
template <uint16_t Cpu::*REG> void i_d_16() {
    uint16_t& R = MO5.cpu.*REG;
    M = fetch16();
    M = plus(R, M);
    cl += 4;
}
// D,R forms A:B itself and leaves the working copy D alone.
template <uint16_t Cpu::*REG> void i_d_D() {
    uint16_t& R = MO5.cpu.*REG;
    M = plus(R, pair_ab());
    cl += 4;
}

// Indirect forms of postbytes 0x90-0x9F: the address formed as above holds
// the big-endian pointer to the operand.
template <uint16_t Cpu::*REG> void i_i_P2() {
    uint16_t& R = MO5.cpu.*REG;
    M = read16(R);
    R = plus(R, 2);
    cl += 6;
}
template <uint16_t Cpu::*REG> void i_i_M2() {
    uint16_t& R = MO5.cpu.*REG;
    R = plus(R, 0xFFFE);
    M = read16(R);
    cl += 6;
}
template <uint16_t Cpu::*REG> void i_i_0() {
    uint16_t& R = MO5.cpu.*REG;
    M = read16(R);
    cl += 3;
}
template <uint16_t Cpu::*REG> void i_i_B() {
    uint16_t& R = MO5.cpu.*REG;
    M = read16(plus(R, sx8(B)));
    cl += 4;
}
template <uint16_t Cpu::*REG> void i_i_A() {
    uint16_t& R = MO5.cpu.*REG;
    M = read16(plus(R, sx8(A)));
    cl += 4;
}
template <uint16_t Cpu::*REG> void i_i_8() {
    uint16_t& R = MO5.cpu.*REG;
    m = fetch8();
    M = read16(plus(R, sx8(m)));
    cl += 4;
}
template <uint16_t Cpu::*REG> void i_i_16() {
    uint16_t& R = MO5.cpu.*REG;
    M = fetch16();
    M = read16(plus(R, M));
    cl += 7;
}
template <uint16_t Cpu::*REG> void i_i_D() {
    uint16_t& R = MO5.cpu.*REG;
    M = read16(plus(R, pair_ab()));
    cl += 7;
}

// PC-relative offsets count from the byte after the last offset byte; the
// register bits of these postbytes are ignored.
void i_d_PC8() {
    m = fetch8();
    M = plus(PC, sx8(m));
    cl += 1;
}
void i_d_PC16() {
    M = fetch16();
    M = plus(PC, M);
    cl += 5;
}
void i_i_PC8() {
    m = fetch8();
    M = read16(plus(PC, sx8(m)));
    cl += 4;
}
void i_i_PC16() {
    M = fetch16();
    M = read16(plus(PC, M));
    cl += 8;
}
void i_i_e16() {
    M = read16(fetch16());
    cl += 5;
}

template <uint16_t Cpu::*REG, std::size_t... N>
void fill_five_bit(std::size_t base, std::index_sequence<N...>) {
    ((INDEX[base + N] = i_d_5<REG, (N < 16 ? static_cast<int>(N) : static_cast<int>(N) - 32)>),
     ...);
}

// Postbytes with bit 7 set, for one register: bits 3..0 across, bit 4 down.
template <uint16_t Cpu::*REG> void fill_register(std::size_t five_bit_base, std::size_t base) {
    fill_five_bit<REG>(five_bit_base, std::make_index_sequence<32>());
    // clang-format off
    const std::array<Handler, 32> rows = {
    // bit 4 clear: the address itself
    //  x0         x1         x2         x3         x4        x5        x6        x7
        i_d_P1<REG>, i_d_P2<REG>, i_d_M1<REG>, i_d_M2<REG>, i_d_0<REG>, i_d_B<REG>, i_d_A<REG>, i_undoc,
    //  x8         x9         xA         xB         xC        xD        xE        xF
        i_d_8<REG>,  i_d_16<REG>, i_undoc,   i_d_D<REG>,  i_d_PC8,  i_d_PC16, i_undoc,  i_undoc,
    // bit 4 set: the pointer stored at that address
    //  x0         x1         x2         x3         x4        x5        x6        x7
        i_undoc,   i_i_P2<REG>, i_undoc,   i_i_M2<REG>, i_i_0<REG>, i_i_B<REG>, i_i_A<REG>, i_undoc,
    //  x8         x9         xA         xB         xC        xD        xE        xF
        i_i_8<REG>,  i_i_16<REG>, i_undoc,   i_i_D<REG>,  i_i_PC8,  i_i_PC16, i_undoc,  i_i_e16,
    };
    // clang-format on
    for (std::size_t i = 0; i < rows.size(); ++i) INDEX[base + i] = rows[i];
}

} // namespace

// Undefined postbytes fetch nothing, move nothing and cost nothing: the
// instruction works at whatever address M still holds.
void i_undoc() {}

void setup_index() {
    fill_register<&Cpu::X>(0x00, 0x80);
    fill_register<&Cpu::Y>(0x20, 0xA0);
    fill_register<&Cpu::U>(0x40, 0xC0);
    fill_register<&Cpu::S>(0x60, 0xE0);
}
