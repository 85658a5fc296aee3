// A clean emulated machine for each test: memory and registers at their start
// state, the handler tables filled.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "cpu/cpu.h"
#include "hardware/mapper.h"

// A fresh machine record and its reset sequence, the processor's trap wired
// to the cassette as at start-up, the headless host and the toolkit as at
// start: a clean machine in any process, whatever ran before.
void reset_machine();

// The program's start-up (start_machine) in the working directory, its
// console lines kept out of the test's output; returns its status.
int start_machine_quietly();

// Places bytes straight into the cells from an address on, ROM included.
void poke(uint16_t address, std::initializer_list<uint8_t> bytes);

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_machine(); }
};
