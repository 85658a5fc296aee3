// The second set of handlers the debugger's breakpoints run (checked::PFONCT):
// each does what the processor's own does, and their chain ends exactly
// before the first instruction at a marked address, the machine then as
// single steps leave it there.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "cpu/cpu.h"
#include "machine/machine.h"
#include "record/record.h"
#include "support/machine_fixture.h"

namespace {

std::vector<long> registers() {
    std::vector<long> values;
    MO5.cpu.fields([&](uint16_t& v) { values.push_back(v); });
    return values;
}

bool same_memory(const Memory& a, const Memory& b) {
    return a.POINT == b.POINT && a.COULEUR == b.COULEUR && a.RAM1 == b.RAM1 && a.RAM2 == b.RAM2 &&
           a.HARD == b.HARD;
}

// The mix of the processor's whole programs, from its benchmark entry.
void load_mix() {
    reset_machine();
    ASSERT_TRUE(load_rom_file(CPU_PROGRAMS_ROM));
    S = 0x8000;
    PC = read16(0xC000 + 2 * 7);
}

constexpr uint16_t RUN = 20000;

} // namespace

TEST(CheckedHandlers, EachDoesWhatTheProcessorsOwnDoes) {
    std::mt19937 random(7);
    std::array<uint8_t, 65536> no_stops{};
    cpu_host.stops = no_stops.data();
    for (int prefix : {-1, 0x10, 0x11}) {
        for (int opcode = 0; opcode < 256; ++opcode) {
            for (int trial = 0; trial < 4; ++trial) {
                reset_machine();
                cpu_host.stops = no_stops.data();
                for (auto* bank : {&RAM1, &RAM2})
                    for (uint16_t& cell : *bank) cell = random() & 0xFF;
                Cpu& c = MO5.cpu;
                for (uint16_t* r : {&c.X, &c.Y, &c.U, &c.S}) *r = random() & 0xFFFF;
                for (uint16_t* r : {&c.A, &c.B, &c.CC, &c.DP}) *r = random() & 0xFF;
                PC = 0x4000;
                uint16_t at = PC;
                if (prefix >= 0) poke(at++, {static_cast<uint8_t>(prefix)});
                poke(at, {static_cast<uint8_t>(opcode)});
                const auto before = std::make_unique<Machine>(MO5);
                instruction_step();
                const std::vector<long> own = registers();
                const auto after = std::make_unique<Machine>(MO5);
                MO5 = *before;
                map_pages();
                m = fetch8();
                checked::PFONCT[m]();
                EXPECT_EQ(registers(), own) << std::hex << prefix << " " << opcode;
                EXPECT_TRUE(same_memory(MO5.mem, after->mem))
                    << std::hex << prefix << " " << opcode;
            }
        }
    }
    cpu_host.stops = nullptr;
}

TEST(CheckedHandlers, TheChainEndsBeforeTheFirstMarkedInstruction) {
    // The mix stepped one instruction at a time, in the frame loop's runs of
    // 20 000 cycles: where each address is first reached, and the registers
    // there.
    load_mix();
    struct Seen {
        int run;
        std::vector<long> registers;
    };
    std::map<uint16_t, Seen> first;
    std::vector<uint16_t> order;
    for (int run = 0; run < 40; ++run) {
        cl = 0;
        while (cl < RUN) {
            if (!first.count(PC)) {
                first[PC] = Seen{run, registers()};
                order.push_back(PC);
            }
            instruction_step();
        }
    }
    ASSERT_GT(order.size(), 100u);
    // A stop at each of a spread of them: the checked runs stop there, on the
    // same run, with the same registers; the instruction is not run.
    std::array<uint8_t, 65536> stops{};
    for (size_t k = 0; k < order.size(); k += order.size() / 60) {
        const uint16_t address = order[k];
        load_mix();
        stops.fill(0);
        stops[address] = 1;
        int run = 0;
        bool stopped = false;
        for (; run < 40 && !stopped; ++run) {
            cl = 0;
            stopped = !run_to_cycle_or_stop(RUN, stops.data(), false);
        }
        ASSERT_TRUE(stopped) << std::hex << address;
        EXPECT_EQ(run - 1, first[address].run) << std::hex << address;
        EXPECT_EQ(registers(), first[address].registers) << std::hex << address;
        // Going on past it, the next run stops at its next visit or not at all,
        // never on itself at once.
        const std::vector<long> there = registers();
        run_to_cycle_or_stop(RUN, stops.data(), true);
        EXPECT_NE(registers(), there) << std::hex << address << ": the first instruction ran";
    }
    EXPECT_EQ(cpu_host.run_limit, 0) << "no run left in progress";
}
