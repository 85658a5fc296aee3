// The headless host: the screen in memory, keys and mouse from a script, and
// a slot clock that is virtual (fast) or follows the monotonic clock.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/audio.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "platform/video.h"

namespace host = platform::host;

namespace {

// Runs the platform services without a window: queued script events stand in for the user, and
// everything the program sets lands in one global state that tests read back. The headless
// functions queue events, and pump_events applies those whose pump number has come, so time for
// input is counted in pumps and not in seconds. Keys go through the key router to a queue that
// key_waiting and read_key consult. The slot clock plays slots when told to (fast) or as the
// monotonic clock passes them, and ticks are derived from the slots played. Waits end by raising
// quit once the script has nothing left to give. A test calls reset first, since the state
// outlives shutdown.
enum class EventKind {
    Key,
    TextKey,
    Text,
    Mouse,
    Quit,
    Call,
    Drop,
    PadPlug,
    PadUnplug,
    PadControls
};

// Built by position in the queueing functions, so the order of the members up to text matters;
// character and controls keep their defaults unless set by name afterwards.
struct Event {
    uint64_t at_pump;
    EventKind kind;
    int a, b, c;    // key: code, pressed, modifiers; text key: DOS code; mouse: cell, buttons;
                    // pads: the pad's number
    int clicks = 1; // mouse: the clicks in a row its press makes
    void (*action)() = nullptr; // a call
    std::string text; // text: what is typed (UTF-8); drop: the file's path; pad plugged: its name
    char32_t character = 0; // key: what the press types
    host::PadControls controls{};
};

// What the keys of a US keyboard type with no modifier, by set-1 code.
constexpr std::pair<uint8_t, char> US_LAYOUT[] = {
    {0x02, '1'}, {0x03, '2'},  {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'}, {0x08, '7'},
    {0x09, '8'}, {0x0A, '9'},  {0x0B, '0'}, {0x0C, '-'}, {0x0D, '='}, {0x10, 'q'}, {0x11, 'w'},
    {0x12, 'e'}, {0x13, 'r'},  {0x14, 't'}, {0x15, 'y'}, {0x16, 'u'}, {0x17, 'i'}, {0x18, 'o'},
    {0x19, 'p'}, {0x1A, '['},  {0x1B, ']'}, {0x1E, 'a'}, {0x1F, 's'}, {0x20, 'd'}, {0x21, 'f'},
    {0x22, 'g'}, {0x23, 'h'},  {0x24, 'j'}, {0x25, 'k'}, {0x26, 'l'}, {0x27, ';'}, {0x28, '\''},
    {0x29, '`'}, {0x2B, '\\'}, {0x2C, 'z'}, {0x2D, 'x'}, {0x2E, 'c'}, {0x2F, 'v'}, {0x30, 'b'},
    {0x31, 'n'}, {0x32, 'm'},  {0x33, ','}, {0x34, '.'}, {0x35, '/'}, {0x39, ' '}, {0x56, '\\'},
};

// Codes the table leaves out stay 0, meaning that the key types no character.
std::array<char32_t, 256> us_layout() {
    std::array<char32_t, 256> layout{};
    for (const auto& [code, c] : US_LAYOUT) layout[code] = static_cast<char32_t>(c);
    return layout;
}

// All of it is replaced in one assignment by reset, so whatever is added here needs a default that
// suits a fresh start.
struct State {
    bool initialised = false;
    bool init_fails = false;
    std::string init_message;

    std::array<uint8_t, platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT> framebuffer{};
    std::array<std::array<int, 3>, 16> palette{};
    // Two bytes a cell, the character and then its attribute, row after row: column 1 of row 2
    // starts at byte TEXT_COLUMNS * 2.
    std::array<uint8_t, platform::TEXT_COLUMNS * platform::TEXT_ROWS * 2> cells{};
    int cursor_column = 1, cursor_row = 1;
    uint8_t cursor_start = 0x0D, cursor_end = 0x0E;
    platform::Surface shown = platform::Surface::Text;
    std::string overlay_text;

    host::KeyRouter keys;
    host::PadBoard pads;
    platform::PadSettings pad_settings;
    bool full_screen = false;
    platform::WindowSettings window_settings;
    std::string clipboard;
    std::string title = "Kestrane";
    bool stdin_terminal = false;
    std::array<char32_t, 256> layout = us_layout();
    std::vector<Event> script; // in the order queued
    // Raised before events are compared with it, so an event for pump 1 is applied by the first
    // pump, and so is one queued for pump 0.
    uint64_t pumps = 0;
    // Counts polls made with an empty script; applying an event puts it back to 0.
    int idle_polls = 0;
    bool quit = false;

    bool mouse_present = true;
    host::PointerCounter pointer;
    int mouse_column = 1, mouse_row = 1;
    // The buttons held, and the latch the SDL host reads them through: a
    // press and its release in one pump are seen once.
    int mouse_held = 0;
    host::ButtonLatch mouse_buttons;
    // Belongs to the latest press and is kept after the release, until another button goes down.
    int mouse_clicks = 0;

    headless::ClockMode mode = headless::ClockMode::Fast;
    bool clock_running = false;
    platform::SlotSource source = nullptr;
    uint16_t tick_base = 0; // tick when the current run started
    uint64_t run_slots = 0; // slots played in the current run
    int64_t run_start = 0;  // monotonic ns, real-time runs
    uint64_t slots_played = 0;
    bool record_levels = true;
    std::vector<uint8_t> levels;
    // Changed only while audio_mutex is held; nested locks by one thread count up, two of them
    // giving 2.
    int audio_depth = 0;

    bool font_loaded = false;
    host::Font font;

    // A blank screen is spaces in light grey on black (0x07), not zero bytes.
    State() {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
    }
};

State state;
// Outside State: a mutex can be neither copied nor reset by assignment.
std::recursive_mutex audio_mutex;

// What the script's event does, as the SDL host would do it with a real one.
host::KeyRoute apply(const Event& event) {
    // Only a key can be answered with something other than Taken, so only a key can be held over
    // to the next pump.
    switch (event.kind) {
    case EventKind::Key: {
        host::KeyEvent key;
        key.code = static_cast<uint8_t>(event.a);
        key.pressed = event.b != 0;
        key.modifiers = static_cast<unsigned>(event.c);
        key.character = event.character;
        // On NextPoll the caller must queue the event again; the full-screen switch is made here
        // because the router only reports it.
        const host::KeyRoute route = state.keys.route(key);
        if (route == host::KeyRoute::FullScreen) state.full_screen = !state.full_screen;
        return route;
    }
    case EventKind::TextKey: state.keys.dos_code(event.a); break;
    case EventKind::Text: state.keys.text(event.text, 0); break;
    case EventKind::Mouse:
        // The script counts cells from 1 while pointer_cell takes pixels, so the cell's top left
        // corner is passed: column 3 becomes 2 * CELL_WIDTH.
        platform::host::pointer_cell((event.a - 1) * host::CELL_WIDTH,
                                     (event.b - 1) * host::CELL_HEIGHT, state.mouse_column,
                                     state.mouse_row);
        {
            // The script gives the buttons held, and the latch wants changes. Going from 1 to 3
            // presses 2 and releases nothing; going on to 2 presses nothing and releases 1.
            // mouse_held must be updated last, as both differences are taken against its old
            // value.
            const int buttons = event.c & 7;
            if (buttons & ~state.mouse_held) state.mouse_clicks = event.clicks;
            state.mouse_buttons.press(buttons & ~state.mouse_held);
            state.mouse_buttons.release(state.mouse_held & ~buttons);
            state.mouse_held = buttons;
            break;
        }
    case EventKind::Quit: state.quit = true; break;
    case EventKind::Call: event.action(); break;
    case EventKind::Drop:
        // Joins the router's own requests, so next_host_request hands out drops, pad changes and
        // key requests in a single order.
        state.keys.requests().push_back({platform::HostAction::Drop, event.text});
        break;
    case EventKind::PadPlug:
        state.pads.plug(event.text, event.controls, state.keys.requests());
        break;
    case EventKind::PadUnplug: state.pads.unplug(event.a, state.keys.requests()); break;
    case EventKind::PadControls: state.pads.set_controls(event.a, event.controls); break;
    }
    return host::KeyRoute::Taken;
}

void schedule(uint64_t at_pump, EventKind kind, int a, int b = 0, int c = 0, int clicks = 1) {
    const Event event{at_pump, kind, a, b, c, clicks, nullptr, {}};
    // Text keys and the mouse with no pump given change the state at once.
    if (at_pump == 0 && kind != EventKind::Key) {
        // The route can be ignored, since no key reaches this branch and everything else is Taken.
        apply(event);
        return;
    }
    state.script.push_back(event);
}

// Two sources: the script's flag, which stays set until reset, and a signal recorded by the host.
bool quitting() { return state.quit || host::quit_signalled(); }

// One poll that found nothing: with the script used up, enough of them end
// the wait as a closed window would.
void idle_poll() {
    // The counter moves only when the script is empty, so a long gap before a later event is never
    // mistaken for the end.
    if (state.script.empty() && ++state.idle_polls >= headless::IDLE_POLL_LIMIT) state.quit = true;
}

// ---- Clock ----

void play_slots(uint64_t count) {
    // The source runs under the audio lock, so code between lock_audio and unlock_audio on another
    // thread never sees it halfway. The mutex is recursive, which lets a thread that already holds
    // the lock advance the clock.
    std::lock_guard<std::recursive_mutex> lock(audio_mutex);
    for (uint64_t i = 0; i < count; ++i) {
        // Without a source the slots still pass, at level 0, so that ticks go on.
        const int level = state.source ? (state.source() ? 1 : 0) : 0;
        if (state.record_levels) state.levels.push_back(static_cast<uint8_t>(level));
    }
    state.slots_played += count;
    state.run_slots += count;
}

// Real time: plays the slots that the monotonic clock has passed.
void catch_up() {
    if (!state.clock_running || state.mode != headless::ClockMode::RealTime) return;
    // Counted from the start of the run and not from the last call, so rounding does not add up:
    // with 1000 slots due and 940 played, 60 are played now.
    const uint64_t due = host::slots_in(host::monotonic_ns() - state.run_start);
    // The comparison also guards the unsigned subtraction, which would wrap if fewer slots were
    // due than played.
    if (due > state.run_slots) play_slots(due - state.run_slots);
}

// Whole ticks only: two and a half ticks of slots add 2. The cast wraps at 16 bits, so one tick
// after 65535 comes 0, and callers should compare for change, not for order.
uint16_t current_tick() {
    return static_cast<uint16_t>(state.tick_base + state.run_slots / platform::SLOTS_PER_TICK);
}

// The tick must be taken before run_slots is cleared, or the ticks of the ending run would be
// lost. Slots short of a whole tick are not carried over.
void begin_run() {
    state.tick_base = current_tick();
    state.run_slots = 0;
    state.run_start = host::monotonic_ns();
}

} // namespace

// ---- The host services (platform/*.h) ----

namespace platform {

// The full-screen choice is read by init, so setting it later does not switch the screen; the
// overlay's place is read at each render.
void set_window_settings(const WindowSettings& settings) { state.window_settings = settings; }

void set_pad_settings(const PadSettings& settings) {
    state.pad_settings = settings;
    state.pads.choose(settings.pad_of_joystick);
}

PadState pad_state(int joystick) { return state.pads.joystick(joystick); }

int joystick_pad(int joystick) { return state.pads.pad_of(joystick); }

void set_pad_callback(PadCallback callback) { state.pads.set_callback(callback); }

bool init() {
    if (state.init_fails) {
        // Puts what was already printed ahead of the message when both streams go to one place.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", state.init_message.c_str());
        return false;
    }
    host::install_quit_signals();
    state.full_screen = state.window_settings.full_screen;
    state.initialised = true;
    return true;
}

// Only the clock and the flag change: screen, script and counters stay readable until reset. A
// second call does no harm, as a stopped clock is left alone.
void shutdown() {
    stop_slot_clock();
    state.initialised = false;
}

void shutdown_at_exit() { shutdown(); }

// The events due, in the order queued; one the router holds, and every due
// event after it, stay in the script for the next pump.
void pump_events() {
    ++state.pumps;
    state.keys.begin_poll();
    state.pads.begin_poll();
    std::vector<Event> script;
    // The script is moved out first because a call event may queue more events while the loop
    // runs. Those go into the new script and wait for a later pump, even if already due.
    script.swap(state.script);
    bool holding = false;
    for (const Event& event : script) {
        // An event not yet due does not block those behind it: at pump 3, with events for 5 and
        // then 2 queued, the second is applied and the first kept. A held key does block them, so
        // that a release cannot overtake its press.
        if (holding || event.at_pump > state.pumps) {
            state.script.push_back(event);
            continue;
        }
        state.idle_polls = 0;
        if (apply(event) == host::KeyRoute::NextPoll) {
            holding = true;
            state.script.push_back(event);
        }
    }
    state.pads.end_poll();
}

// The time to wait is ignored: one pump is made and the call returns without sleeping.
void wait_for_input(int) {
    pump_events();
    if (state.keys.queue().empty()) idle_poll();
}

bool quit_requested() { return quitting(); }

bool stdin_is_terminal() { return state.stdin_terminal; }

// A terminal of the script types nothing: the window's keys end the wait, or
// the script's end does, as a closed window would.
void wait_for_key() {
    std::fflush(stdout);
    if (state.stdin_terminal) {
        // Counts presses instead of looking at the queue, so a key already waiting there does not
        // end the wait.
        const uint64_t presses = state.keys.presses();
        while (!quitting() && state.keys.presses() == presses) {
            pump_events();
            if (state.keys.presses() == presses) idle_poll();
        }
        // Empties the whole queue, so the key that answered the prompt is not read again as input
        // by the program.
        state.keys.queue().clear();
    }
    host::end_prompt_line();
}

bool next_host_request(HostRequest& request) {
    auto& requests = state.keys.requests();
    if (requests.empty()) return false;
    request = requests.front();
    requests.pop_front();
    // The clipboard is read when the request is taken, not when the paste was asked for, so a
    // set_clipboard in between counts.
    if (request.action == HostAction::Paste) request.text = state.clipboard;
    return true;
}

void set_title(const std::string& title) { state.title = title; }

// The caller draws straight into this memory, and render reads it when called, so no update has to
// be announced.
uint8_t* framebuffer() { return state.framebuffer.data(); }

void set_palette_entry(int index, int red, int green, int blue) {
    if (index < 0 || index >= 16) return;
    // Six bits a component, as on the VGA: 63 is full, and 70 becomes 6 instead of being clamped.
    state.palette[index] = {red & 63, green & 63, blue & 63};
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

void set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    state.cursor_start = start_line;
    state.cursor_end = end_line;
}

void show(Surface surface) { state.shown = surface; }
Surface shown() { return state.shown; }

void set_overlay_text(const std::string& lines) { state.overlay_text = lines; }

void set_key_callback(KeyCallback callback) { state.keys.set_callback(callback); }

void set_character_key_callback(CharacterKeyCallback callback) {
    state.keys.set_character_callback(callback);
}

char32_t key_character(uint8_t code) { return state.layout[code]; }

// Says true on quit as well, since read_key then answers at once and a loop that waits for a key
// comes to an end. A key already queued is reported without a pump, so polling does not use up the
// script early.
bool key_waiting() {
    if (!state.keys.queue().empty() || quitting()) return true;
    pump_events();
    if (!state.keys.queue().empty()) return true;
    idle_poll();
    return quitting();
}

int read_key() {
    for (;;) {
        // Queued keys come before the quit, so what was typed earlier is still delivered; after
        // that each read gives 27, the Escape key.
        if (!state.keys.queue().empty()) return state.keys.queue().pop();
        if (quitting()) return 27;
        if (state.script.empty()) {
            // Nothing will ever come: end the wait as a closed window would.
            state.quit = true;
            return 27;
        }
        // Nothing sleeps here: the loop pumps until the next event's number is reached, however
        // far off it is.
        pump_events();
    }
}

bool mouse_present() { return state.mouse_present; }
int mouse_clicks() { return state.mouse_clicks; }
void show_mouse() { state.pointer.show(); }
void hide_mouse() { state.pointer.hide(); }
// Resets the show and hide count alone; position, buttons and clicks stay.
void reset_mouse() { state.pointer = host::PointerCounter{}; }

void mouse_state(int& column, int& row, int& buttons) {
    if (state.mouse_present) {
        // A program that watches only the mouse must move the script on too, and each such read
        // counts as idle once the script is empty, so its loop ends in a quit. With no mouse
        // nothing is pumped and the buttons read 0.
        pump_events();
        idle_poll();
    }
    column = state.mouse_column;
    row = state.mouse_row;
    buttons = state.mouse_present ? state.mouse_buttons.read() : 0;
}

void start_slot_clock(SlotSource source) {
    // Stopping first lets the old source play the slots it still owes before the new one takes its
    // place.
    if (state.clock_running) stop_slot_clock();
    state.source = source;
    state.clock_running = true;
    begin_run();
}

void stop_slot_clock() {
    if (!state.clock_running) return;
    // Must come before the flag is cleared, as catch_up does nothing on a stopped clock. begin_run
    // then folds the ticks into tick_base, so tick keeps its value while stopped.
    catch_up();
    begin_run();
    state.clock_running = false;
}

uint16_t tick() {
    catch_up();
    return current_tick();
}

void wait_for_tick_change(uint16_t last) {
    // A stopped clock never changes its tick, so waiting would not end.
    if (!state.clock_running) return;
    if (state.mode == headless::ClockMode::Fast) {
        // Virtual time moves only when asked: one tick is played, or none if the tick already
        // differs from the caller's.
        if (current_tick() == last) headless::advance_ticks(1);
        return;
    }
    for (;;) {
        catch_up();
        if (current_tick() != last || quitting()) return;
        // The slot count at the next tick boundary: after two and a half ticks it is (2 + 1) *
        // SLOTS_PER_TICK. The sleep aims at a moment counted from the run's start, so late wakings
        // do not pile up.
        const uint64_t next =
            (state.run_slots / SLOTS_PER_TICK + 1) * static_cast<uint64_t>(SLOTS_PER_TICK);
        host::sleep_until_ns(state.run_start + host::nanoseconds_for(next));
    }
}

void lock_audio() {
    audio_mutex.lock();
    // Counted after locking and, in unlock_audio, uncounted before unlocking, so the mutex
    // protects the depth too.
    ++state.audio_depth;
}

void unlock_audio() {
    --state.audio_depth;
    audio_mutex.unlock();
}

} // namespace platform

// ---- Test control ----

namespace headless {

void reset() {
    state = State{};
    // The signal and the console keep their own state outside State, so the assignment does not
    // reach them.
    host::clear_quit_signal();
    host::reset_console();
}

void queue_key_event(uint8_t code, bool pressed, uint64_t at_pump, unsigned modifiers,
                     char32_t character) {
    Event event{at_pump, EventKind::Key, code, pressed ? 1 : 0, static_cast<int>(modifiers),
                1,       nullptr,        {}};
    event.character = character;
    // Queued even for pump 0, unlike text keys and the mouse, because a key may have to be held
    // and only pump_events can do that.
    state.script.push_back(event);
}

// Changes what key_character answers; queued key events carry their own character and are not
// affected.
void set_key_character(uint8_t code, char32_t character) { state.layout[code] = character; }

void queue_drop(const std::string& path, uint64_t at_pump) {
    state.script.push_back(Event{at_pump, EventKind::Drop, 0, 0, 0, 1, nullptr, path});
}

void plug_pad(const std::string& name, const platform::host::PadControls& controls,
              uint64_t at_pump) {
    Event event{at_pump, EventKind::PadPlug, 0, 0, 0, 1, nullptr, name};
    event.controls = controls;
    state.script.push_back(event);
}

void unplug_pad(int number, uint64_t at_pump) {
    state.script.push_back(Event{at_pump, EventKind::PadUnplug, number, 0, 0, 1, nullptr, {}});
}

void set_pad_controls(int number, const platform::host::PadControls& controls, uint64_t at_pump) {
    Event event{at_pump, EventKind::PadControls, number, 0, 0, 1, nullptr, {}};
    event.controls = controls;
    state.script.push_back(event);
}

platform::PadSettings pad_settings() { return state.pad_settings; }

void set_clipboard(const std::string& utf8) { state.clipboard = utf8; }

void set_stdin_terminal(bool terminal) { state.stdin_terminal = terminal; }

const std::string& title() { return state.title; }

void queue_text_key(int code, uint64_t at_pump) {
    // One byte is kept, so a plain code cannot run into the bits that mark an extended key.
    schedule(at_pump, EventKind::TextKey, code & 0xFF);
}

void queue_extended_key(int scan_code, uint64_t at_pump) {
    schedule(at_pump, EventKind::TextKey, host::DOS_EXTENDED | (scan_code & 0xFF));
}

void queue_text(const std::string& utf8, uint64_t at_pump) {
    const Event event{at_pump, EventKind::Text, 0, 0, 0, 1, nullptr, utf8};
    if (at_pump == 0)
        apply(event);
    else
        state.script.push_back(event);
}

void queue_mouse(int column, int row, int buttons, uint64_t at_pump, int clicks) {
    schedule(at_pump, EventKind::Mouse, column, row, buttons, clicks);
}

void queue_quit(uint64_t at_pump) {
    // Takes effect in a pump, behind the events queued before it; request_quit acts at once.
    state.script.push_back({at_pump, EventKind::Quit, 0, 0, 0, 1, nullptr, {}});
}

void request_quit() { state.quit = true; }

void queue_call(void (*action)(), uint64_t at_pump) {
    // The action runs inside pump_events and is called without a check, so it must not be null.
    state.script.push_back({at_pump, EventKind::Call, 0, 0, 0, 1, action, {}});
}

bool script_pending() { return !state.script.empty(); }

void fail_init(const std::string& message) {
    // Holds for every later init until reset.
    state.init_fails = true;
    state.init_message = message;
}

bool initialised() { return state.initialised; }
bool full_screen() { return state.full_screen; }
platform::WindowSettings window_settings() { return state.window_settings; }

void set_mouse_present(bool present) { state.mouse_present = present; }
int mouse_level() { return state.pointer.level; }
uint64_t pumps() { return state.pumps; }

void cursor_shape(uint8_t& start_line, uint8_t& end_line) {
    start_line = state.cursor_start;
    end_line = state.cursor_end;
}

bool cursor_visible() { return !host::cursor_hidden(state.cursor_start); }

// An index past 15 wraps, 16 reading entry 0, whereas set_palette_entry ignores it.
std::array<int, 3> palette_entry(int index) { return state.palette[index & 15]; }

// Takes the character byte of each cell and skips the attributes; the bytes are the screen's own
// codes, not UTF-8. A row off the screen gives an empty text.
std::string row_text(int row) {
    std::string text;
    if (row < 1 || row > platform::TEXT_ROWS) return text;
    for (int column = 0; column < platform::TEXT_COLUMNS; ++column)
        text.push_back(
            static_cast<char>(state.cells[((row - 1) * platform::TEXT_COLUMNS + column) * 2]));
    return text;
}

uint8_t attribute_at(int column, int row) {
    // Unlike row_text, a place off the screen is moved to the nearest cell: column 0 reads column
    // 1.
    column = std::clamp(column, 1, platform::TEXT_COLUMNS);
    row = std::clamp(row, 1, platform::TEXT_ROWS);
    return state.cells[((row - 1) * platform::TEXT_COLUMNS + (column - 1)) * 2 + 1];
}

const std::string& overlay_text() { return state.overlay_text; }

namespace {

// Loaded at the first render that needs it and then kept until reset. A failure is not remembered,
// so the next call tries again.
bool font_ready() {
    if (!state.font_loaded) {
        std::string error;
        state.font_loaded = host::load_font(host::FONT_PATH, state.font, error);
    }
    return state.font_loaded;
}

} // namespace

bool render(std::vector<uint32_t>& pixels) {
    // Sized and blacked out first, so the buffer has its full size even when the result is false.
    pixels.assign(host::VIEW_WIDTH * host::VIEW_HEIGHT, 0);
    if (state.shown == platform::Surface::Graphics) {
        std::array<uint32_t, 16> palette{};
        for (int i = 0; i < 16; ++i)
            palette[i] =
                host::rgb_from_6bit(state.palette[i][0], state.palette[i][1], state.palette[i][2]);
        host::render_graphics(state.framebuffer.data(), palette, pixels.data());
        if (state.overlay_text.empty()) return true;
        // The graphics are already drawn by now: false here means a picture without its overlay,
        // while in text mode it means a black one.
        if (!font_ready()) return false;
        const host::Placement picture = host::place_scaled(
            host::VIEW_WIDTH, host::VIEW_HEIGHT, platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT);
        const host::OverlayPicture overlay =
            host::render_overlay(state.overlay_text, state.font, host::overlay_columns(picture));
        host::draw_overlay(overlay,
                           host::place_overlay(picture, overlay.width, overlay.height,
                                               state.window_settings.overlay_on_top),
                           pixels.data(), host::VIEW_WIDTH, host::VIEW_HEIGHT);
        return true;
    }
    if (!font_ready()) return false;
    host::TextOverlay overlay;
    overlay.cursor_column = state.cursor_column;
    overlay.cursor_row = state.cursor_row;
    overlay.cursor_start = state.cursor_start;
    overlay.cursor_end = state.cursor_end;
    // Both must hold: a pointer the program shows is not drawn when the script says there is no
    // mouse.
    overlay.pointer_shown = state.mouse_present && state.pointer.shown();
    overlay.pointer_column = state.mouse_column;
    overlay.pointer_row = state.mouse_row;
    host::render_text(state.cells.data(), state.font, overlay, pixels.data());
    return true;
}

void set_clock_mode(ClockMode mode) {
    // Leaves a running clock undisturbed, as a restart would drop the slots of an unfinished tick.
    if (mode == state.mode) return;
    const bool running = state.clock_running;
    platform::SlotSource source = state.source;
    // Stopped while the old mode still holds, so a real-time run plays its last slots; the restart
    // then measures from a new moment and the tick carries on from where it was.
    platform::stop_slot_clock();
    state.mode = mode;
    if (running) platform::start_slot_clock(source);
}

ClockMode clock_mode() { return state.mode; }
bool clock_running() { return state.clock_running; }

void advance_ticks(unsigned ticks) {
    // In real time the monotonic clock alone decides what is played, so the call is ignored there.
    if (!state.clock_running || state.mode != ClockMode::Fast) return;
    play_slots(static_cast<uint64_t>(ticks) * platform::SLOTS_PER_TICK);
}

uint64_t slots_played() { return state.slots_played; }
const std::vector<uint8_t>& slot_levels() { return state.levels; }
// The count in slots_played is left as it is, so the two differ from here on.
void clear_slot_levels() { state.levels.clear(); }
// When off, the source is still called for each slot and the slots still count; just the levels
// are not kept, which spares a byte a slot in long runs.
void record_slot_levels(bool on) { state.record_levels = on; }
int audio_lock_depth() { return state.audio_depth; }

} // namespace headless
