// The MC6809 processor: its registers by their names, its memory access
// through the machine's bus and the instruction step. The registers live in
// the machine record; the handler tables are constants.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/mapper.h"
#include "record/record.h"

// The registers by their names, bound once to the record's members (the
// compiler sees through them: an access is a plain global access).
inline uint16_t& A = MO5.cpu.A;
inline uint16_t& B = MO5.cpu.B;
inline uint16_t& D = MO5.cpu.D;
inline uint16_t& CC = MO5.cpu.CC;
inline uint16_t& DP = MO5.cpu.DP;
inline uint16_t& X = MO5.cpu.X;
inline uint16_t& Y = MO5.cpu.Y;
inline uint16_t& U = MO5.cpu.U;
inline uint16_t& S = MO5.cpu.S;
inline uint16_t& PC = MO5.cpu.PC;
// Effective address (or 16-bit immediate) and the last instruction-stream byte.
inline uint16_t& M = MO5.cpu.M;
inline uint16_t& m = MO5.cpu.m;
// Cycles executed in the current frame.
inline uint16_t& cl = MO5.cpu.cl;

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

// The vectors at the top of the ROM, each a big-endian address.
inline constexpr uint16_t VECTOR_IRQ = 0xFFF8;
inline constexpr uint16_t VECTOR_SWI = 0xFFFA;
inline constexpr uint16_t VECTOR_RESET = 0xFFFE;

// The handler tables, constants built with the program from the
// instruction table (cpu/instructions.h).
using Handler = void (*)();
extern const std::array<Handler, 256> PFONCT;   // opcodes without prefix
extern const std::array<Handler, 256> PFONCTS;  // after the prefix 0x10
extern const std::array<Handler, 256> PFONCTSS; // after the prefix 0x11
extern const std::array<Handler, 256> INDEX;    // indexed-mode postbytes

// The same three for the debugger's breakpoints: the same handlers, whose
// chain also ends before an instruction at an address the stop map marks
// (run_to_cycle_or_stop). The postbyte handlers and the interrupt request
// never chain: the program's own serve both sets.
namespace checked {
extern const std::array<Handler, 256> PFONCT;
extern const std::array<Handler, 256> PFONCTS;
extern const std::array<Handler, 256> PFONCTSS;
} // namespace checked

// Which of the two sets a dispatch entry belongs to.
enum class HandlerSet : uint8_t { Own, Checked };

// What a table entry hands the handler it runs: the set the entry belongs
// to and the instruction's base cycles, from the instruction table. Each
// entry compiles its handler in, where both are constants; the handler
// passes them to retire.
struct Chain {
    HandlerSet set;
    uint8_t cycles;
};

// A set's table of the page of prefix (0x00: none, 0x10, 0x11).
template <HandlerSet SET, uint8_t PREFIX> constexpr const std::array<Handler, 256>& opcode_table() {
    static_assert(PREFIX == 0x00 || PREFIX == 0x10 || PREFIX == 0x11);
    if constexpr (SET == HandlerSet::Own)
        return PREFIX == 0x00 ? PFONCT : PREFIX == 0x10 ? PFONCTS : PFONCTSS;
    else
        return PREFIX == 0x00   ? checked::PFONCT
               : PREFIX == 0x10 ? checked::PFONCTS
                                : checked::PFONCTSS;
}

inline uint16_t read8(uint16_t a) { return MAPPER[a >> 12][a & 0xFFF]; }
// A word inside one page is read through one page-table entry.
inline uint16_t read16(uint16_t a) {
    if ((a & 0xFFF) != 0xFFF) {
        const uint16_t* cell = &MAPPER[a >> 12][a & 0xFFF];
        return static_cast<uint16_t>((cell[0] << 8) | cell[1]);
    }
    return static_cast<uint16_t>((read8(a) << 8) | read8(static_cast<uint16_t>(a + 1)));
}

// RAM above the video memory, the common case, is stored here; the video
// split and the I/O page are the bus's.
inline constexpr uint16_t RAM_END = 0xA000; // the I/O page starts here
inline void write8(uint16_t a, uint16_t v) {
    if (a >= VIDEO_END && a < RAM_END)
        MAPPER[a >> 12][a & 0xFFF] = v;
    else
        bus_write(a, v);
}
inline void write16(uint16_t a, uint16_t v) {
    write8(a, v >> 8);
    write8(static_cast<uint16_t>(a + 1), v & 0xFF);
}

inline uint16_t fetch8() { return read8(PC++); }
inline uint16_t fetch16() {
    const uint16_t at = PC;
    PC = static_cast<uint16_t>(at + 2);
    return read16(at);
}

// What the processor layer keeps beside the registers: the run in progress
// and the machine's hook, so that the processor knows no cassette.
using TrapHandler = void (*)();
struct CpuHost {
    // The cycle count at which the chain of handlers in progress ends; 0
    // between runs, so that a handler called alone runs one instruction.
    uint16_t run_limit = 0;
    // What opcode 0x02 calls; without one it does nothing, as an undefined
    // opcode.
    TrapHandler trap = nullptr;
    // The stop map of run_to_cycle_or_stop's run in progress: a byte per
    // address, nonzero before the instructions the run must not enter.
    const uint8_t* stops = nullptr;
};
inline CpuHost cpu_host;

// Makes opcode 0x02 call handler (nullptr: nothing). The trap costs no cycle
// and hands the run back to run_to_cycle's loop; PC is then the trap byte's
// address + 1.
inline void set_trap_handler(TrapHandler handler) { cpu_host.trap = handler; }

// Handlers pass the run straight on to the next instruction's handler in
// optimised builds, where that call is a jump (src/cpu is compiled with
// -foptimize-sibling-calls); an unoptimised build would keep a host frame per
// instruction, so there each handler returns to the loop of run_to_cycle.
// So does WebAssembly (the page), where a call is never a jump (the waits'
// asyncify takes no tail call): there the loop runs a quarter faster than a
// chain of calls (bench/web_bench.mjs).
#if defined(__OPTIMIZE__) && !defined(__wasm__)
inline constexpr bool CHAIN_HANDLERS = true;
#else
inline constexpr bool CHAIN_HANDLERS = false;
#endif

// A chain spans at most this many cycles before it returns to the loop: where
// the compiler keeps a frame per handler after all (-Og, coverage and some
// sanitizers do), a chain still holds at most CHAIN_CYCLES / 2 of them.
inline constexpr uint16_t CHAIN_CYCLES = 2048;

// One instruction: the opcode, then its handler, which adds its cycles to cl.
inline void instruction_step() {
    m = fetch8();
    PFONCT[m]();
}

// The steps that cost no cycle (undefined opcodes, the trap) one run takes at
// most: past that many, PC has gone round the whole address space, and the
// rest of the run's cycles are taken as passed, so that memory holding
// (nearly) nothing but undefined opcodes cannot keep the host in a run.
inline constexpr uint32_t IDLE_STEPS_PER_RUN = 65536;

// In WebAssembly the run stays a function of its own: the page's asyncify,
// which instruments every function on the way to the page's waits (the
// frame's end leads to the menus), leaves it alone by its name
// (platform/web/web.cmake), and the instructions run as fast as without it.
#if defined(__wasm__)
#define RUN_KEPT_APART [[gnu::noinline]]
#else
#define RUN_KEPT_APART
#endif

// Instructions until cl reaches limit, at least one. The handlers carry the
// run from one to the next, CHAIN_CYCLES at a time; those that stop short
// (the trap, the opcodes that cost nothing) hand it back to this loop.
RUN_KEPT_APART inline void run_to_cycle(uint16_t limit) {
    uint32_t idle_steps = 0;
    do {
        const uint16_t start = cl;
        const bool far = limit > start && limit - start > CHAIN_CYCLES;
        cpu_host.run_limit = far ? static_cast<uint16_t>(start + CHAIN_CYCLES) : limit;
        instruction_step();
        if (cl == start && ++idle_steps > IDLE_STEPS_PER_RUN) cl = limit;
    } while (cl < limit);
    cpu_host.run_limit = 0;
}

// run_to_cycle for the debugger's breakpoints, as fast but for a look at the
// map before each instruction (a second set of the handlers, whose chain
// ends before an instruction at an address stops marks): false when it
// stopped before one (PC at it, not run), true once cl reached limit. With
// pass_first the run's first instruction is run whatever the map says.
bool run_to_cycle_or_stop(uint16_t limit, const uint8_t* stops, bool pass_first);

// Readies the processor for a start: no run in progress and no trap handler
// (the machine registers its own next).
void setup_6809();
// The interrupt request: stacks the whole register set, masks further
// requests and jumps through VECTOR_IRQ.
void IRQ();
// Every register, M, m and cl back to 0, as at program start.
inline void reset_cpu_state() { MO5.cpu = Cpu{}; }

// The entry of an opcode without a handler: undefined and unimplemented
// opcodes (SYNC, SWI2, SWI3 among them) do nothing and cost nothing, so PC
// stays behind the bytes already fetched and the run goes back to its loop.
void unknown();

// The prefixes' entries: the byte after the prefix, then its entry in the
// set's table of that page, which counts the whole instruction, prefix
// included.
template <HandlerSet SET> void CODE10xx() {
    m = fetch8();
    opcode_table<SET, 0x10>()[m]();
}
template <HandlerSet SET> void CODE11xx() {
    m = fetch8();
    opcode_table<SET, 0x11>()[m]();
}
