// The libretro host's services: the screen and the text cells in memory, the
// keys of the frontend's keyboard callback delivered at the event pump, the
// frontend's first two pads, and a slot clock that the core advances one
// tick per frame. Nothing here waits: the frontend owns the loop.
#include <algorithm>
#include <array>
#include <deque>
#include <string>

#include "platform/audio.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/libretro/libretro_host.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "platform/video.h"

namespace host = platform::host;

namespace {

// Loud enough to hear, far from clipping, as the desktop plays it.
constexpr int16_t SPEAKER_AMPLITUDE = 6000;

// The key codes of the desktop's own keys, which the frontend's keys replace:
// Escape (the control menu), F1-F3 and F5-F8 (speed, debugger, cassette
// mode, resets).
constexpr uint8_t KEY_ESCAPE = 0x01, KEY_F1 = 0x3B, KEY_F10 = 0x44;

struct KeyEvent {
    uint8_t code;
    bool pressed;
    char32_t character;
};

struct State {
    std::array<uint8_t, platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT> framebuffer{};
    std::array<std::array<int, 3>, 16> palette{};
    std::array<uint8_t, platform::TEXT_COLUMNS * platform::TEXT_ROWS * 2> cells{};
    int cursor_column = 1, cursor_row = 1;
    platform::Surface shown = platform::Surface::Text;
    bool running = false;

    host::KeyRouter keys;
    std::deque<KeyEvent> waiting; // for the next pump, in the order they came
    std::array<bool, 256> held{}; // by the frontend's keyboard
    std::array<char32_t, 256> typed{};

    std::array<platform::PadState, 2> pads{};      // as the machine sees them
    std::array<platform::PadState, 2> next_pads{}; // from the next pump on
    std::array<bool, 2> plugged{};
    platform::PadCallback pad_callback = nullptr;

    bool clock_running = false;
    platform::SlotSource source = nullptr;
    uint16_t tick = 0;
    uint64_t ticks = 0;
    uint64_t samples = 0;
    host::BoxResampler resampler;

    State() {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
        resampler.start(libretro_host::AUDIO_RATE);
    }
};

State state;

// The desktop's own keys: the frontend has its own menu, speed, states and
// resets, and the core options for the cassette's mode.
bool desktop_key(uint8_t code, bool shift) {
    return code == KEY_ESCAPE || (code >= KEY_F1 && code <= KEY_F10) || code == host::KEY_F11 ||
           code == host::KEY_F12 || platform::host_takes_key(code, shift);
}

void deliver(const KeyEvent& event) {
    host::KeyEvent key;
    key.code = event.code;
    key.pressed = event.pressed;
    key.character = event.character;
    state.keys.route(key);
}

} // namespace

// ---- The core's side (libretro_host.h) ----

namespace libretro_host {

void reset() { state = State{}; }

void set_running(bool running) { state.running = running; }

void queue_key(uint8_t code, bool pressed, char32_t character, bool shift) {
    if (code == 0 || code == CHARACTER_ONLY_KEY) return;
    if (pressed && (state.held[code] || desktop_key(code, shift))) return;
    // A release of a key never pressed here (a desktop key, or one held
    // before the content was loaded) is nobody's.
    if (!pressed && !state.held[code]) return;
    state.held[code] = pressed;
    state.typed[code] = pressed ? character : 0;
    state.waiting.push_back({code, pressed, pressed ? character : 0});
}

void queue_character(char32_t character) {
    if (character == 0) return;
    state.waiting.push_back({CHARACTER_ONLY_KEY, true, character});
    state.waiting.push_back({CHARACTER_ONLY_KEY, false, 0});
}

void press_held_keys() {
    for (int code = 1; code < 256; ++code) {
        if (!state.held[code]) continue;
        deliver({static_cast<uint8_t>(code), true, state.typed[code]});
    }
}

void set_pad(int joystick, bool plugged, const platform::host::PadControls& controls) {
    if (joystick < 1 || joystick > 2) return;
    const size_t j = static_cast<size_t>(joystick - 1);
    state.plugged[j] = plugged;
    state.next_pads[j] = plugged ? host::pad_contacts(controls) : platform::PadState{};
}

std::array<uint32_t, 16> palette() {
    std::array<uint32_t, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        const auto& c = state.palette[i];
        colours[i] = host::rgb_from_6bit(c[0], c[1], c[2]) & 0x00FFFFFFu;
    }
    return colours;
}

void play_tick(std::vector<int16_t>& stereo) {
    std::array<uint8_t, platform::SLOTS_PER_TICK> levels{};
    if (state.clock_running && state.source) {
        for (uint8_t& level : levels) level = state.source() ? 1 : 0;
    }
    ++state.ticks;
    if (state.clock_running) ++state.tick;
    // The samples whose whole span the slots so far cover: the resampler
    // then never asks for a slot of the next tick.
    const uint64_t slots = state.ticks * platform::SLOTS_PER_TICK;
    const uint64_t due = slots * 119 * AUDIO_RATE / 1193181;
    const int count = static_cast<int>(due - state.samples);
    std::vector<int16_t> mono(static_cast<size_t>(count));
    size_t next = 0;
    state.resampler.fill([&] { return next < levels.size() ? levels[next++] : levels.back(); },
                         mono.data(), count, SPEAKER_AMPLITUDE);
    state.samples = due;
    for (int16_t sample : mono) {
        stereo.push_back(sample);
        stereo.push_back(sample);
    }
}

uint64_t ticks_played() { return state.ticks; }
uint64_t samples_made() { return state.samples; }

} // namespace libretro_host

// ---- The host services (platform/*.h) ----

namespace platform {

bool init() { return true; }
void shutdown() { stop_slot_clock(); }
void shutdown_at_exit() { shutdown(); }

// The keys that came since the last pump, routed as the desktop routes them;
// the release of a key pressed in this pump, and what came after it, wait
// for the next. Then the pads as the frontend last gave them.
void pump_events() {
    state.keys.begin_poll();
    std::deque<KeyEvent> events;
    events.swap(state.waiting);
    while (!events.empty()) {
        host::KeyEvent key;
        key.code = events.front().code;
        key.pressed = events.front().pressed;
        key.character = events.front().character;
        if (state.keys.route(key) == host::KeyRoute::NextPoll) break;
        events.pop_front();
    }
    state.waiting.insert(state.waiting.begin(), events.begin(), events.end());
    // The host's requests are the frontend's business: none is made here.
    state.keys.requests().clear();
    if (state.pads[0].held != state.next_pads[0].held ||
        state.pads[1].held != state.next_pads[1].held) {
        state.pads = state.next_pads;
        if (state.pad_callback) state.pad_callback();
    }
}

void wait_for_input(int) { pump_events(); }
bool quit_requested() { return state.running && state.shown == Surface::Text; }

bool stdin_is_terminal() { return false; }
void wait_for_key() {}

bool next_host_request(HostRequest&) { return false; }

void set_window_settings(const WindowSettings&) {}
void set_title(const std::string&) {}
void set_overlay_text(const std::string&) {}

uint8_t* framebuffer() { return state.framebuffer.data(); }

void set_palette_entry(int index, int red, int green, int blue) {
    if (index < 0 || index >= 16) return;
    state.palette[static_cast<size_t>(index)] = {red & 63, green & 63, blue & 63};
}

uint8_t* text_cells() { return state.cells.data(); }

void set_cursor(int column, int row) {
    state.cursor_column = std::clamp(column, 1, TEXT_COLUMNS);
    state.cursor_row = std::clamp(row, 1, TEXT_ROWS);
}

void cursor(int& column, int& row) {
    column = state.cursor_column;
    row = state.cursor_row;
}

void set_cursor_shape(uint8_t, uint8_t) {}
void show(Surface surface) { state.shown = surface; }
Surface shown() { return state.shown; }

void set_key_callback(KeyCallback callback) { state.keys.set_callback(callback); }
void set_character_key_callback(CharacterKeyCallback callback) {
    state.keys.set_character_callback(callback);
}
// The frontend says what each press types; with no modifier, nobody knows.
char32_t key_character(uint8_t) { return 0; }

// No text screen is ever shown: whatever waits for a key there is given
// Escape at once, and leaves.
bool key_waiting() { return true; }
int read_key() { return 27; }

bool mouse_present() { return false; }
int mouse_clicks() { return 0; }
void show_mouse() {}
void hide_mouse() {}
void reset_mouse() {}
void mouse_state(int& column, int& row, int& buttons) {
    column = 1;
    row = 1;
    buttons = 0;
}

void set_pad_settings(const PadSettings&) {}

PadState pad_state(int joystick) {
    if (joystick < 1 || joystick > 2) return {};
    return state.pads[static_cast<size_t>(joystick - 1)];
}

int joystick_pad(int joystick) {
    if (joystick < 1 || joystick > 2) return PAD_NONE;
    return state.plugged[static_cast<size_t>(joystick - 1)] ? joystick : PAD_NONE;
}

void set_pad_callback(PadCallback callback) { state.pad_callback = callback; }

void start_slot_clock(SlotSource source) {
    state.source = source;
    state.clock_running = true;
}

void stop_slot_clock() { state.clock_running = false; }

uint16_t tick() { return state.tick; }

// The frontend paces the frames: a frame never waits for the clock.
void wait_for_tick_change(uint16_t) {}

// One thread: the slots are played between two frames, never during one.
void lock_audio() {}
void unlock_audio() {}

} // namespace platform
