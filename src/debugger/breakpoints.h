// Breakpoints, watchpoints and the checked run: while a go is under way and
// something is set, the frame loop runs the processor one instruction at a
// time through debug_run_to_cycle, which stops before an instruction at a
// breakpoint and after one that read or wrote a watched byte. Without them
// the frame loop keeps run_to_cycle, whose handlers chain unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debugger/debugger_host.h"

// Adds a breakpoint that stops as its rule says (by default at every hit);
// false when BREAKPOINT_LIMIT are set already. One at the same address is
// not set twice: it takes the rule, its hits counted anew, and counts as
// added.
bool add_breakpoint(uint16_t address, const PointRule& rule = {});
// False when none was set there.
bool remove_breakpoint(uint16_t address);
// Adds a watchpoint on first..last (swapped when given the other way round)
// for reads, writes or both, that stops as its rule says; false when
// WATCHPOINT_LIMIT are set already or kind is none of them.
bool add_watchpoint(uint16_t first, uint16_t last, uint8_t kind, const PointRule& rule = {});
// Every breakpoint and watchpoint gone.
void clear_breakpoints();
const std::vector<uint16_t>& breakpoints();
// The breakpoints' rules, in the same order, with their hits.
const std::vector<PointRule>& breakpoint_rules();
const std::vector<Watchpoint>& watchpoints();

// Who asked for a go: the console's g, or a tool through the control socket.
enum GoSource : uint8_t { GO_CONSOLE = 1, GO_TOOL = 2 };
// A go: from now on the breakpoints and watchpoints stop the machine; its
// first instruction, when it is the one the machine stands at now, runs past
// a breakpoint there (an interrupt taken first does not pass it). The last
// stop is forgotten. A stop ends every go.
void start_go(GoSource source);
// That source's go ends: the breakpoints and watchpoints rest unless
// another's goes on.
void end_go(GoSource source);
bool going();

// True when the frame loop must run the processor through the checks: the
// trace is on, or a go has a breakpoint or a watchpoint to stop at.
bool debug_checking();

// run_to_cycle with the checks: instructions until cl reaches limit, at
// least one over the calls that make one run, unless a stop comes first.
// True once the run is whole; a stop is told by stop_pending (a watchpoint
// touched by the run's last instruction stops a whole run). Called again
// after a stop, the run goes on where it stopped.
bool debug_run_to_cycle(uint16_t limit);
// The interrupt request, with the watchpoints looking at what it stacks,
// and its line in the trace.
void debug_irq();
// One instruction step, as the console's keys make them: traced, no stop.
void debug_step();

// True from a stop until the frame loop takes it (take_stop) to show it.
bool stop_pending();
void take_stop();
// The last stop, kept for the console until the next go, or until the
// console changes what it told of (forget_stop).
const DebugStop& last_stop();
void forget_stop();
// A go ended by the debugger's key (F3): a stop like the others.
void stop_by_key();
// The stop as the console shows it: "Breakpoint 1 at C0A5", "Watchpoint 2:
// write of 41 at A7C1 by C0A3", "F3 at C0A5", an address with a symbol by
// both ("Breakpoint 1 at PUTS (C613)"), the hits of a point with a condition
// or a from after them (", hit 3"); empty for none.
std::string stop_text(const DebugStop& stop);
// A breakpoint as the console lists it, by its place in the list: "C613",
// "C613 if A=41 from 3".
std::string breakpoint_text(size_t index);
// A watchpoint's range, kind and rule as the console lists it: "2045 rw",
// "A7C0-A7C3 w", "2300 w if value>7F".
std::string watchpoint_text(const Watchpoint& w);
