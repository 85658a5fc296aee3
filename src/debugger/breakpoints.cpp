// The breakpoint and watchpoint lists and the checked runs. A breakpoint is a
// byte of a 64 KB map looked at before each instruction: by the processor's
// checked set of handlers when the breakpoints are alone, by the step loop
// here when watchpoints or the trace need it anyway. A watchpoint is
// checked against the accesses the debugger reads from the instruction
// before it runs (debugger/access): a read's byte is taken then, a write's
// after the step, from what the bus was given where it took the byte
// (video memory, I/O page, ROM), from the cell elsewhere.
#include "debugger/breakpoints.h"

#include <algorithm>
#include <cstdio>

#include "cpu/cpu.h"
#include "debugger/access.h"
#include "debugger/trace.h"
#include "hardware/hardware_host.h"

namespace {

DebuggerHost& host = debugger_host;

void observe_bus(uint16_t address, uint16_t value) {
    BusWrites& w = host.bus_writes;
    if (w.count < static_cast<int>(w.address.size())) {
        w.address[w.count] = address;
        w.value[w.count] = static_cast<uint8_t>(value);
        ++w.count;
    }
}

void stop_with(const DebugStop& stop) {
    host.stop = stop;
    host.stop_pending = true;
    host.going = 0;
}

// The byte a write left at address: the bus's, or the cell's.
uint8_t written_byte(uint16_t address) {
    const BusWrites& w = host.bus_writes;
    for (int i = w.count - 1; i >= 0; --i)
        if (w.address[i] == address) return w.value[i];
    return static_cast<uint8_t>(read8(address));
}

// The first byte of an access a watchpoint of the access's kind covers.
bool watched_byte(const MemoryAccess& a, int& number, uint16_t& address) {
    const uint8_t kind = a.write ? WATCH_WRITE : WATCH_READ;
    for (uint16_t k = 0; k < a.length; ++k) {
        const uint16_t at = static_cast<uint16_t>(a.address + k);
        for (size_t i = 0; i < host.watchpoints.size(); ++i) {
            const Watchpoint& w = host.watchpoints[i];
            if ((w.kind & kind) && at >= w.first && at <= w.last) {
                number = static_cast<int>(i) + 1;
                address = at;
                return true;
            }
        }
    }
    return false;
}

// A step whose accesses are those given, run by step: the stop it makes, if
// any, names the first access a watchpoint covers (reads are seen before the
// step, writes after it).
template <class STEP>
bool watched_step(const Accesses& accesses, uint16_t pc, bool interrupt, STEP step) {
    DebugStop hit;
    int first = accesses.count;
    for (int i = 0; i < accesses.count; ++i) {
        const MemoryAccess& a = accesses.list[i];
        if (!a.write && watched_byte(a, hit.number, hit.address)) {
            hit.value = static_cast<uint8_t>(read8(hit.address));
            first = i;
            break;
        }
    }
    host.bus_writes.count = 0;
    hardware_host.observer = observe_bus;
    step();
    hardware_host.observer = nullptr;
    for (int i = 0; i < first; ++i) {
        const MemoryAccess& a = accesses.list[i];
        if (a.write && watched_byte(a, hit.number, hit.address)) {
            hit.value = written_byte(hit.address);
            hit.write = true;
            first = i;
            break;
        }
    }
    if (first == accesses.count) return false;
    hit.cause = StopCause::Watchpoint;
    hit.pc = pc;
    hit.interrupt = interrupt;
    stop_with(hit);
    return true;
}

bool at_breakpoint() {
    if (!host.break_at[PC] || !host.going || PC == host.pass_at) return false;
    const auto it = std::find(host.breakpoints.begin(), host.breakpoints.end(), PC);
    DebugStop stop;
    stop.cause = StopCause::Breakpoint;
    stop.number = static_cast<int>(it - host.breakpoints.begin()) + 1;
    stop.pc = PC;
    stop_with(stop);
    return true;
}

// One instruction with the trace and the watchpoints, as they are on; true
// when a watchpoint stopped it.
bool checked_step(bool watching, bool traced) {
    if (traced) trace_before();
    bool hit = false;
    if (watching)
        hit = watched_step(instruction_accesses(), PC, false, instruction_step);
    else
        instruction_step();
    if (traced) trace_after();
    return hit;
}

} // namespace

bool add_breakpoint(uint16_t address) {
    if (host.break_at[address]) return true;
    if (static_cast<int>(host.breakpoints.size()) >= BREAKPOINT_LIMIT) return false;
    host.breakpoints.push_back(address);
    host.break_at[address] = 1;
    return true;
}

bool remove_breakpoint(uint16_t address) {
    if (!host.break_at[address]) return false;
    host.break_at[address] = 0;
    host.breakpoints.erase(std::find(host.breakpoints.begin(), host.breakpoints.end(), address));
    return true;
}

bool add_watchpoint(uint16_t first, uint16_t last, uint8_t kind) {
    if (kind != WATCH_READ && kind != WATCH_WRITE && kind != WATCH_BOTH) return false;
    if (static_cast<int>(host.watchpoints.size()) >= WATCHPOINT_LIMIT) return false;
    if (first > last) std::swap(first, last);
    host.watchpoints.push_back(Watchpoint{first, last, kind});
    return true;
}

void clear_breakpoints() {
    for (uint16_t a : host.breakpoints) host.break_at[a] = 0;
    host.breakpoints.clear();
    host.watchpoints.clear();
}

const std::vector<uint16_t>& breakpoints() { return host.breakpoints; }
const std::vector<Watchpoint>& watchpoints() { return host.watchpoints; }

void start_go(GoSource source) {
    host.going |= source;
    host.pass_at = PC;
    host.stop = DebugStop{};
    host.stop_pending = false;
}

void end_go(GoSource source) { host.going &= ~source; }

bool going() { return host.going != 0; }

bool debug_checking() {
    return tracing() || (host.going && !(host.breakpoints.empty() && host.watchpoints.empty()));
}

namespace {

// The run of a go with breakpoints alone: the processor's checked chain.
bool run_to_breakpoint(uint16_t limit) {
    const bool pass = PC == host.pass_at;
    host.pass_at = -1;
    if (run_to_cycle_or_stop(limit, host.break_at.data(), pass)) return true;
    at_breakpoint();
    return false;
}

} // namespace

bool debug_run_to_cycle(uint16_t limit) {
    const bool watching = going() && !host.watchpoints.empty();
    const bool traced = tracing();
    if (!watching && !traced && going()) return run_to_breakpoint(limit);
    uint32_t idle_steps = 0;
    do {
        if (at_breakpoint()) return false;
        host.pass_at = -1;
        const uint16_t start = cl;
        if (checked_step(watching, traced)) return cl >= limit;
        if (cl == start && ++idle_steps > IDLE_STEPS_PER_RUN) cl = limit;
    } while (cl < limit);
    return true;
}

void debug_irq() {
    const bool traced = tracing();
    if (traced) trace_interrupt_before();
    if (going() && !host.watchpoints.empty())
        watched_step(interrupt_accesses(), PC, true, IRQ);
    else
        IRQ();
    if (traced) trace_after();
}

void debug_step() { checked_step(false, tracing()); }

bool stop_pending() { return host.stop_pending; }

void take_stop() { host.stop_pending = false; }

const DebugStop& last_stop() { return host.stop; }

void stop_by_key() {
    DebugStop stop;
    stop.cause = StopCause::Key;
    stop.pc = PC;
    stop_with(stop);
}

std::string stop_text(const DebugStop& stop) {
    char text[80];
    switch (stop.cause) {
    case StopCause::None: return "";
    case StopCause::Breakpoint:
        std::snprintf(text, sizeof text, "Breakpoint %d at %04X", stop.number, stop.pc);
        break;
    case StopCause::Watchpoint:
        if (stop.interrupt)
            std::snprintf(text, sizeof text, "Watchpoint %d: %s of %02X at %04X by the interrupt",
                          stop.number, stop.write ? "write" : "read", stop.value, stop.address);
        else
            std::snprintf(text, sizeof text, "Watchpoint %d: %s of %02X at %04X by %04X",
                          stop.number, stop.write ? "write" : "read", stop.value, stop.address,
                          stop.pc);
        break;
    case StopCause::Key: std::snprintf(text, sizeof text, "F3 at %04X", stop.pc); break;
    }
    return text;
}

std::string watchpoint_text(const Watchpoint& w) {
    char text[24];
    const char* kind = w.kind == WATCH_READ ? "r" : w.kind == WATCH_WRITE ? "w" : "rw";
    if (w.first == w.last)
        std::snprintf(text, sizeof text, "%04X %s", w.first, kind);
    else
        std::snprintf(text, sizeof text, "%04X-%04X %s", w.first, w.last, kind);
    return text;
}
