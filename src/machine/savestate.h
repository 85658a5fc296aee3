// Save states: the machine record written section by section into one file
// (magic, format version, each section's tag and size, a checksum), with the
// tape's position in IN.K7 and a fingerprint of that tape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* STATE_FILE = "kestrane.sav";
inline constexpr uint32_t STATE_VERSION = 1;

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
// field a section does not hold keeps a fresh record's value): on
// any status but Done and OtherTape the running machine is untouched. The
// tape: with the same tape in the player its position comes back, with
// another (or none) the tape is rewound.
StateStatus decode_state(const std::vector<uint8_t>& bytes);

// Writes the state beside the file and renames it over, so that a failure
// or a crash keeps the old one.
StateStatus save_state(const char* path = STATE_FILE);
// Reads the file (a regular file, up to 16 MB) and decodes it.
StateStatus load_state(const char* path = STATE_FILE);

// What the user is told, in a few words: "state saved to kestrane.sav".
std::string state_message(StateStatus status, bool saving, const char* path = STATE_FILE);
