// What the machine layer keeps beside the machine record while the program
// runs: the frames counted and run ahead, the tape's fast loading, the keys
// each source of input holds, the text being typed in, the keyboard's mode,
// the rewind's past states and the state file last looked at. One object,
// reset by one call; none of it is saved with a state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine/history.h"
#include "platform/files.h"
#include "record/record.h"

// The MO5 keys of one character: the key's ftable entry, and the entry of
// the modifier held with it (NO_MODIFIER when none).
inline constexpr uint8_t NO_MODIFIER = 0xFF;
struct TypedKey {
    uint8_t entry = 0;
    uint8_t modifier = NO_MODIFIER;
};

struct FrameStepHost {
    uint64_t frames = 0;        // frames of the machine's own run to their end
    std::vector<uint8_t> ahead; // the machine's record while frames run ahead
    int ahead_left = 0;         // frames still to run ahead past this one
    bool fast_load = true;      // full speed while the tape is read (--no-fast-load: off)
    bool loading = false;       // the tape is being read: the frames are not waited for
    int frames_not_reading = 0; // since the tape was last read, while loading
    uint64_t bits_read = 0;     // the read trap's count at the last frame's end
    int polled_slices = 0;      // protected tape: this frame's slices ended on port A
};

// Where a character stands in the typing of it.
enum class TypingPhase {
    Idle,     // nothing held; the next character starts at the next frame
    Modifier, // SHIFT or CNT held alone for a frame, as a hand puts it down first
    Held,     // the key (and its modifier) held
    Gap,      // everything let go
};

struct TypeInHost {
    std::deque<TypedKey> keys;
    TypingPhase phase = TypingPhase::Idle;
    int frames_left = 0;
    TypedKey current;
    int skipped = 0;
};

// How the PC keys play the MO5's: by key position (the key map), or by
// the character the PC key types (--keyboard, Shift+F4).
enum class KeyboardMode { Position, Character };

struct KeyboardModeHost {
    KeyboardMode mode = KeyboardMode::Position;
    // By character: the PC keys down that play by their character, what each
    // plays (an entry of NO_ENTRY for a character the MO5 cannot make) and
    // when it was pressed; the PC keys down that play by key position.
    std::array<bool, 256> by_character{};
    std::array<TypedKey, 256> plays{};
    std::array<uint32_t, 256> pressed_at{};
    uint32_t presses = 0;
    std::array<bool, 256> by_position{};
};

// The PC key codes each source of input holds (machine/arbiter.h): the PC
// keyboard in the mode on, type-in, the control socket's client.
struct InputHost {
    std::array<bool, 256> keyboard{}, typing{}, socket{};
};
inline constexpr uint8_t NO_ENTRY = 0xFF;

// The rewind keeps a state every REWIND_INTERVAL frames of the machine's
// time, for the last REWIND_SECONDS (at the MO5's 50 frames a second), in
// REWIND_MEMORY at most. Keeping a state costs the host time in proportion
// to what changed since the last: after a state that differs from the one
// before by more than REWIND_LARGE_DIFFERENCE bytes, the next comes a frame
// later for every REWIND_BYTES_PER_FRAME more, REWIND_LONGEST_INTERVAL
// frames at most, so that a program rewriting its memory as fast as it can
// does not slow the emulation down by much more than one that does not.
inline constexpr int REWIND_INTERVAL = 4;
inline constexpr int REWIND_LONGEST_INTERVAL = 16;
inline constexpr size_t REWIND_LARGE_DIFFERENCE = 16 << 10;
inline constexpr size_t REWIND_BYTES_PER_FRAME = 4 << 10;
inline constexpr int REWIND_SECONDS = 30;
inline constexpr int FRAMES_PER_SECOND = 50;
inline constexpr int REWIND_FRAMES = REWIND_SECONDS * FRAMES_PER_SECOND;
inline constexpr size_t REWIND_MEMORY = size_t{64} << 20;
// Frames of the machine's time gone back in each frame shown: four times
// real speed.
inline constexpr int REWIND_SPEED = 4;

struct RewindHost {
    StateHistory history{sizeof(Machine), REWIND_FRAMES, REWIND_MEMORY};
    int frames_since_kept = 0;      // frames run since the newest state was kept
    int interval = REWIND_INTERVAL; // frames from the newest state to the next
    int owed = 0;                   // frames still to go back, less than a step
    bool held = false;              // Home is held: the frames go back
    bool other_tape = false;        // this hold went back to another tape's time
    bool other_tape_news = false;   // and the frontend has not yet taken the news
    bool keeping = true;            // states are kept (the benchmarks compare without)
};

// The state file last looked at (the title tells what a slot holds, a few
// times a second), its stamp then and what it held (machine/savestate.h).
enum class StateStatus;
struct StateLookHost {
    std::string path; // empty: none yet
    platform::FileStamp stamp;
    StateStatus status{};
};

struct MachineSession {
    FrameStepHost frame;
    InputHost input;
    TypeInHost typing;
    KeyboardModeHost keyboard;
    RewindHost rewind;
    StateLookHost state_look;
};
inline MachineSession machine_session;

// No frame run, nothing held or to type, nothing kept: as at program start.
inline void reset_machine_session() { machine_session = MachineSession{}; }
