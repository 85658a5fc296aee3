// The dispatch tables of both sets of handlers, built from the instruction
// table, and the run through the checked set. The two sets are the same
// handlers: each entry compiles its handler in once per set, with the set's
// end of chain (the checked set's also ends before an instruction at an
// address the stop map marks) and the instruction's base cycles.
#include <cstddef>
#include <iterator>
#include <utility>

#include "cpu/cpu.h"
#include "cpu/handlers.h"
#include "cpu/instructions.h"
#include "cpu/mc6809_1.h"
#include "cpu/mc6809_2.h"

void unknown() {}

// 0x01 is undefined on the chip; here it skips the next byte unread.
void OP01(Chain chain) {
    ++PC;
    retire(chain);
}

// 0x02 is the trap that the machine writes over ROM routines it takes over.
// It costs no cycle and hands the run back to run_to_cycle's loop.
void TRAP(Chain) {
    if (cpu_host.trap) cpu_host.trap();
}

namespace {

// A row's entry in the tables of one set: its handler, compiled in with the
// set and the cycles as constants.
template <HandlerSet SET, HandlerFunction* HANDLER, uint8_t CYCLES> [[gnu::flatten]] void entry() {
    HANDLER(Chain{SET, CYCLES});
}

template <HandlerSet SET, std::size_t ROW> constexpr Handler entry_of_row() {
    constexpr Instruction row = INSTRUCTIONS[ROW];
    if constexpr (row.handler == nullptr)
        return unknown;
    else
        return entry<SET, row.handler, row.cycles>;
}

constexpr std::size_t ROWS = std::size(INSTRUCTIONS);

template <HandlerSet SET, std::size_t... ROW>
constexpr std::array<Handler, ROWS> entries(std::index_sequence<ROW...>) {
    return {entry_of_row<SET, ROW>()...};
}

// A page's table: the entry of each of its rows, unknown elsewhere, and on
// the page without prefix the prefixes' entries.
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
