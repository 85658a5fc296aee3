// The browser's host, between its parts: the page's side in JavaScript
// (library.js: the canvas, the DOM's events, Web Audio, IndexedDB, the
// file picker) and the host services of platform/*.h over it (host.cpp,
// audio.cpp, files.cpp), for the page's program (page.cpp) to drive.
#pragma once

#include <cstdint>
#include <string>

#include "platform/web/frame_pacer.h"

// ---- The page's side (library.js), called from C++ ----

extern "C" {
// The page's listeners set up, the canvas sized to its place.
void web_setup();
// Copies up to `max` of the events that came since the last call, six
// numbers each (web::EventKind, then its values), into `events`; how many.
int web_take_events(int32_t* events, int max);
// The text an event carries (a typed paste, a dropped file's path), by the
// number it came with, into `text` (NUL-terminated, cut to `size`); its length.
int web_event_text(int number, char* text, int size);
// The canvas's drawing size in pixels.
void web_canvas_size(int* width, int* height);
// Draws width x height RGBA pixels onto the cleared canvas, scaled to the
// place given, whole pixels kept square (no smoothing).
void web_draw(const uint8_t* rgba, int width, int height, int x, int y, int shown_width,
              int shown_height);
// Draws RGBA pixels over what is drawn, blended by their alpha.
void web_draw_over(const uint8_t* rgba, int width, int height, int x, int y, int shown_width,
                   int shown_height);
void web_set_title(const char* title);
void web_toggle_full_screen();
// The host's clock in milliseconds: the audio output's while it plays, the
// page's otherwise, never going back.
double web_now_ms();
// The audio output's rate once the browser lets it play (after a click or a
// key), 0 before.
int web_audio_rate();
// Samples (-32768 to 32767) for the audio output, in the order they play.
void web_audio_play(const int16_t* samples, int count);
// Sleeps until an event comes or `milliseconds` pass (the program's stack
// kept, the browser free meanwhile).
void web_wait(int milliseconds);
// Sleeps until the display's next refresh.
void web_wait_refresh();
// Writes the browser's copy of the persisted folders soon.
void web_save_storage();
// The program ended: the page says so.
void web_ended(int status);
}

namespace web {

// The events of web_take_events: the kind, then its values.
enum EventKind : int32_t {
    EVENT_KEY = 1,         // key position (USB usage), pressed, KeyModifier bits, character, repeat
    EVENT_POINTER = 2,     // x, y on the canvas
    EVENT_BUTTON_DOWN = 3, // button bit, x, y, clicks in a row
    EVENT_BUTTON_UP = 4,   // button bit, x, y
    EVENT_FOCUS_LOST = 5,
    EVENT_DROP = 6,       // text number: the path where the page put the file
    EVENT_PASTE = 7,      // text number: what was pasted (UTF-8)
    EVENT_REDRAW = 8,     // the canvas changed size or came back into view
    EVENT_POINTER_OUT = 9 // the pointer left the canvas
};
inline constexpr int EVENT_VALUES = 6;

// ---- The host's parts, for each other and for the page's program ----

// The host's clock in nanoseconds (web_now_ms).
int64_t now_ns();
// The sound's part of a pump: the slots come due played, their samples
// handed to the audio output (audio.cpp).
void pump_audio();
// Draws the shown surface when it changed (host.cpp).
void present();
// True once the program asked to wait for the frame clock's next tick since
// the last call (wait_for_tick_change, which in the page never waits: the
// page's loop runs the frames by the display's refresh).
bool take_tick_wait();
// The frame clock's tick as a count that never wraps.
uint64_t clock_ticks();
// What lets the frames run by the clock's ticks (frame_pacer.h): the tick
// it has let the program come to is the one tick() gives.
FramePacer& frame_pacer();
// What a test reads back: the place the picture was last drawn at.
struct Shown {
    int x = 0, y = 0, width = 0, height = 0;
    bool graphics = false;
};
Shown last_shown();
// The notices' lines last given (set_overlay_text).
const std::string& overlay_text();

} // namespace web
