// The watchpoints' view of an instruction (debugger/access) held against
// the processor itself, for every opcode of the three tables and every
// indexed postbyte, on random registers and memory: the bytes the step
// changes lie in what was decoded as written, and its outcome depends on no
// byte but those decoded as read and its own, while changing a decoded read
// changes it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/access.h"
#include "debugger/desass.h"
#include "hardware/mapper.h"
#include "record/record.h"
#include "support/machine_fixture.h"

namespace {

constexpr int TRIALS = 6;

bool covered(const Accesses& accesses, uint16_t address, bool write) {
    for (int i = 0; i < accesses.count; ++i) {
        const MemoryAccess& a = accesses.list[i];
        if (a.write == write && static_cast<uint16_t>(address - a.address) < a.length) return true;
    }
    return false;
}

// The cell of every bank that stands for an address, for both video banks.
std::vector<uint16_t*> cells_of(Machine& m, uint16_t a) {
    if (a < 0x2000) return {&m.mem.POINT[a], &m.mem.COULEUR[a]};
    if (a < 0x6000) return {&m.mem.RAM1[a - 0x2000]};
    if (a < 0xA000) return {&m.mem.RAM2[a - 0x6000]};
    if (a < 0xB000) return {&m.mem.HARD[a - 0xA000]};
    if (a < 0xC000) return {&m.mem.EMPTY[a - 0xB000]};
    return {&m.mem.ROM[a - 0xC000]};
}

// Every cell of the two records side by side, with the address it stands for.
template <class F> void each_cell(Machine& one, Machine& two, F f) {
    Memory &a = one.mem, &b = two.mem;
    for (uint16_t i = 0; i < 0x2000; ++i) {
        f(i, a.POINT[i], b.POINT[i]);
        f(i, a.COULEUR[i], b.COULEUR[i]);
    }
    for (uint16_t i = 0; i < 0x4000; ++i) {
        f(static_cast<uint16_t>(0x2000 + i), a.RAM1[i], b.RAM1[i]);
        f(static_cast<uint16_t>(0x6000 + i), a.RAM2[i], b.RAM2[i]);
        f(static_cast<uint16_t>(0xC000 + i), a.ROM[i], b.ROM[i]);
    }
    for (uint16_t i = 0; i < 0x1000; ++i) {
        f(static_cast<uint16_t>(0xA000 + i), a.HARD[i], b.HARD[i]);
        f(static_cast<uint16_t>(0xB000 + i), a.EMPTY[i], b.EMPTY[i]);
    }
}

// What a step leaves that its reads decide: the registers, both PIAs, and
// the bytes it was decoded to write where a write lands (the bank port A
// selects below 0x1F40, the RAM above; the PIAs' registers stand for their
// page, and the ROM takes no write).
std::vector<long> outcome(Machine& m, const Accesses& accesses) {
    std::vector<long> values;
    const auto add = [&](uint16_t& v) { values.push_back(v); };
    m.cpu.fields(add);
    m.pia_sys.fields(add);
    m.pia_game.fields(add);
    for (int i = 0; i < accesses.count; ++i) {
        const MemoryAccess& a = accesses.list[i];
        if (!a.write) continue;
        for (uint16_t k = 0; k < a.length; ++k) {
            const uint16_t at = static_cast<uint16_t>(a.address + k);
            if (at < VIDEO_END)
                values.push_back((m.pia_sys.ORA & 1) ? m.mem.POINT[at] : m.mem.COULEUR[at]);
            else if (at < 0x2000)
                values.push_back(m.mem.video_bank == VIDEO_POINT ? m.mem.POINT[at]
                                                                 : m.mem.COULEUR[at]);
            else if (at < 0xA000)
                values.push_back(*cells_of(m, at)[0]);
        }
    }
    return values;
}

class AccessCheck {
  public:
    explicit AccessCheck(uint32_t seed) : random_(seed | 1) { reset_machine(); }

    // One trial of the instruction bytes at a random place in RAM, on random
    // registers and memory. The ROM is random too: vectors and pointers
    // point anywhere.
    void trial(const std::vector<uint8_t>& instruction, const std::string& name) {
        for (auto* bank : {&POINT, &COULEUR}) fill(bank->data(), bank->size());
        fill(RAM1.data(), RAM1.size());
        fill(RAM2.data(), RAM2.size());
        fill(ROM.data(), ROM.size());
        Cpu& c = MO5.cpu;
        for (uint16_t* r : {&c.X, &c.Y, &c.U, &c.S, &c.M}) *r = word();
        for (uint16_t* r : {&c.A, &c.B, &c.CC, &c.DP, &c.m}) *r = word() & 0xFF;
        PC = static_cast<uint16_t>(0x2000 + word() % 0x7F00);
        uint16_t at = PC;
        for (uint8_t b : instruction) poke(at++, {b});
        P_PC = PC;
        desass_line();
        const uint16_t length = static_cast<uint16_t>(P_PC - PC);
        check(name, length);
    }

    // An instruction at a trap site: the cassette's operation behind it.
    void trap(uint16_t site, const std::string& name) {
        reset_machine();
        fill(RAM1.data(), RAM1.size());
        S = static_cast<uint16_t>(0x2000 + word() % 0x3000);
        PC = site;
        poke(site, {0x02, 0x39});
        check(name, 1);
    }

    // Decoded reads and writes that never showed over an instruction's
    // trials: a read that no change of its bytes ever mattered to, a RAM
    // write that never changed a byte.
    int unproven() const {
        int count = 0;
        for (const auto& [name, t] : tallies_) {
            if (t.reads && !t.reads_that_matter && count++ < 20)
                ADD_FAILURE() << name << ": decoded reads the step ignores";
            if (t.writes && !t.writes_seen && count++ < 20)
                ADD_FAILURE() << name << ": decoded writes the step never makes";
        }
        return count;
    }

    int failures = 0;

  private:
    // xorshift: memory is filled a few hundred thousand cells a trial.
    uint16_t word() {
        random_ ^= random_ << 13;
        random_ ^= random_ >> 17;
        random_ ^= random_ << 5;
        return static_cast<uint16_t>(random_ >> 8);
    }
    void fill(uint16_t* cells, size_t n) {
        for (size_t i = 0; i < n; ++i) cells[i] = word() & 0xFF;
    }

    void check(const std::string& name, uint16_t length) {
        const Accesses decoded = instruction_accesses();
        const uint16_t pc = PC;
        Tally& tally = tallies_[name];
        const auto before = std::make_unique<Machine>(MO5);
        instruction_step();
        auto after = std::make_unique<Machine>(MO5);

        // Every byte the step changed was decoded as written.
        each_cell(*before, *after, [&](uint16_t address, uint16_t then, uint16_t now) {
            if (now == then) return;
            if (!covered(decoded, address, true) && failures++ < 20)
                ADD_FAILURE() << name << ": wrote " << std::hex << address << ", not decoded";
            if (address < 0xA000) ++tally.writes_seen;
        });
        for (int i = 0; i < decoded.count; ++i) {
            const MemoryAccess& w = decoded.list[i];
            if (!w.write) continue;
            for (uint16_t k = 0; k < w.length; ++k)
                if (static_cast<uint16_t>(w.address + k) < 0xA000) ++tally.writes;
        }
        const std::vector<long> expected = outcome(*after, decoded);

        // Every other byte changed: the outcome is the same.
        MO5 = *before;
        map_pages();
        each_cell(MO5, *after, [&](uint16_t address, uint16_t& cell, uint16_t) {
            if (covered(decoded, address, false) || static_cast<uint16_t>(address - pc) < length)
                return;
            cell = (cell + 1 + word() % 255) & 0xFF;
        });
        instruction_step();
        if (outcome(MO5, decoded) != expected && failures++ < 20)
            ADD_FAILURE() << name << ": depends on a byte not decoded as read";

        // The decoded reads changed: the outcome changes (counted over the trials).
        bool any_read = false;
        MO5 = *before;
        map_pages();
        for (int i = 0; i < decoded.count; ++i) {
            const MemoryAccess& r = decoded.list[i];
            if (r.write) continue;
            any_read = true;
            for (uint16_t k = 0; k < r.length; ++k)
                for (uint16_t* cell : cells_of(MO5, static_cast<uint16_t>(r.address + k)))
                    *cell = (*cell + 1 + word() % 255) & 0xFF;
        }
        if (any_read) {
            ++tally.reads;
            instruction_step();
            if (outcome(MO5, decoded) != expected) ++tally.reads_that_matter;
        }
    }

    struct Tally {
        int reads = 0, reads_that_matter = 0, writes = 0, writes_seen = 0;
    };
    std::map<std::string, Tally> tallies_;
    uint32_t random_;
};

std::string hex(std::initializer_list<int> bytes) {
    std::string text;
    for (int b : bytes) {
        if (b < 0) continue;
        char part[12];
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    return text;
}

} // namespace

TEST(InstructionAccesses, EveryOpcodeTouchesWhatIsDecoded) {
    AccessCheck check(1);
    std::mt19937 operands(2);
    for (int prefix : {-1, 0x10, 0x11}) {
        for (int opcode = 0; opcode < 256; ++opcode) {
            if (prefix < 0 && (opcode == 0x10 || opcode == 0x11)) continue;
            for (int t = 0; t < TRIALS; ++t) {
                std::vector<uint8_t> bytes;
                if (prefix >= 0) bytes.push_back(static_cast<uint8_t>(prefix));
                bytes.push_back(static_cast<uint8_t>(opcode));
                for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(operands()));
                check.trial(bytes, prefix < 0 ? hex({opcode}) : hex({prefix, opcode}));
            }
        }
    }
    EXPECT_EQ(check.failures, 0);
    EXPECT_EQ(check.unproven(), 0);
}

TEST(InstructionAccesses, EveryPostbyteFormsTheAddressItIsDecodedTo) {
    // Loads, stores, read-modify-writes, LEA (an indirect form reads its
    // pointer), a jump and a call through the postbyte (S moved by it), and
    // a 16-bit compare, each on every postbyte.
    const int opcodes[][2] = {{-1, 0xA6}, {-1, 0xA7},   {-1, 0x6C},  {-1, 0x30},
                              {-1, 0x32}, {-1, 0x6E},   {-1, 0xAD},  {-1, 0xEC},
                              {-1, 0xED}, {0x10, 0xAE}, {0x11, 0xAC}};
    AccessCheck check(3);
    std::mt19937 operands(4);
    for (const auto& op : opcodes) {
        for (int postbyte = 0; postbyte < 256; ++postbyte) {
            for (int t = 0; t < 2; ++t) {
                std::vector<uint8_t> bytes;
                if (op[0] >= 0) bytes.push_back(static_cast<uint8_t>(op[0]));
                bytes.push_back(static_cast<uint8_t>(op[1]));
                bytes.push_back(static_cast<uint8_t>(postbyte));
                bytes.push_back(static_cast<uint8_t>(operands()));
                bytes.push_back(static_cast<uint8_t>(operands()));
                check.trial(bytes, hex({op[0], op[1], postbyte}));
            }
        }
    }
    EXPECT_EQ(check.failures, 0);
    EXPECT_EQ(check.unproven(), 0);
}

TEST(InstructionAccesses, TheTrapsAndTheInterruptRequest) {
    AccessCheck check(5);
    for (int t = 0; t < TRIALS; ++t) {
        check.trap(TRAP_READ_BIT, "the tape bit trap");
        check.trap(TRAP_MOTOR, "the motor trap");
        check.trap(TRAP_WRITE_BYTE, "the tape byte trap");
    }
    EXPECT_EQ(check.failures, 0);

    reset_machine();
    S = 0x8000;
    poke(0x7FF0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const Accesses irq = interrupt_accesses();
    ASSERT_EQ(irq.count, 2);
    EXPECT_EQ(irq.list[0].address, 0x7FF4);
    EXPECT_EQ(irq.list[0].length, 12);
    EXPECT_TRUE(irq.list[0].write);
    EXPECT_EQ(irq.list[1].address, VECTOR_IRQ);
    EXPECT_FALSE(irq.list[1].write);
}

namespace {

std::string accesses_text(const Accesses& accesses) {
    std::string text;
    for (int i = 0; i < accesses.count; ++i) {
        const MemoryAccess& a = accesses.list[i];
        char part[24];
        std::snprintf(part, sizeof part, "%s%c %04X+%d", i ? " " : "", a.write ? 'W' : 'R',
                      a.address, a.length);
        text += part;
    }
    return text;
}

} // namespace

TEST(InstructionAccesses, WhatEachKindOfInstructionTouches) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // at 0x3000
        void (*set)();
        const char* expected;
    };
    const Case cases[] = {
        {"CLR writes without reading", {0x7F, 0x20, 0x00}, [] {}, "W 2000+1"},
        {"INC reads, then writes", {0x6C, 0x84}, [] { X = 0x4000; }, "R 4000+1 W 4000+1"},
        {"a direct page word", {0x10, 0x93, 0x40}, [] { DP = 0x20; }, "R 2040+2"},
        {"an indirect postbyte reads its pointer first",
         {0xEC, 0xB8, 0x10},
         [] {
             Y = 0x4000;
             poke(0x4010, {0x50, 0x00});
         },
         "R 4010+2 R 5000+2"},
        {"LEA forms an address and reads only a pointer",
         {0x30, 0xB4},
         [] { Y = 0x4000; },
         "R 4000+2"},
        {"LEA of an offset reads nothing", {0x30, 0x25}, [] {}, ""},
        {"JMP extended reads nothing", {0x7E, 0xC0, 0x00}, [] {}, ""},
        {"JMP through a pointer", {0x6E, 0x9F, 0x20, 0x00}, [] {}, "R 2000+2"},
        {"JSR pushes below the S its postbyte left",
         {0xAD, 0xF1},
         [] {
             S = 0x7000;
             poke(0x7000, {0xC0, 0x00});
         },
         "R 7000+2 W 7000+2"},
        {"BSR pushes the return address", {0x8D, 0x10}, [] { S = 0x8000; }, "W 7FFE+2"},
        {"PSHS PC,U,X,A,CC", {0x34, 0xD3}, [] { S = 0x8000; }, "W 7FF8+8"},
        {"PULU S,Y,B", {0x37, 0x64}, [] { U = 0x6000; }, "R 6000+5"},
        {"RTI with E clear pulls CC and PC",
         {0x3B},
         [] {
             S = 0x7000;
             poke(0x7000, {0x00});
         },
         "R 7000+3"},
        {"RTI with E set pulls everything",
         {0x3B},
         [] {
             S = 0x7000;
             poke(0x7000, {0x80});
         },
         "R 7000+12"},
        {"SWI stacks twelve bytes and reads its vector",
         {0x3F},
         [] { S = 0x8000; },
         "W 7FF4+12 R FFFA+2"},
        {"a word stored at the top wraps to 0", {0xBF, 0xFF, 0xFF}, [] {}, "W FFFF+2"},
        {"an undefined postbyte works at M", {0xA6, 0x87}, [] { M = 0x1234; }, "R 1234+1"},
        {"a register transfer touches nothing", {0x1F, 0x89}, [] {}, ""},
        {"a branch touches nothing", {0x26, 0x10}, [] {}, ""},
        {"the trap away from its sites touches nothing", {0x02}, [] {}, ""},
    };
    for (const Case& c : cases) {
        reset_machine();
        c.set();
        PC = 0x3000;
        uint16_t at = PC;
        for (uint8_t b : c.bytes) poke(at++, {b});
        EXPECT_EQ(accesses_text(instruction_accesses()), c.expected) << c.name;
    }
    reset_machine();
    PC = TRAP_READ_BIT;
    poke(PC, {0x02, 0x39});
    EXPECT_EQ(accesses_text(instruction_accesses()), "R 2045+1 W 2045+1")
        << "the tape bit trap rewrites the tape byte";
}
