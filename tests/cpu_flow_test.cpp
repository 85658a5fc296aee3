// Branches, jumps, subroutines, SWI, RTI, CWAI and the interrupt request.
#include <gtest/gtest.h>

#include <string>

#include "cpu/cpu.h"
#include "support/cpu_cases.h"
#include "support/machine_fixture.h"

namespace {

// Checks how control moves: branches in every listed flag state, calls and returns, and the
// stacking and unstacking done by software and hardware interrupts. Branch cases are generated
// from a table of conditions, the other simple ones are rows for run_step_cases, and sequences
// that need a vector or several steps set up the machine directly. The interrupt tests share
// frame_registers, which must run before the interrupt, and expect_frame, which must run before
// anything moves S or overwrites the stack.
constexpr uint16_t N = CC_N, Z = CC_Z, V = CC_V, C = CC_C;

// Condition-code states across, and for each branch whether it is taken in
// each state, written from the MC6809 branch conditions.
const uint16_t STATES[] = {0, C, Z, V, N, N | V, Z | N | V, C | Z};
// The string taken has one character per entry of STATES, in the same order, with 1 for taken.
// Adding or moving a state means changing every string and the loop bound of 8. BHI needs C and Z
// both clear, so 10011100 is taken for 0, V, N and N | V and not for the four states with C or Z.
struct Condition {
    uint8_t opcode;
    const char* name;
    const char* taken;
};
const Condition CONDITIONS[] = {
    {0x20, "BRA", "11111111"}, {0x21, "BRN", "00000000"}, {0x22, "BHI", "10011100"},
    {0x23, "BLS", "01100011"}, {0x24, "BCC", "10111110"}, {0x25, "BCS", "01000001"},
    {0x26, "BNE", "11011100"}, {0x27, "BEQ", "00100011"}, {0x28, "BVC", "11101001"},
    {0x29, "BVS", "00010110"}, {0x2A, "BPL", "11110001"}, {0x2B, "BMI", "00001110"},
    {0x2C, "BGE", "11100111"}, {0x2D, "BLT", "00011000"}, {0x2E, "BGT", "11000100"},
    {0x2F, "BLE", "00111011"},
};

} // namespace

// Sixteen conditions in eight states, short and long, make 256 cases. A short branch is two bytes,
// so its target is 0x3002 + 0x10 = 0x3012.
TEST(CpuFlow, ShortAndLongBranchConditions) {
    std::vector<StepCase> cases;
    for (const Condition& b : CONDITIONS) {
        for (int i = 0; i < 8; ++i) {
            const bool taken = b.taken[i] == '1';
            const std::string state = " with CC 0x" + std::to_string(STATES[i]);
            // Short: 3 cycles either way, offset from the next instruction.
            cases.push_back({std::string(b.name) + state,
                             {b.opcode, 0x10},
                             {{R::CC, STATES[i]}},
                             {{R::PC, static_cast<uint16_t>(taken ? 0x3012 : 0x3002)}},
                             3});
            // Long: after 0x10, 6 cycles taken, 5 not; LBRA is 0x16 and costs 5.
            if (b.opcode == 0x20) {
                // LBRA has an opcode of its own without a prefix. It is three bytes long, so the
                // offset 0x0100 counts from 0x3003, and no flag state changes the target.
                cases.push_back({"LBRA" + state,
                                 {0x16, 0x01, 0x00},
                                 {{R::CC, STATES[i]}},
                                 {{R::PC, 0x3103}},
                                 5});
            } else {
                // LBRN is never taken, so it falls through to 0x3004 at 5 cycles like any long
                // branch whose condition fails.
                const bool lbrn = b.opcode == 0x21;
                // Prefix, opcode and two offset bytes make four, so a taken branch lands on 0x3004
                // + 0x100 = 0x3104.
                cases.push_back({std::string("L") + b.name + state,
                                 {0x10, b.opcode, 0x01, 0x00},
                                 {{R::CC, STATES[i]}},
                                 {{R::PC, static_cast<uint16_t>(taken ? 0x3104 : 0x3004)}},
                                 taken || lbrn ? (lbrn ? 5 : 6) : 5});
            }
        }
    }
    run_step_cases(cases);
}

// Offsets are signed and count from the end of the instruction. For BRA 0x80 that is 0x3002 - 128
// = 0x2F82; LBRA 0xFFFD is -3 from 0x3003, back to its own start.
TEST(CpuFlow, BranchOffsets) {
    // clang-format off
    run_step_cases({
        {"BRA -2 branches to itself", {0x20, 0xFE}, {}, {{R::PC, 0x3000}}, 3},
        {"BRA 0 goes on", {0x20, 0x00}, {}, {{R::PC, 0x3002}}, 3},
        {"BRA -128", {0x20, 0x80}, {}, {{R::PC, 0x2F82}}, 3},
        {"BNE not taken still costs 3", {0x26, 0x10}, {{R::CC, Z}}, {}, 3},
        {"LBRA backwards", {0x16, 0xFF, 0xFD}, {}, {{R::PC, 0x3000}}, 5},
        {"LBEQ taken", {0x10, 0x27, 0x00, 0x10}, {{R::CC, Z}}, {{R::PC, 0x3014}}, 6},
        {"LBEQ not taken", {0x10, 0x27, 0x00, 0x10}, {}, {}, 5},
        {"LBHI taken with C and Z clear", {0x10, 0x22, 0x00, 0x10}, {}, {{R::PC, 0x3014}}, 6},
        {"LBHI not taken with C", {0x10, 0x22, 0x00, 0x10}, {{R::CC, C}}, {}, 5},
    });
    // clang-format on
}

// The sum 0x9000 + 0x8000 is 0x11000 and must be cut to 16 bits, leaving 0x1000. Six cycles mean
// the branch was taken, so the test relies on Z being clear and cl being 0 at the start.
TEST_F(MachineTest, LongBranchWrapsAround) {
    poke(0x8FFC, {0x10, 0x26, 0x80, 0x00}); // LBNE, next instruction at 0x9000
    PC = 0x8FFC;
    instruction_step();
    EXPECT_EQ(PC, 0x1000);
    EXPECT_EQ(cl, 6);
}

// The target is worked out before the return address is pushed, and the return address is read
// after all operand bytes. JSR ,S++ shows the order: the target is the old S, 0x7F00, S moves to
// 0x7F02, and the push brings it back to 0x7F00 with 0x3002 stored there. JSR n16,X is four bytes
// long and stacks 0x3004. A JSR that pushed first would take its target from the wrong S.
TEST(CpuFlow, JumpsAndSubroutines) {
    // clang-format off
    run_step_cases({
        {"BSR stacks the next address", {0x8D, 0x10}, {}, {{R::PC, 0x3012}, {R::S, 0x7EFE}}, 7, {}, {{0x7EFE, 0x30}, {0x7EFF, 0x02}}},
        {"BSR backwards", {0x8D, 0xF0}, {}, {{R::PC, 0x2FF2}, {R::S, 0x7EFE}}, 7},
        {"LBSR", {0x17, 0x01, 0x00}, {}, {{R::PC, 0x3103}, {R::S, 0x7EFE}}, 9, {}, {{0x7EFE, 0x30}, {0x7EFF, 0x03}}},
        {"JSR direct", {0x9D, 0x40}, {}, {{R::PC, 0x2040}, {R::S, 0x7EFE}}, 7, {}, {{0x7EFE, 0x30}, {0x7EFF, 0x02}}},
        {"JSR extended", {0xBD, 0x12, 0x34}, {}, {{R::PC, 0x1234}, {R::S, 0x7EFE}}, 8, {}, {{0x7EFE, 0x30}, {0x7EFF, 0x03}}},
        {"JSR ,S++: old S as target, pushed on the new S", {0xAD, 0xE1}, {}, {{R::PC, 0x7F00}, {R::S, 0x7F00}}, 10, {}, {{0x7F00, 0x30}, {0x7F01, 0x02}}},
        {"JSR [,X]", {0xAD, 0x94}, {}, {{R::PC, 0x5566}, {R::S, 0x7EFE}}, 10, {{0x4100, 0x55}, {0x4101, 0x66}}},
        {"JSR n16,X pushes past the offset bytes", {0xAD, 0x89, 0x00, 0x10}, {}, {{R::PC, 0x4110}, {R::S, 0x7EFE}}, 11, {}, {{0x7EFE, 0x30}, {0x7EFF, 0x04}}},
        {"JMP direct", {0x0E, 0x40}, {}, {{R::PC, 0x2040}}, 3},
        {"JMP extended", {0x7E, 0x12, 0x34}, {}, {{R::PC, 0x1234}}, 4},
        {"JMP ,X", {0x6E, 0x84}, {}, {{R::PC, 0x4100}}, 3},
        {"JMP [n16]", {0x6E, 0x9F, 0x60, 0x00}, {}, {{R::PC, 0xBEEF}}, 8, {{0x6000, 0xBE}, {0x6001, 0xEF}}},
        {"RTS", {0x39}, {}, {{R::PC, 0x1234}, {R::S, 0x7F02}}, 5, {{0x7F00, 0x12}, {0x7F01, 0x34}}},
        {"NOP", {0x12}, {{R::CC, 0xFF}}, {}, 2},
        {"CWAI #0xEF clears I and goes on", {0x3C, 0xEF}, {{R::CC, 0xFF}}, {{R::CC, 0xEF}}, 20},
    });
    // clang-format on
}

namespace {

// The registers of the frame tests and the twelve bytes they stack.
void frame_registers() {
    // Each register byte is different, so two bytes swapped in the frame cannot cancel out. The
    // same values are written out in expect_frame and must change together with these.
    A = 0x11, B = 0x22, DP = 0x33, X = 0x4455, Y = 0x6677, U = 0x8899;
    S = 0x8000;
}
// Compares the stack from the lowest address up: CC, A, B, DP, X, Y, U, PC, with words high byte
// first. CC and PC are parameters because they depend on the kind of interrupt.
void expect_frame(uint8_t stacked_cc, uint16_t pc) {
    const uint8_t expected[12] = {stacked_cc,
                                  0x11,
                                  0x22,
                                  0x33,
                                  0x44,
                                  0x55,
                                  0x66,
                                  0x77,
                                  0x88,
                                  0x99,
                                  static_cast<uint8_t>(pc >> 8),
                                  static_cast<uint8_t>(pc & 0xFF)};
    // Twelve bytes below 0x8000. The loop reads from this fixed address, not from S.
    EXPECT_EQ(S, 0x7FF4);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(read8(0x7FF4 + i), expected[i]) << "frame byte " << i;
    }
}

} // namespace

// SWI sets E before it stacks CC, so both the stacked and the live CC have 0x80. The stacked PC is
// 0x3001, the byte after the opcode.
TEST_F(MachineTest, SwiStacksTheWholeStateAndKeepsTheMasks) {
    poke(0xFFFA, {0xE0, 0x00});
    poke(0x3000, {0x3F});
    frame_registers();
    PC = 0x3000;
    CC = CC_N | CC_C; // I and F clear: SWI leaves them so
    instruction_step();
    expect_frame(0x80 | CC_N | CC_C, 0x3001);
    EXPECT_EQ(PC, 0xE000);
    EXPECT_EQ(CC, 0x80 | CC_N | CC_C);
    EXPECT_EQ(cl, 19);
}

TEST_F(MachineTest, InterruptRequestStacksThenMasks) {
    // The vector of the interrupt request, high byte first. Its two bytes differ, so reading them
    // in the wrong order would give 0x23E1.
    poke(0xFFF8, {0xE1, 0x23});
    frame_registers();
    PC = 0x3456;
    CC = CC_F | CC_Z;
    // Starting at 100 shows that the 19 cycles are added to the count and do not replace it.
    cl = 100;
    IRQ();
    // The stacked CC has E but not yet I; F is left as it was.
    expect_frame(0x80 | CC_F | CC_Z, 0x3456);
    EXPECT_EQ(PC, 0xE123);
    EXPECT_EQ(CC, 0x80 | CC_F | CC_I | CC_Z);
    EXPECT_EQ(cl, 119);
}

// The handler overwrites A and X and changes the flags before RTI, so these must really come from
// the stack: LDX #0 leaves Z set and N clear, while the interrupted CC had N.
TEST_F(MachineTest, RtiAfterInterruptRestoresEverything) {
    poke(0xFFF8, {0xE0, 0x00});
    poke(0xE000, {0x86, 0x99, 0x8E, 0x00, 0x00, 0x3B}); // LDA #0x99, LDX #0, RTI
    frame_registers();
    PC = 0x3456;
    CC = CC_N;
    IRQ();
    // Drops the cycles of the interrupt entry, so the final count covers just the three handler
    // instructions.
    cl = 0;
    for (int i = 0; i < 3; ++i) instruction_step();
    EXPECT_EQ(PC, 0x3456);
    EXPECT_EQ(S, 0x8000);
    EXPECT_EQ(A, 0x11);
    EXPECT_EQ(B, 0x22);
    EXPECT_EQ(DP, 0x33);
    EXPECT_EQ(X, 0x4455);
    EXPECT_EQ(Y, 0x6677);
    EXPECT_EQ(U, 0x8899);
    EXPECT_EQ(CC, 0x80 | CC_N); // E stays as pulled, I as it was before
    EXPECT_EQ(cl, 2 + 3 + 15);
}

// RTI pulls CC first and tests E in the pulled byte. With 0x05 it takes PC alone, three bytes in
// all, and S ends at 0x7F03; with 0x81 it takes all twelve and S ends at 0x7F0C.
TEST(CpuFlow, ReturnFromInterrupt) {
    // clang-format off
    run_step_cases({
        {"RTI with E clear pulls CC and PC", {0x3B}, {}, {{R::CC, 0x05}, {R::PC, 0x1234}, {R::S, 0x7F03}}, 6, {{0x7F00, 0x05}, {0x7F01, 0x12}, {0x7F02, 0x34}}},
        {"RTI with E set pulls the whole frame", {0x3B}, {},
         {{R::CC, 0x81}, {R::A, 1}, {R::B, 2}, {R::DP, 3}, {R::X, 0x0405}, {R::Y, 0x0607}, {R::U, 0x0809}, {R::PC, 0x0A0B}, {R::S, 0x7F0C}}, 15,
         {{0x7F00, 0x81}, {0x7F01, 1}, {0x7F02, 2}, {0x7F03, 3}, {0x7F04, 4}, {0x7F05, 5}, {0x7F06, 6}, {0x7F07, 7}, {0x7F08, 8}, {0x7F09, 9}, {0x7F0A, 0x0A}, {0x7F0B, 0x0B}}},
    });
    // clang-format on
}

// Direct addressing must go through the same I/O decoding as a full address: DP 0xA7 with 0xE7
// reads 0xA7E7, which returns the value given to set_ga3, and with 0xC2 writes 0xA7C2.
TEST_F(MachineTest, DirectPageA7ReachesTheIoPage) {
    set_ga3(0x80);
    poke(0x3000, {0x96, 0xE7, 0x86, 0x05, 0x97, 0xC2}); // LDA <$E7, LDA #5, STA <$C2
    PC = 0x3000;
    DP = 0xA7;
    instruction_step();
    EXPECT_EQ(A, 0x80);
    instruction_step();
    instruction_step();
    EXPECT_EQ(io_cell(0xA7C2), CRA);
    EXPECT_EQ(CRA & 0x04, 0x04); // the control register took the write
    // 0x20C2 is where the store would land if the page were 0x20 instead of DP's 0xA7.
    EXPECT_EQ(read8(0x20C2), 0);
}
