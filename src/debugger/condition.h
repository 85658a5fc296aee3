// Conditions for breakpoints and watchpoints, and the lines that set them as
// the console and the memory screen take them: "C613 if A=41 from 3",
// "2300-230F write if value>7F". A condition compares registers, flags,
// bytes of memory and (a watchpoint's) the byte touched with values.
#pragma once

#include <cstdint>
#include <string>

#include "debugger/debugger_host.h"

// A condition holds this many comparisons at most.
inline constexpr size_t CONDITION_TERMS_LIMIT = 8;
// A rule's from takes 1 to this.
inline constexpr uint32_t FROM_LIMIT = 1'000'000'000;

// Reads a condition: comparisons joined by "and" and "or" ("and" first),
// each an operand (a register A B D X Y U S PC DP CC, a flag E F H I N Z V C,
// a byte [ADDRESS], and for a watchpoint value, the byte it saw), one of = !=
// < <= > >=, and a value (hexadecimal, or a symbol). Names in either case.
// False, condition unchanged, with the reason in error.
bool parse_condition(const std::string& text, bool watchpoint, Condition& condition,
                     std::string& error);
// Whether it holds on the machine as it stands, value being the byte a
// watchpoint saw. Reads memory without side effects.
bool condition_holds(const Condition& condition, uint8_t value);

// The rest of a line after a point's address: "[if CONDITION] [from N]".
bool parse_rule(const std::string& text, bool watchpoint, PointRule& rule, std::string& error);
// The rule as a line gives it back: " if A=41 from 3", empty for a plain one.
std::string rule_text(const PointRule& rule);

// "ADDRESS[ RULE]", the address a symbol or hexadecimal.
bool parse_breakpoint_line(const std::string& line, uint16_t& address, PointRule& rule,
                           std::string& error);
// "FIRST[-LAST][ ACCESS][ RULE]", ACCESS read (r), write (w) or both (rw, b;
// both when none is given).
bool parse_watchpoint_line(const std::string& line, Watchpoint& watchpoint, std::string& error);
