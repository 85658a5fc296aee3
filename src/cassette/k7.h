// The cassette recorder: IN.K7 is the tape in the player, OUT.K7 receives
// every byte the MO5 writes to tape. Bits reach the MO5 either through the
// ROM traps (normal mode) or as a timed tape signal (protected mode).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "record/record.h"

// What the cassette keeps beside the machine record: the host's open files,
// the name of the tape last inserted, and the bytes for OUT.K7 waiting for
// the frame's flush. None of it is saved with a state.
struct CassetteHost {
    // The folder IN.K7, OUT.K7 and the kept OUT.K7s are in: empty for the
    // working folder (the program's), or a host's own (the libretro core
    // keeps them in its frontend's save folder).
    std::string folder;
    FILE* K7in = nullptr;  // the input cassette, "IN.K7"; null reads as an empty tape
    FILE* K7out = nullptr; // the output cassette, "OUT.K7"
    std::string inserted_name = "IN.K7";
    std::string inserted_folder; // the absolute folder it came from; empty until one is
    // Written with write(2), never through the stream's own buffer, so that
    // after a failed write nothing more reaches the file: what it holds stays
    // an unbroken prefix of what the MO5 saved.
    std::array<uint8_t, 4096> out_pending{};
    size_t out_count = 0;
    bool out_failed = false;
    // Frames run ahead of the machine's own time are run again: what they
    // write to tape is dropped, and the head goes back where it was.
    bool rehearsing = false;
    // Bits the read trap has delivered to the machine's own frames: the
    // frame loop tells a load by them.
    uint64_t trap_reads = 0;
    uint64_t trap_reads_rehearsed = 0; // the count when the rehearsal began
    // Tapes put in the player since the start: which one is in it now.
    uint64_t tapes_inserted = 0;
    // Told of each tape put in the player (true) and each rewind (false):
    // the input recording's.
    void (*tape_moved)(bool inserted) = nullptr;
};
inline CassetteHost cassette_host;

inline FILE*& K7in = cassette_host.K7in;
inline FILE*& K7out = cassette_host.K7out;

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

// Where a cassette file of that name is: in the cassettes' folder.
std::string cassette_file(const std::string& name);
// Keeps the cassette files in a folder (empty: the working folder) from now
// on; reset_cassette brings back the working folder.
void set_cassette_folder(const std::string& folder);

// What a start does before it empties OUT.K7: an OUT.K7 that holds bytes
// (the last session's tape) takes the name OUT-YYYYMMDD-HHMMSS.K7 of the
// time it was last written, "-2", "-3"... added when that name is taken, by
// a rename that never replaces a file; OUT.K7 is then missing. kept gets the
// new name, empty when there was nothing to keep (no OUT.K7, an empty one,
// or something else than a regular file). 0, or the errno of the failure,
// OUT.K7 then left as it was.
int keep_last_output(std::string& kept);
// Creates (or empties) OUT.K7 and opens IN.K7, creating an empty one only
// when it is missing. An IN.K7 that cannot be read (no permission, not a
// regular file) is left as it is and the player stays empty, said on
// standard error. False when OUT.K7 cannot be created or is not a regular
// file. Neither opening ever waits on a FIFO. An IN.K7 already open (a tape
// inserted before) is kept.
bool open_cassettes();
// The same, with the reason OUT.K7 could not be created (as
// open_regular_file gives it).
bool open_cassettes(int& error);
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
// Closes the cassettes and puts every cassette variable, in the record and
// in cassette_host, back to its start state.
void reset_cassette();

// Frames run ahead of the machine's own time, to be thrown away: from the
// beginning to the end of the rehearsal nothing the MO5 writes reaches
// OUT.K7 and the bits read are not counted; at the end the open IN.K7 is
// put back at K7pos (the record's, put back by then), so that the tape is
// where the machine left it.
void begin_tape_rehearsal();
void end_tape_rehearsal();

// The trap dispatcher: runs the cassette operation of the ROM site whose trap
// just executed, told apart by PC.
void perif();
// The RAM byte the trap at pc (past the trap's opcode) reads and rewrites:
// the motor's stacked byte at S, or the tape byte at 0x2045. False for the
// traps that touch no memory and for addresses that are no trap site.
bool trap_data_byte(uint16_t pc, uint16_t& address);
// Normal mode: shifts the next tape bit into the byte at 0x2045 and returns it
// in A as 0x00 or 0xFF.
void readbit();
// One half-bit step of the tape signal in protected mode, called by the
// frame loop after every slice of 416 cycles.
void readbitstrict();

// What port A's cell shows after a write to it: in protected mode bit 7 is
// the tape head's level whatever the program writes, so that a loader that
// switches banks while it times the tape sees no false edge.
uint16_t tape_over_port_a(uint16_t cell);

// F5: normal mode, the bit-reading trap back at 0xF168.
void set_normal_k7();
// LDA ,U: the first instruction of the ROM's own bit reader, which protected
// mode puts back over the bit-reading trap.
inline constexpr uint16_t PROTECTED_READ_BIT[2] = {0xA6, 0xC4};
// F6 (when not already in protected mode): the signal starts from a low level
// at the start of a bit, and the ROM's own bit reader (LDA ,U) runs at 0xF168.
void set_protected_k7();

enum class K7CopyStatus {
    Copied,                // the destination now holds the source's bytes
    SourceUnreadable,      // the source could not be opened or read: nothing written
    DestinationUnwritable, // the destination could not be created or written
    Cancelled,             // the progress call asked to stop: nothing written
};
// Told the bytes copied so far after each chunk of a copy; false stops it.
using CopyProgress = std::function<bool(uint64_t copied)>;
// Copies a cassette file byte for byte, of any size, in memory of a fixed
// size. The destination is replaced only by a whole copy: a source that is
// not a regular file or fails to read, or a destination that cannot be
// written, leaves it as it was. Copying a file onto itself leaves it as it is
// (and succeeds). The copy is written in a new temporary file beside the
// destination, never through a link, and renamed over it once whole.
K7CopyStatus CopyK7(const char* source, const char* destination,
                    const CopyProgress& progress = nullptr);

// The control menu's insert action once the file selector has answered:
// chosen is the file to copy onto IN.K7, or null when the choice was
// cancelled, which amounts to a rewind. IN.K7 is reopened either way, at its
// start; a failed or cancelled copy leaves it as it was. progress is told
// of the copy as CopyK7 tells it.
K7CopyStatus insert_k7(const char* chosen, CopyProgress progress = nullptr);
// The name the tape in the player goes by: the file last inserted, without
// its folder, or IN.K7 when none was.
const std::string& tape_name();
// The folder, as an absolute path, of the file last inserted (by the menu, a
// drop or the command line); empty when none was.
const std::string& last_tape_folder();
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
