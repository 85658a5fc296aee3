// Registers by name: one table of names and members, for the monitor's r and
// the control socket's registers request.
#include "debugger/registers.h"

#include <cctype>

#include "cpu/cpu.h"

namespace {

// Maps a typed name to the processor variable behind it. find looks the name up in REGISTERS;
// register_value reads through the entry's cell, and set_register writes through it once
// register_takes has agreed. An entry with a null cell is read and written as the pair A and B.
struct Register {
    const char* name;
    uint16_t* cell; // null: D, the pair A:B
    long limit;
};

const Register REGISTERS[] = {
    {"PC", &PC, 0xFFFF}, {"A", &A, 0xFF},   {"B", &B, 0xFF},     {"D", nullptr, 0xFFFF},
    {"X", &X, 0xFFFF},   {"Y", &Y, 0xFFFF}, {"U", &U, 0xFFFF},   {"S", &S, 0xFFFF},
    {"DP", &DP, 0xFF},   {"CC", &CC, 0xFF}, {"cl", &cl, 0xFFFF},
};

// Both lengths have to match: typed D fails against DP inside the loop, and typed DP fails against
// D at the final size test.
bool same_name(const std::string& typed, const char* name) {
    size_t i = 0;
    for (; name[i]; ++i)
        if (i >= typed.size() || std::toupper(static_cast<unsigned char>(typed[i])) !=
                                     std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    return i == typed.size();
}

const Register* find(const std::string& name) {
    for (const Register& r : REGISTERS)
        if (same_name(name, r.name)) return &r;
    return nullptr;
}

} // namespace

bool register_value(const std::string& name, uint16_t& value) {
    const Register* r = find(name);
    if (!r) return false;
    value = r->cell ? *r->cell : static_cast<uint16_t>((A << 8) | B);
    return true;
}

bool register_takes(const std::string& name, long value, std::string& error) {
    const Register* r = find(name);
    if (!r) {
        error = "no register " + name;
        return false;
    }
    // Comparing the cell rather than the name catches cl in either case.
    if (r->cell == &cl) {
        error = "cl, the frame's cycle count, is only read";
        return false;
    }
    // Tested while still a long: narrowed to 16 bits first, 65536 would pass as 0.
    if (value < 0 || value > r->limit) {
        error = std::string(r->name) + (r->limit == 0xFF ? " takes 0 to 255" : " takes 0 to 65535");
        return false;
    }
    return true;
}

bool set_register(const std::string& name, long value, std::string& error) {
    if (!register_takes(name, value, error)) return false;
    const Register* r = find(name);
    if (r->cell) {
        *r->cell = static_cast<uint16_t>(value);
    } else {
        // 0x1234 sets A to 0x12 and B to 0x34; D itself is set too, though register_value reads
        // only the pair.
        A = static_cast<uint16_t>(value >> 8);
        B = static_cast<uint16_t>(value & 0xFF);
        D = static_cast<uint16_t>(value);
    }
    return true;
}
