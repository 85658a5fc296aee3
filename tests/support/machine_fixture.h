// A clean emulated machine for each test: memory and registers at their start
// state, the handler tables filled.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "frontend/command_line.h"
#include "hardware/mapper.h"

// A fresh machine record and its reset sequence, the processor's trap wired
// to the cassette as at start-up, the frontend, the headless host and the
// toolkit as at start: a clean machine in any process, whatever ran before.
void reset_machine();

// The program's start-up (start_machine) in the working directory, its
// console lines kept out of the test's output; returns its status.
int start_machine_quietly();

// The whole program (kestrane_main) in this process, on the headless host,
// on argv = {"kestrane", words...}: its status and what it said on standard
// error (its standard output is dropped). The sound clock is stopped after.
struct MainResult {
    int status;
    std::string err;
};
MainResult run_main(std::vector<std::string> words);

// The command-line parser on argv = {"kestrane", args...}: its answer, the
// options read and what it printed.
struct Parsed {
    std::optional<int> status;
    Options options;
    std::string out, err;
};
Parsed parse(const std::vector<std::string>& args);

// Places bytes straight into the cells from an address on, ROM included.
void poke(uint16_t address, std::initializer_list<uint8_t> bytes);

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_machine(); }
};
