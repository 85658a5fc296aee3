// Save states: the machine record written section by section into one file
// (magic, format version, each section's tag and size, a checksum), with the
// tape's position in IN.K7 and a fingerprint of that tape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* STATE_FILE = "kestrane.sav";
inline constexpr uint32_t STATE_VERSION = 1;

// Save slots 0 to 9. Slot 0 is STATE_FILE, the one file earlier versions
// wrote, so that their users find their state where it was.
inline constexpr int STATE_SLOTS = 10;
// The file of a slot: kestrane.sav for 0, kestrane-N.sav for the others.
std::string state_slot_file(int slot);

enum class StateStatus {
    Done,         // saved, or loaded with the tape where it was
    OtherTape,    // loaded; the player holds another tape, rewound
    Missing,      // no such file
    Unreadable,   // cannot be opened or read (not a regular file, no permission)
    Truncated,    // shorter than a state
    Foreign,      // not a Kestrane save state
    OtherVersion, // a state of another format version
    Damaged,      // checksum, sizes or values wrong
    Unwritable,   // the state could not be written (nothing replaced)
};

// The whole machine as the bytes of a state file.
std::vector<uint8_t> encode_state();
// Checks every byte of a state and only then puts it into the machine (its
// sections in any order; a section this build does not know is skipped, a
// field a section does not hold keeps a fresh record's value, a section of
// this build's missing makes the state damaged): on any status but Done and
// OtherTape the running machine is untouched. The tape: with the same tape
// in the player its position comes back, with another (or none) the tape is
// rewound.
StateStatus decode_state(const std::vector<uint8_t>& bytes);

// The bytes of a state for any record (no tape), and the file's structure
// read back into a record, without the checks of what a machine can be in:
// for the tests and tools that check the format itself. decode_record
// leaves a field the file lacks as the record had it.
struct Machine;
std::vector<uint8_t> encode_record(Machine& record);
StateStatus decode_record(const std::vector<uint8_t>& bytes, Machine& record);

// Puts a record's bytes (a whole Machine) into the running machine under the
// host's audio lock, whether the slot clock runs staying as it is now (and,
// with keep_play_position, where it plays), then rebuilds the page table:
// what a load, a rewind and the return from frames run ahead share.
void put_record(const void* record, bool keep_play_position);

// Writes the state beside the file and renames it over, so that a failure
// or a crash keeps the old one.
StateStatus save_state(const char* path = STATE_FILE);
// Reads the file (a regular file, up to 16 MB) and decodes it.
StateStatus load_state(const char* path = STATE_FILE);

// What load_state would find in the file, the machine untouched: Done for a
// state it would load (whatever tape the player holds), Missing, or why it
// would refuse the file. The answer for a file is kept until it changes.
StateStatus look_at_state(const char* path);

// What the user is told, in a few words: "state saved to kestrane.sav".
std::string state_message(StateStatus status, bool saving, const char* path = STATE_FILE);
