// The 6821 as a chip of its own, wired to recording hooks instead of the
// MO5's devices: which register each write reaches, what its cell shows,
// and when each hook is called, with nothing on an unwired port.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hardware/pia.h"

namespace {

// What the hooks saw, in order.
std::vector<std::string> calls;

// At least two capital hex digits, so 0x0F reads "0F"; the widest value, "FFFF", and its
// terminator fit in the eight bytes.
std::string hex(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v);
    return text;
}

// The order of the four hooks matters: port A written, port A cell, port B written, port B answer.
// Two return a value the chip goes on with, so a wrong order would change register contents as
// well as the log.
const PiaHooks RECORDING = {
    [](uint16_t v) { calls.push_back("A written " + hex(v)); },
    [](uint16_t cell) {
        calls.push_back("A cell " + hex(cell));
        return static_cast<uint16_t>(cell | 0x80); // a line held high on bit 7
    },
    [](uint16_t out) { calls.push_back("B written " + hex(out)); },
    [](uint16_t out) {
        calls.push_back("B answer " + hex(out));
        return static_cast<uint16_t>(out & 0x7F); // a device pulling bit 7 low
    },
};

struct Write {
    uint16_t reg, value;
};

TEST(Pia, WritesReachTheRegisterTheControlBitSelects) {
    struct Case {
        const char* name;
        std::vector<Write> writes;
        // In order: ORA, ORB, DDRA, DDRB, CRA, CRB. In the second case ORA is 0x3C & 0x0F = 0x0C,
        // while the hook logs the unmasked 3C. ORB takes the device's answer, 0xA5 & 0x7F = 0x25.
        // In the third, control writes keep the low six bits: 0xFF becomes 0x3F and 0xC5 becomes
        // 0x05.
        Pia regs;                       // expected
        std::array<uint16_t, 4> cells;  // expected
        std::vector<std::string> calls; // expected
    };
    const Case cases[] = {
        {"direction registers while bit 2 is clear",
         {{PIA_PORT_A, 0x0F}, {PIA_PORT_B, 0xF0}},
         {0, 0, 0x0F, 0xF0, 0, 0},
         {0x8F, 0xF0, 0, 0},
         {"A cell 0F"}},
        {"output registers through the direction masks",
         {{PIA_PORT_A, 0x0F},
          {PIA_PORT_B, 0xFF},
          {PIA_CONTROL_A, 0x04},
          {PIA_CONTROL_B, 0x04},
          {PIA_PORT_A, 0x3C},
          {PIA_PORT_B, 0xA5}},
         {0x0C, 0x25, 0x0F, 0xFF, 0x04, 0x04},
         {0x8C, 0x25, 0x04, 0x04},
         {"A cell 0F", "A written 3C", "A cell 0C", "B written A5", "B answer A5"}},
        {"a processor write never changes the interrupt flags",
         {{PIA_CONTROL_A, 0xFF}, {PIA_CONTROL_B, 0xC5}},
         {0, 0, 0, 0, 0x3F, 0x05},
         {0, 0, 0x3F, 0x05},
         {}},
    };
    for (const Case& c : cases) {
        Pia regs;
        std::array<uint16_t, 4> cells{};
        // The log is shared by the whole run, so it is emptied before the chip is driven.
        calls.clear();
        const PiaChip chip{regs, cells.data(), RECORDING};
        for (const Write& w : c.writes) pia_write(chip, w.reg, w.value);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // argument separators.
        EXPECT_EQ(
            (std::array<uint16_t, 6>{regs.ORA, regs.ORB, regs.DDRA, regs.DDRB, regs.CRA, regs.CRB}),
            (std::array<uint16_t, 6>{c.regs.ORA, c.regs.ORB, c.regs.DDRA, c.regs.DDRB, c.regs.CRA,
                                     c.regs.CRB}))
            << c.name;
        EXPECT_EQ(cells, c.cells) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        for (uint16_t reg = 0; reg < 4; ++reg)
            EXPECT_EQ(pia_read(chip, reg), cells[reg]) << c.name << ": a read is the cell";
    }
}

TEST(Pia, PortsWithNothingWiredKeepWhatTheChipPutThere) {
    Pia regs;
    std::array<uint16_t, 4> cells{};
    const PiaHooks nothing;
    const PiaChip chip{regs, cells.data(), nothing};
    for (Write w : {Write{PIA_PORT_A, 0xFF}, Write{PIA_PORT_B, 0x0F}, Write{PIA_CONTROL_A, 0x04},
                    Write{PIA_CONTROL_B, 0x04}, Write{PIA_PORT_A, 0x81}, Write{PIA_PORT_B, 0xF3}})
        pia_write(chip, w.reg, w.value);
    // The direction masks still apply: port A is 0x81 & 0xFF = 0x81, port B is 0xF3 & 0x0F = 0x03.
    EXPECT_EQ(cells, (std::array<uint16_t, 4>{0x81, 0x03, 0x04, 0x04}));
}

} // namespace
