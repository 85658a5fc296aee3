// The data accesses of an instruction, read from the opcode maps below and
// from the bytes and registers as they stand, the way the handlers of src/cpu
// will make them (CLR writes without reading, an undefined postbyte works at
// the M the last instruction left, JSR pushes below the S its postbyte left).
#include "debugger/access.h"

#include "cpu/cpu.h"
#include "debugger/debugger_host.h"

namespace {

// What an opcode does with memory: read or write 1 or 2 bytes at its
// operand's address, read and rewrite one byte there (RW), only form the
// address (EA: LEA, JMP; an indirect postbyte still reads its pointer), call
// through it (JS), or a stack's and the vectors' bytes of its own.
enum Op : uint8_t {
    __, // nothing beyond its own bytes
    R1,
    R2,
    W1,
    W2,
    RW,
    EA,
    JS, // JSR: the address formed, then the return address pushed on S
    BS, // BSR, LBSR: the return address pushed on S
    HS,
    LS,
    HU,
    LU, // PSHS, PULS, PSHU, PULU
    RT,
    RI,
    SW, // RTS, RTI, SWI
    TR, // the trap: what the machine's operation touches
};

// One row per high nibble, as the processor's own table. The operand's mode
// follows the high nibble: direct (0, 9, D), indexed (3, 6, A, E), extended
// (7, B, F); rows 8 and C are immediate.
// clang-format off
constexpr Op PAGE0[256] = {
//  x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    RW, __, TR, RW, RW, __, RW, RW, RW, RW, RW, __, RW, R1, EA, W1, // 0x
    __, __, __, __, __, __, __, BS, __, __, __, __, __, __, __, __, // 1x
    __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, // 2x
    EA, EA, EA, EA, HS, LS, HU, LU, __, RT, __, RI, __, __, __, SW, // 3x
    __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, // 4x
    __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, // 5x
    RW, __, __, RW, RW, __, RW, RW, RW, RW, RW, __, RW, R1, EA, W1, // 6x
    RW, __, __, RW, RW, __, RW, RW, RW, RW, RW, __, RW, R1, EA, W1, // 7x
    __, __, __, __, __, __, __, __, __, __, __, __, __, BS, __, __, // 8x
    R1, R1, R1, R2, R1, R1, R1, W1, R1, R1, R1, R1, R2, JS, R2, W2, // 9x
    R1, R1, R1, R2, R1, R1, R1, W1, R1, R1, R1, R1, R2, JS, R2, W2, // Ax
    R1, R1, R1, R2, R1, R1, R1, W1, R1, R1, R1, R1, R2, JS, R2, W2, // Bx
    __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, __, // Cx
    R1, R1, R1, R2, R1, R1, R1, W1, R1, R1, R1, R1, R2, W2, R2, W2, // Dx
    R1, R1, R1, R2, R1, R1, R1, W1, R1, R1, R1, R1, R2, W2, R2, W2, // Ex
    R1, R1, R1, R2, R1, R1, R1, W1, R1, R1, R1, R1, R2, W2, R2, W2, // Fx
};
// clang-format on

struct Entry {
    uint8_t opcode;
    Op op;
};
// After 0x10: CMPD, CMPY, LDY, STY, LDS and STS from memory; after 0x11:
// CMPU and CMPS. Every other prefixed opcode touches nothing.
constexpr Entry PAGE1_ENTRIES[] = {
    {0x93, R2}, {0x9C, R2}, {0x9E, R2}, {0x9F, W2}, {0xA3, R2}, {0xAC, R2},
    {0xAE, R2}, {0xAF, W2}, {0xB3, R2}, {0xBC, R2}, {0xBE, R2}, {0xBF, W2},
    {0xDE, R2}, {0xDF, W2}, {0xEE, R2}, {0xEF, W2}, {0xFE, R2}, {0xFF, W2},
};
constexpr Entry PAGE2_ENTRIES[] = {
    {0x93, R2}, {0x9C, R2}, {0xA3, R2}, {0xAC, R2}, {0xB3, R2}, {0xBC, R2},
};

template <size_t N> constexpr std::array<Op, 256> page(const Entry (&entries)[N]) {
    std::array<Op, 256> table{};
    for (const Entry& e : entries) table[e.opcode] = e.op;
    return table;
}
constexpr std::array<Op, 256> PAGE1 = page(PAGE1_ENTRIES);
constexpr std::array<Op, 256> PAGE2 = page(PAGE2_ENTRIES);

inline uint16_t plus(uint16_t a, int offset) { return static_cast<uint16_t>(a + offset); }
inline int sx8(uint16_t v) { return static_cast<int8_t>(v & 0xFF); }
inline uint16_t byte_at(uint16_t a) { return read8(a); }

uint16_t index_register(uint16_t postbyte) {
    switch ((postbyte >> 5) & 3) {
    case 0: return X;
    case 1: return Y;
    case 2: return U;
    default: return S;
    }
}

// The address an indexed postbyte at `at` forms, as the postbyte handlers
// form it; an indirect form's pointer read goes into out. s is S as the
// postbyte leaves it (its own increment or decrement).
uint16_t indexed_address(uint16_t at, Accesses& out, uint16_t& s) {
    const uint16_t postbyte = byte_at(at);
    const uint16_t next = plus(at, 1); // the first offset byte
    const uint16_t r = index_register(postbyte);
    const bool on_s = ((postbyte >> 5) & 3) == 3;
    s = S;
    if (!(postbyte & 0x80)) {
        const int offset = (postbyte & 0x10) ? (postbyte & 0x1F) - 32 : (postbyte & 0x0F);
        return plus(r, offset);
    }
    const auto moved = [&](int by) {
        if (on_s) s = plus(S, by);
    };
    uint16_t pointer;
    switch (postbyte & 0x1F) {
    case 0x00: moved(1); return r;
    case 0x01: moved(2); return r;
    case 0x02: moved(-1); return plus(r, -1);
    case 0x03: moved(-2); return plus(r, -2);
    case 0x04: return r;
    case 0x05: return plus(r, sx8(B));
    case 0x06: return plus(r, sx8(A));
    case 0x08: return plus(r, sx8(byte_at(next)));
    case 0x09: return plus(r, read16(next));
    case 0x0B: return plus(r, (A << 8) | B);
    case 0x0C: return plus(next, 1 + sx8(byte_at(next)));
    case 0x0D: return plus(next, 2 + read16(next));
    case 0x11:
        moved(2);
        pointer = r;
        break;
    case 0x13:
        moved(-2);
        pointer = plus(r, -2);
        break;
    case 0x14: pointer = r; break;
    case 0x15: pointer = plus(r, sx8(B)); break;
    case 0x16: pointer = plus(r, sx8(A)); break;
    case 0x18: pointer = plus(r, sx8(byte_at(next))); break;
    case 0x19: pointer = plus(r, read16(next)); break;
    case 0x1B: pointer = plus(r, (A << 8) | B); break;
    case 0x1C: pointer = plus(next, 1 + sx8(byte_at(next))); break;
    case 0x1D: pointer = plus(next, 2 + read16(next)); break;
    case 0x1F: pointer = read16(next); break;
    default: return M; // undefined: the instruction works at the M it finds
    }
    out.add(pointer, 2, false);
    return read16(pointer);
}

// Bytes a push or a pull of this register list moves.
uint16_t stack_bytes(uint16_t list) {
    uint16_t n = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (list & (1 << bit)) n += bit >= 4 ? 2 : 1;
    return n;
}

void push(Accesses& out, uint16_t sp, uint16_t n) {
    if (n) out.add(plus(sp, -n), n, true);
}
void pull(Accesses& out, uint16_t sp, uint16_t n) {
    if (n) out.add(sp, n, false);
}

} // namespace

Accesses instruction_accesses() {
    Accesses out;
    uint16_t at = PC;
    uint16_t opcode = byte_at(at);
    at = plus(at, 1);
    Op op = PAGE0[opcode];
    if (opcode == 0x10 || opcode == 0x11) {
        const std::array<Op, 256>& table = opcode == 0x10 ? PAGE1 : PAGE2;
        opcode = byte_at(at);
        at = plus(at, 1);
        op = table[opcode];
    }
    switch (op) {
    case __: return out;
    case BS: push(out, S, 2); return out;
    case HS: push(out, S, stack_bytes(byte_at(at))); return out;
    case HU: push(out, U, stack_bytes(byte_at(at))); return out;
    case LS: pull(out, S, stack_bytes(byte_at(at))); return out;
    case LU: pull(out, U, stack_bytes(byte_at(at))); return out;
    case RT: pull(out, S, 2); return out;
    // E in the CC it pulls first tells whether the whole state comes back.
    case RI: pull(out, S, (byte_at(S) & CC_E) ? 12 : 3); return out;
    case SW:
        push(out, S, 12);
        out.add(VECTOR_SWI, 2, false);
        return out;
    case TR: {
        uint16_t address;
        if (debugger_host.trap_access && debugger_host.trap_access(at, address)) {
            out.add(address, 1, false);
            out.add(address, 1, true);
        }
        return out;
    }
    default: break;
    }

    uint16_t ea, s = S;
    switch (opcode >> 4) {
    case 0x0:
    case 0x9:
    case 0xD: ea = static_cast<uint16_t>((DP << 8) | byte_at(at)); break;
    case 0x7:
    case 0xB:
    case 0xF: ea = read16(at); break;
    default: ea = indexed_address(at, out, s); break;
    }
    switch (op) {
    case R1: out.add(ea, 1, false); break;
    case R2: out.add(ea, 2, false); break;
    case W1: out.add(ea, 1, true); break;
    case W2: out.add(ea, 2, true); break;
    case RW:
        out.add(ea, 1, false);
        out.add(ea, 1, true);
        break;
    case JS: push(out, s, 2); break;
    default: break; // EA
    }
    return out;
}

Accesses interrupt_accesses() {
    Accesses out;
    push(out, S, 12);
    out.add(VECTOR_IRQ, 2, false);
    return out;
}

void set_trap_access(TrapAccess describe) { debugger_host.trap_access = describe; }
