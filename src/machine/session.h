// What the machine layer keeps beside the machine record while the program
// runs: the frame loop's clock and exit, the host keys' pause and title, the
// text being typed in, and the keyboard's mode. One object, reset by one call; none of it is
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
    uint16_t last_tick = 0;        // the frame clock's tick the last frame ended on
    bool leaving = false;          // the control menu's Quit was chosen
    bool start_full_speed = false; // the speed enter_emulation starts at
};

// The modes the notices over the picture tell of when they change.
struct ShownModes {
    bool full_speed = false, muted = false, protected_k7 = false, typing = false;
    bool by_character = false;
};

struct HostKeysHost {
    using Clock = std::chrono::steady_clock;
    bool paused = false;
    std::string notice;
    Clock::time_point notice_until{};
    Clock::time_point last_title{};
    std::string title; // the last one given to the host
    // The newest passing message over the picture (a notice, or the modes
    // that changed), and the lines last given to the host.
    std::string flash;
    Clock::time_point flash_until{};
    std::string overlay;
    ShownModes modes; // as last seen
    bool modes_seen = false;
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
inline constexpr uint8_t NO_ENTRY = 0xFF;

struct MachineSession {
    FrameLoopHost frame;
    HostKeysHost keys;
    TypeInHost typing;
    KeyboardModeHost keyboard;
};
inline MachineSession machine_session;

// Not paused, nothing to type, no notice, exact speed to start: as at
// program start.
inline void reset_machine_session() { machine_session = MachineSession{}; }
