// Memory access of the processor and the dispatch of the opcode tables.
#include <gtest/gtest.h>

#include "cpu/cpu.h"
#include "support/machine_fixture.h"

class CpuMemory : public MachineTest {};

TEST_F(CpuMemory, WordAccessIsBigEndianAndWraps) {
    poke(0xFFFF, {0xAB});
    POINT[0] = 0xCD;
    EXPECT_EQ(read16(0xFFFF), 0xABCD);

    // High byte to the ROM (dropped), low byte through the drawing path, into
    // the form bank that the page table shows at start.
    write16(0xFFFF, 0x1234);
    EXPECT_EQ(read8(0xFFFF), 0xAB);
    EXPECT_EQ(read16(0xFFFF), 0xAB34);
    EXPECT_EQ(COULEUR[0], 0);

    write16(0x3000, 0xBEEF);
    EXPECT_EQ(read8(0x3000), 0xBE);
    EXPECT_EQ(read8(0x3001), 0xEF);
}

TEST_F(CpuMemory, WordAtEndOfVideoMemorySplitsBetweenDrawingAndStorage) {
    ORA = 0; // colour bank for the drawing path
    map8(0xA7C2, 0x04);
    map8(0xA7C0, 0x00);
    write16(0x1F3F, 0x1234);
    EXPECT_EQ(COULEUR[0x1F3F], 0x12);
    EXPECT_EQ(COULEUR[0x1F40], 0x34);
}

TEST_F(CpuMemory, FetchAdvancesProgramCounter) {
    poke(0x3000, {0x12, 0x34, 0x56});
    PC = 0x3000;
    EXPECT_EQ(fetch8(), 0x12);
    EXPECT_EQ(fetch16(), 0x3456);
    EXPECT_EQ(PC, 0x3003);
}

struct DispatchCase {
    const char* name;
    std::initializer_list<uint8_t> bytes;
    uint16_t pc_advance;
    uint16_t cycles;
};

TEST_F(CpuMemory, UndefinedAndSpecialOpcodes) {
    const DispatchCase cases[] = {
        {"SYNC is not implemented", {0x13}, 1, 0},
        {"undefined 0x05", {0x05}, 1, 0},
        {"undefined 0x87", {0x87}, 1, 0},
        {"undefined 0xCF", {0xCF}, 1, 0},
        {"SWI2", {0x10, 0x3F}, 2, 0},
        {"SWI3", {0x11, 0x3F}, 2, 0},
        {"prefix after prefix", {0x10, 0x10}, 2, 0},
        {"0x10 0x11", {0x10, 0x11}, 2, 0},
        {"0x11 0x10", {0x11, 0x10}, 2, 0},
        {"0x11 0x11", {0x11, 0x11}, 2, 0},
        {"no long always-branch on page 2", {0x10, 0x20, 0x00, 0x10}, 2, 0},
        {"0x01 skips one byte unread", {0x01, 0x02}, 2, 2},
    };
    for (const DispatchCase& c : cases) {
        reset_machine();
        poke(0x3000, c.bytes);
        PC = 0x3000;
        A = 0x11, B = 0x22, X = 0x3333, Y = 0x4444, U = 0x5555, S = 0x6666, DP = 0x77, CC = 0x5A;
        cl = 100;
        instruction_step();
        EXPECT_EQ(PC, 0x3000 + c.pc_advance) << c.name;
        EXPECT_EQ(cl, 100 + c.cycles) << c.name;
        EXPECT_EQ(A, 0x11) << c.name;
        EXPECT_EQ(B, 0x22) << c.name;
        EXPECT_EQ(X, 0x3333) << c.name;
        EXPECT_EQ(Y, 0x4444) << c.name;
        EXPECT_EQ(U, 0x5555) << c.name;
        EXPECT_EQ(S, 0x6666) << c.name;
        EXPECT_EQ(DP, 0x77) << c.name;
        EXPECT_EQ(CC, 0x5A) << c.name;
    }
}

TEST_F(CpuMemory, RunOfUndefinedOpcodesAdvancesOneBytePerStep) {
    poke(0x4000, {0x05, 0x14, 0x15, 0x10, 0x00, 0x11, 0x3F});
    PC = 0x4000;
    const uint16_t expected[] = {0x4001, 0x4002, 0x4003, 0x4005, 0x4007};
    for (uint16_t pc : expected) {
        instruction_step();
        EXPECT_EQ(PC, pc);
    }
    EXPECT_EQ(cl, 0);
}

TEST_F(CpuMemory, TableCounts) {
    auto handled = [](const std::array<Handler, 256>& table) {
        int n = 0;
        for (Handler h : table) n += h != unknown;
        return n;
    };
    EXPECT_EQ(PFONCT[0x01], OP01);
    EXPECT_EQ(PFONCT[0x02], TRAP);
    EXPECT_EQ(PFONCT[0x10], CODE10xx);
    EXPECT_EQ(PFONCT[0x11], CODE11xx);
    EXPECT_EQ(PFONCT[0x13], unknown);
    EXPECT_EQ(PFONCTS[0x3F], unknown);
    EXPECT_EQ(PFONCTSS[0x3F], unknown);
    EXPECT_EQ(handled(PFONCT), 224);
    EXPECT_EQ(handled(PFONCTS), 37);
    EXPECT_EQ(handled(PFONCTSS), 8);
}

TEST_F(CpuMemory, TrapLeavesPcOnTheFollowingRts) {
    poke(TRAP_READ_BIT, {0x02, 0x39});
    PC = TRAP_READ_BIT;
    cl = 0;
    instruction_step();
    EXPECT_EQ(PC, TRAP_READ_BIT + 1);
    EXPECT_EQ(cl, 0);
}
