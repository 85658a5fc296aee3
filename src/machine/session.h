// What the machine layer keeps beside the machine record while the program
// runs: the frame loop's clock and exit, the host keys' pause and title, and
// the text being typed in. One object, reset by one call; none of it is
// saved with a state.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

// The MO5 keys of one character: the key's ftable entry, and the entry of
// the modifier held with it (NO_MODIFIER when none).
inline constexpr uint8_t NO_MODIFIER = 0xFF;
struct TypedKey {
    uint8_t entry = 0;
    uint8_t modifier = NO_MODIFIER;
};

struct FrameLoopHost {
    uint64_t frames = 0;           // frames run to their end since the loop began
    uint16_t last_tick = 0;        // the frame clock's tick the last frame ended on
    bool leaving = false;          // the control menu's Quit was chosen
    bool start_full_speed = false; // the speed enter_emulation starts at
};

struct HostKeysHost {
    using Clock = std::chrono::steady_clock;
    bool paused = false;
    std::string notice;
    Clock::time_point notice_until{};
    Clock::time_point last_title{};
    std::string title; // the last one given to the host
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
    std::array<bool, 256> holding{}; // PC key codes pressed by type-in
    int skipped = 0;
    bool escape_latched = false;
};

struct MachineSession {
    FrameLoopHost frame;
    HostKeysHost keys;
    TypeInHost typing;
};
inline MachineSession machine_session;

// Not paused, nothing to type, no notice, exact speed to start: as at
// program start.
inline void reset_machine_session() { machine_session = MachineSession{}; }
