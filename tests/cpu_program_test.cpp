// Whole 6809 programs (tests/asm/cpu_programs.asm) run to completion on the
// core and checked by the results they leave in memory.
#include <gtest/gtest.h>

#include "cpu/cpu.h"
#include "machine/machine.h"
#include "support/machine_fixture.h"

namespace {

enum Program { SIEVE = 1, CRC, BCD, FIB, MULT, SWITEST };

// Calls the program as a subroutine that returns to HALT; the number of
// instructions it took, or -1 if it never came back.
long run(Program p) {
    const uint16_t halt = read16(0xC000);
    S = 0x8000;
    S -= 2;
    write16(S, halt);
    PC = read16(0xC000 + 2 * p);
    for (long steps = 0; steps < 50'000'000; ++steps) {
        if (PC == halt) return steps;
        instruction_step();
    }
    return -1;
}

uint16_t word(uint16_t a) { return read16(a); }

class CpuPrograms : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(load_rom_file(CPU_PROGRAMS_ROM)) << CPU_PROGRAMS_ROM;
    }
};

} // namespace

TEST_F(CpuPrograms, SieveOfEratosthenes) {
    ASSERT_GT(run(SIEVE), 0);
    EXPECT_EQ(word(0x6000), 168); // primes below 1000
    // The composite marks agree with trial division.
    for (int n = 2; n < 1000; ++n) {
        bool prime = true;
        for (int d = 2; d * d <= n; ++d) prime = prime && n % d;
        EXPECT_EQ(read8(0x4000 + n), prime ? 0 : 1) << n;
    }
    EXPECT_EQ(S, 0x8000);
}

TEST_F(CpuPrograms, Crc16OfTheCheckString) {
    ASSERT_GT(run(CRC), 0);
    EXPECT_EQ(word(0x6002), 0x29B1); // CRC-16/CCITT of "123456789"
}

TEST_F(CpuPrograms, PackedDecimalAdditionWithDaa) {
    ASSERT_GT(run(BCD), 0);
    // 12345678 + 87654329 = 1 00000007
    const uint8_t first[] = {0x00, 0x00, 0x00, 0x07, 0x01};
    // 8 + 8 = 16: the low digits carry out of bit 3, so H drives DAA's + 6.
    const uint8_t second[] = {0x00, 0x00, 0x00, 0x16, 0x00};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(read8(0x6004 + i), first[i]) << "first sum, byte " << i;
        EXPECT_EQ(read8(0x6009 + i), second[i]) << "second sum, byte " << i;
    }
}

TEST_F(CpuPrograms, RecursiveFibonacciOnTheStack) {
    ASSERT_GT(run(FIB), 0);
    EXPECT_EQ(word(0x600E), 2584); // fib(18)
    EXPECT_EQ(S, 0x8000);
}

TEST_F(CpuPrograms, SixteenBitMultiplyFromMul) {
    ASSERT_GT(run(MULT), 0);
    EXPECT_EQ(word(0x6010), 0x0626);
    EXPECT_EQ(word(0x6012), 0x0060); // 0x1234 * 0x5678
}

TEST_F(CpuPrograms, SwiServiceReturnsThroughRti) {
    ASSERT_GT(run(SWITEST), 0);
    EXPECT_EQ(read8(0x601F), 1);    // one entry into the service routine
    EXPECT_EQ(read8(0x6020), 0x81); // stacked CC: E and the C set before SWI
    EXPECT_EQ(read8(0x6014), 0x99); // A as the routine rewrote it on the stack
    EXPECT_EQ(read8(0x6015), 0x22);
    EXPECT_EQ(word(0x6016), 0x3333); // X, Y, U restored over the routine's zeros
    EXPECT_EQ(word(0x6018), 0x4444);
    EXPECT_EQ(word(0x601A), 0x5555);
    EXPECT_EQ(word(0x601C), 0x7FFE); // S as before SWI
    EXPECT_EQ(read8(0x601E), 0x81);  // CC restored (the routine had cleared it)
}

// The first two bits of the CRC loop, worked out by hand: PC and opcode
// before each step, then the registers and the running cycle count after it.
TEST_F(CpuPrograms, GoldenTraceOfTheCrcLoop) {
    struct Step {
        uint16_t pc;
        uint8_t opcode;
        uint16_t a, b, x, y, cc, cycles;
    };
    // clang-format off
    const Step trace[] = {
        {0xC056, 0xCC, 0xFF, 0xFF, 0x0000, 0, 0x08,  3}, // LDD #$FFFF
        {0xC059, 0x8E, 0xFF, 0xFF, 0xC077, 0, 0x08,  6}, // LDX #STRING
        {0xC05C, 0xA8, 0xCE, 0xFF, 0xC078, 0, 0x08, 12}, // EORA ,X+
        {0xC05E, 0x10, 0xCE, 0xFF, 0xC078, 8, 0x00, 16}, // LDY #8
        {0xC062, 0x58, 0xCE, 0xFE, 0xC078, 8, 0x09, 18}, // ASLB
        {0xC063, 0x49, 0x9D, 0xFE, 0xC078, 8, 0x09, 20}, // ROLA
        {0xC064, 0x24, 0x9D, 0xFE, 0xC078, 8, 0x09, 23}, // BCC CNOX, not taken
        {0xC066, 0x88, 0x8D, 0xFE, 0xC078, 8, 0x09, 25}, // EORA #$10
        {0xC068, 0xC8, 0x8D, 0xDF, 0xC078, 8, 0x09, 27}, // EORB #$21
        {0xC06A, 0x31, 0x8D, 0xDF, 0xC078, 7, 0x09, 32}, // LEAY -1,Y
        {0xC06C, 0x26, 0x8D, 0xDF, 0xC078, 7, 0x09, 35}, // BNE CBIT, taken
        {0xC062, 0x58, 0x8D, 0xBE, 0xC078, 7, 0x09, 37}, // ASLB
        {0xC063, 0x49, 0x1B, 0xBE, 0xC078, 7, 0x03, 39}, // ROLA: V from bits 7 and 6
        {0xC064, 0x24, 0x1B, 0xBE, 0xC078, 7, 0x03, 42}, // BCC CNOX, not taken
        {0xC066, 0x88, 0x0B, 0xBE, 0xC078, 7, 0x01, 44}, // EORA #$10
    };
    // clang-format on
    PC = read16(0xC000 + 2 * CRC);
    S = 0x7FFE;
    for (const Step& s : trace) {
        ASSERT_EQ(PC, s.pc);
        EXPECT_EQ(read8(PC), s.opcode) << std::hex << s.pc;
        instruction_step();
        EXPECT_EQ(A, s.a) << std::hex << s.pc;
        EXPECT_EQ(B, s.b) << std::hex << s.pc;
        EXPECT_EQ(X, s.x) << std::hex << s.pc;
        EXPECT_EQ(Y, s.y) << std::hex << s.pc;
        EXPECT_EQ(CC, s.cc) << std::hex << s.pc;
        EXPECT_EQ(cl, s.cycles) << std::hex << s.pc;
    }
}
