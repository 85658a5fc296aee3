// Loads, stores, LEA, clear, increment, decrement, test, logic, compares,
// register exchange and transfer, pushes and pulls: one instruction per case.
#include <gtest/gtest.h>

#include "cpu/cpu.h"
#include "support/cpu_cases.h"
#include "support/machine_fixture.h"

namespace {
// Runs single instructions from a known machine state and compares registers, flags, memory and
// cycles with values worked out by hand. The table tests hand rows to run_step_cases: a name, the
// instruction bytes, registers set before, registers expected after, the cycle count, then memory
// before and after. Registers a row leaves out start from common values that the results depend
// on: A 0x5A, B 0xA5, X 0x4100, Y 0x4200, U 0x4300, S 0x7F00, DP 0x20 and PC 0x3000. Two further
// tests call instruction_step themselves, because they look at the working values D and M, which
// no row here lists.
constexpr uint16_t N = CC_N, Z = CC_Z, V = CC_V, C = CC_C, H = CC_H;
} // namespace

// A load takes N and Z from the value, clears V and leaves C and H, so V | C before LDA #0x80
// becomes N | C. Direct operands join DP to the byte: 0x20 and 0x10 give 0x2010. The LDS direct
// row pokes nothing at 0x2040 and relies on that memory reading zero. With ,X++ the address is the
// old X and X moves before the loaded value is written, which is why LDX ,X++ ends at 0x1234 while
// LDU ,X++ leaves X at 0x4102.
TEST(CpuData, Loads) {
    // clang-format off
    run_step_cases({
        {"LDA #0x80 sets N, clears V, keeps C", {0x86, 0x80}, {{R::CC, V | C}}, {{R::A, 0x80}, {R::CC, N | C}}, 2},
        {"LDA #0 sets Z", {0x86, 0x00}, {{R::CC, N}}, {{R::A, 0x00}, {R::CC, Z}}, 2},
        {"LDB direct", {0xD6, 0x10}, {}, {{R::B, 0x7F}}, 4, {{0x2010, 0x7F}}},
        {"LDA extended", {0xB6, 0x60, 0x00}, {{R::CC, H}}, {{R::A, 0xFF}, {R::CC, H | N}}, 5, {{0x6000, 0xFF}}},
        {"LDA ,X", {0xA6, 0x84}, {}, {{R::A, 0x01}}, 4, {{0x4100, 0x01}}},
        {"LDD #0 clears both accumulators", {0xCC, 0x00, 0x00}, {}, {{R::A, 0}, {R::B, 0}, {R::CC, Z}}, 3},
        {"LDD extended, big-endian", {0xFC, 0x60, 0x00}, {}, {{R::A, 0x80}, {R::B, 0x01}, {R::CC, N}}, 6, {{0x6000, 0x80}, {0x6001, 0x01}}},
        {"LDX #0x8000", {0x8E, 0x80, 0x00}, {}, {{R::X, 0x8000}, {R::CC, N}}, 3},
        {"LDY # after 0x10", {0x10, 0x8E, 0x12, 0x34}, {}, {{R::Y, 0x1234}}, 4},
        {"LDS direct of zero", {0x10, 0xDE, 0x40}, {}, {{R::S, 0x0000}, {R::CC, Z}}, 6},
        {"LDU ,X++ advances X", {0xEE, 0x81}, {}, {{R::U, 0xABCD}, {R::X, 0x4102}, {R::CC, N}}, 8, {{0x4100, 0xAB}, {0x4101, 0xCD}}},
        {"LDX ,X++: the load wins over the increment", {0xAE, 0x81}, {}, {{R::X, 0x1234}}, 8, {{0x4100, 0x12}, {0x4101, 0x34}}},
        {"LDS extended after 0x10", {0x10, 0xFE, 0x60, 0x00}, {}, {{R::S, 0x0102}}, 7, {{0x6000, 0x01}, {0x6001, 0x02}}},
    });
    // clang-format on
}

// Stores set N and Z from the stored value, clear V and keep C, even when the write has no effect:
// at 0xF000 the byte stays 0x55 but N still comes from A. Target cells are preloaded with another
// value where the result is zero, so a store that never happened would show. STX ,X++ fixes the
// address at 0x4100, advances X to 0x4102 and only then reads X for the data, giving the bytes
// 0x41, 0x02.
TEST(CpuData, Stores) {
    // clang-format off
    run_step_cases({
        {"STA direct of 0 sets Z, clears V", {0x97, 0x30}, {{R::A, 0}, {R::CC, V | C}}, {{R::CC, Z | C}}, 4, {{0x2030, 0xEE}}, {{0x2030, 0x00}}},
        {"STA into the ROM is dropped, flags set", {0xB7, 0xF0, 0x00}, {{R::A, 0x80}}, {{R::CC, N}}, 5, {{0xF000, 0x55}}, {{0xF000, 0x55}}},
        {"STB ,Y", {0xE7, 0xA4}, {}, {{R::CC, N}}, 4, {}, {{0x4200, 0xA5}}},
        {"STD extended", {0xFD, 0x60, 0x00}, {{R::A, 0x12}, {R::B, 0x34}}, {}, 6, {}, {{0x6000, 0x12}, {0x6001, 0x34}}},
        {"STX ,X++ stores the advanced X", {0xAF, 0x81}, {}, {{R::X, 0x4102}}, 8, {}, {{0x4100, 0x41}, {0x4101, 0x02}}},
        {"STY ,X after 0x10", {0x10, 0xAF, 0x84}, {}, {}, 6, {}, {{0x4100, 0x42}, {0x4101, 0x00}}},
        {"STS extended after 0x10", {0x10, 0xFF, 0x60, 0x10}, {}, {}, 7, {}, {{0x6010, 0x7F}, {0x6011, 0x00}}},
        {"STU direct of 0x8000", {0xDF, 0x50}, {{R::U, 0x8000}}, {{R::CC, N}}, 5, {}, {{0x2050, 0x80}, {0x2051, 0x00}}},
        {"STX extended", {0xBF, 0x60, 0x00}, {{R::X, 0}}, {{R::CC, Z}}, 6, {{0x6000, 0xFF}}, {{0x6000, 0x00}, {0x6001, 0x00}}},
    });
    // clang-format on
}

// D is a cached copy of the pair A:B, and 8-bit loads do not keep it up to date. An instruction
// that uses D as a whole must rebuild it from A and B first, and this test holds both halves of
// that arrangement.
TEST_F(MachineTest, StdAfterLdaStoresTheNewPair) {
    // LDA leaves the working copy D stale; STD refreshes it first.
    poke(0x3000, {0x86, 0x77, 0xFD, 0x60, 0x00});
    PC = 0x3000;
    // D is set by hand to agree with A:B, so any difference seen later comes from the instructions
    // and not from the setup.
    A = 0x11, B = 0x22, D = 0x1122;
    instruction_step();
    // A is now 0x77, yet D must still read 0x1122. An LDA that refreshed D at once would give
    // 0x7722 and fail here.
    EXPECT_EQ(D, 0x1122);
    instruction_step();
    // The byte 0x11 here would mean that STD wrote the old D without rebuilding it.
    EXPECT_EQ(read8(0x6000), 0x77);
    EXPECT_EQ(read8(0x6001), 0x22);
}

// LEA writes the effective address itself to the register and reads no operand from memory. In ,X+
// the address is the old X, written back after the increment, so X ends at 0x4100 again; in ,-X
// the address is already the lowered value and stays. LEAX changes Z alone. The LEAS row starts
// with Z set and a nonzero result, the LEAU row has a zero result with Z clear, so a stray Z
// update shows in either direction. LEAX D,Y adds 0xFFFF to 1, wraps to 0 and sets Z.
TEST(CpuData, EffectiveAddressLoads) {
    // clang-format off
    run_step_cases({
        {"LEAX ,X of 0 sets Z", {0x30, 0x84}, {{R::X, 0}}, {{R::CC, Z}}, 4},
        {"LEAX ,X+ leaves X and clears Z", {0x30, 0x80}, {{R::CC, Z | N | C}}, {{R::CC, N | C}}, 6},
        {"LEAX ,-X keeps the decrement", {0x30, 0x82}, {}, {{R::X, 0x40FF}}, 6},
        {"LEAY 5,Y", {0x31, 0x25}, {}, {{R::Y, 0x4205}}, 5},
        {"LEAS -1,S changes no flag", {0x32, 0x7F}, {{R::CC, 0x0F}}, {{R::S, 0x7EFF}}, 5},
        {"LEAU ,U of 0 sets no Z", {0x33, 0xC4}, {{R::U, 0}}, {}, 4},
        {"LEAX D,Y", {0x30, 0xAB}, {{R::A, 0xFF}, {R::B, 0xFF}, {R::Y, 1}}, {{R::X, 0}, {R::CC, Z}}, 8},
    });
    // clang-format on
}

// INC and DEC leave C alone, so a loop counter can step without losing a carry. They set V only at
// the signed edge: 0x7F to 0x80 going up, 0x80 to 0x7F going down. CLR does clear C along with N
// and V, sets Z and keeps H. TST sets N and Z, clears V and keeps C. In indexed forms the extra
// cycles of the postbyte are added to the base: INC ,Y+ costs 6 + 2 = 8.
TEST(CpuData, ClearIncrementDecrementTest) {
    // clang-format off
    run_step_cases({
        {"CLRA", {0x4F}, {{R::CC, N | V | C | H}}, {{R::A, 0}, {R::CC, Z | H}}, 2},
        {"CLRB", {0x5F}, {}, {{R::B, 0}, {R::CC, Z}}, 2},
        {"CLR direct", {0x0F, 0x10}, {}, {{R::CC, Z}}, 6, {{0x2010, 0xFF}}, {{0x2010, 0x00}}},
        {"CLR extended", {0x7F, 0x60, 0x00}, {}, {{R::CC, Z}}, 7, {{0x6000, 0xFF}}, {{0x6000, 0x00}}},
        {"CLR ,X", {0x6F, 0x84}, {}, {{R::CC, Z}}, 6, {{0x4100, 0x12}}, {{0x4100, 0x00}}},
        {"INCA 0x7F overflows", {0x4C}, {{R::A, 0x7F}}, {{R::A, 0x80}, {R::CC, N | V}}, 2},
        {"INCA 0xFF wraps, C kept", {0x4C}, {{R::A, 0xFF}, {R::CC, C}}, {{R::A, 0}, {R::CC, Z | C}}, 2},
        {"INCB", {0x5C}, {{R::B, 0x10}, {R::CC, N | Z | V}}, {{R::B, 0x11}, {R::CC, 0}}, 2},
        {"DECA 0x80 overflows", {0x4A}, {{R::A, 0x80}}, {{R::A, 0x7F}, {R::CC, V}}, 2},
        {"DECB 1 gives Z", {0x5A}, {{R::B, 0x01}}, {{R::B, 0}, {R::CC, Z}}, 2},
        {"DECA 0 wraps to 0xFF, C kept", {0x4A}, {{R::A, 0}, {R::CC, C}}, {{R::A, 0xFF}, {R::CC, N | C}}, 2},
        {"INC direct", {0x0C, 0x10}, {}, {}, 6, {{0x2010, 0x41}}, {{0x2010, 0x42}}},
        {"DEC extended", {0x7A, 0x60, 0x00}, {}, {{R::CC, V}}, 7, {{0x6000, 0x80}}, {{0x6000, 0x7F}}},
        {"INC ,Y+", {0x6C, 0xA0}, {}, {{R::Y, 0x4201}, {R::CC, Z}}, 8, {{0x4200, 0xFF}}, {{0x4200, 0x00}}},
        {"TSTA of 0 keeps C", {0x4D}, {{R::A, 0}, {R::CC, V | C}}, {{R::CC, Z | C}}, 2},
        {"TSTB negative", {0x5D}, {{R::B, 0x80}}, {{R::CC, N}}, 2},
        {"TST extended writes nothing", {0x7D, 0x60, 0x00}, {}, {{R::CC, N}}, 7, {{0x6000, 0x80}}, {{0x6000, 0x80}}},
        {"TST direct", {0x0D, 0x10}, {{R::CC, N}}, {{R::CC, Z}}, 6},
        {"TST ,X", {0x6D, 0x84}, {}, {}, 6, {{0x4100, 0x01}}},
    });
    // clang-format on
}

// COM sets C whatever the operand and clears V. NEG computes 0 minus the operand, so C is the
// borrow and is clear only for an operand of 0. V appears for 0x80 alone, whose negative does not
// fit in a signed byte: the result is 0x80 again with N, V and C. For 0x81 the result is 0x7F with
// C and no V.
TEST(CpuData, ComplementAndNegate) {
    // clang-format off
    run_step_cases({
        {"COMB 0xFF", {0x53}, {{R::B, 0xFF}}, {{R::B, 0}, {R::CC, Z | C}}, 2},
        {"COMA 0 clears V", {0x43}, {{R::A, 0}, {R::CC, V}}, {{R::A, 0xFF}, {R::CC, N | C}}, 2},
        {"COM direct", {0x03, 0x10}, {}, {{R::CC, N | C}}, 6, {{0x2010, 0x55}}, {{0x2010, 0xAA}}},
        {"COM extended", {0x73, 0x60, 0x00}, {}, {{R::CC, C}}, 7, {{0x6000, 0x80}}, {{0x6000, 0x7F}}},
        {"COM ,X", {0x63, 0x84}, {}, {{R::CC, Z | C}}, 6, {{0x4100, 0xFF}}, {{0x4100, 0x00}}},
        {"NEGA 0", {0x40}, {{R::A, 0}, {R::CC, C | V}}, {{R::A, 0}, {R::CC, Z}}, 2},
        {"NEGA 0x80", {0x40}, {{R::A, 0x80}}, {{R::A, 0x80}, {R::CC, N | V | C}}, 2},
        {"NEGB 1", {0x50}, {{R::B, 0x01}}, {{R::B, 0xFF}, {R::CC, N | C}}, 2},
        {"NEG extended", {0x70, 0x60, 0x00}, {}, {{R::CC, N | C}}, 7, {{0x6000, 0x02}}, {{0x6000, 0xFE}}},
        {"NEG direct", {0x00, 0x10}, {}, {{R::CC, C}}, 6, {{0x2010, 0xFF}}, {{0x2010, 0x01}}},
        {"NEG ,X", {0x60, 0x84}, {}, {{R::CC, C}}, 6, {{0x4100, 0x81}}, {{0x4100, 0x7F}}},
    });
    // clang-format on
}

// The logic instructions set N and Z from the result, clear V and keep C; BIT does the same
// without writing the accumulator. Rows that give no accumulator use 0x5A and 0xA5, which are
// complements: BITB with 0x5A in memory gives 0 and Z, and EORB with 0xFF turns 0xA5 into 0x5A.
// ANDCC and ORCC work on CC itself, so their result is the new flags and no N or Z is derived from
// it: 0x01 | 0x50 is 0x51.
TEST(CpuData, Logic) {
    // clang-format off
    run_step_cases({
        {"BITA leaves A", {0x85, 0x0F}, {{R::A, 0xF0}, {R::CC, V | C}}, {{R::CC, Z | C}}, 2},
        {"BITB negative", {0xC5, 0x80}, {}, {{R::CC, N}}, 2},
        {"BITA direct", {0x95, 0x10}, {}, {}, 4, {{0x2010, 0x02}}},
        {"BITB extended", {0xF5, 0x60, 0x00}, {}, {{R::CC, Z}}, 5, {{0x6000, 0x5A}}},
        {"ANDA # clears V", {0x84, 0x0F}, {{R::CC, V}}, {{R::A, 0x0A}, {R::CC, 0}}, 2},
        {"ANDB direct", {0xD4, 0x10}, {}, {{R::B, 0x00}, {R::CC, Z}}, 4, {{0x2010, 0x5A}}},
        {"ANDA ,X", {0xA4, 0x84}, {}, {{R::A, 0x5A}}, 4, {{0x4100, 0xFF}}},
        {"ORA #", {0x8A, 0x80}, {}, {{R::A, 0xDA}, {R::CC, N}}, 2},
        {"ORB extended", {0xFA, 0x60, 0x00}, {}, {{R::B, 0xA7}, {R::CC, N}}, 5, {{0x6000, 0x03}}},
        {"ORA 5,X", {0xAA, 0x05}, {{R::A, 0}}, {{R::CC, Z}}, 5},
        {"EORA # to zero", {0x88, 0x5A}, {}, {{R::A, 0}, {R::CC, Z}}, 2},
        {"EORB extended", {0xF8, 0x60, 0x00}, {}, {{R::B, 0x5A}}, 5, {{0x6000, 0xFF}}},
        {"EORA direct", {0x98, 0x10}, {}, {{R::A, 0xA5}, {R::CC, N}}, 4, {{0x2010, 0xFF}}},
        {"ANDCC #0xEF clears I only", {0x1C, 0xEF}, {{R::CC, 0xFF}}, {{R::CC, 0xEF}}, 3},
        {"ORCC #0x50 masks both interrupts", {0x1A, 0x50}, {{R::CC, C}}, {{R::CC, 0x51}}, 3},
    });
    // clang-format on
}

// A compare subtracts without storing the result. C is the unsigned borrow and V says that the
// signed result does not fit, so the two are independent: 0x80 - 1 gives 0x7F with V only, 1 - 2
// gives 0xFF with N and C, and CMPU 0x4300 - 0xC300 gives 0x8000 with N, V and C. H is left as it
// was. CMPX ,X++ reads at 0x4100 but compares the X already advanced to 0x4102. CMPD must join A
// and B first, here 0x5AA5.
TEST(CpuData, Compares) {
    // clang-format off
    run_step_cases({
        {"CMPA 0x80 - 1 overflows", {0x81, 0x01}, {{R::A, 0x80}, {R::CC, H}}, {{R::CC, H | V}}, 2},
        {"CMPA 1 - 2 borrows", {0x81, 0x02}, {{R::A, 0x01}}, {{R::CC, N | C}}, 2},
        {"CMPA equal", {0x81, 0x5A}, {{R::CC, N | V | C}}, {{R::CC, Z}}, 2},
        {"CMPB direct", {0xD1, 0x10}, {}, {{R::CC, N}}, 4, {{0x2010, 0x25}}},
        {"CMPA extended", {0xB1, 0x60, 0x00}, {}, {{R::CC, N | C}}, 5, {{0x6000, 0x5B}}},
        {"CMPB ,X", {0xE1, 0x84}, {}, {{R::CC, V}}, 4, {{0x4100, 0x26}}},
        {"CMPX 0x8000 - 1 overflows", {0x8C, 0x00, 0x01}, {{R::X, 0x8000}}, {{R::CC, V}}, 4},
        {"CMPX 1 - 2 borrows", {0x8C, 0x00, 0x02}, {{R::X, 0x0001}}, {{R::CC, N | C}}, 4},
        {"CMPX direct equal", {0x9C, 0x10}, {}, {{R::CC, Z}}, 6, {{0x2010, 0x41}, {0x2011, 0x00}}},
        {"CMPX ,X++ compares the advanced X", {0xAC, 0x81}, {}, {{R::X, 0x4102}, {R::CC, Z}}, 9, {{0x4100, 0x41}, {0x4101, 0x02}}},
        {"CMPD # refreshes D from A:B", {0x10, 0x83, 0x5A, 0xA5}, {}, {{R::CC, Z}}, 5},
        {"CMPD extended", {0x10, 0xB3, 0x60, 0x00}, {}, {{R::CC, N | C}}, 8, {{0x6000, 0x5A}, {0x6001, 0xA6}}},
        {"CMPY extended", {0x10, 0xBC, 0x60, 0x00}, {}, {{R::CC, Z}}, 8, {{0x6000, 0x42}, {0x6001, 0x00}}},
        {"CMPY direct", {0x10, 0x9C, 0x10}, {}, {{R::CC, N | C}}, 7, {{0x2010, 0x42}, {0x2011, 0x01}}},
        {"CMPU ,X", {0x11, 0xA3, 0x84}, {}, {{R::CC, N | V | C}}, 7, {{0x4100, 0xC3}, {0x4101, 0x00}}},
        {"CMPU #", {0x11, 0x83, 0x43, 0x00}, {}, {{R::CC, Z}}, 5},
        {"CMPS #", {0x11, 0x8C, 0x7F, 0x01}, {}, {{R::CC, N | C}}, 5},
        {"CMPS direct", {0x11, 0x9C, 0x10}, {}, {}, 7},
    });
    // clang-format on
}

// M is the working value in which the indexed modes leave their address, and an undefined postbyte
// uses whatever M still holds. What a 16-bit compare leaves there can therefore change what a
// later instruction does, so it belongs to the state to be preserved.
TEST_F(MachineTest, SixteenBitCompareLeavesItsOperandInM) {
    poke(0x3000, {0xBC, 0x60, 0x00});
    poke(0x6000, {0x12, 0x34});
    PC = 0x3000;
    instruction_step();
    // The operand, high byte first, has replaced the address; M would be 0x6000 if the compare had
    // kept the operand elsewhere.
    EXPECT_EQ(M, 0x1234);
}

// The postbyte holds the source in its high four bits and the destination in its low four: 0x15 is
// X to PC. An 8-bit source is widened with a zero high byte, so A to D gives 0x005A and clears A,
// and a 16-bit source gives its low byte to an 8-bit register. An invalid source reads 0 and an
// invalid destination discards the value, so EXG clears the valid partner. EXG must read both
// sides before writing either. PC counts as 0x3002, past the postbyte.
TEST(CpuData, ExchangeAndTransfer) {
    // clang-format off
    run_step_cases({
        {"TFR A,D puts A in the low byte", {0x1F, 0x80}, {}, {{R::A, 0}, {R::B, 0x5A}}, 6},
        {"TFR D,A keeps the low byte", {0x1F, 0x08}, {}, {{R::A, 0xA5}}, 6},
        {"TFR X,PC jumps", {0x1F, 0x15}, {}, {{R::PC, 0x4100}}, 6},
        {"TFR PC,X reads PC after the postbyte", {0x1F, 0x51}, {}, {{R::X, 0x3002}}, 6},
        {"TFR A,X has high byte 0", {0x1F, 0x81}, {}, {{R::X, 0x005A}}, 6},
        {"TFR X,A takes the low byte", {0x1F, 0x18}, {}, {{R::A, 0x00}}, 6},
        {"TFR A,CC sets every flag", {0x1F, 0x8A}, {}, {{R::CC, 0x5A}}, 6},
        {"TFR S,DP", {0x1F, 0x4B}, {{R::S, 0x12A7}}, {{R::DP, 0xA7}}, 6},
        {"TFR invalid,X reads 0", {0x1F, 0x61}, {}, {{R::X, 0}}, 6},
        {"TFR X,invalid writes nothing", {0x1F, 0x1C}, {}, {}, 6},
        {"EXG A,invalid clears A", {0x1E, 0x86}, {}, {{R::A, 0}}, 8},
        {"EXG invalid,A clears A", {0x1E, 0x68}, {}, {{R::A, 0}}, 8},
        {"EXG X,Y", {0x1E, 0x12}, {}, {{R::X, 0x4200}, {R::Y, 0x4100}}, 8},
        {"EXG X,PC swaps with the address after the postbyte", {0x1E, 0x15}, {}, {{R::X, 0x3002}, {R::PC, 0x4100}}, 8},
        {"EXG A,B", {0x1E, 0x89}, {}, {{R::A, 0xA5}, {R::B, 0x5A}}, 8},
        {"EXG D,X", {0x1E, 0x01}, {}, {{R::A, 0x41}, {R::B, 0x00}, {R::X, 0x5AA5}}, 8},
        {"EXG A,X: 8-bit into 16-bit and back", {0x1E, 0x81}, {}, {{R::A, 0x00}, {R::X, 0x005A}}, 8},
        {"EXG CC,DP", {0x1E, 0xAB}, {{R::CC, 0x0F}}, {{R::CC, 0x20}, {R::DP, 0x0F}}, 8},
    });
    // clang-format on
}

// Pushes go from the top down in the order PC, the other stack pointer, Y, X, DP, B, A, CC, and
// pulls take the reverse. Bit 0x40 means U for PSHS and PULS but S for PSHU and PULU. The cost is
// 5 cycles plus one per byte: 5 for an empty mask, 7 for A and B, 17 for all twelve bytes.
TEST(CpuData, PushesAndPulls) {
    // One frame serves as the expected result of the full push and as the memory of the full pull.
    // It runs from CC at 0x7FF4 up to PC at 0x7FFE, twelve bytes below 0x8000. The PC in it,
    // 0x3002, is also where PULS would end without pulling PC, so the separate PULS PC row with
    // 0x1234 is the one that shows the jump.
    const MemoryBytes frame = {{0x7FF4, 0x03}, {0x7FF5, 0x5A}, {0x7FF6, 0xA5}, {0x7FF7, 0x20},
                               {0x7FF8, 0x41}, {0x7FF9, 0x00}, {0x7FFA, 0x42}, {0x7FFB, 0x00},
                               {0x7FFC, 0x43}, {0x7FFD, 0x00}, {0x7FFE, 0x30}, {0x7FFF, 0x02}};
    // clang-format off
    run_step_cases({
        {"PSHS everything", {0x34, 0xFF}, {{R::S, 0x8000}, {R::CC, 0x03}}, {{R::S, 0x7FF4}}, 17, {}, frame},
        {"PULS everything", {0x35, 0xFF}, {{R::S, 0x7FF4}, {R::A, 0}, {R::B, 0}, {R::DP, 0}, {R::X, 0}, {R::Y, 0}, {R::U, 0}}, {{R::S, 0x8000}, {R::CC, 0x03}, {R::A, 0x5A}, {R::B, 0xA5}, {R::DP, 0x20}, {R::X, 0x4100}, {R::Y, 0x4200}, {R::U, 0x4300}, {R::PC, 0x3002}}, 17, frame},
        {"PULS PC", {0x35, 0x80}, {}, {{R::PC, 0x1234}, {R::S, 0x7F02}}, 7, {{0x7F00, 0x12}, {0x7F01, 0x34}}},
        {"PSHS A,B", {0x34, 0x06}, {}, {{R::S, 0x7EFE}}, 7, {}, {{0x7EFE, 0x5A}, {0x7EFF, 0xA5}}},
        {"PULS CC replaces every flag", {0x35, 0x01}, {{R::CC, 0x0F}}, {{R::CC, 0xD0}, {R::S, 0x7F01}}, 6, {{0x7F00, 0xD0}}},
        {"PSHS U", {0x34, 0x40}, {}, {{R::S, 0x7EFE}}, 7, {}, {{0x7EFE, 0x43}, {0x7EFF, 0x00}}},
        {"PSHU S", {0x36, 0x40}, {}, {{R::U, 0x42FE}}, 7, {}, {{0x42FE, 0x7F}, {0x42FF, 0x00}}},
        {"PULU S", {0x37, 0x40}, {}, {{R::U, 0x4302}, {R::S, 0xBEEF}}, 7, {{0x4300, 0xBE}, {0x4301, 0xEF}}},
        {"PSHU X,DP", {0x36, 0x18}, {}, {{R::U, 0x42FD}}, 8, {}, {{0x42FD, 0x20}, {0x42FE, 0x41}, {0x42FF, 0x00}}},
        {"PULU Y,B", {0x37, 0x24}, {}, {{R::U, 0x4303}, {R::B, 0x11}, {R::Y, 0x2233}}, 8, {{0x4300, 0x11}, {0x4301, 0x22}, {0x4302, 0x33}}},
        {"PSHS nothing", {0x34, 0x00}, {}, {}, 5},
    });
    // clang-format on
}
