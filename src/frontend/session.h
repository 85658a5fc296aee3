// What the frontend keeps beside the machine while the program runs: the
// frame loop's clock, speed and exit, Escape's latch while typing, the host
// keys' pause, slot, title and passing messages, and what is remembered
// between runs. One object, reset by one call; none of it is saved with a
// state.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

struct FrameLoopHost {
    uint16_t last_tick = 0;        // the frame clock's tick the last frame ended on
    bool leaving = false;          // the control menu's Quit was chosen
    bool start_full_speed = false; // the speed enter_emulation starts at
    int run_ahead = 0;             // frames the picture is shown ahead (--run-ahead)
    bool escape_latched = false;   // Escape stopped the typing and is still held
    // The joysticks' keys of the settings, in place of the key map's; all 0:
    // the key map's.
    std::array<std::array<uint8_t, 5>, 2> joystick_keys{};
};

// The modes the notices over the picture tell of when they change.
struct ShownModes {
    bool full_speed = false, muted = false, protected_k7 = false, typing = false;
    bool by_character = false, loading = false;
};

// Where the passing notices show: over the picture's bottom or top, or in
// the title alone.
enum class NoticePlace { Bottom, Top, Title };

struct HostKeysHost {
    using Clock = std::chrono::steady_clock;
    bool paused = false;
    int slot = 0;            // the save slot F9 and F10 use
    bool slot_shown = false; // the title names the slot once a slot key, F9 or F10 was used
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
    NoticePlace notices = NoticePlace::Bottom;
    std::string screenshots;     // the screenshots' folder of the settings; empty: none given
    bool slots_per_tape = false; // "slots = per-tape"
};

// What the program remembers between runs, and the file it keeps it in
// (empty: nowhere, as in the tests and tools).
struct UserStateHost {
    std::string file;
    std::string tape_folder; // absolute; empty when none is remembered
    std::string keyboard;    // "position" or "character" (Shift+F4's last choice); empty: none
};

struct FrontendSession {
    FrameLoopHost loop;
    HostKeysHost keys;
    UserStateHost user_state;
};
inline FrontendSession frontend_session;

// Not paused, no notice, exact speed to start, nothing remembered: as at
// program start.
inline void reset_frontend_session() { frontend_session = FrontendSession{}; }
