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
#include "debugger/condition.h"
#include "debugger/symbols.h"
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

// A watched byte a read touched, found before the step, with the byte read.
struct ReadTouch {
    uint8_t access;
    uint8_t watchpoint;
    uint16_t address;
    uint8_t value;
};
// Reads of an instruction and its interrupt touch 16 bytes at most, each
// under the 16 watchpoints at most.
constexpr size_t READ_TOUCH_LIMIT = 16 * WATCHPOINT_LIMIT;

// Counts a hit; saturates rather than wraps, so that a point past its from
// stays past it.
void count_hit(PointRule& rule) {
    if (rule.hits < UINT32_MAX) ++rule.hits;
}

bool plain(const PointRule& rule) { return rule.condition.terms.empty() && rule.from <= 1; }

// A step whose accesses are those given, run by step. A watchpoint of the
// access's kind that a byte of it touches, with its condition holding (once
// the instruction has run, value the byte read or written), is hit, once
// a step at most; the stop, if any, names the first such touch in the
// instruction's order of a watchpoint hit from its from-th hit on (a read's
// byte is taken before the step, a write's after it).
template <class STEP>
bool watched_step(const Accesses& accesses, uint16_t pc, bool interrupt, STEP step) {
    std::array<ReadTouch, READ_TOUCH_LIMIT> reads;
    size_t read_count = 0;
    bool writes_watched = false;
    for (int i = 0; i < accesses.count; ++i) {
        const MemoryAccess& a = accesses.list[i];
        for (uint16_t k = 0; k < a.length; ++k) {
            const uint16_t at = static_cast<uint16_t>(a.address + k);
            for (size_t w = 0; w < host.watchpoints.size(); ++w) {
                const Watchpoint& watch = host.watchpoints[w];
                if (at < watch.first || at > watch.last) continue;
                if (a.write) {
                    writes_watched = writes_watched || (watch.kind & WATCH_WRITE);
                } else if ((watch.kind & WATCH_READ) && read_count < reads.size()) {
                    reads[read_count++] =
                        ReadTouch{static_cast<uint8_t>(i), static_cast<uint8_t>(w), at,
                                  static_cast<uint8_t>(read8(at))};
                }
            }
        }
    }
    host.bus_writes.count = 0;
    hardware_host.observer = observe_bus;
    step();
    hardware_host.observer = nullptr;
    if (read_count == 0 && !writes_watched) return false;

    std::array<bool, WATCHPOINT_LIMIT> hit{};
    DebugStop stop;
    const auto touch = [&](size_t w, uint16_t at, uint8_t value, bool write) {
        if (hit[w]) return;
        Watchpoint& watch = host.watchpoints[w];
        if (!condition_holds(watch.rule.condition, value)) return;
        hit[w] = true;
        count_hit(watch.rule);
        if (stop.cause != StopCause::None || watch.rule.hits < watch.rule.from) return;
        stop.cause = StopCause::Watchpoint;
        stop.number = static_cast<int>(w) + 1;
        stop.address = at;
        stop.value = value;
        stop.write = write;
        stop.hits = watch.rule.hits;
        stop.counted = !plain(watch.rule);
    };
    size_t next_read = 0;
    for (int i = 0; i < accesses.count; ++i) {
        const MemoryAccess& a = accesses.list[i];
        if (!a.write) {
            for (; next_read < read_count && reads[next_read].access == i; ++next_read)
                touch(reads[next_read].watchpoint, reads[next_read].address, reads[next_read].value,
                      false);
            continue;
        }
        if (!writes_watched) continue;
        for (uint16_t k = 0; k < a.length; ++k) {
            const uint16_t at = static_cast<uint16_t>(a.address + k);
            for (size_t w = 0; w < host.watchpoints.size(); ++w) {
                const Watchpoint& watch = host.watchpoints[w];
                if ((watch.kind & WATCH_WRITE) && at >= watch.first && at <= watch.last)
                    touch(w, at, written_byte(at), true);
            }
        }
    }
    if (stop.cause == StopCause::None) return false;
    stop.pc = pc;
    stop.interrupt = interrupt;
    stop_with(stop);
    return true;
}

// Before the instruction at PC: a breakpoint there, reached, is hit when
// its condition holds, and stops the machine from its from-th hit on.
bool at_breakpoint() {
    if (!host.break_at[PC] || !host.going || PC == host.pass_at) return false;
    const auto it = std::find(host.breakpoints.begin(), host.breakpoints.end(), PC);
    PointRule& rule = host.breakpoint_rules[static_cast<size_t>(it - host.breakpoints.begin())];
    if (!condition_holds(rule.condition, 0)) return false;
    count_hit(rule);
    if (rule.hits < rule.from) return false;
    DebugStop stop;
    stop.cause = StopCause::Breakpoint;
    stop.number = static_cast<int>(it - host.breakpoints.begin()) + 1;
    stop.pc = PC;
    stop.hits = rule.hits;
    stop.counted = !plain(rule);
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

bool add_breakpoint(uint16_t address, const PointRule& rule) {
    if (host.break_at[address]) {
        const auto it = std::find(host.breakpoints.begin(), host.breakpoints.end(), address);
        host.breakpoint_rules[static_cast<size_t>(it - host.breakpoints.begin())] = rule;
        return true;
    }
    if (static_cast<int>(host.breakpoints.size()) >= BREAKPOINT_LIMIT) return false;
    host.breakpoints.push_back(address);
    host.breakpoint_rules.push_back(rule);
    host.break_at[address] = 1;
    return true;
}

bool remove_breakpoint(uint16_t address) {
    if (!host.break_at[address]) return false;
    host.break_at[address] = 0;
    const auto it = std::find(host.breakpoints.begin(), host.breakpoints.end(), address);
    host.breakpoint_rules.erase(host.breakpoint_rules.begin() + (it - host.breakpoints.begin()));
    host.breakpoints.erase(it);
    return true;
}

bool add_watchpoint(uint16_t first, uint16_t last, uint8_t kind, const PointRule& rule) {
    if (kind != WATCH_READ && kind != WATCH_WRITE && kind != WATCH_BOTH) return false;
    if (static_cast<int>(host.watchpoints.size()) >= WATCHPOINT_LIMIT) return false;
    if (first > last) std::swap(first, last);
    host.watchpoints.push_back(Watchpoint{first, last, kind, rule});
    return true;
}

void clear_breakpoints() {
    for (uint16_t a : host.breakpoints) host.break_at[a] = 0;
    host.breakpoints.clear();
    host.breakpoint_rules.clear();
    host.watchpoints.clear();
}

const std::vector<uint16_t>& breakpoints() { return host.breakpoints; }
const std::vector<Watchpoint>& watchpoints() { return host.watchpoints; }
const std::vector<PointRule>& breakpoint_rules() { return host.breakpoint_rules; }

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

// The run of a go with breakpoints alone: the processor's checked chain,
// taken up again past a breakpoint that does not stop.
bool run_to_breakpoint(uint16_t limit) {
    bool pass = PC == host.pass_at;
    host.pass_at = -1;
    for (;;) {
        if (run_to_cycle_or_stop(limit, host.break_at.data(), pass)) return true;
        if (at_breakpoint()) return false;
        pass = true;
    }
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

void forget_stop() { host.stop = DebugStop{}; }

void stop_by_key() {
    DebugStop stop;
    stop.cause = StopCause::Key;
    stop.pc = PC;
    stop_with(stop);
}

namespace {

// An address in a stop's text: by its symbol too, when it has one.
std::string named(uint16_t address) {
    char text[SYMBOL_NAME_LIMIT + 8];
    if (const char* name = symbol_at(address))
        std::snprintf(text, sizeof text, "%s (%04X)", name, address);
    else
        std::snprintf(text, sizeof text, "%04X", address);
    return text;
}

} // namespace

std::string stop_text(const DebugStop& stop) {
    char text[40];
    std::string line;
    switch (stop.cause) {
    case StopCause::None: return "";
    case StopCause::Breakpoint:
        line = "Breakpoint " + std::to_string(stop.number) + " at " + named(stop.pc);
        break;
    case StopCause::Watchpoint:
        std::snprintf(text, sizeof text, "Watchpoint %d: %s of %02X at ", stop.number,
                      stop.write ? "write" : "read", stop.value);
        line = text + named(stop.address) + " by " +
               (stop.interrupt ? std::string("the interrupt") : named(stop.pc));
        break;
    case StopCause::Key: return "F3 at " + named(stop.pc);
    }
    if (stop.counted) line += ", hit " + std::to_string(stop.hits);
    return line;
}

std::string breakpoint_text(size_t index) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", host.breakpoints[index]);
    return text + rule_text(host.breakpoint_rules[index]);
}

std::string watchpoint_text(const Watchpoint& w) {
    char text[24];
    const char* kind = w.kind == WATCH_READ ? "r" : w.kind == WATCH_WRITE ? "w" : "rw";
    if (w.first == w.last)
        std::snprintf(text, sizeof text, "%04X %s", w.first, kind);
    else
        std::snprintf(text, sizeof text, "%04X-%04X %s", w.first, w.last, kind);
    return text + rule_text(w.rule);
}
