// Add, add with carry, subtract, subtract with carry, the 16-bit forms, MUL,
// SEX, DAA and ABX, and the five shifts and rotates.
#include <gtest/gtest.h>

#include "cpu/cpu.h"
#include "support/cpu_cases.h"
#include "support/machine_fixture.h"

namespace {
// Checks the arithmetic of an emulated MC6809 by running one instruction per row and comparing
// registers, flags, cycle count and, for memory forms, the stored byte. A row gives its name, the
// instruction bytes, the registers set beforehand, those expected after, the cycles, then memory
// before and memory after. Rows that set no register rest on the shared starting state: A 0x5A, B
// 0xA5, X 0x4100 and direct page 0x20, so a direct operand of 0x10 means address 0x2010. Two tests
// drive the machine by hand instead, to look at state that the rows do not list.
constexpr uint16_t N = CC_N, Z = CC_Z, V = CC_V, C = CC_C, H = CC_H;
} // namespace

// H is the carry out of bit 3, as the MC6809 sets it: 5 + 5 leaves it clear.
TEST(CpuArith, EightBitAddition) {
    // clang-format off
    run_step_cases({
        {"ADDA 5 + 5: no carry out of bit 3", {0x8B, 0x05}, {{R::A, 0x05}, {R::CC, H}}, {{R::A, 0x0A}, {R::CC, 0}}, 2},
        {"ADDA 8 + 8 carries out of bit 3", {0x8B, 0x08}, {{R::A, 0x08}}, {{R::A, 0x10}, {R::CC, H}}, 2},
        {"ADDA 4 + 5", {0x8B, 0x05}, {{R::A, 0x04}}, {{R::A, 0x09}}, 2},
        {"ADDA 0x7F + 0x80: H clear", {0x8B, 0x80}, {{R::A, 0x7F}}, {{R::A, 0xFF}, {R::CC, N}}, 2},
        {"ADDA 0x7F + 1 overflows", {0x8B, 0x01}, {{R::A, 0x7F}}, {{R::A, 0x80}, {R::CC, N | V | H}}, 2},
        {"ADDA 0x80 + 0x80", {0x8B, 0x80}, {{R::A, 0x80}}, {{R::A, 0x00}, {R::CC, Z | V | C}}, 2},
        {"ADDA keeps E, F and I", {0x8B, 0x01}, {{R::A, 0x01}, {R::CC, 0xDF}}, {{R::A, 0x02}, {R::CC, 0xD0}}, 2},
        {"ADCA with C: 0xFF + 0", {0x89, 0x00}, {{R::A, 0xFF}, {R::CC, C}}, {{R::A, 0x00}, {R::CC, Z | C | H}}, 2},
        {"ADCA carry-in reaches bit 4", {0x89, 0x07}, {{R::A, 0x08}, {R::CC, C}}, {{R::A, 0x10}, {R::CC, H}}, 2},
        {"ADCA without carry-in", {0x89, 0x07}, {{R::A, 0x08}}, {{R::A, 0x0F}}, 2},
        {"ADCA carry-in makes the overflow", {0x89, 0x00}, {{R::A, 0x7F}, {R::CC, C}}, {{R::A, 0x80}, {R::CC, N | V | H}}, 2},
        {"ADDB direct", {0xDB, 0x10}, {}, {{R::B, 0xA6}, {R::CC, N}}, 4, {{0x2010, 0x01}}},
        {"ADDA extended", {0xBB, 0x60, 0x00}, {}, {{R::A, 0x00}, {R::CC, Z | C | H}}, 5, {{0x6000, 0xA6}}},
        {"ADDA 1,X costs 5", {0xAB, 0x01}, {}, {{R::A, 0x5B}}, 5, {{0x4101, 0x01}}},
        {"ADDB ,X", {0xEB, 0x84}, {}, {{R::B, 0xA5}, {R::CC, N}}, 4},
        {"ADCB #", {0xC9, 0x0B}, {{R::CC, C}}, {{R::B, 0xB1}, {R::CC, N | H}}, 2},
        {"ADCA direct", {0x99, 0x10}, {}, {{R::A, 0x5A}}, 4},
        {"ADCB extended", {0xF9, 0x60, 0x00}, {}, {{R::B, 0xA5}, {R::CC, N}}, 5},
        {"ADCA ,X", {0xA9, 0x84}, {{R::CC, C}}, {{R::A, 0x5B}, {R::CC, 0}}, 4},
        {"ADCB ,X", {0xE9, 0x84}, {}, {{R::B, 0xA5}, {R::CC, N}}, 4},
        {"ADDB extended", {0xFB, 0x60, 0x00}, {}, {{R::B, 0xA5}, {R::CC, N}}, 5},
        {"ADCB direct", {0xD9, 0x10}, {}, {{R::B, 0xA5}, {R::CC, N}}, 4},
        {"ADCA extended", {0xB9, 0x60, 0x00}, {}, {{R::A, 0x5A}}, 5},
        {"ADDA direct", {0x9B, 0x10}, {}, {{R::A, 0x5A}}, 4},
        {"ADDB #", {0xCB, 0x5B}, {}, {{R::B, 0x00}, {R::CC, Z | C | H}}, 2},
    });
    // clang-format on
}

// C is a borrow here, and SBC takes it off as well: 0x42 - 0x42 - 1 gives 0xFF with N and C. V has
// to count that borrow-in: 0x80 - 0 - 1 is -129 in signed terms, which does not fit, so the result
// is 0x7F with V set. In SUBA ,X, 0x5A - 0xA5 borrows and overflows together: 90 - (-91) is 181,
// stored as 0xB5 with N, V and C. The first row sets H beforehand to show that subtraction leaves
// it alone.
TEST(CpuArith, EightBitSubtraction) {
    // clang-format off
    run_step_cases({
        {"SUBA 0 - 1 borrows, H kept", {0x80, 0x01}, {{R::A, 0x00}, {R::CC, H}}, {{R::A, 0xFF}, {R::CC, H | N | C}}, 2},
        {"SUBA 0x80 - 1 overflows", {0x80, 0x01}, {{R::A, 0x80}}, {{R::A, 0x7F}, {R::CC, V}}, 2},
        {"SUBA equal", {0x80, 0x5A}, {}, {{R::A, 0x00}, {R::CC, Z}}, 2},
        {"SBCA with C, A = operand", {0x82, 0x42}, {{R::A, 0x42}, {R::CC, C}}, {{R::A, 0xFF}, {R::CC, N | C}}, 2},
        {"SBCA with C, 1 - 0", {0x82, 0x00}, {{R::A, 0x01}, {R::CC, C}}, {{R::A, 0x00}, {R::CC, Z}}, 2},
        {"SBCA borrow-in makes the overflow", {0x82, 0x00}, {{R::A, 0x80}, {R::CC, C}}, {{R::A, 0x7F}, {R::CC, V}}, 2},
        {"SUBB direct", {0xD0, 0x10}, {}, {{R::B, 0xA4}, {R::CC, N}}, 4, {{0x2010, 0x01}}},
        {"SUBA extended", {0xB0, 0x60, 0x00}, {}, {{R::A, 0x59}}, 5, {{0x6000, 0x01}}},
        {"SUBB ,X", {0xE0, 0x84}, {}, {{R::B, 0xA5}, {R::CC, N}}, 4},
        {"SUBA ,X", {0xA0, 0x84}, {}, {{R::A, 0xB5}, {R::CC, N | V | C}}, 4, {{0x4100, 0xA5}}},
        {"SUBB #", {0xC0, 0xA6}, {}, {{R::B, 0xFF}, {R::CC, N | C}}, 2},
        {"SUBA direct", {0x90, 0x10}, {}, {{R::A, 0x5A}}, 4},
        {"SUBB extended", {0xF0, 0x60, 0x00}, {}, {{R::B, 0xA5}, {R::CC, N}}, 5},
        {"SBCB #", {0xC2, 0x25}, {{R::CC, C}}, {{R::B, 0x7F}, {R::CC, V}}, 2},
        {"SBCA direct", {0x92, 0x10}, {{R::CC, C}}, {{R::A, 0x59}, {R::CC, 0}}, 4},
        {"SBCB direct", {0xD2, 0x10}, {}, {{R::B, 0xA5}, {R::CC, N}}, 4},
        {"SBCA extended", {0xB2, 0x60, 0x00}, {}, {{R::A, 0x5A}}, 5},
        {"SBCB extended", {0xF2, 0x60, 0x00}, {{R::CC, C}}, {{R::B, 0xA4}, {R::CC, N}}, 5},
        {"SBCA ,X", {0xA2, 0x84}, {}, {{R::A, 0x5A}}, 4},
        {"SBCB ,X", {0xE2, 0x84}, {{R::CC, C}}, {{R::B, 0xA4}, {R::CC, N}}, 4},
    });
    // clang-format on
}

// A is the high byte and B the low one, and memory operands are stored high byte first: 0x80 at
// 0x6000 with 0 after it adds 0x8000, turning 0x5AA5 into 0xDAA5. N, Z, V and C come from the full
// 16 bits, so 0x7FFF + 1 leaves B at zero without setting Z. H is not touched, unlike in the 8-bit
// additions. SUBD ,X checks the borrow between the halves: 0x5AA5 - 0x00FF is 0x59A6, so A drops
// by one although the high operand byte is zero.
TEST(CpuArith, SixteenBitAdditionAndSubtraction) {
    // clang-format off
    run_step_cases({
        {"ADDD 0x7FFF + 1 overflows, H kept", {0xC3, 0x00, 0x01}, {{R::A, 0x7F}, {R::B, 0xFF}, {R::CC, H}}, {{R::A, 0x80}, {R::B, 0x00}, {R::CC, H | N | V}}, 4},
        {"ADDD 0xFFFF + 1", {0xC3, 0x00, 0x01}, {{R::A, 0xFF}, {R::B, 0xFF}}, {{R::A, 0x00}, {R::B, 0x00}, {R::CC, Z | C}}, 4},
        {"ADDD low byte carries into A", {0xC3, 0x00, 0x5B}, {}, {{R::A, 0x5B}, {R::B, 0x00}}, 4},
        {"ADDD direct", {0xD3, 0x10}, {}, {{R::A, 0x5B}, {R::B, 0xA6}}, 6, {{0x2010, 0x01}, {0x2011, 0x01}}},
        {"ADDD extended", {0xF3, 0x60, 0x00}, {}, {{R::A, 0xDA}, {R::B, 0xA5}, {R::CC, N}}, 7, {{0x6000, 0x80}}},
        {"ADDD ,X", {0xE3, 0x84}, {}, {{R::A, 0x9B}, {R::B, 0xA5}, {R::CC, N | V}}, 6, {{0x4100, 0x41}}},
        {"SUBD 0x8000 - 1 overflows", {0x83, 0x00, 0x01}, {{R::A, 0x80}, {R::B, 0x00}}, {{R::A, 0x7F}, {R::B, 0xFF}, {R::CC, V}}, 4},
        {"SUBD 0 - 1 borrows", {0x83, 0x00, 0x01}, {{R::A, 0x00}, {R::B, 0x00}}, {{R::A, 0xFF}, {R::B, 0xFF}, {R::CC, N | C}}, 4},
        {"SUBD equal", {0x83, 0x5A, 0xA5}, {}, {{R::A, 0}, {R::B, 0}, {R::CC, Z}}, 4},
        {"SUBD direct", {0x93, 0x10}, {}, {{R::A, 0x59}, {R::B, 0xA4}}, 6, {{0x2010, 0x01}, {0x2011, 0x01}}},
        {"SUBD extended", {0xB3, 0x60, 0x00}, {}, {{R::A, 0x5A}, {R::B, 0xA5}}, 7},
        {"SUBD ,X", {0xA3, 0x84}, {}, {{R::A, 0x59}, {R::B, 0xA6}, {R::CC, 0}}, 6, {{0x4100, 0x00}, {0x4101, 0xFF}}},
    });
    // clang-format on
}

// A, B and D are separate variables in this emulator, so a 16-bit instruction has to build its
// input from A and B and write the result back to D too. This test also pins down what the
// instruction leaves in M, which the row tables do not list.
TEST_F(MachineTest, SixteenBitArithmeticLeavesItsOperandInMAndRefreshesD) {
    poke(0x3000, {0xF3, 0x60, 0x00});
    // The two bytes differ so that a swapped read shows up: high byte first gives 0x0102, the
    // other order 0x0201.
    poke(0x6000, {0x01, 0x02});
    PC = 0x3000;
    // D is made stale on purpose, and last: it disagrees with A and B, which together hold 0x1020.
    // An addition that started from D would end at 0x0102 instead of 0x1122.
    A = 0x10, B = 0x20, D = 0;
    instruction_step();
    // M must hold the operand value, not its address 0x6000 and not the sum.
    EXPECT_EQ(M, 0x0102);
    // 0x1020 + 0x0102, which shows that the sum used A and B and that the old zero in D was
    // replaced.
    EXPECT_EQ(D, 0x1122);
}

// MUL changes just Z and C: Z looks at the whole product while C copies bit 7 of B, so 0x10 x 0x10
// = 0x0100 clears both although B is zero. SEX fills A with the sign of B and sets N and Z,
// leaving V and C. DAA must keep a carry that was already set: 0x90 + 0x90 leaves 0x20 with C, and
// adding 0x60 gives 0x80 with no new carry, yet C stays. ABX adds B as 0 to 255, so 0xFF takes X
// from 0x4100 to 0x41FF, not back to 0x40FF.
TEST(CpuArith, MultiplySignExtendDecimalAdjustAbx) {
    // clang-format off
    run_step_cases({
        {"MUL 0x0C x 0x0B: C is bit 7 of B", {0x3D}, {{R::A, 0x0C}, {R::B, 0x0B}}, {{R::A, 0x00}, {R::B, 0x84}, {R::CC, C}}, 11},
        {"MUL by 0 sets Z, keeps N, V and H", {0x3D}, {{R::A, 0x00}, {R::CC, N | V | H}}, {{R::A, 0}, {R::B, 0}, {R::CC, N | Z | V | H}}, 11},
        {"MUL 0x02 x 0x40: N kept, C from B", {0x3D}, {{R::A, 0x02}, {R::B, 0x40}, {R::CC, N | Z}}, {{R::A, 0x00}, {R::B, 0x80}, {R::CC, N | C}}, 11},
        {"MUL 0x10 x 0x10: Z from the whole product", {0x3D}, {{R::A, 0x10}, {R::B, 0x10}, {R::CC, Z | C}}, {{R::A, 0x01}, {R::B, 0x00}, {R::CC, 0}}, 11},
        {"MUL 0xFF x 0xFF: N not set from bit 15", {0x3D}, {{R::A, 0xFF}, {R::B, 0xFF}, {R::CC, C}}, {{R::A, 0xFE}, {R::B, 0x01}, {R::CC, 0}}, 11},
        {"SEX of 0x80, V kept", {0x1D}, {{R::B, 0x80}, {R::CC, V}}, {{R::A, 0xFF}, {R::CC, N | V}}, 2},
        {"SEX of 0", {0x1D}, {{R::B, 0x00}, {R::CC, N}}, {{R::A, 0x00}, {R::CC, Z}}, 2},
        {"SEX of 0x7F", {0x1D}, {{R::B, 0x7F}, {R::CC, C}}, {{R::A, 0x00}, {R::CC, C}}, 2},
        {"DAA after 0x99 + 0x01", {0x19}, {{R::A, 0x9A}, {R::CC, H}}, {{R::A, 0x00}, {R::CC, H | Z | C}}, 2},
        {"DAA after 0x90 + 0x90", {0x19}, {{R::A, 0x20}, {R::CC, C}}, {{R::A, 0x80}, {R::CC, N | C}}, 2},
        {"DAA after 0x15 + 0x27", {0x19}, {{R::A, 0x3C}}, {{R::A, 0x42}}, 2},
        {"DAA after 0x08 + 0x08 (H)", {0x19}, {{R::A, 0x10}, {R::CC, H}}, {{R::A, 0x16}, {R::CC, H}}, 2},
        {"DAA corrects a high digit over 9", {0x19}, {{R::A, 0xA0}, {R::CC, V}}, {{R::A, 0x00}, {R::CC, V | Z | C}}, 2},
        {"DAA on 0x9A without H", {0x19}, {{R::A, 0x9A}}, {{R::A, 0x00}, {R::CC, Z | C}}, 2},
        {"ABX wraps and keeps every flag", {0x3A}, {{R::X, 0xFFFF}, {R::B, 0x01}, {R::CC, 0x2F}}, {{R::X, 0x0000}}, 3},
        {"ABX takes B unsigned", {0x3A}, {{R::B, 0xFF}}, {{R::X, 0x41FF}}, 3},
    });
    // clang-format on
}

// DAA around the edges of its rule: 0x06 when H is set or the low digit is
// over 9; 0x60, and C, when C is set, the high digit is over 9, or it is 9
// with a low digit over 9 (a high digit of 8 takes no 0x60 whatever the low).
TEST(CpuArith, DecimalAdjustAtTheDigitEdges) {
    // clang-format off
    run_step_cases({
        {"DAA 0x8A: low digit only", {0x19}, {{R::A, 0x8A}}, {{R::A, 0x90}, {R::CC, N}}, 2},
        {"DAA 0x8F: low digit only", {0x19}, {{R::A, 0x8F}}, {{R::A, 0x95}, {R::CC, N}}, 2},
        {"DAA 0x89: nothing to adjust", {0x19}, {{R::A, 0x89}}, {{R::A, 0x89}, {R::CC, N}}, 2},
        {"DAA 0x99: nothing to adjust", {0x19}, {{R::A, 0x99}}, {{R::A, 0x99}, {R::CC, N}}, 2},
        {"DAA 0x90: nothing to adjust", {0x19}, {{R::A, 0x90}}, {{R::A, 0x90}, {R::CC, N}}, 2},
        {"DAA 0x7A: low digit only", {0x19}, {{R::A, 0x7A}}, {{R::A, 0x80}, {R::CC, N}}, 2},
        {"DAA 0x9F: both digits", {0x19}, {{R::A, 0x9F}}, {{R::A, 0x05}, {R::CC, C}}, 2},
        {"DAA 0xA9: high digit only", {0x19}, {{R::A, 0xA9}}, {{R::A, 0x09}, {R::CC, C}}, 2},
        {"DAA 0x8A with C: both digits", {0x19}, {{R::A, 0x8A}, {R::CC, C}}, {{R::A, 0xF0}, {R::CC, N | C}}, 2},
        {"DAA 0x8A with H: low digit once", {0x19}, {{R::A, 0x8A}, {R::CC, H}}, {{R::A, 0x90}, {R::CC, N | H}}, 2},
        {"DAA 0x80 with H", {0x19}, {{R::A, 0x80}, {R::CC, H}}, {{R::A, 0x86}, {R::CC, N | H}}, 2},
        {"DAA 0x8A keeps V", {0x19}, {{R::A, 0x8A}, {R::CC, V | Z}}, {{R::A, 0x90}, {R::CC, N | V}}, 2},
    });
    // clang-format on
}

// Left shifts set V when the top two bits of the operand differ: 0x40 gives 0x80 with V, 0xC0
// gives 0x80 without it. Right shifts keep the old V. A rotate brings the old C in at the empty
// end before the lost bit replaces it, so ROR of 0x02 with C set stores 0x81 and clears C. ASR
// repeats bit 7, turning 0x81 into 0xC0. The ROM row shows that flags come from the computed
// value, not from reading memory back: 0x40 stays in place while N and V describe 0x80.
TEST(CpuArith, ShiftsAndRotates) {
    // clang-format off
    run_step_cases({
        {"ASLA 0x40", {0x48}, {{R::A, 0x40}}, {{R::A, 0x80}, {R::CC, N | V}}, 2},
        {"ASLA 0xC0", {0x48}, {{R::A, 0xC0}}, {{R::A, 0x80}, {R::CC, N | C}}, 2},
        {"ASLA 0x80", {0x48}, {{R::A, 0x80}}, {{R::A, 0x00}, {R::CC, Z | V | C}}, 2},
        {"ROLA 0 with C", {0x49}, {{R::A, 0x00}, {R::CC, C}}, {{R::A, 0x01}, {R::CC, 0}}, 2},
        {"ROLA 0x80 without C", {0x49}, {{R::A, 0x80}}, {{R::A, 0x00}, {R::CC, Z | C | V}}, 2},
        {"ASRA 0x81, V kept", {0x47}, {{R::A, 0x81}, {R::CC, V}}, {{R::A, 0xC0}, {R::CC, N | V | C}}, 2},
        {"LSRA 1, V kept", {0x44}, {{R::A, 0x01}, {R::CC, V | N}}, {{R::A, 0x00}, {R::CC, V | Z | C}}, 2},
        {"LSRA 0xFF", {0x44}, {{R::A, 0xFF}}, {{R::A, 0x7F}, {R::CC, C}}, 2},
        {"RORA 1 with C", {0x46}, {{R::A, 0x01}, {R::CC, C}}, {{R::A, 0x80}, {R::CC, N | C}}, 2},
        {"RORA 0 without C", {0x46}, {{R::A, 0x00}}, {{R::A, 0x00}, {R::CC, Z}}, 2},
        {"ASLB keeps H", {0x58}, {{R::CC, H}}, {{R::B, 0x4A}, {R::CC, H | V | C}}, 2},
        {"LSRB", {0x54}, {}, {{R::B, 0x52}, {R::CC, C}}, 2},
        {"RORB", {0x56}, {{R::CC, C}}, {{R::B, 0xD2}, {R::CC, N | C}}, 2},
        {"ASRB", {0x57}, {}, {{R::B, 0xD2}, {R::CC, N | C}}, 2},
        {"ROLB", {0x59}, {{R::CC, C}}, {{R::B, 0x4B}, {R::CC, V | C}}, 2},
        {"LSR direct", {0x04, 0x10}, {}, {{R::CC, C}}, 6, {{0x2010, 0x03}}, {{0x2010, 0x01}}},
        {"ROR extended", {0x76, 0x60, 0x00}, {{R::CC, C}}, {{R::CC, N}}, 7, {{0x6000, 0x02}}, {{0x6000, 0x81}}},
        {"ASR ,X", {0x67, 0x84}, {}, {{R::CC, N}}, 6, {{0x4100, 0x80}}, {{0x4100, 0xC0}}},
        {"ASL direct", {0x08, 0x10}, {}, {{R::CC, N | V}}, 6, {{0x2010, 0x41}}, {{0x2010, 0x82}}},
        {"ROL extended", {0x79, 0x60, 0x00}, {}, {{R::CC, C | V}}, 7, {{0x6000, 0x81}}, {{0x6000, 0x02}}},
        {"ROL of a ROM byte: flags only", {0x79, 0xF0, 0x00}, {}, {{R::CC, N | V}}, 7, {{0xF000, 0x40}}, {{0xF000, 0x40}}},
        {"LSR ,X+ costs 8", {0x64, 0x80}, {}, {{R::X, 0x4101}, {R::CC, Z | C}}, 8, {{0x4100, 0x01}}, {{0x4100, 0x00}}},
        {"ROR direct", {0x06, 0x10}, {}, {{R::CC, Z | C}}, 6, {{0x2010, 0x01}}, {{0x2010, 0x00}}},
        {"ASR extended", {0x77, 0x60, 0x00}, {}, {{R::CC, C}}, 7, {{0x6000, 0x03}}, {{0x6000, 0x01}}},
        {"ASL ,X", {0x68, 0x84}, {}, {{R::CC, Z | V | C}}, 6, {{0x4100, 0x80}}, {{0x4100, 0x00}}},
        {"ROL direct", {0x09, 0x10}, {{R::CC, C}}, {{R::CC, 0}}, 6, {{0x2010, 0x00}}, {{0x2010, 0x01}}},
        {"ROR ,X", {0x66, 0x84}, {}, {{R::CC, 0}}, 6, {{0x4100, 0x02}}, {{0x4100, 0x01}}},
        {"LSR extended", {0x74, 0x60, 0x00}, {}, {{R::CC, 0}}, 7, {{0x6000, 0x80}}, {{0x6000, 0x40}}},
        {"ASR direct", {0x07, 0x10}, {}, {{R::CC, 0}}, 6, {{0x2010, 0x02}}, {{0x2010, 0x01}}},
        {"ASL extended", {0x78, 0x60, 0x00}, {}, {{R::CC, 0}}, 7, {{0x6000, 0x01}}, {{0x6000, 0x02}}},
        {"ROL ,X", {0x69, 0x84}, {}, {{R::CC, N | V}}, 6, {{0x4100, 0x40}}, {{0x4100, 0x80}}},
    });
    // clang-format on
}

// A memory shift reads a byte, changes it and writes it back, and for a video address both halves
// must use the right bank. The write has to go through the same path as an ordinary store, since
// ORA selects the bank there.
TEST_F(MachineTest, MemoryShiftInVideoMemoryGoesThroughTheDrawingPath) {
    // With ORA bit 0 set the drawing path stores in the form bank, the one
    // that the page table shows at start.
    ORA = 1;
    // The banks get different values so that the source of the read is visible: 0x81 shifts to
    // 0x40 with its low bit in C, whereas the zero in COULEUR would give zero with Z set and C
    // clear.
    POINT[0x0100] = 0x81;
    COULEUR[0x0100] = 0x00;
    poke(0x3000, {0x74, 0x01, 0x00}); // LSR 0x0100
    PC = 0x3000;
    instruction_step();
    EXPECT_EQ(POINT[0x0100], 0x40);
    EXPECT_EQ(COULEUR[0x0100], 0x00);
    EXPECT_EQ(CC, CC_C);
}
