// The checked set's tables and dispatch handlers, and the run through them.
#include "cpu/checked.h"

namespace checked {
#include "cpu/handler_names.h"
#include "cpu/setup.cpp"
} // namespace checked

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
