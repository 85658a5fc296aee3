// The data accesses of an instruction, read from the instruction table's
// modes and accesses (cpu/instructions.h) and from the bytes and registers as
// they stand, the way the handlers of src/cpu will make them (CLR writes
// without reading, an undefined postbyte works at the M the last instruction
// left, JSR pushes below the S its postbyte left).
#include "debugger/access.h"

#include "cpu/cpu.h"
#include "cpu/instructions.h"
#include "debugger/debugger_host.h"

namespace {

// What the table says of each opcode, by page.
struct Decoding {
    Mode mode;
    Access access;
};
constexpr Decoding NOTHING{Mode::Inherent, Access::None};
constexpr Decoding decoding(const Instruction& row) { return {row.mode, row.access}; }
constexpr std::array<Decoding, 256> PAGE0 = by_opcode(0x00, NOTHING, decoding);
constexpr std::array<Decoding, 256> PAGE1 = by_opcode(PREFIX_10, NOTHING, decoding);
constexpr std::array<Decoding, 256> PAGE2 = by_opcode(PREFIX_11, NOTHING, decoding);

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
    const uint16_t opcode = byte_at(at);
    at = plus(at, 1);
    Decoding decoded = PAGE0[opcode];
    if (opcode == PREFIX_10 || opcode == PREFIX_11) {
        decoded = (opcode == PREFIX_10 ? PAGE1 : PAGE2)[byte_at(at)];
        at = plus(at, 1);
    }
    // Most instructions touch nothing: told by one test, before the jump of
    // the switch, which the host predicts less well.
    if (decoded.access == Access::None) return out;
    switch (decoded.access) {
    case Access::PushReturn: push(out, S, 2); return out;
    case Access::PushS: push(out, S, stack_bytes(byte_at(at))); return out;
    case Access::PushU: push(out, U, stack_bytes(byte_at(at))); return out;
    case Access::PullS: pull(out, S, stack_bytes(byte_at(at))); return out;
    case Access::PullU: pull(out, U, stack_bytes(byte_at(at))); return out;
    case Access::Return: pull(out, S, 2); return out;
    // E in the CC it pulls first tells whether the whole state comes back.
    case Access::ReturnFromInterrupt: pull(out, S, (byte_at(S) & CC_E) ? 12 : 3); return out;
    case Access::SoftwareInterrupt:
        push(out, S, 12);
        out.add(VECTOR_SWI, 2, false);
        return out;
    case Access::Trap: {
        uint16_t address;
        if (debugger_host.trap_access && debugger_host.trap_access(at, address)) {
            out.add(address, 1, false);
            out.add(address, 1, true);
        }
        return out;
    }
    default: break; // the accesses at the operand, below
    }

    // The rest work at their operand's address: direct, extended or indexed.
    uint16_t ea, s = S;
    switch (decoded.mode) {
    case Mode::Direct: ea = static_cast<uint16_t>((DP << 8) | byte_at(at)); break;
    case Mode::Extended: ea = read16(at); break;
    default: ea = indexed_address(at, out, s); break;
    }
    switch (decoded.access) {
    case Access::ReadByte: out.add(ea, 1, false); break;
    case Access::ReadWord: out.add(ea, 2, false); break;
    case Access::WriteByte: out.add(ea, 1, true); break;
    case Access::WriteWord: out.add(ea, 2, true); break;
    case Access::ModifyByte:
        out.add(ea, 1, false);
        out.add(ea, 1, true);
        break;
    case Access::Call: push(out, s, 2); break;
    default: break; // AddressOnly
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
