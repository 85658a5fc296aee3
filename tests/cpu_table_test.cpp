// Every opcode of the three tables and every indexed postbyte, stepped from
// one fixed state: the cycles added and the bytes consumed, against grids
// written from the MC6809's published cycle and length tables.
#include <gtest/gtest.h>

#include <set>

#include "cpu/cpu.h"
#include "cpu/handlers.h"
#include "support/machine_fixture.h"

namespace {

constexpr uint16_t ORIGIN = 0x3000;

// Code at ORIGIN, every operand byte 0: an indexed postbyte 0x00 is 0,X
// (one extra cycle, no offset byte), branches have offset 0, PSHS and PULS an
// empty list, TFR and EXG move D to D.
void fixed_state(uint16_t cc) {
    reset_machine();
    PC = ORIGIN;
    DP = 0x20;
    X = Y = U = 0x4000;
    S = 0x5000;
    A = 0x12;
    B = 0x34;
    CC = cc;
    cl = 0;
}

bool is_indexed(int op) {
    return (op >= 0x30 && op <= 0x33) || (op & 0xB0) == 0xA0 || (op & 0xF0) == 0x60;
}

// clang-format off
// Base cycle counts of the unprefixed opcodes; 0 for undefined ones and for
// the prefixes. Indexed forms get the postbyte's extra cycle on top.
const int CYCLES[256] = {
//  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    6,  2,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  6,  3,  6,  // 0x
    0,  0,  2,  0,  0,  0,  5,  9,  0,  2,  3,  0,  3,  2,  8,  6,  // 1x
    3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  // 2x
    4,  4,  4,  4,  5,  5,  5,  5,  0,  5,  3,  6, 20, 11,  0, 19,  // 3x
    2,  0,  0,  2,  2,  0,  2,  2,  2,  2,  2,  0,  2,  2,  0,  2,  // 4x
    2,  0,  0,  2,  2,  0,  2,  2,  2,  2,  2,  0,  2,  2,  0,  2,  // 5x
    6,  0,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  6,  3,  6,  // 6x
    7,  0,  0,  7,  7,  0,  7,  7,  7,  7,  7,  0,  7,  7,  4,  7,  // 7x
    2,  2,  2,  4,  2,  2,  2,  0,  2,  2,  2,  2,  4,  7,  3,  0,  // 8x
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  6,  7,  5,  5,  // 9x
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  6,  7,  5,  5,  // Ax
    5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  5,  7,  8,  6,  6,  // Bx
    2,  2,  2,  4,  2,  2,  2,  0,  2,  2,  2,  2,  3,  0,  3,  0,  // Cx
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  // Dx
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  // Ex
    5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  5,  6,  6,  6,  6,  // Fx
};

// Bytes consumed; 0 marks the instructions that jump (checked by target).
const int LENGTH[256] = {
//  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    2,  2,  1,  2,  2,  1,  2,  2,  2,  2,  2,  1,  2,  2,  0,  2,  // 0x
    0,  0,  1,  1,  1,  1,  3,  3,  1,  1,  2,  1,  2,  1,  2,  2,  // 1x
    2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  // 2x
    2,  2,  2,  2,  2,  2,  2,  2,  1,  0,  1,  0,  2,  1,  1,  0,  // 3x
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  // 4x
    1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  // 5x
    2,  1,  1,  2,  2,  1,  2,  2,  2,  2,  2,  1,  2,  2,  0,  2,  // 6x
    3,  1,  1,  3,  3,  1,  3,  3,  3,  3,  3,  1,  3,  3,  0,  3,  // 7x
    2,  2,  2,  3,  2,  2,  2,  1,  2,  2,  2,  2,  3,  2,  3,  1,  // 8x
    2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  0,  2,  2,  // 9x
    2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  0,  2,  2,  // Ax
    3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  0,  3,  3,  // Bx
    2,  2,  2,  3,  2,  2,  2,  1,  2,  2,  2,  2,  3,  1,  3,  1,  // Cx
    2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  // Dx
    2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  // Ex
    3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  // Fx
};
// clang-format on

struct Jump {
    int opcode;
    uint16_t target;
};
// With zero operands and a zeroed stack and ROM: JMP/JSR direct reach DP:00,
// the indexed forms X + 0, the extended forms 0; RTS, RTI (E clear in the
// zero CC byte) and SWI all read a zero address.
const Jump JUMPS[] = {
    {0x0E, 0x2000}, {0x39, 0x0000}, {0x3B, 0x0000}, {0x3F, 0x0000}, {0x6E, 0x4000},
    {0x7E, 0x0000}, {0x9D, 0x2000}, {0xAD, 0x4000}, {0xBD, 0x0000},
};

struct PrefixedCase {
    int second;
    int cycles;      // cycles with CC = 0 (for the long branches)
    int cycles_nzvc; // cycles with N, Z, V and C all set
    int length;      // prefix included
};

const PrefixedCase PAGE2[] = {
    {0x21, 5, 5, 4}, {0x22, 6, 5, 4}, {0x23, 5, 6, 4}, {0x24, 6, 5, 4}, {0x25, 5, 6, 4},
    {0x26, 6, 5, 4}, {0x27, 5, 6, 4}, {0x28, 6, 5, 4}, {0x29, 5, 6, 4}, {0x2A, 6, 5, 4},
    {0x2B, 5, 6, 4}, {0x2C, 6, 6, 4}, {0x2D, 5, 5, 4}, {0x2E, 6, 5, 4}, {0x2F, 5, 6, 4},
    {0x83, 5, 5, 4}, {0x8C, 5, 5, 4}, {0x8E, 4, 4, 4}, {0x93, 7, 7, 3}, {0x9C, 7, 7, 3},
    {0x9E, 6, 6, 3}, {0x9F, 6, 6, 3}, {0xA3, 8, 8, 3}, {0xAC, 8, 8, 3}, {0xAE, 7, 7, 3},
    {0xAF, 7, 7, 3}, {0xB3, 8, 8, 4}, {0xBC, 8, 8, 4}, {0xBE, 7, 7, 4}, {0xBF, 7, 7, 4},
    {0xCE, 4, 4, 4}, {0xDE, 6, 6, 3}, {0xDF, 6, 6, 3}, {0xEE, 7, 7, 3}, {0xEF, 7, 7, 3},
    {0xFE, 7, 7, 4}, {0xFF, 7, 7, 4},
};
const PrefixedCase PAGE3[] = {
    {0x83, 5, 5, 4}, {0x8C, 5, 5, 4}, {0x93, 7, 7, 3}, {0x9C, 7, 7, 3},
    {0xA3, 8, 8, 3}, {0xAC, 8, 8, 3}, {0xB3, 8, 8, 4}, {0xBC, 8, 8, 4},
};

class CpuTables : public ::testing::Test {};

} // namespace

TEST_F(CpuTables, EveryUnprefixedOpcodeCostsAndConsumesAsPublished) {
    for (int op = 0; op < 256; ++op) {
        if (op == 0x10 || op == 0x11) continue;
        fixed_state(0);
        poke(ORIGIN, {static_cast<uint8_t>(op)});
        instruction_step();
        const int expected_cycles = CYCLES[op] + (is_indexed(op) && CYCLES[op] ? 1 : 0);
        EXPECT_EQ(cl, expected_cycles) << "opcode 0x" << std::hex << op;
        if (LENGTH[op] != 0) {
            EXPECT_EQ(PC - ORIGIN, LENGTH[op]) << "opcode 0x" << std::hex << op;
        }
    }
    for (const Jump& j : JUMPS) {
        fixed_state(0);
        poke(ORIGIN, {static_cast<uint8_t>(j.opcode)});
        instruction_step();
        EXPECT_EQ(PC, j.target) << "opcode 0x" << std::hex << j.opcode;
    }
}

TEST_F(CpuTables, EveryPrefixedOpcodeCostsAndConsumesAsPublished) {
    struct Page {
        uint8_t prefix;
        const PrefixedCase* begin;
        const PrefixedCase* end;
    };
    const Page pages[] = {{0x10, std::begin(PAGE2), std::end(PAGE2)},
                          {0x11, std::begin(PAGE3), std::end(PAGE3)}};
    for (const Page& page : pages) {
        std::set<int> defined;
        for (const PrefixedCase* c = page.begin; c != page.end; ++c) {
            defined.insert(c->second);
            for (uint16_t cc : {0x00, 0x0F}) {
                fixed_state(cc);
                poke(ORIGIN, {page.prefix, static_cast<uint8_t>(c->second)});
                instruction_step();
                EXPECT_EQ(cl, cc ? c->cycles_nzvc : c->cycles)
                    << std::hex << "0x" << int(page.prefix) << " 0x" << c->second << " CC " << cc;
                EXPECT_EQ(PC - ORIGIN, c->length)
                    << std::hex << "0x" << int(page.prefix) << " 0x" << c->second;
            }
        }
        // Everything else after a prefix is a two-byte nothing.
        for (int second = 0; second < 256; ++second) {
            if (defined.count(second)) continue;
            fixed_state(0);
            poke(ORIGIN, {page.prefix, static_cast<uint8_t>(second)});
            instruction_step();
            EXPECT_EQ(cl, 0) << std::hex << "0x" << int(page.prefix) << " 0x" << second;
            EXPECT_EQ(PC - ORIGIN, 2) << std::hex << "0x" << int(page.prefix) << " 0x" << second;
        }
    }
}

TEST_F(CpuTables, EveryPostbyteAddsItsPublishedCyclesAndOffsetBytes) {
    struct Row {
        int cycles; // extra cycles; -1 = undefined postbyte
        int bytes;  // offset bytes after the postbyte
    };
    // Postbytes with bit 7 set, by bits 4..0, whatever the register bits.
    // clang-format off
    const Row rows[32] = {
        {2, 0}, {3, 0}, {2, 0}, {3, 0}, {0, 0}, {1, 0}, {1, 0}, {-1, 0},  // ,R+ ,R++ ,-R ,--R ,R B,R A,R
        {1, 1}, {4, 2}, {-1, 0}, {4, 0}, {1, 1}, {5, 2}, {-1, 0}, {-1, 0}, // n8,R n16,R D,R n8,PCR n16,PCR
        {-1, 0}, {6, 0}, {-1, 0}, {6, 0}, {3, 0}, {4, 0}, {4, 0}, {-1, 0}, // [,R++] [,--R] [,R] [B,R] [A,R]
        {4, 1}, {7, 2}, {-1, 0}, {7, 0}, {4, 1}, {8, 2}, {-1, 0}, {5, 2},  // [n8,R] [n16,R] [D,R] [n8,PCR] [n16,PCR] [n]
    };
    // clang-format on
    int undefined = 0;
    for (int post = 0; post < 256; ++post) {
        const Row row = post < 0x80 ? Row{1, 0} : rows[post & 0x1F];
        fixed_state(0);
        M = 0x6123; // what an undefined postbyte leaves for the instruction
        poke(ORIGIN, {0xA6, static_cast<uint8_t>(post)});
        instruction_step();
        const bool undoc = row.cycles < 0;
        undefined += undoc;
        EXPECT_EQ(INDEX[post] == i_undoc, undoc) << "postbyte 0x" << std::hex << post;
        EXPECT_EQ(cl, 4 + (undoc ? 0 : row.cycles)) << "postbyte 0x" << std::hex << post;
        EXPECT_EQ(PC - ORIGIN, 2 + row.bytes) << "postbyte 0x" << std::hex << post;
        if (undoc) { EXPECT_EQ(M, 0x6123) << "postbyte 0x" << std::hex << post; }
    }
    EXPECT_EQ(undefined, 36);

    std::set<Handler> distinct(INDEX.begin(), INDEX.end());
    EXPECT_EQ(distinct.size(), 206u);
}
