// The processor's registers by the names the monitor and the control socket
// give them, read and set as a program would find them.
#pragma once

#include <cstdint>
#include <string>

// The names, in the order the monitor shows them.
inline constexpr const char* REGISTER_NAMES[] = {"PC", "A", "B",  "D",  "X", "Y",
                                                 "U",  "S", "DP", "CC", "cl"};

// The register's value (the name in either case; cl is the frame's cycle
// count); false for a name that is none.
bool register_value(const std::string& name, uint16_t& value);
// Sets it: A, B, DP and CC take 0 to 0xFF, D is A:B, cl is only read (the
// frame loop counts it). False, nothing changed, with error saying why, for
// an unknown name, cl, or a value out of the register's range.
bool set_register(const std::string& name, long value, std::string& error);
// Whether set_register would take the value, nothing set.
bool register_takes(const std::string& name, long value, std::string& error);
