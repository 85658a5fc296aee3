// The cassette recorder: IN.K7 is the tape in the player, OUT.K7 receives
// every byte the MO5 writes to tape. Bits reach the MO5 either through the
// ROM traps (normal mode) or as a timed tape signal (protected mode).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine/record.h"

// The host's open files, outside the machine record.
extern FILE* K7in;  // the input cassette, "IN.K7"; null reads as an empty tape
extern FILE* K7out; // the output cassette, "OUT.K7"

inline uint16_t& K7char = MO5.k7.K7char; // the input byte being delivered
inline uint16_t& K7bit = MO5.k7.K7bit;   // mask of the input bit to deliver next; 0 = none buffered

// Protected mode: 1 while the tape is played as a signal on bit 7 of port A.
inline uint16_t& strictK7 = MO5.k7.strictK7;
inline uint16_t& bitK7 = MO5.k7.bitK7;     // current level of the tape signal, 0 or 0xFF
inline uint16_t& valK7 = MO5.k7.valK7;     // nonzero while the bit being sent is a 1
inline uint16_t& phaseK7 = MO5.k7.phaseK7; // 0 = the next step starts a bit, 1 = its middle
// Bytes of IN.K7 the head has read: where the open file stands.
inline uint64_t& K7pos = MO5.k7.K7pos;

inline constexpr const char* IN_K7 = "IN.K7";
inline constexpr const char* OUT_K7 = "OUT.K7";

// Creates (or empties) OUT.K7 and opens IN.K7, creating an empty one only
// when it is missing. An IN.K7 that cannot be read (no permission, not a
// regular file) is left as it is and the player stays empty, said on
// standard error. False when OUT.K7 cannot be created or is not a regular
// file. Neither opening ever waits on a FIFO.
bool open_cassettes();
// Closes both cassettes (flushing OUT.K7).
void close_cassettes();
// Pushes every byte written so far to OUT.K7 on disk; called once per frame so
// that a killed run keeps all it saved before the last frame ended. The first
// write that fails (a full disk, a file-size limit) is said on standard error
// with the system's reason, and from then on nothing more is appended.
void flush_cassette_output();
// True once a write to OUT.K7 has failed: the program then ends with
// EXIT_TAPE_NOT_WRITTEN.
bool cassette_output_failed();
// Closes the cassettes and puts every cassette variable back to its start state.
void reset_cassette();

// The trap dispatcher: runs the cassette operation of the ROM site whose trap
// just executed, told apart by PC.
void perif();
// Normal mode: shifts the next tape bit into the byte at 0x2045 and returns it
// in A as 0x00 or 0xFF.
void readbit();
// One half-bit step of the tape signal in protected mode, called by the
// frame loop after every slice of 416 cycles.
void readbitstrict();

// F5: normal mode, the bit-reading trap back at 0xF168.
void set_normal_k7();
// F6 (when not already in protected mode): the signal starts from a low level
// at the start of a bit, and the ROM's own bit reader (LDA ,U) runs at 0xF168.
void set_protected_k7();

enum class K7CopyStatus {
    Copied,                // the destination now holds the source's bytes
    SourceUnreadable,      // the source could not be opened or read: nothing written
    DestinationUnwritable, // the destination could not be created or written
};
// Copies a cassette file byte for byte, of any size, in memory of a fixed
// size. The destination is replaced only by a whole copy: a source that is
// not a regular file or fails to read, or a destination that cannot be
// written, leaves it as it was. Copying a file onto itself leaves it as it is
// (and succeeds).
K7CopyStatus CopyK7(const char* source, const char* destination);

// The control menu's insert action once the file selector has answered:
// chosen is the file to copy onto IN.K7, or null when the choice was
// cancelled, which amounts to a rewind. IN.K7 is reopened either way, at its
// start; a failed copy leaves it as it was.
K7CopyStatus insert_k7(const char* chosen);
// The name the tape in the player goes by: the file last inserted, without
// its folder, or IN.K7 when none was.
const std::string& tape_name();
// The control menu's rewind: the tape back at its start.
void rewind_k7();

// What identifies the tape in the player: its length and a hash of its bytes
// (0 and the empty hash when the player is empty). Reads the open IN.K7 from
// its start and puts it back where it stood.
struct TapeFingerprint {
    uint64_t size = 0;
    uint64_t hash = 0;
};
TapeFingerprint tape_fingerprint();
// Puts the open IN.K7 at K7pos, as a loaded state left it; false (the tape
// then rewound, K7pos 0 and no bit buffered) when the file is shorter.
bool seek_tape_to_position();
