// Memory access of the processor and the dispatch of the opcode tables.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/instructions.h"
#include "hardware/graph.h"
#include "hardware/mapper.h"
#include "platform/video.h"
#include "record/record.h"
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
    // The skip and the trap are rows of the instruction table like the
    // others: their entries compile their handlers in.
    EXPECT_EQ(INSTRUCTIONS[1].opcode, 0x01);
    EXPECT_EQ(INSTRUCTIONS[1].handler, OP01);
    EXPECT_EQ(INSTRUCTIONS[2].opcode, 0x02);
    EXPECT_EQ(INSTRUCTIONS[2].handler, TRAP);
    EXPECT_NE(PFONCT[0x01], unknown);
    EXPECT_NE(PFONCT[0x02], unknown);
    EXPECT_EQ(PFONCT[0x10], CODE10xx<HandlerSet::Own>);
    EXPECT_EQ(PFONCT[0x11], CODE11xx<HandlerSet::Own>);
    EXPECT_EQ(checked::PFONCT[0x10], CODE10xx<HandlerSet::Checked>);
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

namespace {

struct TrapSeen {
    int calls = 0;
    uint16_t pc = 0, cycles = 0;
};
TrapSeen trap_seen;
void count_trap() {
    ++trap_seen.calls;
    trap_seen.pc = PC;
    trap_seen.cycles = cl;
    A = 0x42;
}

} // namespace

// The trap calls the machine's handler and nothing else, costs nothing and
// the run goes on after it; with no handler it does nothing at all.
TEST_F(CpuMemory, TrapCallsTheRegisteredHandlerInARun) {
    for (bool registered : {true, false}) {
        reset_machine();
        trap_seen = {};
        set_trap_handler(registered ? count_trap : nullptr);
        poke(0x3000, {0x12, 0x02, 0x12, 0x12, 0x12}); // NOP, trap, NOPs
        PC = 0x3000;
        A = 0x11;
        run_to_cycle(6);
        EXPECT_EQ(PC, 0x3004) << registered;
        EXPECT_EQ(cl, 6) << registered;
        EXPECT_EQ(trap_seen.calls, registered ? 1 : 0);
        EXPECT_EQ(A, registered ? 0x42 : 0x11);
        if (registered) {
            EXPECT_EQ(trap_seen.pc, 0x3002);
            EXPECT_EQ(trap_seen.cycles, 2);
        }
    }
}

namespace {

// Everything the processor holds, for comparing two ways of running.
std::array<uint16_t, 13> cpu_state() { return {A, B, D, CC, DP, X, Y, U, S, PC, M, m, cl}; }

// A loop through handlers that pass the run on (loads, indexed modes, the
// stack, a subroutine, branches) and handlers that hand it back to the loop
// of the run (an undefined opcode, 0x01, a prefix before an undefined one).
void poke_mixed_loop() {
    // clang-format off
    poke(0x3000, {
        0x86, 0x01,       // 3000 LOOP LDA #1
        0x05,             // 3002      undefined
        0xAB, 0x80,       // 3003      ADDA ,X+
        0x01, 0x00,       // 3005      0x01 and the byte it skips
        0x34, 0x16,       // 3007      PSHS A,B,X
        0x35, 0x16,       // 3009      PULS A,B,X
        0x10, 0x00,       // 300B      prefix, undefined
        0x8D, 0x07,       // 300D      BSR SUB
        0x31, 0x3F,       // 300F      LEAY -1,Y
        0x26, 0xED,       // 3011      BNE LOOP
        0x20, 0xEB,       // 3013      BRA LOOP
        0x12,             // 3015      NOP
        0x8C, 0x40, 0x00, // 3016 SUB  CMPX #$4000
        0x39,             // 3019      RTS
    });
    // clang-format on
    for (uint16_t a = 0x4000; a < 0x4100; ++a) poke(a, {static_cast<uint8_t>(a * 7)});
    PC = 0x3000;
    X = 0x4000;
    Y = 5;
    S = 0x8000;
}

std::vector<uint8_t> picture() {
    const uint8_t* pixels = platform::framebuffer();
    return {pixels, pixels + platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT};
}

} // namespace

// A run carries itself from handler to handler; it must end on the same
// instruction, with the same state, as single steps up to the same cycle.
TEST_F(CpuMemory, RunToCycleEndsWhereSingleStepsEnd) {
    for (uint16_t limit : {1, 2, 3, 7, 50, 301, 4100, 20000, 65000}) {
        reset_machine();
        poke_mixed_loop();
        do instruction_step();
        while (cl < limit);
        const auto stepped = cpu_state();
        const auto stepped_ram = MO5.mem.RAM1;

        reset_machine();
        poke_mixed_loop();
        run_to_cycle(limit);
        EXPECT_EQ(cpu_state(), stepped) << "limit " << limit;
        EXPECT_TRUE(MO5.mem.RAM1 == stepped_ram) << "limit " << limit;

        // After a run, a step is one instruction again.
        const uint16_t at = cl;
        instruction_step();
        EXPECT_LE(cl - at, 11) << "limit " << limit;
        EXPECT_EQ(cpu_host.run_limit, 0) << "limit " << limit;
    }
}

// A stack in one page of plain RAM is written straight into the page;
// anywhere else (across pages, video memory, the I/O page, the ROM, wrapping
// past 0) every byte takes the bus's path as write8 would (a video byte is
// drawn). Each push is held against the same bytes written by write8 in the
// chip's stacking order.
TEST_F(CpuMemory, PushesOutsideOneRamPageTakeTheBusPath) {
    struct Push {
        const char* name;
        std::initializer_list<uint8_t> code;
        bool user_stack;
        uint16_t pc_after;
        int bytes; // from the top: PC, the other stack pointer, Y, X, DP, B, A, CC
    };
    const Push pushes[] = {
        {"PSHS all", {0x34, 0xFF}, false, 0x3002, 12},
        {"PSHU all", {0x36, 0xFF}, true, 0x3002, 12},
        {"JSR extended", {0xBD, 0x50, 0x00}, false, 0x3003, 2},
        {"BSR", {0x8D, 0x10}, false, 0x3002, 2},
    };
    // Within one page of RAM, across pages (of one bank or two), at the
    // edges of the video memory and of the I/O page, on the PIAs' cells, in
    // the ROM, past 0.
    const uint16_t stacks[] = {0x7FF0, 0x300C, 0x3002, 0x8000, 0x300B, 0x3001,
                               0x2004, 0x6004, 0x1F4C, 0x1F4B, 0x1F41, 0x0006,
                               0x0000, 0xA000, 0xA001, 0xA00C, 0xA7CC, 0x2001};
    for (const Push& p : pushes) {
        for (uint16_t sp : stacks) {
            const std::string name = std::string(p.name) + " at " + std::to_string(sp);
            reset_machine();
            poke(0x3000, p.code);
            PC = 0x3000;
            A = 0x11, B = 0x22, X = 0x3344, Y = 0x5566, DP = 0x77, CC = 0x08;
            (p.user_stack ? U : S) = sp;
            (p.user_stack ? S : U) = 0x99AA;
            COULEUR.fill(0x70); // white on black: a form byte drawn shows
            graphmode();
            // Copies of the whole record on the heap: on the stack they would
            // take most of a small one.
            const auto before = std::make_unique<Machine>(MO5);
            instruction_step();
            const auto pushed = std::make_unique<Memory>(MO5.mem);
            const std::vector<uint8_t> drawn = picture();

            MO5 = *before;
            map_pages();
            uint16_t at = sp;
            const uint16_t other = p.user_stack ? S : U;
            const uint16_t words[] = {p.pc_after, other, Y, X};
            const uint16_t bytes[] = {DP, B, A, CC};
            for (int i = 0; i < p.bytes / 2 && i < 4; ++i) {
                write8(--at, words[i] & 0xFF);
                write8(--at, words[i] >> 8);
            }
            for (int i = 0; i < p.bytes - 8; ++i) write8(--at, bytes[i]);

            EXPECT_TRUE(MO5.mem.POINT == pushed->POINT) << name;
            EXPECT_TRUE(MO5.mem.COULEUR == pushed->COULEUR) << name;
            EXPECT_TRUE(MO5.mem.RAM1 == pushed->RAM1) << name;
            EXPECT_TRUE(MO5.mem.RAM2 == pushed->RAM2) << name;
            EXPECT_TRUE(MO5.mem.HARD == pushed->HARD) << name;
            EXPECT_TRUE(MO5.mem.ROM == pushed->ROM) << name;
            EXPECT_TRUE(picture() == drawn) << name;
        }
    }
}

// Pulls read a stack within one page straight from the page, any other one
// byte by byte: each pull is held against read8 in the chip's order.
TEST_F(CpuMemory, PullsAcrossPagesReadEveryByteWhereItLies) {
    const uint16_t stacks[] = {0x3000, 0x3FF4, 0x3FF5, 0x5FF8, 0x1FFA, 0xFFF8, 0xA7C0, 0x0000};
    for (bool user_stack : {false, true}) {
        for (uint16_t sp : stacks) {
            const std::string name = (user_stack ? "PULU at " : "PULS at ") + std::to_string(sp);
            reset_machine();
            for (int i = 0; i < 12; ++i) {
                const uint16_t a = static_cast<uint16_t>(sp + i);
                if (a < 0xA000 || a >= 0xC000) poke(a, {static_cast<uint8_t>(0x31 + 17 * i)});
            }
            poke(0x3100, {static_cast<uint8_t>(user_stack ? 0x37 : 0x35), 0xFF});
            PC = 0x3100;
            (user_stack ? U : S) = sp;
            (user_stack ? S : U) = 0x99AA;
            instruction_step();

            uint16_t at = sp;
            auto byte = [&] { return read8(at++); };
            auto word = [&] {
                const uint16_t high = byte();
                return static_cast<uint16_t>((high << 8) | byte());
            };
            EXPECT_EQ(CC, byte()) << name;
            EXPECT_EQ(A, byte()) << name;
            EXPECT_EQ(B, byte()) << name;
            EXPECT_EQ(DP, byte()) << name;
            EXPECT_EQ(X, word()) << name;
            EXPECT_EQ(Y, word()) << name;
            EXPECT_EQ(user_stack ? S : U, word()) << name;
            EXPECT_EQ(PC, word()) << name;
            EXPECT_EQ(user_stack ? U : S, static_cast<uint16_t>(sp + 12)) << name;
        }
    }
}
