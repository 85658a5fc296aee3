// The browser's host services: the MO5 picture and the text screen drawn on
// the page's canvas, each scaled by the largest whole number that fits (the
// Fullscreen API for Alt+Enter), the DOM's key events by key position and
// by the character they type, the pointer in text cells, and the waits,
// which give the browser its turn while the program's stack is kept.
#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "platform/video.h"
#include "platform/web/web.h"
#include "util/utf8.h"

namespace host = platform::host;

namespace platform {

namespace {

// The text screen's waits look at the clock and the quit request this often.
constexpr int WAIT_SLICE_MS = 20;
// The VGA's text cursor is lit for 16 of its 70 Hz frames, then dark for 16.
constexpr int64_t CURSOR_BLINK_NS = 16 * 1000000000LL / 70;
constexpr int EVENT_BATCH = 64;

// What the keys of a US keyboard type with no modifier, by set-1 code: the
// layout until the page has seen the user's keys type their own.
constexpr std::pair<uint8_t, char> US_LAYOUT[] = {
    {0x02, '1'}, {0x03, '2'},  {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'}, {0x08, '7'},
    {0x09, '8'}, {0x0A, '9'},  {0x0B, '0'}, {0x0C, '-'}, {0x0D, '='}, {0x10, 'q'}, {0x11, 'w'},
    {0x12, 'e'}, {0x13, 'r'},  {0x14, 't'}, {0x15, 'y'}, {0x16, 'u'}, {0x17, 'i'}, {0x18, 'o'},
    {0x19, 'p'}, {0x1A, '['},  {0x1B, ']'}, {0x1E, 'a'}, {0x1F, 's'}, {0x20, 'd'}, {0x21, 'f'},
    {0x22, 'g'}, {0x23, 'h'},  {0x24, 'j'}, {0x25, 'k'}, {0x26, 'l'}, {0x27, ';'}, {0x28, '\''},
    {0x29, '`'}, {0x2B, '\\'}, {0x2C, 'z'}, {0x2D, 'x'}, {0x2E, 'c'}, {0x2F, 'v'}, {0x30, 'b'},
    {0x31, 'n'}, {0x32, 'm'},  {0x33, ','}, {0x34, '.'}, {0x35, '/'}, {0x39, ' '}, {0x56, '\\'},
};

// One event from the page, as web_take_events gives it.
struct Event {
    std::array<int32_t, web::EVENT_VALUES> values{};
    std::string text;
};

struct Page {
    bool open = false;
    bool quit = false;
    host::Font font;
    std::array<uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> framebuffer{};
    std::array<uint32_t, 16> palette{};
    std::array<uint8_t, TEXT_COLUMNS * TEXT_ROWS * 2> cells{};
    host::TextOverlay overlay;
    Surface shown = Surface::Text;
    std::string overlay_text;

    // What the last picture was drawn from: nothing is drawn twice.
    std::array<uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> shown_framebuffer{};
    std::array<uint32_t, 16> shown_palette{};
    std::array<uint8_t, TEXT_COLUMNS * TEXT_ROWS * 2> shown_cells{};
    host::TextOverlay shown_overlay;
    Surface shown_surface = Surface::Text;
    std::string shown_overlay_text;
    int shown_canvas_width = 0, shown_canvas_height = 0;
    bool force_present = true;
    web::Shown last;

    std::vector<uint32_t> pixels, shrunk;
    std::vector<uint8_t> rgba;

    host::KeyRouter keys;
    host::PadBoard pads; // no pad: the keypad plays the joysticks
    std::deque<Event> held;
    std::array<char32_t, 256> layout{};
    std::string title = "Kestrane", shown_title;

    bool mouse_present = true;
    host::PointerCounter pointer;
    host::ButtonLatch buttons;
    // The pointer is drawn once it has moved or pressed on the canvas.
    bool pointer_moved = false;
    int clicks = 0;

    Page() {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
        overlay.cursor_start = 0x0D;
        overlay.cursor_end = 0x0E;
        for (const auto& [code, c] : US_LAYOUT) layout[code] = static_cast<char32_t>(c);
    }
};

Page page;

bool same_overlay(const host::TextOverlay& a, const host::TextOverlay& b) {
    return a.cursor_column == b.cursor_column && a.cursor_row == b.cursor_row &&
           a.cursor_start == b.cursor_start && a.cursor_end == b.cursor_end &&
           a.pointer_shown == b.pointer_shown && a.pointer_column == b.pointer_column &&
           a.pointer_row == b.pointer_row;
}

// 0xAARRGGBB pixels as the canvas takes them: R, G, B, A bytes.
const uint8_t* as_rgba(const uint32_t* pixels, size_t count) {
    page.rgba.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        page.rgba[i * 4] = static_cast<uint8_t>(p >> 16);
        page.rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        page.rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        page.rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    return page.rgba.data();
}

// The surface's pixels onto the canvas at their place; a canvas smaller than
// the surface gets it shrunk by a whole fraction here, so that text stays legible.
void draw_surface(const uint32_t* pixels, int width, int height, const host::Placement& at) {
    if (at.shrink > 1) {
        const int w = width / at.shrink, h = height / at.shrink;
        page.shrunk.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        host::shrink_pixels(pixels, width, height, at.shrink, page.shrunk.data());
        web_draw(as_rgba(page.shrunk.data(), page.shrunk.size()), w, h, at.x, at.y, at.width,
                 at.height);
    } else {
        web_draw(as_rgba(pixels, static_cast<size_t>(width) * static_cast<size_t>(height)), width,
                 height, at.x, at.y, at.width, at.height);
    }
    page.last = {at.x, at.y, at.width, at.height, page.shown == Surface::Graphics};
}

void draw_notices(const host::Placement& picture) {
    if (page.overlay_text.empty()) return;
    const host::OverlayPicture overlay =
        host::render_overlay(page.overlay_text, page.font, host::overlay_columns(picture));
    if (overlay.width == 0) return;
    const host::Placement at = host::place_overlay(picture, overlay.width, overlay.height);
    web_draw_over(as_rgba(overlay.pixels.data(), overlay.pixels.size()), overlay.width,
                  overlay.height, at.x, at.y, at.width, at.height);
}

// The canvas point's text cell, wherever the text screen sits on it.
void on_pointer(int x, int y) {
    int width = 0, height = 0;
    web_canvas_size(&width, &height);
    const host::Placement text =
        host::place_scaled(width, height, host::VIEW_WIDTH, host::VIEW_HEIGHT);
    host::pointer_cell(text, x, y, page.overlay.pointer_column, page.overlay.pointer_row);
}

host::KeyRoute on_key(const Event& event) {
    const int scancode = event.values[1];
    host::KeyEvent key;
    key.code = host::set1_code(scancode);
    key.pressed = event.values[2] != 0;
    key.modifiers = static_cast<unsigned>(event.values[3]);
    key.repeat = event.values[5] != 0;
    const char32_t character = static_cast<char32_t>(event.values[4]);
    if (key.pressed) key.dos = host::dos_key(scancode, key.modifiers);
    if (key.pressed && !key.repeat) key.character = character;
    // What the user's layout types, for key_character: learnt from the keys
    // pressed alone.
    if (key.pressed && key.modifiers == 0 && character >= 0x20 && key.code != 0)
        page.layout[key.code] = character;
    const host::KeyRoute route = page.keys.route(key);
    if (route == host::KeyRoute::FullScreen) {
        web_toggle_full_screen();
        page.force_present = true;
    }
    // The character as typed text for the text screen's queue, as the
    // desktop's text input gives it after the key (Ctrl and the left Alt
    // made it a key code already).
    if (route == host::KeyRoute::Taken && key.pressed && character >= 0x20 && character != 0x7F) {
        std::string typed;
        append_utf8(typed, character);
        page.keys.text(typed, key.modifiers);
    }
    return route;
}

host::KeyRoute handle(const Event& event) {
    const auto& v = event.values;
    switch (v[0]) {
    case web::EVENT_KEY: return on_key(event);
    case web::EVENT_POINTER:
        on_pointer(v[1], v[2]);
        page.pointer_moved = true;
        break;
    case web::EVENT_BUTTON_DOWN:
        on_pointer(v[2], v[3]);
        page.buttons.press(v[1]);
        page.clicks = v[4];
        page.pointer_moved = true;
        break;
    case web::EVENT_BUTTON_UP:
        on_pointer(v[2], v[3]);
        page.buttons.release(v[1]);
        break;
    case web::EVENT_FOCUS_LOST:
        page.buttons.release_all();
        page.force_present = true;
        break;
    case web::EVENT_DROP: page.keys.requests().push_back({HostAction::Drop, event.text}); break;
    case web::EVENT_PASTE: page.keys.requests().push_back({HostAction::Paste, event.text}); break;
    case web::EVENT_REDRAW: page.force_present = true; break;
    case web::EVENT_POINTER_OUT:
        page.pointer_moved = false;
        page.force_present = true;
        break;
    default: break;
    }
    return host::KeyRoute::Taken;
}

// The page's events since the last poll, in order; one the router holds,
// and every one after it, wait for the next poll.
void poll_events() {
    page.keys.begin_poll();
    page.pads.begin_poll();
    std::array<int32_t, EVENT_BATCH * web::EVENT_VALUES> batch;
    for (;;) {
        const int count = web_take_events(batch.data(), EVENT_BATCH);
        for (int i = 0; i < count; ++i) {
            Event event;
            std::copy_n(&batch[static_cast<size_t>(i) * web::EVENT_VALUES], web::EVENT_VALUES,
                        event.values.begin());
            if (event.values[0] == web::EVENT_DROP || event.values[0] == web::EVENT_PASTE) {
                const int length = web_event_text(event.values[1], nullptr, 0);
                event.text.resize(static_cast<size_t>(length) + 1);
                web_event_text(event.values[1], event.text.data(), length + 1);
                event.text.resize(static_cast<size_t>(length));
            }
            page.held.push_back(std::move(event));
        }
        if (count < EVENT_BATCH) break;
    }
    while (!page.held.empty()) {
        if (handle(page.held.front()) == host::KeyRoute::NextPoll) break;
        page.held.pop_front();
    }
    page.pads.end_poll();
}

void show_title() {
    if (page.title == page.shown_title) return;
    web_set_title(page.title.c_str());
    page.shown_title = page.title;
}

} // namespace

void set_window_settings(const WindowSettings&) {
    // The page's canvas takes the room the page gives it: the settings'
    // scale and full screen are the desktop's.
}

void set_pad_settings(const PadSettings& settings) { page.pads.choose(settings.pad_of_joystick); }
PadState pad_state(int joystick) { return page.pads.joystick(joystick); }
int joystick_pad(int joystick) { return page.pads.pad_of(joystick); }
void set_pad_callback(PadCallback callback) { page.pads.set_callback(callback); }

bool init() {
    if (page.open) return true;
    std::string error;
    if (!host::load_font(host::FONT_PATH, page.font, error)) {
        std::fflush(stdout);
        std::fprintf(stderr, "Kestrane's page is built without its font: %s\n", error.c_str());
        return false;
    }
    web_setup();
    page.open = true;
    page.force_present = true;
    host::reset_console();
    pump_events();
    return true;
}

void shutdown() {
    if (!page.open) return;
    stop_slot_clock();
    page.open = false;
}

void shutdown_at_exit() { shutdown(); }

void pump_events() {
    if (!page.open) return;
    poll_events();
    web::pump_audio();
    show_title();
}

void wait_for_input(int max_milliseconds) {
    if (!page.open) return;
    web::present();
    // The browser's turn: its events come in meanwhile.
    if (page.held.empty()) web_wait(std::clamp(max_milliseconds, 0, WAIT_SLICE_MS));
    pump_events();
    web::present();
}

bool quit_requested() { return page.quit; }

// The page has no terminal: nothing waits for the banner's key.
bool stdin_is_terminal() { return false; }
void wait_for_key() { host::end_prompt_line(); }

bool next_host_request(HostRequest& request) {
    auto& requests = page.keys.requests();
    if (requests.empty()) return false;
    request = requests.front();
    requests.pop_front();
    // What these write is kept in the browser's storage soon after.
    if (request.action == HostAction::SaveState || request.action == HostAction::Screenshot ||
        request.action == HostAction::Drop)
        web_save_storage();
    return true;
}

void set_title(const std::string& title) { page.title = title; }

uint8_t* framebuffer() { return page.framebuffer.data(); }

void set_palette_entry(int index, int red, int green, int blue) {
    if (index < 0 || index >= 16) return;
    page.palette[index] = host::rgb_from_6bit(red, green, blue);
}

uint8_t* text_cells() { return page.cells.data(); }

void set_cursor(int column, int row) {
    page.overlay.cursor_column = std::clamp(column, 1, TEXT_COLUMNS);
    page.overlay.cursor_row = std::clamp(row, 1, TEXT_ROWS);
}

void cursor(int& column, int& row) {
    column = page.overlay.cursor_column;
    row = page.overlay.cursor_row;
}

void set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    page.overlay.cursor_start = start_line;
    page.overlay.cursor_end = end_line;
}

void show(Surface surface) {
    if (page.shown == surface) return;
    page.shown = surface;
    page.force_present = true;
}

Surface shown() { return page.shown; }

void set_overlay_text(const std::string& lines) { page.overlay_text = lines; }

void set_key_callback(KeyCallback callback) { page.keys.set_callback(callback); }

void set_character_key_callback(CharacterKeyCallback callback) {
    page.keys.set_character_callback(callback);
}

char32_t key_character(uint8_t code) { return page.layout[code]; }

bool key_waiting() {
    if (!page.keys.queue().empty() || quit_requested()) return true;
    pump_events();
    return !page.keys.queue().empty() || quit_requested();
}

int read_key() {
    for (;;) {
        if (!page.keys.queue().empty()) return page.keys.queue().pop();
        if (quit_requested() || !page.open) return 27;
        wait_for_input(WAIT_SLICE_MS);
    }
}

bool mouse_present() { return page.mouse_present; }
int mouse_clicks() { return page.clicks; }
void show_mouse() { page.pointer.show(); }
void hide_mouse() { page.pointer.hide(); }
void reset_mouse() { page.pointer = host::PointerCounter{}; }

void mouse_state(int& column, int& row, int& buttons) {
    pump_events();
    column = page.overlay.pointer_column;
    row = page.overlay.pointer_row;
    buttons = page.buttons.read();
}

} // namespace platform

namespace web {

using platform::CURSOR_BLINK_NS;
using platform::draw_notices;
using platform::draw_surface;
using platform::page;
using platform::same_overlay;

void present() {
    if (!page.open) return;
    int canvas_width = 0, canvas_height = 0;
    web_canvas_size(&canvas_width, &canvas_height);
    if (canvas_width <= 0 || canvas_height <= 0) return;
    page.overlay.pointer_shown = page.pointer.shown() && page.pointer_moved;
    host::TextOverlay overlay = page.overlay;
    if ((now_ns() / CURSOR_BLINK_NS) % 2) overlay.cursor_start |= 0x20; // the blink's dark half
    bool changed = page.force_present || page.shown != page.shown_surface ||
                   canvas_width != page.shown_canvas_width ||
                   canvas_height != page.shown_canvas_height;
    if (page.shown == platform::Surface::Graphics)
        changed = changed || page.framebuffer != page.shown_framebuffer ||
                  page.palette != page.shown_palette ||
                  page.overlay_text != page.shown_overlay_text;
    else
        changed =
            changed || page.cells != page.shown_cells || !same_overlay(overlay, page.shown_overlay);
    if (!changed) return;
    page.force_present = false;
    page.shown_surface = page.shown;
    page.shown_canvas_width = canvas_width;
    page.shown_canvas_height = canvas_height;
    if (page.shown == platform::Surface::Graphics) {
        page.pixels.resize(platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT);
        host::render_picture(page.framebuffer.data(), page.palette, page.pixels.data());
        page.shown_framebuffer = page.framebuffer;
        page.shown_palette = page.palette;
        page.shown_overlay_text = page.overlay_text;
        const host::Placement at = host::place_scaled(
            canvas_width, canvas_height, platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT);
        draw_surface(page.pixels.data(), platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT, at);
        draw_notices(at);
    } else {
        page.pixels.resize(host::VIEW_WIDTH * host::VIEW_HEIGHT);
        host::render_text(page.cells.data(), page.font, overlay, page.pixels.data());
        page.shown_cells = page.cells;
        page.shown_overlay = overlay;
        const host::Placement at =
            host::place_scaled(canvas_width, canvas_height, host::VIEW_WIDTH, host::VIEW_HEIGHT);
        draw_surface(page.pixels.data(), host::VIEW_WIDTH, host::VIEW_HEIGHT, at);
    }
}

Shown last_shown() { return page.last; }

const std::string& overlay_text() { return page.overlay_text; }

} // namespace web
