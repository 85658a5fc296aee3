// The MC6809 processor state, its memory access and the instruction step.
// Registers are plain globals shared with the frame loop, the cassette traps
// and the debugger; the handler tables are filled once by setup_6809.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/graph.h"
#include "hardware/mapper.h"

// Registers, each a 16-bit unsigned global. A, B, CC and DP always hold 0..255.
extern uint16_t A, B, D, CC, DP, X, Y, U, S, PC;
// Effective address (or 16-bit immediate) and the last instruction-stream byte.
extern uint16_t M, m;
// Cycles executed in the current frame.
extern uint16_t cl;

enum : uint16_t {
    CC_E = 0x80,
    CC_F = 0x40,
    CC_H = 0x20,
    CC_I = 0x10,
    CC_N = 0x08,
    CC_Z = 0x04,
    CC_V = 0x02,
    CC_C = 0x01,
};

using Handler = void (*)();
extern std::array<Handler, 256> PFONCT;   // opcodes without prefix
extern std::array<Handler, 256> PFONCTS;  // after the prefix 0x10
extern std::array<Handler, 256> PFONCTSS; // after the prefix 0x11
extern std::array<Handler, 256> INDEX;    // indexed-mode postbytes

inline uint16_t read8(uint16_t a) { return MAPPER[a >> 12][a & 0xFFF]; }
inline uint16_t read16(uint16_t a) {
    return static_cast<uint16_t>((read8(a) << 8) | read8(static_cast<uint16_t>(a + 1)));
}

// The video memory ends at 8000: below it every byte is drawn at once.
inline void write8(uint16_t a, uint16_t v) {
    if (a < 0x1F40)
        fdraw(a, v);
    else
        map8(a, v);
}
inline void write16(uint16_t a, uint16_t v) {
    write8(a, v >> 8);
    write8(static_cast<uint16_t>(a + 1), v & 0xFF);
}

inline uint16_t fetch8() { return read8(PC++); }
inline uint16_t fetch16() {
    uint16_t hi = fetch8();
    return static_cast<uint16_t>((hi << 8) | fetch8());
}

// One instruction: the opcode, then its handler, which adds its cycles to cl.
inline void instruction_step() {
    m = fetch8();
    PFONCT[m]();
}

void setup_6809();
// Fills INDEX, one handler per postbyte; called right after setup_6809.
void setup_index();
// The interrupt request: stacks the whole register set, masks further
// requests and jumps through the vector at 0xFFF8.
void IRQ();
// Every register, M, m and cl back to 0, as at program start.
void reset_cpu_state();

// Dispatch handlers shared by the three tables.
void unknown();
void CODE10xx();
void CODE11xx();
void OP01();
void TRAP();
