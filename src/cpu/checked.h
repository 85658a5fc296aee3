// The handlers a second time, for the debugger's breakpoints: the same
// sources compiled in namespace checked (checked_*.cpp, a unit for each of
// the processor's own), where a handler passes the run on to the next
// instruction only when no stop is marked at its address. The handlers of
// the program's own runs are not touched by it, and those of this set keep
// the chain's speed, a look at the map aside. The postbyte handlers and the
// interrupt request never chain: the program's own serve both sets.
#pragma once

#include <array>

#include "cpu/cpu.h"
#include "cpu/handlers.h"

namespace checked {

extern const std::array<Handler, 256> PFONCT;
extern const std::array<Handler, 256> PFONCTS;
extern const std::array<Handler, 256> PFONCTSS;

// retire's twin, which the handlers' calls of retire find in this namespace:
// the chain also ends before a marked instruction. Inlined in every handler
// as retire is, so that each handler's jump to the next is its own.
[[gnu::always_inline]] inline void retire(uint16_t cycles) {
    cl += cycles;
    if constexpr (CHAIN_HANDLERS) {
        if (__builtin_expect(cl < cpu_host.run_limit && !cpu_host.stops[PC], 1)) {
            m = fetch8();
            PFONCT[m]();
        }
    }
}

} // namespace checked
