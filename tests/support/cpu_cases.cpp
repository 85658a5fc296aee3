/*
 * Drives the emulated processor through one instruction per case and compares the outcome with a
 * prediction made beforehand. The prediction starts as a copy of the loaded registers, so side
 * effects a case does not mention also show up. Setting and reading both go through one lookup
 * that returns references to the machine's globals.
 */
#include "support/cpu_cases.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

uint16_t& reg(R r) {
    switch (r) {
    case R::A: return A;
    case R::B: return B;
    case R::X: return X;
    case R::Y: return Y;
    case R::U: return U;
    case R::S: return S;
    case R::DP: return DP;
    case R::CC: return CC;
    case R::PC: break;
    }
    return PC;
}

// Indexed by the value of R, so the order must follow the enum.
constexpr const char* REGISTER_NAMES[] = {"A", "B", "X", "Y", "U", "S", "DP", "CC", "PC"};

const char* reg_name(R r) { return REGISTER_NAMES[static_cast<int>(r)]; }

} // namespace

void run_step_cases(const std::vector<StepCase>& cases) {
    const R all[] = {R::A, R::B, R::X, R::Y, R::U, R::S, R::DP, R::CC, R::PC};
    for (const StepCase& c : cases) {
        reset_machine();
        A = 0x5A, B = 0xA5, X = 0x4100, Y = 0x4200, U = 0x4300, S = 0x7F00, DP = 0x20, CC = 0;
        PC = CASE_ORIGIN;
        for (auto [r, v] : c.in) reg(r) = v;
        for (auto [a, v] : c.memory_in) poke(a, {v});
        // The code is written after memory_in and wins where they overlap. Two bytes of code leave
        // address at 0x3002, the default expected PC.
        uint16_t address = CASE_ORIGIN;
        for (uint8_t byte : c.code) poke(address++, {byte});

        uint16_t expected[9];
        for (R r : all) expected[static_cast<int>(r)] = reg(r);
        expected[static_cast<int>(R::PC)] = address;
        // Applied last, so a case can replace even the default PC.
        for (auto [r, v] : c.out) expected[static_cast<int>(r)] = v;

        cl = 0;
        instruction_step();

        for (R r : all) {
            EXPECT_EQ(reg(r), expected[static_cast<int>(r)])
                << c.name << ": register " << reg_name(r) << std::hex << " is 0x" << reg(r)
                << ", expected 0x" << expected[static_cast<int>(r)];
        }
        EXPECT_EQ(cl, c.cycles) << c.name << ": cycles";
        for (auto [a, v] : c.memory_out) {
            EXPECT_EQ(read8(a), v) << c.name << std::hex << ": byte at 0x" << a;
        }
    }
}
