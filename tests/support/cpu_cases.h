// One-instruction cases for the processor tests: a start state, the code,
// and the registers, memory and cycles expected after one instruction step.
// Every register a case does not name must come out as it went in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class R { A, B, X, Y, U, S, DP, CC, PC };

using RegisterValues = std::vector<std::pair<R, uint16_t>>;
using MemoryBytes = std::vector<std::pair<uint16_t, uint8_t>>;

// The code is placed at CASE_ORIGIN; the other registers start at
// A 0x5A, B 0xA5, X 0x4100, Y 0x4200, U 0x4300, S 0x7F00, DP 0x20, CC 0x00.
inline constexpr uint16_t CASE_ORIGIN = 0x3000;

struct StepCase {
    std::string name;
    std::vector<uint8_t> code;
    RegisterValues in;  // registers that differ from the start state
    RegisterValues out; // expected changes; PC defaults to the end of the code
    int cycles;
    MemoryBytes memory_in = {};
    MemoryBytes memory_out = {};
};

// Runs each case on a clean machine and reports every difference under the
// case's name.
void run_step_cases(const std::vector<StepCase>& cases);
