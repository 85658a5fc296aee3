// What one instruction reads and writes of memory besides its own bytes,
// found from its opcode, postbyte and the registers before it runs: how the
// watchpoints see an instruction. The processor decodes none of this; the
// debugger reads the bytes without side effects and changes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "debugger/debugger_host.h"

// Bytes from address on (modulo 65536), read or written by one step.
struct MemoryAccess {
    uint16_t address = 0;
    uint16_t length = 0;
    bool write = false;
};

// An instruction touches at most a pointer, an operand read and written,
// and a stack: four ranges.
struct Accesses {
    std::array<MemoryAccess, 4> list{};
    int count = 0;
    void add(uint16_t address, uint16_t length, bool write) {
        list[count++] = MemoryAccess{address, length, write};
    }
};

// The data accesses of the instruction at PC, as its handler will make them.
Accesses instruction_accesses();
// Those of the interrupt request: the twelve bytes it stacks and its vector.
Accesses interrupt_accesses();

// Tells the debugger what the trap touches (see TrapAccess): the machine
// wires the trap.
void set_trap_access(TrapAccess describe);
