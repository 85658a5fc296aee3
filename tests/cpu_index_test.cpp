// Indexed addressing: the effective address, the register moved, the offset
// bytes taken and the extra cycles of each postbyte form.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/cpu.h"
#include "cpu/handlers.h"
#include "support/machine_fixture.h"

namespace {

// Calls the postbyte handlers in INDEX directly, without an opcode, and checks the address they
// leave in M, the cycles they add to cl and how far they move PC and the index register. Since no
// opcode or postbyte is fetched, PC starts on the first offset byte. A case points at the live
// register its form uses, so the loop can set and check it in place. The last test runs whole
// instructions to show what an undefined postbyte does with the M of the one before.
struct IndexCase {
    const char* name;
    uint8_t postbyte;
    std::vector<uint8_t> offset; // bytes after the postbyte, at 0x3000
    uint16_t M;
    int cycles;
    // The register of the form and its value before and after.
    uint16_t* reg;
    uint16_t before;
    uint16_t after;
};

} // namespace

// Indirect forms work out the address as usual, then replace it with the word found there, for 3
// more cycles: ,X++ costs 3 and [,X++] costs 6. PC-relative offsets count from after the offset
// bytes: with n8 at 0x3000 and value 0x10 the address is 0x3001 + 0x10 = 0x3011, where the pointer
// 0x6789 waits for [n8,PCR].
TEST_F(MachineTest, IndexedPostbytesFormTheirAddress) {
    // Pointers for the indirect forms.
    const uint16_t pointers[][2] = {{0x4100, 0x1234}, {0x40FE, 0x2345}, {0x4180, 0x3456},
                                    {0x4080, 0x4567}, {0x4110, 0x5678}, {0x3011, 0x6789},
                                    {0x4002, 0x789A}, {0x6000, 0x89AB}, {0x41FF, 0x9ABC},
                                    {0x0000, 0xABCD}, {0x5100, 0xBCDE}};
    // clang-format off
    const IndexCase cases[] = {
        {",X", 0x84, {}, 0x4100, 0, &X, 0x4100, 0x4100},
        {"1,X", 0x01, {}, 0x4101, 1, &X, 0x4100, 0x4100},
        {"15,X", 0x0F, {}, 0x410F, 1, &X, 0x4100, 0x4100},
        {"-16,X", 0x10, {}, 0x40F0, 1, &X, 0x4100, 0x4100},
        {"-1,X", 0x1F, {}, 0x40FF, 1, &X, 0x4100, 0x4100},
        {"5,U", 0x45, {}, 0x4305, 1, &U, 0x4300, 0x4300},
        {"-1,S", 0x7F, {}, 0x7EFF, 1, &S, 0x7F00, 0x7F00},
        {"-16,Y", 0x30, {}, 0x41F0, 1, &Y, 0x4200, 0x4200},
        {",X+ wraps", 0x80, {}, 0xFFFF, 2, &X, 0xFFFF, 0x0000},
        {",Y++", 0xA1, {}, 0x4200, 3, &Y, 0x4200, 0x4202},
        {",-U", 0xC2, {}, 0x42FF, 2, &U, 0x4300, 0x42FF},
        {",--S wraps", 0xE3, {}, 0xFFFF, 3, &S, 0x0001, 0xFFFF},
        {"A,X with A = 0x80", 0x86, {}, 0x4080, 1, &X, 0x4100, 0x4100},
        {"B,X with B = 0xFF", 0x85, {}, 0x40FF, 1, &X, 0x4100, 0x4100},
        {"n8,X negative", 0x88, {0x80}, 0x4080, 1, &X, 0x4100, 0x4100},
        {"n16,X wraps", 0x89, {0x80, 0x00}, 0x1000, 4, &X, 0x9000, 0x9000},
        {"D,S", 0xEB, {}, 0x0000, 4, &S, 0x0001, 0x0001},
        {"n8,PCR from the byte after the offset", 0x8C, {0x10}, 0x3011, 1, &X, 0x4100, 0x4100},
        {"n8,PCR ignores the register bits", 0xEC, {0xF0}, 0x2FF1, 1, &S, 0x7F00, 0x7F00},
        {"n16,PCR from after both offset bytes", 0x8D, {0x10, 0x00}, 0x4002, 5, &X, 0x4100, 0x4100},
        {"[,X]", 0x94, {}, 0x1234, 3, &X, 0x4100, 0x4100},
        {"[,X++] reads at the old X", 0x91, {}, 0x1234, 6, &X, 0x4100, 0x4102},
        {"[,--X] reads at the new X", 0x93, {}, 0x2345, 6, &X, 0x4100, 0x40FE},
        {"[A,X]", 0x96, {}, 0x4567, 4, &X, 0x4100, 0x4100},
        {"[B,Y]", 0xB5, {}, 0x9ABC, 4, &Y, 0x4200, 0x4200},
        {"[n8,X]", 0x98, {0x10}, 0x5678, 4, &X, 0x4100, 0x4100},
        {"[n16,X]", 0x99, {0x00, 0x80}, 0x3456, 7, &X, 0x4100, 0x4100},
        {"[D,Y]", 0xBB, {}, 0xABCD, 7, &Y, 0x0001, 0x0001},
        {"[n8,PCR]", 0x9C, {0x10}, 0x6789, 4, &X, 0x4100, 0x4100},
        {"[n16,PCR]", 0xBD, {0x10, 0x00}, 0x789A, 8, &Y, 0x4200, 0x4200},
        {"[n16] extended indirect", 0x9F, {0x60, 0x00}, 0x89AB, 5, &X, 0x4100, 0x4100},
        {"[n16] ignores the register bits", 0xFF, {0x51, 0x00}, 0xBCDE, 5, &S, 0x7F00, 0x7F00},
        {"undefined 0x87 keeps M", 0x87, {}, 0x2000, 0, &X, 0x4100, 0x4100},
        {"undefined [,X+] keeps M", 0x90, {}, 0x2000, 0, &X, 0x4100, 0x4100},
    };
    // clang-format on
    for (const IndexCase& c : cases) {
        // The reset comes first because each case expects cl to count from 0; the pointers and
        // registers are then set again.
        reset_machine();
        for (auto [at, value] : pointers)
            poke(at, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
        // As single offsets these are signed, -128 and -1: A,X gives 0x4100 - 0x80 = 0x4080.
        A = 0x80, B = 0xFF;
        X = 0x4100, Y = 0x4200, U = 0x4300, S = 0x7F00;
        // The D forms use A:B as one 16-bit offset, so A becomes 0xFF to make 0xFFFF, which is -1.
        // With the register at 1 the address is 0.
        if (c.postbyte == 0xEB || c.postbyte == 0xBB) A = 0xFF;
        *c.reg = c.before;
        // A marker that none of the defined forms here produces, so the two undefined postbytes
        // can be seen to leave M alone.
        M = 0x2000;
        uint16_t at = 0x3000;
        // After this loop at is one past the last offset byte, which is where PC must stand. A
        // form without offset bytes must leave PC at 0x3000.
        for (uint8_t byte : c.offset) poke(at++, {byte});
        PC = 0x3000;
        INDEX[c.postbyte]();
        EXPECT_EQ(M, c.M) << c.name;
        EXPECT_EQ(cl, c.cycles) << c.name;
        EXPECT_EQ(*c.reg, c.after) << c.name;
        EXPECT_EQ(PC, at) << c.name;
        EXPECT_EQ(A, c.postbyte == 0xEB || c.postbyte == 0xBB ? 0xFF : 0x80) << c.name;
        EXPECT_EQ(B, 0xFF) << c.name;
    }
}

TEST_F(MachineTest, DRegisterFormsAgreeForEveryRegister) {
    // A:B = 0xFFFF is -1 added to the register, for D,X D,Y D,U and D,S alike;
    // the working copy D is left alone.
    for (uint8_t post : {0x8B, 0xAB, 0xCB, 0xEB}) {
        reset_machine();
        // D disagrees with A:B on purpose. A handler that used D would reach 0x1234 + 1 = 0x1235
        // instead of 0.
        A = 0xFF, B = 0xFF, D = 0x1234;
        // All four registers are equal, so one expected address fits every postbyte.
        X = Y = U = S = 0x0001;
        INDEX[post]();
        EXPECT_EQ(M, 0x0000) << std::hex << int(post);
        EXPECT_EQ(cl, 4) << std::hex << int(post);
        EXPECT_EQ(D, 0x1234) << std::hex << int(post);
    }
}

TEST_F(MachineTest, UndefinedPostbyteOperatesAtThePreviousAddress) {
    poke(0x2000, {0x42});
    poke(0x3000, {0x96, 0x00, 0xA6, 0x87}); // LDA <$00 (M = 0x2000), LDA undefined,X
    PC = 0x3000;
    DP = 0x20;
    instruction_step();
    // The first LDA already put 0x42 in A. Clearing it proves that the second LDA reads 0x2000
    // again through the M left behind.
    A = 0;
    cl = 0;
    instruction_step();
    EXPECT_EQ(A, 0x42);
    EXPECT_EQ(PC, 0x3004);
    // The 4 base cycles of an indexed LDA, with nothing added by the undefined postbyte.
    EXPECT_EQ(cl, 4);
    EXPECT_EQ(INDEX[0x87], i_undoc);
}
