// The three opcode tables, filled in opcode order so that each row can be
// held against the MC6809 opcode map, and the dispatch handlers.
#include "cpu/cpu.h"

#include "cassette/k7.h"

uint16_t A, B, D, CC, DP, X, Y, U, S, PC;
uint16_t M, m;
uint16_t cl;

std::array<Handler, 256> PFONCT;
std::array<Handler, 256> PFONCTS;
std::array<Handler, 256> PFONCTSS;

void reset_cpu_state() { A = B = D = CC = DP = X = Y = U = S = PC = M = m = cl = 0; }

// Undefined and unimplemented opcodes (SYNC, SWI2, SWI3 among them) do nothing
// and cost nothing: PC stays behind the bytes already fetched.
void unknown() {}

// The prefixed handler counts the whole instruction, prefix included.
void CODE10xx() {
    m = fetch8();
    PFONCTS[m]();
}
void CODE11xx() {
    m = fetch8();
    PFONCTSS[m]();
}

// 0x01 is undefined on the chip; here it skips the next byte unread.
void OP01() {
    ++PC;
    cl += 2;
}

// 0x02 is the cassette trap written over the ROM's tape routines.
void TRAP() { perif(); }

void setup_6809() {
    PFONCT.fill(unknown);
    PFONCTS.fill(unknown);
    PFONCTSS.fill(unknown);

    PFONCT[0x01] = OP01;
    PFONCT[0x02] = TRAP;
    PFONCT[0x10] = CODE10xx;
    PFONCT[0x11] = CODE11xx;
}
