// What the debugger keeps beside the machine record: the disassembler's read
// pointer, the breakpoints and watchpoints, why the machine last stopped,
// the trace, the symbols and where the memory view stands. One object, put
// back to its start by reset_debugger (debugger/reset.h); none of it is
// saved with a state.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

inline constexpr int BREAKPOINT_LIMIT = 16;
inline constexpr int WATCHPOINT_LIMIT = 16;

// What a watchpoint looks at: the bits of a read and of a write.
enum WatchKind : uint8_t { WATCH_READ = 1, WATCH_WRITE = 2, WATCH_BOTH = 3 };

// One comparison of a condition: a register, a flag, a byte of memory or
// the byte a watchpoint saw, against a value; "or" or "and" joins it to the
// one before.
enum class Operand : uint8_t { Register, Flag, Memory, Value };
enum class Relation : uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
struct Comparison {
    Operand operand = Operand::Register;
    uint8_t which = 0;    // the register's number (debugger/condition.cpp), the flag's bit
    uint16_t address = 0; // the byte's, for memory
    Relation relation = Relation::Equal;
    uint16_t value = 0;
    bool or_before = false;
};
// No comparison: it always holds. text is how it is shown ("A=41").
struct Condition {
    std::vector<Comparison> terms;
    std::string text;
};
// When a breakpoint or a watchpoint stops the machine: each time it is
// reached (a watchpoint: touched) with its condition holding is a hit, and
// the hits from the from-th on stop it.
struct PointRule {
    Condition condition;
    uint32_t from = 1;
    uint32_t hits = 0;
};

// first to last inclusive, never wrapping past 0xFFFF.
struct Watchpoint {
    uint16_t first = 0, last = 0;
    uint8_t kind = WATCH_BOTH;
    PointRule rule{};
};

// Why the machine stopped: the breakpoint reached (before its instruction
// runs), the watchpoint an instruction touched (after it ran: the access and
// the byte read or written), or the debugger's key pressed during a go.
enum class StopCause { None, Breakpoint, Watchpoint, Key };
struct DebugStop {
    StopCause cause = StopCause::None;
    int number = 0;         // the breakpoint's or watchpoint's, from 1
    uint16_t pc = 0;        // the instruction's address
    bool interrupt = false; // the interrupt request touched the watchpoint
    uint16_t address = 0;   // the first watched byte touched
    bool write = false;
    uint8_t value = 0;    // the byte read there, or written
    uint32_t hits = 0;    // the point's hits, this one included
    bool counted = false; // the point has a condition or a from: its hits tell
};

// Bytes the bus took during one checked instruction: what the processor put
// on it, where the cell afterwards would not tell (the I/O page, the ROM).
struct BusWrites {
    std::array<uint16_t, 16> address{};
    std::array<uint8_t, 16> value{};
    int count = 0;
};

struct Symbol {
    std::string name;
    uint16_t value = 0;
};
struct SymbolTable {
    std::vector<Symbol> symbols;   // in the order the file gave them
    std::vector<int32_t> by_value; // 65 536 entries once loaded: the first symbol of each value, -1
    std::unordered_map<std::string, int32_t> by_name; // the name in capitals
};

struct TraceHost {
    FILE* file = nullptr;
    std::string path;
    uint64_t lines = 0;
    uint64_t cycles = 0;   // cycles run since the trace began
    std::string error;     // why the last trace stopped by itself
    std::vector<char> out; // lines waiting for the file
    std::array<char, 192> line{};
    size_t line_length = 0;
    uint16_t start_cl = 0; // cl before the instruction being traced
};

// The RAM byte the trap at pc (past the trap's opcode) reads and rewrites,
// if any: false when it touches none.
using TrapAccess = bool (*)(uint16_t pc, uint16_t& address);

// How the disassembler writes a line: the monitor's original listing ("& CC
// #FE", "PULS PC,X,B,", hexadecimal without $) or Motorola's standard
// syntax, which an assembler reads back ("ANDCC #$FE", "PULS B,X,PC").
enum class Syntax : uint8_t { Original, Motorola };

struct DebuggerHost {
    uint16_t P_PC = 0;
    // The Motorola syntax writes the byte after SWI as data on a line of its
    // own: its address while the next line is that one (-1: none).
    int32_t swi_code_at = -1;
    Syntax listing_syntax = Syntax::Original; // the monitor's listing, the memory screen
    Syntax trace_syntax = Syntax::Motorola;
    std::vector<uint16_t> breakpoints;       // in the order they were set
    std::vector<PointRule> breakpoint_rules; // theirs, in the same order
    std::array<uint8_t, 65536> break_at{};
    std::vector<Watchpoint> watchpoints;
    // The sources of the gos under way (GoSource bits): while one is, the
    // breakpoints and watchpoints stop the machine.
    uint8_t going = 0;
    // The address the machine stood at when the go began: the go's first
    // instruction, if it is there, runs past a breakpoint there (-1: none).
    int32_t pass_at = -1;
    DebugStop stop;
    bool stop_pending = false; // the frame loop has not shown it yet
    TrapAccess trap_access = nullptr;
    BusWrites bus_writes;
    TraceHost trace;
    SymbolTable symbols;
    uint16_t memory_at = 0;  // the memory screen's cursor
    uint16_t memory_top = 0; // and its first row
};
inline DebuggerHost debugger_host;
