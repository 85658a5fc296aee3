// The dispatch tables of both sets of handlers, built from the instruction
// table, and the runs through them: the processor's own, and the checked set
// of the debugger's breakpoints, whose chain also ends before an instruction
// at an address the stop map marks. The two sets are the same handlers, each
// entry compiled once per set with the set's end of chain.
#include <cstddef>
#include <iterator>
#include <utility>

#include "cpu/cpu.h"
#include "cpu/handlers.h"
#include "cpu/instructions.h"
#include "cpu/mc6809_1.h"
#include "cpu/mc6809_2.h"

// Undefined and unimplemented opcodes (SYNC, SWI2, SWI3 among them) do nothing
// and cost nothing: PC stays behind the bytes already fetched.
void unknown() {}

// 0x01 is undefined on the chip; here it skips the next byte unread.
void OP01() { ++PC; }

// 0x02 is the trap that the machine writes over ROM routines it takes over.
void TRAP() {
    if (cpu_host.trap) cpu_host.trap();
}

namespace {

// A handler's entry ends with its base cycles and then, while the chain has
// cycles left (and, in the checked set, no stop is marked at PC), the next
// instruction's entry, reached from this one. Each entry's jump is predicted
// on its own and no call returns through a loop.
template <HandlerSet SET> [[gnu::always_inline]] inline void retire(uint16_t cycles) {
    cl += cycles;
    if constexpr (CHAIN_HANDLERS) {
        const bool go_on = SET == HandlerSet::Own ? cl < cpu_host.run_limit
                                                  : cl < cpu_host.run_limit && !cpu_host.stops[PC];
        if (__builtin_expect(go_on, 1)) {
            m = fetch8();
            opcode_table<SET, 0x00>()[m]();
        }
    }
}

// The entry of a handler of nonzero cycles: the handler compiled into it.
template <HandlerSet SET, Handler HANDLER, uint8_t CYCLES> [[gnu::flatten]] void chained() {
    HANDLER();
    retire<SET>(CYCLES);
}

// What a row puts in its page's table: its chained entry, or, for a handler
// that costs nothing and so hands the run back, the handler itself.
template <HandlerSet SET, std::size_t ROW> constexpr Handler entry() {
    if constexpr (INSTRUCTIONS[ROW].cycles == 0)
        return INSTRUCTIONS[ROW].handler;
    else
        return chained<SET, INSTRUCTIONS[ROW].handler, INSTRUCTIONS[ROW].cycles>;
}

constexpr std::size_t ROWS = std::size(INSTRUCTIONS);

template <HandlerSet SET, std::size_t... ROW>
constexpr std::array<Handler, ROWS> entries(std::index_sequence<ROW...>) {
    return {entry<SET, ROW>()...};
}

// A page's table: the entry of each of its rows, unknown elsewhere, and on
// the page without prefix the two prefixes.
template <HandlerSet SET> constexpr std::array<Handler, 256> page(uint8_t prefix) {
    const std::array<Handler, ROWS> row_entries = entries<SET>(std::make_index_sequence<ROWS>());
    std::array<Handler, 256> table{};
    for (Handler& h : table) h = unknown;
    for (std::size_t i = 0; i < ROWS; ++i)
        if (INSTRUCTIONS[i].prefix == prefix) table[INSTRUCTIONS[i].opcode] = row_entries[i];
    if (prefix == 0) {
        table[PREFIX_10] = CODE10xx<SET>;
        table[PREFIX_11] = CODE11xx<SET>;
    }
    return table;
}

} // namespace

constexpr std::array<Handler, 256> PFONCT = page<HandlerSet::Own>(0);
constexpr std::array<Handler, 256> PFONCTS = page<HandlerSet::Own>(PREFIX_10);
constexpr std::array<Handler, 256> PFONCTSS = page<HandlerSet::Own>(PREFIX_11);

namespace checked {
constexpr std::array<Handler, 256> PFONCT = page<HandlerSet::Checked>(0);
constexpr std::array<Handler, 256> PFONCTS = page<HandlerSet::Checked>(PREFIX_10);
constexpr std::array<Handler, 256> PFONCTSS = page<HandlerSet::Checked>(PREFIX_11);
} // namespace checked

void setup_6809() { cpu_host = CpuHost{}; }

bool run_to_cycle_or_stop(uint16_t limit, const uint8_t* stops, bool pass_first) {
    cpu_host.stops = stops;
    uint32_t idle_steps = 0;
    bool first = pass_first;
    bool stopped = false;
    do {
        if (stops[PC] && !first) {
            stopped = true;
            break;
        }
        first = false;
        // As run_to_cycle: chains of CHAIN_CYCLES at most, and memory of
        // opcodes that cost nothing ends the run.
        const uint16_t start = cl;
        const bool far = limit > start && limit - start > CHAIN_CYCLES;
        cpu_host.run_limit = far ? static_cast<uint16_t>(start + CHAIN_CYCLES) : limit;
        m = fetch8();
        checked::PFONCT[m]();
        if (cl == start && ++idle_steps > IDLE_STEPS_PER_RUN) cl = limit;
    } while (cl < limit);
    cpu_host.run_limit = 0;
    return !stopped;
}
