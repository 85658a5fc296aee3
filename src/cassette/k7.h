// The cassette recorder: IN.K7 is the tape in the player, OUT.K7 receives
// every byte the MO5 writes to tape.
#pragma once

#include <cstdint>
#include <cstdio>

extern FILE* K7in;     // the input cassette, "IN.K7"; null when it could not be opened
extern FILE* K7out;    // the output cassette, "OUT.K7"
extern uint16_t K7bit; // mask of the input bit to deliver next; 0 = no byte buffered

inline constexpr const char* IN_K7 = "IN.K7";
inline constexpr const char* OUT_K7 = "OUT.K7";

// Creates (or empties) OUT.K7 and opens IN.K7, creating an empty one when it
// is missing. False when OUT.K7 cannot be created.
bool open_cassettes();
void close_cassettes();

// One half-bit step of the tape signal in protected mode, called by the
// frame loop after every slice of 416 cycles.
void readbitstrict();

// The trap dispatcher: runs the cassette operation of the ROM site whose trap
// just executed, told apart by PC.
void perif();
