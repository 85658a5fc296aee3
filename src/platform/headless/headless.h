// The headless host: every host service (platform/*.h) in memory, for tests,
// benchmarks and tools. Keys and the mouse are scripted, the screen is read
// back, and the slot clock runs as fast as the host allows or at real time.
//
// Pumps are counted from 1: the first pump_events() call (key_waiting,
// read_key and wait_for_input pump too) is number 1. An event queued "at pump
// N" is delivered by pump N, or by the next pump if N has passed already.
// Keys are routed as the SDL host routes them (platform::host::KeyRouter):
// the release of a key pressed in the same pump, and the events queued after
// it, come one pump later; text keys are dropped while a key callback is
// installed; Alt+Enter turns full screen on or off and reaches nobody. Pads
// are taken as the SDL host takes them (platform::host::PadBoard), the pad
// callback called at the end of a pump that changed a joystick's contacts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/video.h"

namespace headless {

// Everything back to the start state: screen, palette, cursor, queues and
// script, mouse, clock and its record, the quit request. The key callback is
// removed.
void reset();

// ---- Script ----

// A press or release for the key callback, delivered by pump at_pump (0: the
// next pump), with the modifiers held (KeyModifier bits of host.h) and, for
// a press, the character it types (as the host's layout makes it, for the
// character key callback). Dropped if no callback is installed when it comes.
void queue_key_event(uint8_t code, bool pressed, uint64_t at_pump = 0, unsigned modifiers = 0,
                     char32_t character = 0);
// What the key of a code types with no modifier (key_character): a US
// keyboard's characters at reset.
void set_key_character(uint8_t code, char32_t character);
// One DOS key code for the key queue: an ASCII character, 13, 27, 9, 8 (a
// character past ASCII is typed text: queue_text); at_pump 0 puts it in the
// queue at once. Dropped if a key callback is installed when it comes.
void queue_text_key(int code, uint64_t at_pump = 0);
// An extended key (0 then the scan code: 72 Up, 80 Down, ...).
void queue_extended_key(int scan_code, uint64_t at_pump = 0);
// Host text (UTF-8), into the key queue as the SDL host puts it there: its
// characters' code points; at_pump 0 at once.
void queue_text(const std::string& utf8, uint64_t at_pump = 0);
// The mouse pointer at a cell (column 1-80, row 1-25) with its buttons (bit 0
// left, 1 right, 2 middle); at_pump 0 sets it at once. A button pressed here
// is the clicks-th of a run of quick clicks (2: a double click). As through
// SDL, a press and its release in one pump are seen once.
void queue_mouse(int column, int row, int buttons, uint64_t at_pump = 0, int clicks = 1);
// A file dropped on the window, delivered by pump at_pump (0: the next).
void queue_drop(const std::string& path, uint64_t at_pump = 0);
// A pad plugged in, delivered by pump at_pump (0: the next): numbered as
// the SDL host numbers its pads (the smallest number free), with its
// controls as given.
void plug_pad(const std::string& name, const platform::host::PadControls& controls = {},
              uint64_t at_pump = 0);
// The pad of that number unplugged, at a pump (0: the next).
void unplug_pad(int number, uint64_t at_pump = 0);
// The controls of the pad of that number, from a pump on (0: the next).
void set_pad_controls(int number, const platform::host::PadControls& controls,
                      uint64_t at_pump = 0);
// What set_pad_settings was last given.
platform::PadSettings pad_settings();
// What Shift+Insert pastes (UTF-8).
void set_clipboard(const std::string& utf8);
// Whether standard input is a terminal, as stdin_is_terminal says (not at
// reset): the banner's key wait then waits for a key of the window.
void set_stdin_terminal(bool terminal);
// The title last set ("Kestrane" at reset).
const std::string& title();
// The window closed, at a pump.
void queue_quit(uint64_t at_pump);
// The window closed, now.
void request_quit();
// Runs an action of the test's own when pump at_pump comes, between the
// events of that pump: to look at a dialog while it waits, with no key
// callback installed to change how the keys are routed.
void queue_call(void (*action)(), uint64_t at_pump);
// True while some scripted event has not been delivered yet.
bool script_pending();
// Once the script is used up, read_key gives up at once and key_waiting,
// mouse_state and wait_for_input after this many polls with nothing new: each
// then requests quit, so a dialog left waiting ends as if the window closed.
inline constexpr int IDLE_POLL_LIMIT = 10000;

// What init() does: succeed (the default), or print the message on standard
// error and fail, as a host with no font or no display would.
void fail_init(const std::string& message);
bool initialised();
// Whether Alt+Enter has left the (imagined) window full screen.
bool full_screen();
// What set_window_settings was last given.
platform::WindowSettings window_settings();

void set_mouse_present(bool present);
// The driver's show level (-1 hidden at start, 0 shown).
int mouse_level();
uint64_t pumps();

// ---- Screen ----

void cursor_shape(uint8_t& start_line, uint8_t& end_line);
bool cursor_visible();
// A palette entry as set, 6-bit intensities.
std::array<int, 3> palette_entry(int index);
// The 80 characters of a text row (1-25), as code page 437 bytes.
std::string row_text(int row);
uint8_t attribute_at(int column, int row);
// The shown surface as the SDL window would draw it, 640 x 400 0xAARRGGBB
// pixels, the overlay over the picture (text needs the console font). False
// when the font is missing.
bool render(std::vector<uint32_t>& pixels);
// What set_overlay_text was last given.
const std::string& overlay_text();

// ---- Clock ----

enum class ClockMode {
    Fast,     // time moves only by wait_for_tick_change and advance_ticks
    RealTime, // time is the host's monotonic clock
};
void set_clock_mode(ClockMode mode);
ClockMode clock_mode();
bool clock_running();
// Fast mode: moves the running clock on by whole ticks, 200 slots each.
void advance_ticks(unsigned ticks);
// Slots played since reset (each a call of the SlotSource, on the calling
// thread, with the audio lock held) and the levels they returned.
uint64_t slots_played();
const std::vector<uint8_t>& slot_levels();
void clear_slot_levels();
// Keeping the levels costs a byte a slot; long benchmarks turn it off.
void record_slot_levels(bool on);
// Depth of lock_audio calls not yet undone.
int audio_lock_depth();

} // namespace headless
