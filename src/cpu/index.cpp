// The 256 indexed-mode postbyte handlers: each forms the effective address in
// M, takes its offset bytes, moves its register and adds the mode's extra
// cycles. One template per form, instantiated per register, so nothing of the
// postbyte is decoded while the program runs.
#include "cpu/handlers.h"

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

// Short names for the grid below: the five-bit forms of each register, and
// the registers for the forms of postbytes 0x80-0xFF.
template <int N> constexpr Handler X5 = i_d_5<&Cpu::X, N>;
template <int N> constexpr Handler Y5 = i_d_5<&Cpu::Y, N>;
template <int N> constexpr Handler U5 = i_d_5<&Cpu::U, N>;
template <int N> constexpr Handler S5 = i_d_5<&Cpu::S, N>;
constexpr uint16_t Cpu::*RX = &Cpu::X;
constexpr uint16_t Cpu::*RY = &Cpu::Y;
constexpr uint16_t Cpu::*RU = &Cpu::U;
constexpr uint16_t Cpu::*RS = &Cpu::S;
constexpr Handler xx = i_undoc;

} // namespace

// Undefined postbytes fetch nothing, move nothing and cost nothing: the
// instruction works at whatever address M still holds.
void i_undoc() {}

// One row per high nibble of the postbyte. 0x00-0x7F: a five-bit offset,
// bits 6-5 the register; 0x80-0xFF: bits 3-0 the form, bit 4 indirect, bits
// 6-5 the register (ignored by the PC-relative and extended forms). Empty
// cells (xx) are undefined on the chip.
// clang-format off
constexpr std::array<Handler, 256> INDEX = {
//  x0          x1          x2          x3          x4          x5          x6          x7          x8          x9          xA          xB          xC          xD          xE          xF
    X5<0>,      X5<1>,      X5<2>,      X5<3>,      X5<4>,      X5<5>,      X5<6>,      X5<7>,      X5<8>,      X5<9>,      X5<10>,     X5<11>,     X5<12>,     X5<13>,     X5<14>,     X5<15>,     // 0x
    X5<-16>,    X5<-15>,    X5<-14>,    X5<-13>,    X5<-12>,    X5<-11>,    X5<-10>,    X5<-9>,     X5<-8>,     X5<-7>,     X5<-6>,     X5<-5>,     X5<-4>,     X5<-3>,     X5<-2>,     X5<-1>,     // 1x
    Y5<0>,      Y5<1>,      Y5<2>,      Y5<3>,      Y5<4>,      Y5<5>,      Y5<6>,      Y5<7>,      Y5<8>,      Y5<9>,      Y5<10>,     Y5<11>,     Y5<12>,     Y5<13>,     Y5<14>,     Y5<15>,     // 2x
    Y5<-16>,    Y5<-15>,    Y5<-14>,    Y5<-13>,    Y5<-12>,    Y5<-11>,    Y5<-10>,    Y5<-9>,     Y5<-8>,     Y5<-7>,     Y5<-6>,     Y5<-5>,     Y5<-4>,     Y5<-3>,     Y5<-2>,     Y5<-1>,     // 3x
    U5<0>,      U5<1>,      U5<2>,      U5<3>,      U5<4>,      U5<5>,      U5<6>,      U5<7>,      U5<8>,      U5<9>,      U5<10>,     U5<11>,     U5<12>,     U5<13>,     U5<14>,     U5<15>,     // 4x
    U5<-16>,    U5<-15>,    U5<-14>,    U5<-13>,    U5<-12>,    U5<-11>,    U5<-10>,    U5<-9>,     U5<-8>,     U5<-7>,     U5<-6>,     U5<-5>,     U5<-4>,     U5<-3>,     U5<-2>,     U5<-1>,     // 5x
    S5<0>,      S5<1>,      S5<2>,      S5<3>,      S5<4>,      S5<5>,      S5<6>,      S5<7>,      S5<8>,      S5<9>,      S5<10>,     S5<11>,     S5<12>,     S5<13>,     S5<14>,     S5<15>,     // 6x
    S5<-16>,    S5<-15>,    S5<-14>,    S5<-13>,    S5<-12>,    S5<-11>,    S5<-10>,    S5<-9>,     S5<-8>,     S5<-7>,     S5<-6>,     S5<-5>,     S5<-4>,     S5<-3>,     S5<-2>,     S5<-1>,     // 7x
    i_d_P1<RX>, i_d_P2<RX>, i_d_M1<RX>, i_d_M2<RX>, i_d_0<RX>,  i_d_B<RX>,  i_d_A<RX>,  xx,         i_d_8<RX>,  i_d_16<RX>, xx,         i_d_D<RX>,  i_d_PC8,    i_d_PC16,   xx,         xx,         // 8x
    xx,         i_i_P2<RX>, xx,         i_i_M2<RX>, i_i_0<RX>,  i_i_B<RX>,  i_i_A<RX>,  xx,         i_i_8<RX>,  i_i_16<RX>, xx,         i_i_D<RX>,  i_i_PC8,    i_i_PC16,   xx,         i_i_e16,    // 9x
    i_d_P1<RY>, i_d_P2<RY>, i_d_M1<RY>, i_d_M2<RY>, i_d_0<RY>,  i_d_B<RY>,  i_d_A<RY>,  xx,         i_d_8<RY>,  i_d_16<RY>, xx,         i_d_D<RY>,  i_d_PC8,    i_d_PC16,   xx,         xx,         // Ax
    xx,         i_i_P2<RY>, xx,         i_i_M2<RY>, i_i_0<RY>,  i_i_B<RY>,  i_i_A<RY>,  xx,         i_i_8<RY>,  i_i_16<RY>, xx,         i_i_D<RY>,  i_i_PC8,    i_i_PC16,   xx,         i_i_e16,    // Bx
    i_d_P1<RU>, i_d_P2<RU>, i_d_M1<RU>, i_d_M2<RU>, i_d_0<RU>,  i_d_B<RU>,  i_d_A<RU>,  xx,         i_d_8<RU>,  i_d_16<RU>, xx,         i_d_D<RU>,  i_d_PC8,    i_d_PC16,   xx,         xx,         // Cx
    xx,         i_i_P2<RU>, xx,         i_i_M2<RU>, i_i_0<RU>,  i_i_B<RU>,  i_i_A<RU>,  xx,         i_i_8<RU>,  i_i_16<RU>, xx,         i_i_D<RU>,  i_i_PC8,    i_i_PC16,   xx,         i_i_e16,    // Dx
    i_d_P1<RS>, i_d_P2<RS>, i_d_M1<RS>, i_d_M2<RS>, i_d_0<RS>,  i_d_B<RS>,  i_d_A<RS>,  xx,         i_d_8<RS>,  i_d_16<RS>, xx,         i_d_D<RS>,  i_d_PC8,    i_d_PC16,   xx,         xx,         // Ex
    xx,         i_i_P2<RS>, xx,         i_i_M2<RS>, i_i_0<RS>,  i_i_B<RS>,  i_i_A<RS>,  xx,         i_i_8<RS>,  i_i_16<RS>, xx,         i_i_D<RS>,  i_i_PC8,    i_i_PC16,   xx,         i_i_e16,    // Fx
};
// clang-format on
