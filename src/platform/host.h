// What the SDL and the headless hosts share: key translation tables, the
// code page 437 font and text renderer, the palette, the slot clock's
// arithmetic and its playout by time, and the speaker's way to an audio device (ring,
// latency, resampler). Plain C++, no toolkit: everything here can be tested
// without a display.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"

namespace platform::host {

// ---- Keys ----

// Key positions are numbered as SDL numbers them (the USB HID usage codes),
// so the table needs no SDL header. 0 = no key code for that position.
inline constexpr int SCANCODE_COUNT = 512;
uint8_t set1_code(int scancode);
// The key position of a set-1 code (the first in the table); 0 for none.
int scancode_of(uint8_t code);

// Modifier bits for the DOS key translation.
enum KeyModifier : unsigned {
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4, // the left Alt; the right one is AltGr on European layouts
    MOD_NUM_LOCK = 8,
    MOD_RIGHT_ALT = 16, // no DOS meaning; Alt+Enter takes either Alt
};
inline constexpr int NO_DOS_KEY = -1;
inline constexpr int DOS_EXTENDED = 0x100; // flag on an extended key's scan code
// The DOS code of a key press that does not come through text input: Enter,
// Escape, Tab, Backspace, a control letter, or DOS_EXTENDED + scan code for the
// grey keys, the keypad without Num Lock, F1-F10 and Alt+letter. NO_DOS_KEY
// for the keys whose character arrives as text (or that give nothing).
int dos_key(int scancode, unsigned modifiers);

// The DOS key queue: 0 then the scan code for an extended key, and typed
// characters as their code points.
class KeyQueue {
  public:
    void push(int dos_code);
    void push_character(char32_t character);
    bool empty() const { return keys_.empty(); }
    int pop();
    void clear() { keys_.clear(); }

  private:
    std::deque<int> keys_;
};

// One key press or release as the host saw it.
struct KeyEvent {
    uint8_t code = 0; // set-1 key code; 0 for a key the PC keyboard lacks
    bool pressed = false;
    bool repeat = false;    // the host's auto-repeat
    unsigned modifiers = 0; // KeyModifier bits held with it
    int dos = NO_DOS_KEY;   // what the text screen reads for the press (dos_key)
    char32_t character = 0; // what the press types (CharacterKeyCallback)
};

// The host's own keys while the emulation runs: none reaches the MO5.
inline constexpr uint8_t KEY_F9 = 0x43;     // save state
inline constexpr uint8_t KEY_F10 = 0x44;    // load state
inline constexpr uint8_t KEY_F11 = 0x57;    // sound on and off
inline constexpr uint8_t KEY_F12 = 0x58;    // screenshot
inline constexpr uint8_t KEY_PAUSE = 0xC5;  // pause and go on
inline constexpr uint8_t KEY_INSERT = 0xD2; // grey Insert: with Shift, paste
inline constexpr uint8_t KEY_F4 = 0x3E;     // the keyboard guide; with Shift, the keyboard mode
// Grey keys that neither the MO5 key map nor the joysticks use.
inline constexpr uint8_t KEY_PAGE_UP = 0xC9;   // the next save slot
inline constexpr uint8_t KEY_PAGE_DOWN = 0xD1; // the save slot before
inline constexpr uint8_t KEY_HOME = 0xC7;      // held: rewind

enum class KeyRoute {
    Taken,      // delivered, or dropped by the rules
    NextPoll,   // held: the host offers it again, and every event after it, next poll
    FullScreen, // the host's own key: full screen on or off
};

// Where keys go, the same in both hosts. While the emulated keyboard's
// callback is installed every press and release goes to it alone (host
// repeats never) and the DOS queue gets nothing, typed text included; but
// F4 (Shift+F4 too), F9 to F12, Page Up, Page Down, Home, Pause and
// Shift+Insert are requests for the machine driver (requests()), and neither
// their presses nor their releases reach the MO5 (Home asks again when it is
// let go);
// otherwise presses with a DOS code and typed text fill the queue. Alt+Enter
// is the host's: neither its press nor its release reaches anyone. The
// machine looks at its keys once a frame, so the release of a key pressed in
// the same poll is held to the next poll: a quick tap is seen down.
class KeyRouter {
  public:
    void set_callback(KeyCallback callback) {
        callback_ = callback;
        character_callback_ = nullptr;
    }
    void set_character_callback(CharacterKeyCallback callback) {
        character_callback_ = callback;
        callback_ = nullptr;
    }
    // True while one of the callbacks is installed.
    bool listening() const { return callback_ || character_callback_; }
    KeyQueue& queue() { return queue_; }
    // A poll of the host's events begins: what it holds was pressed before.
    void begin_poll() { pressed_in_poll_.fill(false); }
    KeyRoute route(const KeyEvent& event);
    // Text typed on the host (UTF-8), with the modifiers held: the queue's,
    // character by character as code points, unless Ctrl or the left Alt made
    // it a key code already; control characters are no typed text.
    void text(const std::string& utf8, unsigned modifiers);
    // One DOS code straight for the queue (0x100 + scan code: extended).
    void dos_code(int code);
    // Requests of the host's own keys and the window, oldest first.
    std::deque<HostRequest>& requests() { return requests_; }
    // Keys pressed so far, whoever took them, the host's repeats not counted:
    // what the start's key wait looks for.
    uint64_t presses() const { return presses_; }

  private:
    uint64_t presses_ = 0;
    KeyCallback callback_ = nullptr;
    CharacterKeyCallback character_callback_ = nullptr;
    KeyQueue queue_;
    std::deque<HostRequest> requests_;
    std::array<bool, 256> pressed_in_poll_{};
    std::array<bool, 256> kept_{}; // presses the host took: their releases go nowhere
};

// ---- Text screen ----

inline constexpr int CELL_WIDTH = 8;
inline constexpr int CELL_HEIGHT = 16;
// The text screen's size in pixels, and the window's first and smallest size
// (where the picture shows doubled).
inline constexpr int VIEW_WIDTH = 640;
inline constexpr int VIEW_HEIGHT = 400;

inline constexpr const char* FONT_PATH = "/usr/share/consolefonts/default8x16.psf.gz";

// 256 glyphs of 16 rows, one byte a row (bit 7 = leftmost pixel), in code
// page 437 order.
struct Font {
    std::array<uint8_t, 256 * CELL_HEIGHT> glyphs{};
    const uint8_t* glyph(uint8_t code) const { return &glyphs[code * CELL_HEIGHT]; }
};
// Reads an 8 x 16 PSF1 font, gzip-compressed or plain. On failure, error says
// why in one line.
bool load_font(const std::string& path, Font& font, std::string& error);

// 6-bit intensities to 0xAARRGGBB: v x 255 / 63.
uint32_t rgb_from_6bit(int red, int green, int blue);
// The 16 colours of the PC text screen.
const std::array<uint32_t, 16>& text_palette();

struct TextOverlay {
    int cursor_column = 1, cursor_row = 1; // from 1
    uint8_t cursor_start = 0x0C, cursor_end = 0x0D;
    bool pointer_shown = false;
    int pointer_column = 1, pointer_row = 1;
};
bool cursor_hidden(uint8_t start_line);
// Draws the 80 x 25 cells into a 640 x 400 picture, the cursor's scan lines
// over its cell, and the mouse pointer as its cell with colours inverted.
void render_text(const uint8_t* cells, const Font& font, const TextOverlay& overlay,
                 uint32_t* pixels);
// Draws the 320 x 200 picture doubled into a 640 x 400 one.
void render_graphics(const uint8_t* framebuffer, const std::array<uint32_t, 16>& palette,
                     uint32_t* pixels);
// Draws the 320 x 200 picture through the palette, one pixel for each.
void render_picture(const uint8_t* framebuffer, const std::array<uint32_t, 16>& palette,
                    uint32_t* pixels);
// The text cell under a point of the 640 x 400 view, kept on the screen.
void pointer_cell(int x, int y, int& column, int& row);

// The overlay's lines (code page 437) as they go over the picture: in the
// font, white on a box of dark grey that lets the picture through a little,
// half a cell of margin around them, each line cut at `columns` characters.
// 0xAARRGGBB pixels, width x height; empty (0 x 0) for no text.
struct OverlayPicture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
};
OverlayPicture render_overlay(const std::string& lines, const Font& font, int columns);

// Where a surface of width x height pixels goes in an output (a window or a
// full screen), centred: scaled by the largest whole number that fits, so
// that every pixel is a square block of the same size; in an output smaller
// than the surface, shrunk by the smallest whole fraction (1/shrink, shrink
// dividing both sides) that fits, never cropped.
struct Placement {
    int scale = 1, shrink = 1; // the surface's size times scale / shrink
    int x = 0, y = 0;          // top left corner in the output; negative when nothing fits
    int width = 0, height = 0;
};
Placement place_scaled(int output_width, int output_height, int width, int height);
// The surface shrunk by a whole factor dividing both sides: each pixel of
// out the mean of a factor x factor block (each channel rounded to nearest),
// so that text stays legible where whole pixels would be dropped.
void shrink_pixels(const uint32_t* pixels, int width, int height, int factor, uint32_t* out);
// The scale the window opens at: the one asked for, lowered until the window
// (320 x 200 times it) fits the display's usable area, never below 2, where
// the text screen fits whole.
int window_scale(int asked, int display_width, int display_height);
// The text cell under a point of an output that shows the text screen at `text`.
void pointer_cell(const Placement& text, int x, int y, int& column, int& row);
// Where the overlay goes over a picture placed at `picture`: in its bottom
// (or, on_top, its top) left corner, half a cell in, the font at half the picture's scale (never
// below 1), so that it reads at every size; and how many characters a line
// of it may hold there.
Placement place_overlay(const Placement& picture, int width, int height, bool on_top = false);
int overlay_columns(const Placement& picture);
// Draws an overlay picture over width x height 0xAARRGGBB pixels at a place,
// each of its pixels a square of the place's scale, blended by its alpha;
// what falls outside is dropped.
void draw_overlay(const OverlayPicture& overlay, const Placement& at, uint32_t* pixels, int width,
                  int height);

// When a window next looks for a changed picture: once per display refresh,
// and, while the frame loop runs at full speed (no wait on the frame clock
// since the last picture), no sooner than keeps drawing and presenting within
// PRESENT_SHARE of the host's time, so that a slow display (a software
// renderer, a remote X server) does not slow the emulation down with it.
class PresentPacer {
  public:
    // One picture's work in 25 of the host's time at most, but a picture at
    // least ten times a second whatever a picture costs.
    static constexpr int64_t PRESENT_SHARE = 25;
    static constexpr int64_t LONGEST_WAIT_NS = 100000000;
    void set_refresh(int64_t refresh_ns) { refresh_ns_ = refresh_ns; }
    int64_t refresh() const { return refresh_ns_; }
    bool due(int64_t now) const { return now >= next_look_; }
    // Looked and found nothing new: the next look a refresh later.
    void unchanged(int64_t now) { next_look_ = now + refresh_ns_; }
    // A picture drawn and presented from start to end.
    void presented(int64_t start, int64_t end);
    // The frame loop waited for its clock: exact speed, every refresh counts.
    void clock_waited() { clock_waited_ = true; }

  private:
    int64_t refresh_ns_ = 1000000000 / 60;
    int64_t next_look_ = 0;
    bool clock_waited_ = false;
};

// ---- Mouse pointer ----

// The mouse driver's show counter: hidden at -1 and below, shown at 0; a
// show never raises it above 0, so one show undoes any number of extra shows
// but each hide must be matched.
struct PointerCounter {
    int level = -1;
    void show() {
        if (level < 0) ++level;
    }
    void hide() { --level; }
    bool shown() const { return level >= 0; }
};

// Button state as a reader sees it: a press shows at least once, even when
// the button was let go again before anyone looked.
class ButtonLatch {
  public:
    void press(int bits) {
        held_ |= bits;
        seen_ |= bits;
    }
    void release(int bits) { held_ &= ~bits; }
    void release_all() { held_ = 0; }
    int read() {
        const int state = held_ | seen_;
        seen_ = 0;
        return state;
    }

  private:
    int held_ = 0, seen_ = 0;
};

// ---- Time ----

// Slot periods since a start, from host nanoseconds: exact integer arithmetic
// over any length of run (1 193 181 / 119 slots a second).
uint64_t slots_in(int64_t nanoseconds);
// Nanoseconds from the start until slot number `slots` begins (rounded up).
int64_t nanoseconds_for(uint64_t slots);
int64_t monotonic_ns();
// Sleeps until a monotonic deadline (absolute, so no drift builds up).
void sleep_until_ns(int64_t deadline);

// Turns the slot clock into the frame clock: tick is the slot count over 200
// plus the ticks of earlier runs; it stands still while stopped.
class SlotClock {
  public:
    void start(int64_t now);
    void stop(int64_t now);
    bool running() const { return running_; }
    uint16_t tick(int64_t now) const;
    uint64_t slots(int64_t now) const; // slots of the current run
    // Host time at which the tick after the one current at `now` begins.
    int64_t next_tick_deadline(int64_t now) const;
    void reset() { *this = SlotClock{}; }

  private:
    bool running_ = false;
    int64_t start_ = 0;
    uint16_t base_tick_ = 0;
};

// ---- Sound ----

// Box-filter resampler from the slot rate to an audio device rate: each
// output sample is the mean speaker level over its own span of time, so the
// square wave keeps its edges and nothing else is added. Exact rational steps.
class BoxResampler {
  public:
    void start(int device_rate);
    // Fills `count` samples, taking slots from the source (a callable giving
    // the next slot's level, 0 or 1) as time passes them.
    template <typename Source>
    void fill(Source&& source, int16_t* out, int count, int16_t amplitude);

  private:
    uint64_t slot_length_ = 1;   // one slot, in units of 1 / (1 193 181 x device rate) s
    uint64_t sample_length_ = 1; // one output sample, same units
    uint64_t left_in_slot_ = 0;  // of the current slot
    int level_ = 0;
};

// Speaker levels on their way from the slot playout to the audio callback:
// one producer at a time (the playout, under its lock) and one consumer,
// neither side ever waiting for the other.
class LevelRing {
  public:
    static constexpr size_t CAPACITY = 4096; // 0.4 s of slots
    // Producer. False, the level dropped, when the ring is full.
    bool push(uint8_t level);
    // Consumer. False when the ring is empty.
    bool pop(uint8_t& level);
    // Consumer: discards up to `count` of the oldest levels; how many went.
    size_t drop(size_t count);
    // Levels waiting: on the consumer's side, at least that many can be popped.
    size_t size() const;
    // Only while neither side runs.
    void clear();

  private:
    std::array<uint8_t, CAPACITY> levels_{};
    std::atomic<size_t> written_{0}; // the producer's count
    std::atomic<size_t> read_{0};    // the consumer's count
};

// Slots are played in batches that end on fixed slot numbers, half a batch
// off the ticks: the frame's buffer swap comes shortly after a tick, so it
// falls between the same two batches every frame and each buffer plays its
// 200 slots exactly (as long as the swap comes within half a millisecond of
// its tick).
inline constexpr int SLOT_BATCH = 10; // about a millisecond
inline constexpr int SLOT_BATCH_PHASE = 5;
static_assert(SLOTS_PER_TICK % SLOT_BATCH == 0, "a tick holds whole batches");
// The slots played once `due` slot periods have passed: whole batches only.
uint64_t batch_end(uint64_t due);

// Plays a slot source out by time, on whichever thread asks, with no thread
// of its own: each catch_up calls the source once for every slot period of
// the monotonic clock come due since the start, batch by batch, and pushes
// the levels into the ring. The audio callback asks before it plays, and the
// host's lock (lock_audio) before the machine changes what the source
// plays, so every slot is taken from what was in play at its time, however
// seldom the callback comes. Every call is made under the caller's lock.
class SlotPlayout {
  public:
    void start(SlotSource source, int64_t start_ns);
    void stop() { source_ = nullptr; }
    bool running() const { return source_ != nullptr; }
    // After a stall of the whole host (a suspended laptop) the gap is not
    // replayed slot by slot: a ring's worth says all there is.
    void catch_up(int64_t now, LevelRing& ring);
    uint64_t played() const { return played_; }

  private:
    SlotSource source_ = nullptr;
    int64_t start_ns_ = 0;
    uint64_t played_ = 0;
};

// The audio callback's side of the ring: plays the levels through the box
// filter at a fixed latency. It starts once two callbacks' worth of slots
// and a batch are waiting (the target); when the ring runs dry it holds the
// last level, a hold rather than a drop to low; when the ring has grown three
// callbacks' worth above the target (a device slower than the monotonic
// clock, or one that fell behind), the surplus is skipped at once, back to
// the target.
class SlotPlayer {
  public:
    // The device's rate and the samples it asks for in one callback.
    void start(int device_rate, int callback_samples);
    void fill(LevelRing& ring, int16_t* out, int count, int16_t amplitude);

    size_t target() const { return target_; }
    size_t ceiling() const { return ceiling_; }
    bool playing() const { return playing_; }
    uint64_t held_slots() const { return held_; }       // played again for want of new ones
    uint64_t skipped_slots() const { return skipped_; } // discarded to keep the latency

  private:
    BoxResampler resampler_;
    size_t target_ = 0, ceiling_ = 0;
    bool playing_ = false;
    int level_ = 0;
    uint64_t held_ = 0, skipped_ = 0;
};

template <typename Source>
void BoxResampler::fill(Source&& source, int16_t* out, int count, int16_t amplitude) {
    for (int i = 0; i < count; ++i) {
        uint64_t need = sample_length_, high = 0;
        while (need > 0) {
            if (left_in_slot_ == 0) {
                level_ = source() ? 1 : 0;
                left_in_slot_ = slot_length_;
            }
            const uint64_t take = need < left_in_slot_ ? need : left_in_slot_;
            if (level_) high += take;
            need -= take;
            left_in_slot_ -= take;
        }
        out[i] = static_cast<int16_t>(static_cast<int64_t>(high) * amplitude /
                                      static_cast<int64_t>(sample_length_));
    }
}

// ---- Game pads ----

// Where one pad's controls stand, as the host reads them.
struct PadControls {
    bool dpad_up = false, dpad_down = false, dpad_left = false, dpad_right = false;
    bool south = false, east = false; // the A and B buttons
    // The left stick, from -32768 (left, up) to 32767 (right, down).
    int16_t stick_x = 0, stick_y = 0;
};
// The stick counts only this far from its centre (about a quarter of its
// travel): a worn stick at rest leans a little.
inline constexpr int STICK_DEAD_ZONE = 8000;
// The joystick contacts a pad's controls close: the D-pad or the stick past
// its dead zone for the directions, the stick read in eight sectors (a
// diagonal closes two contacts), either button for fire.
PadState pad_contacts(const PadControls& controls);

// The pads both hosts know, by number, and the joystick each plays. A pad
// plugged in takes the smallest number free. A change of what a joystick's
// pad holds is reported once per poll, to the pad callback; a contact closed
// in a poll stays closed to the end of it, so that a press and its release
// in one poll are still seen.
class PadBoard {
  public:
    void choose(const std::array<int, 2>& pad_of_joystick) { pad_of_joystick_ = pad_of_joystick; }
    void set_callback(PadCallback callback) { callback_ = callback; }
    // Every pad gone, with no request (the host closed its pads); the choice
    // and the callback stay.
    void forget_pads() {
        pads_.clear();
        reported_ = {};
    }
    // A pad plugged in, or found at start: its number, with a PadPlugged
    // request pushed.
    int plug(const std::string& name, const PadControls& controls,
             std::deque<HostRequest>& requests);
    // The pad let go, with a PadGone request pushed; an unknown number is ignored.
    void unplug(int number, std::deque<HostRequest>& requests);
    void set_controls(int number, const PadControls& controls);
    // Every pad at rest: what the host no longer sees (its window lost the
    // focus) is not held.
    void rest_all();
    // A poll begins: the contacts held over from the last one are let go.
    void begin_poll();
    // A poll ends: true, the callback called, when what a joystick's pad
    // holds changed since the last one.
    bool end_poll();
    PadState joystick(int joystick) const;
    // The number of the plugged pad that plays a joystick, or PAD_NONE.
    int pad_of(int joystick) const;
    // The joysticks a pad plays: bit 0 joystick 1, bit 1 joystick 2.
    int joysticks_of(int number) const;
    bool plugged(int number) const;

  private:
    struct Pad {
        bool plugged = false;
        std::string name;
        PadControls controls;
        PadState caught; // closed during this poll
    };
    PadState held(const Pad& pad) const;
    std::vector<Pad> pads_; // pad number n at n - 1
    std::array<int, 2> pad_of_joystick_ = {1, 2};
    std::array<PadState, 2> reported_{};
    PadCallback callback_ = nullptr;
};

// ---- Files and console ----

// Case-insensitive match of a whole name against * (any run) and ? (one).
bool name_matches(const std::string& name, const std::string& pattern);
// The debugger console back to light grey on black.
void reset_console();

// ---- The terminal ----

// True when standard input is a terminal, where someone can press a key.
bool input_is_terminal();
// Standard input read raw (no line editing, no echo) for as long as it
// lives, as it was before once it goes; signals still come from the keys
// that make them (Ctrl+C). Nothing is changed when it is not a terminal.
class RawTerminal {
  public:
    RawTerminal();
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;
    // True once a byte was typed within the time (-1: however long it
    // takes); the byte is read. False at once at the terminal's end, or
    // when a signal cut the wait short.
    bool key_typed(int timeout_ms);

  private:
    bool raw_ = false;
    bool ended_ = false;
};
// What follows the banner's prompt starts on a line of its own: the key
// that ended the wait is not echoed.
void end_prompt_line();

// ---- Quit by signal ----

// SIGINT, SIGTERM and SIGHUP (unless ignored at start, as nohup does) set
// the flag, as closing the window does.
void install_quit_signals();
bool quit_signalled();
void clear_quit_signal();

} // namespace platform::host
