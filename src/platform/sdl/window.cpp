// The SDL host's window: the MO5 picture and the 80 x 25 text screen shown in
// turn, each scaled by the largest whole number the window allows (Alt+Enter
// for full screen), the keys by position and as DOS codes, the mouse in text
// cells, the pads' events handed to sdl/pads.cpp, and the window's close.
#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/pads.h"
#include "platform/text_input.h"
#include "platform/video.h"
#include "util/utf8.h"

namespace platform {

namespace {

constexpr int64_t NS_PER_MS = 1000000;
// The text screen's waits look at the clock and the quit request this often.
constexpr int WAIT_SLICE_MS = 20;
// The host's event queue is polled no more often than this, so that a loop
// that pumps after every frame at full speed, or asks between two
// instructions, does not spend its time in SDL.
constexpr int64_t POLL_INTERVAL_NS = 2 * NS_PER_MS;
// The window manager is given a new title no more often than this.
constexpr int64_t TITLE_INTERVAL_NS = 200 * NS_PER_MS;
// The VGA's text cursor is lit for 16 of its 70 Hz frames, then dark for 16.
constexpr int64_t CURSOR_BLINK_NS = 16 * 1000000000LL / 70;

struct Window {
    bool open = false;
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture_texture = nullptr; // 320 x 200
    SDL_Texture* text_texture = nullptr;    // 640 x 400
    SDL_Texture* overlay_texture = nullptr; // the overlay's lines, made for them
    SDL_Texture* shrunk_texture = nullptr;  // either, shrunk for a small window
    int shrunk_width = 0, shrunk_height = 0;
    std::vector<uint32_t> shrunk_pixels;
    // Where the window stood before full screen, to be put back there.
    SDL_Rect windowed{0, 0, 0, 0};
    host::PresentPacer pacer;
    int64_t last_poll = 0;
    // The display's connection, to sleep on until it has something to say
    // (the X server's socket); -1 where SDL gives none.
    int display_fd = -1;
    // Xlib may hold events read from the socket that SDL has not taken yet:
    // after anything that talked to the display since the last poll emptied
    // both queues, or once the socket was readable.
    bool events_unread = true;
    bool seen = false; // a display shows the window (and sends its events)
    bool force_present = true;
    bool quit = false;

    host::Font font;
    std::array<uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> framebuffer{};
    std::array<uint32_t, 16> palette{};
    std::array<uint8_t, TEXT_COLUMNS * TEXT_ROWS * 2> cells{};
    host::TextOverlay overlay;
    Surface shown = Surface::Text;
    std::vector<uint32_t> picture_pixels, text_pixels;

    // What the last picture was drawn from: nothing is drawn twice.
    std::array<uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> shown_framebuffer{};
    std::array<uint32_t, 16> shown_palette{};
    std::array<uint8_t, TEXT_COLUMNS * TEXT_ROWS * 2> shown_cells{};
    host::TextOverlay shown_overlay;
    Surface shown_surface = Surface::Text;

    std::string overlay_text, shown_overlay_text;
    std::string overlay_made_of; // the lines and width overlay_texture was made for
    int overlay_width = 0, overlay_height = 0;

    host::KeyRouter keys;
    std::string title = "Kestrane", shown_title = "Kestrane";
    int64_t last_title = 0;
    // An event taken from SDL's queue but held for the next poll (KeyRoute::NextPoll).
    std::optional<SDL_Event> held_back;

    bool mouse_present = false;
    host::PointerCounter pointer;
    host::ButtonLatch buttons;
    // The pointer is drawn once the mouse has moved or pressed in the window:
    // a mouse resting over it, or away from it, leaves no block on the text.
    // SDL gives the entering pointer a motion of its own, which is no move.
    bool pointer_moved = false;
    bool entering = false;
    int clicks = 0; // of the last press

    Window() {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
        overlay.cursor_start = 0x0D;
        overlay.cursor_end = 0x0E;
    }
};

Window view;

bool same_overlay(const host::TextOverlay& a, const host::TextOverlay& b) {
    return a.cursor_column == b.cursor_column && a.cursor_row == b.cursor_row &&
           a.cursor_start == b.cursor_start && a.cursor_end == b.cursor_end &&
           a.pointer_shown == b.pointer_shown && a.pointer_column == b.pointer_column &&
           a.pointer_row == b.pointer_row;
}

void destroy_textures() {
    if (view.picture_texture) SDL_DestroyTexture(view.picture_texture);
    if (view.text_texture) SDL_DestroyTexture(view.text_texture);
    if (view.overlay_texture) SDL_DestroyTexture(view.overlay_texture);
    if (view.shrunk_texture) SDL_DestroyTexture(view.shrunk_texture);
    view.picture_texture = nullptr;
    view.text_texture = nullptr;
    view.overlay_texture = nullptr;
    view.overlay_made_of.clear();
    view.shrunk_texture = nullptr;
}

// The overlay's lines over the picture placed at `picture`, from a texture
// made again only when the lines or the room for them change.
void draw_overlay(const host::Placement& picture) {
    if (view.overlay_text.empty()) return;
    const int columns = host::overlay_columns(picture);
    const std::string made_of = std::to_string(columns) + ":" + view.overlay_text;
    if (made_of != view.overlay_made_of) {
        if (view.overlay_texture) SDL_DestroyTexture(view.overlay_texture);
        view.overlay_texture = nullptr;
        view.overlay_made_of = made_of;
        const host::OverlayPicture overlay =
            host::render_overlay(view.overlay_text, view.font, columns);
        if (overlay.width == 0) return;
        view.overlay_texture =
            SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              overlay.width, overlay.height);
        if (!view.overlay_texture) return;
        SDL_SetTextureBlendMode(view.overlay_texture, SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(view.overlay_texture, nullptr, overlay.pixels.data(),
                          overlay.width * static_cast<int>(sizeof(uint32_t)));
        view.overlay_width = overlay.width;
        view.overlay_height = overlay.height;
    }
    if (!view.overlay_texture) return;
    const host::Placement at = host::place_overlay(picture, view.overlay_width, view.overlay_height,
                                                   view.settings.overlay_on_top);
    const SDL_Rect target{at.x, at.y, at.width, at.height};
    SDL_RenderCopy(view.renderer, view.overlay_texture, nullptr, &target);
}

// A window smaller than the surface: the surface shrunk on the host by a
// whole fraction into a texture of its own, shown pixel for pixel, so that
// every renderer shows the same pixels. False when no texture could be made
// (the surface is then drawn scaled by the renderer, still whole).
bool shrink_into_texture(const uint32_t* pixels, int width, int height, int factor) {
    const int w = width / factor, h = height / factor;
    if (!view.shrunk_texture || view.shrunk_width != w || view.shrunk_height != h) {
        if (view.shrunk_texture) SDL_DestroyTexture(view.shrunk_texture);
        view.shrunk_texture = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, w, h);
        view.shrunk_width = view.shrunk_texture ? w : 0;
        view.shrunk_height = view.shrunk_texture ? h : 0;
        if (!view.shrunk_texture) return false;
    }
    view.shrunk_pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    host::shrink_pixels(pixels, width, height, factor, view.shrunk_pixels.data());
    SDL_UpdateTexture(view.shrunk_texture, nullptr, view.shrunk_pixels.data(),
                      w * static_cast<int>(sizeof(uint32_t)));
    return true;
}

// Draws and presents the shown surface if it changed, when the pacer says;
// never waits for the display.
void present_if_due() {
    if (!view.renderer) return;
    const int64_t now = host::monotonic_ns();
    if (!view.pacer.due(now)) return;
    view.overlay.pointer_shown = view.mouse_present && view.pointer.shown() && view.pointer_moved;
    host::TextOverlay overlay = view.overlay;
    if ((now / CURSOR_BLINK_NS) % 2) overlay.cursor_start |= 0x20; // the blink's dark half
    bool changed = view.force_present || view.shown != view.shown_surface;
    if (view.shown == Surface::Graphics) {
        changed = changed || view.framebuffer != view.shown_framebuffer ||
                  view.palette != view.shown_palette ||
                  view.overlay_text != view.shown_overlay_text;
    } else {
        changed =
            changed || view.cells != view.shown_cells || !same_overlay(overlay, view.shown_overlay);
    }
    if (!changed) {
        // 64 000 bytes compared after every frame at full speed would cost
        // more than the drawing: once a refresh is as soon as it could show.
        view.pacer.unchanged(now);
        return;
    }
    SDL_Texture* texture;
    int width, height;
    const uint32_t* pixels;
    if (view.shown == Surface::Graphics) {
        host::render_picture(view.framebuffer.data(), view.palette, view.picture_pixels.data());
        view.shown_framebuffer = view.framebuffer;
        view.shown_palette = view.palette;
        texture = view.picture_texture;
        width = SCREEN_WIDTH;
        height = SCREEN_HEIGHT;
        pixels = view.picture_pixels.data();
    } else {
        host::render_text(view.cells.data(), view.font, overlay, view.text_pixels.data());
        view.shown_cells = view.cells;
        view.shown_overlay = overlay;
        texture = view.text_texture;
        width = host::VIEW_WIDTH;
        height = host::VIEW_HEIGHT;
        pixels = view.text_pixels.data();
    }
    view.shown_surface = view.shown;
    view.force_present = false;
    int output_width = width, output_height = height;
    SDL_GetRendererOutputSize(view.renderer, &output_width, &output_height);
    const host::Placement at = host::place_scaled(output_width, output_height, width, height);
    if (at.shrink > 1 && shrink_into_texture(pixels, width, height, at.shrink))
        texture = view.shrunk_texture;
    else
        SDL_UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t)));
    const SDL_Rect target{at.x, at.y, at.width, at.height};
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    SDL_RenderClear(view.renderer);
    SDL_RenderCopy(view.renderer, texture, nullptr, &target);
    if (view.shown == Surface::Graphics) {
        draw_overlay(at);
        view.shown_overlay_text = view.overlay_text;
    }
    SDL_RenderPresent(view.renderer);
    view.events_unread = true;
    view.pacer.presented(now, host::monotonic_ns());
}

unsigned dos_modifiers(Uint16 mod) {
    unsigned out = 0;
    if (mod & KMOD_SHIFT) out |= host::MOD_SHIFT;
    if (mod & KMOD_CTRL) out |= host::MOD_CTRL;
    if (mod & KMOD_LALT) out |= host::MOD_ALT;
    if (mod & KMOD_RALT) out |= host::MOD_RIGHT_ALT;
    if (mod & KMOD_NUM) out |= host::MOD_NUM_LOCK;
    return out;
}

// True when the window has no frame: no window manager drew one, and none
// will act on a request for full screen.
bool unframed() {
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(view.window, &top, &left, &bottom, &right) == 0 && top == 0 &&
           left == 0 && bottom == 0 && right == 0;
}

// Without a window manager nobody acts on SDL's request: the X window keeps
// its size while SDL draws for the display's, the picture off its centre,
// and coming back SDL keeps the display's size. So the window is moved over
// the display itself first when it has no frame, and put back where and as
// large as it was in any case.
void toggle_full_screen() {
    if (!view.window) return;
    const bool full = SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) {
        SDL_GetWindowPosition(view.window, &view.windowed.x, &view.windowed.y);
        SDL_GetWindowSize(view.window, &view.windowed.w, &view.windowed.h);
        SDL_Rect display{0, 0, 0, 0};
        if (unframed() &&
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(view.window), &display) == 0) {
            SDL_SetWindowPosition(view.window, display.x, display.y);
            SDL_SetWindowSize(view.window, display.w, display.h);
        }
        SDL_SetWindowFullscreen(view.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(view.window, 0);
        // Started in full screen: the window the settings ask for, centred.
        if (view.windowed.w <= 0 || view.windowed.h <= 0) {
            const int scale = std::max(2, view.settings.scale);
            view.windowed = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale};
        }
        SDL_SetWindowSize(view.window, view.windowed.w, view.windowed.h);
        SDL_SetWindowPosition(view.window, view.windowed.x, view.windowed.y);
    }
    view.force_present = true;
    view.pointer_moved = false; // its cell is not where it was
}

// A code point when the key code is one (SDL's key codes for the keys that
// type are their characters), 0 otherwise.
char32_t typed(SDL_Keycode key) {
    if (key < 0x20 || key == 0x7F || (key & SDLK_SCANCODE_MASK)) return 0;
    return static_cast<char32_t>(key);
}

// What a key press types. SDL tells it by the text input event that comes
// right after the press in the queue, layout, Shift, AltGr and Caps Lock included; a
// press with none after it (an input method that answers late) is read from
// the layout's key, as far as that goes: a letter with Shift or Caps Lock is
// a capital, Ctrl with a letter its control character.
char32_t character_of(const SDL_KeyboardEvent& key) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT) {
        const std::vector<char32_t> text = code_points(next.text.text);
        if (text.size() == 1) return text[0];
    }
    const char32_t c = typed(key.keysym.sym);
    const bool letter = c >= 'a' && c <= 'z';
    if (key.keysym.mod & KMOD_CTRL) return letter ? c - 'a' + 1 : 0;
    if (key.keysym.mod & (KMOD_ALT | KMOD_GUI)) return 0;
    const bool capital =
        ((key.keysym.mod & KMOD_SHIFT) != 0) != ((key.keysym.mod & KMOD_CAPS) != 0);
    if (letter) return capital ? c - 'a' + 'A' : c;
    return (key.keysym.mod & KMOD_SHIFT) ? 0 : c;
}

host::KeyRoute on_key(const SDL_KeyboardEvent& key) {
    const int scancode = key.keysym.scancode;
    host::KeyEvent event;
    event.code = host::set1_code(scancode);
    event.pressed = key.type == SDL_KEYDOWN;
    event.repeat = key.repeat != 0;
    event.modifiers = dos_modifiers(key.keysym.mod);
    if (event.pressed) event.dos = host::dos_key(scancode, event.modifiers);
    if (event.pressed && !event.repeat) event.character = character_of(key);
    const host::KeyRoute route = view.keys.route(event);
    if (route == host::KeyRoute::FullScreen) toggle_full_screen();
    return route;
}

// The pointer's cell wherever the text screen sits in the window. Events give
// window points, which a high-density display maps to several pixels each.
void on_pointer(int x, int y) {
    int window_width = 0, window_height = 0;
    SDL_GetWindowSize(view.window, &window_width, &window_height);
    int output_width = window_width, output_height = window_height;
    if (view.renderer) SDL_GetRendererOutputSize(view.renderer, &output_width, &output_height);
    if (window_width > 0 && window_height > 0) {
        x = static_cast<int>(static_cast<int64_t>(x) * output_width / window_width);
        y = static_cast<int>(static_cast<int64_t>(y) * output_height / window_height);
    }
    const host::Placement text =
        host::place_scaled(output_width, output_height, host::VIEW_WIDTH, host::VIEW_HEIGHT);
    host::pointer_cell(text, x, y, view.overlay.pointer_column, view.overlay.pointer_row);
}

int button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

host::KeyRoute handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: view.quit = true; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return on_key(event.key);
    case SDL_TEXTINPUT:
        // Alt+letter and Ctrl+letter came as key codes already.
        view.keys.text(event.text.text, dos_modifiers(SDL_GetModState()));
        break;
    case SDL_DROPFILE:
        if (event.drop.file) {
            view.keys.requests().push_back({HostAction::Drop, event.drop.file});
            SDL_free(event.drop.file);
        }
        break;
    case SDL_DROPTEXT:
        // Not a file: refused as anything else that is not a tape.
        SDL_free(event.drop.file);
        view.keys.requests().push_back({HostAction::Drop, ""});
        break;
    case SDL_MOUSEMOTION:
        on_pointer(event.motion.x, event.motion.y);
        view.pointer_moved = view.pointer_moved || !view.entering;
        view.entering = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
        on_pointer(event.button.x, event.button.y);
        view.buttons.press(button_bit(event.button.button));
        view.clicks = event.button.clicks;
        view.pointer_moved = true;
        break;
    case SDL_MOUSEBUTTONUP:
        on_pointer(event.button.x, event.button.y);
        view.buttons.release(button_bit(event.button.button));
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            view.buttons.release_all();
            sdl::pads_focus(false);
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) sdl::pads_focus(true);
        if (event.window.event == SDL_WINDOWEVENT_ENTER ||
            event.window.event == SDL_WINDOWEVENT_LEAVE) {
            view.pointer_moved = false;
            view.entering = event.window.event == SDL_WINDOWEVENT_ENTER;
        }
        view.force_present = true;
        break;
    default: sdl::pad_event(event, view.keys.requests()); break;
    }
    return host::KeyRoute::Taken;
}

// A held event, and every event after it (still in SDL's queue), wait for
// the next poll: see KeyRouter. A poll that is not new goes on with the one
// the last frame began, so that a key tapped twice between two frames is
// still seen down by the second.
void poll_events(bool new_poll = true) {
    if (new_poll) {
        view.keys.begin_poll();
        sdl::begin_pad_poll();
    }
    SDL_Event event;
    for (;;) {
        if (view.held_back) {
            event = *view.held_back;
            view.held_back.reset();
        } else if (!SDL_PollEvent(&event)) {
            view.events_unread = false;
            break;
        }
        if (handle(event) == host::KeyRoute::NextPoll) {
            view.held_back = event;
            break;
        }
    }
    sdl::end_pad_poll();
    view.last_poll = host::monotonic_ns();
}

// With no display SDL picks its offscreen driver by itself: the program would
// run where nobody sees it until killed. A driver the user named is theirs.
bool fell_back_to_offscreen() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    return (!asked || !*asked) && driver && std::strcmp(driver, "offscreen") == 0;
}

bool no_display(const char* driver) {
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// True when the renderer is OpenGL on a rasteriser that runs on the
// processor: its GL_RENDERER string names Mesa's llvmpipe, softpipe or
// swrast.
bool drawn_by_the_processor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01; // GL_RENDERER
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(GL_RENDERER_NAME) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") ||
           std::strstr(text, "swrast") || std::strstr(text, "Software Rasterizer");
}

int display_socket() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(view.window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

} // namespace

void set_window_settings(const WindowSettings& settings) { view.settings = settings; }

bool init() {
    if (view.open) return true;
    std::string error;
    if (!host::load_font(host::FONT_PATH, view.font, error)) {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "Kestrane needs the console font of the Debian package console-data "
                     "(apt-get install console-data): %s\n",
                     error.c_str());
        return false;
    }
    host::install_quit_signals(); // ours, not SDL's, so a terminal's Ctrl+C is seen the same way
    // Mesa's OpenGL starts threads of its own: a shader cache on disk at the
    // lowest priority, which on a busy host waits seconds for the processor
    // before the process can end, and with llvmpipe one drawing thread per
    // core, for pictures that SDL's own drawing makes instead (see below).
    // Neither is any use here; what the user set stays.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "Kestrane cannot open its window: %s\n", SDL_GetError());
        return false;
    }
    if (fell_back_to_offscreen()) {
        SDL_Quit();
        std::fflush(stdout);
        std::fputs("Kestrane finds no display to open its window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY leads to one). To run it without a window, start it with "
                   "SDL_VIDEODRIVER=dummy.\n",
                   stderr);
        return false;
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const int scale = host::window_scale(view.settings.scale, usable.w, usable.h);
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | (view.settings.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    view.window = SDL_CreateWindow("Kestrane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, flags);
    if (!view.window) {
        std::fflush(stdout);
        std::fprintf(stderr, "Kestrane cannot open its window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    // A driver that shows nothing gets nothing drawn: at full speed the
    // drawing would cost more than the whole host's other work.
    const bool seen = !no_display(SDL_GetCurrentVideoDriver());
    if (seen) view.renderer = SDL_CreateRenderer(view.window, -1, 0);
    // OpenGL drawn by the processor (Mesa's llvmpipe, where there is no
    // graphics chip or no driver for it) wakes a thread per core at every
    // picture; SDL's own drawing does the same work on the main thread.
    if (view.renderer && drawn_by_the_processor(view.renderer)) {
        SDL_DestroyRenderer(view.renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        view.renderer = nullptr;
    }
    if (seen && !view.renderer)
        view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_SOFTWARE);
    if (view.renderer) {
        // Each surface at its own size: the picture then scales by 3 or 5 as
        // well as by 2 or 4.
        view.picture_texture =
            SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              SCREEN_WIDTH, SCREEN_HEIGHT);
        view.text_texture =
            SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              host::VIEW_WIDTH, host::VIEW_HEIGHT);
    }
    if (view.renderer && (!view.picture_texture || !view.text_texture)) {
        destroy_textures();
        SDL_DestroyRenderer(view.renderer);
        view.renderer = nullptr; // runs on, unseen, like the headless host
    }
    // Whole-number scaling never goes below 1: a smaller window would crop the
    // screen. Set once the renderer exists, since creating one may replace the
    // X window and with it the hints the window manager was given.
    SDL_SetWindowMinimumSize(view.window, host::VIEW_WIDTH, host::VIEW_HEIGHT);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(view.window), &mode) == 0 &&
        mode.refresh_rate > 0)
        view.pacer.set_refresh(1000000000 / mode.refresh_rate);
    view.picture_pixels.assign(SCREEN_WIDTH * SCREEN_HEIGHT, 0xFF000000u);
    view.text_pixels.assign(host::VIEW_WIDTH * host::VIEW_HEIGHT, 0xFF000000u);
    view.mouse_present = seen;
    view.seen = seen;
    view.display_fd = display_socket();
    SDL_ShowCursor(SDL_DISABLE); // the text screen draws its own pointer
    SDL_StartTextInput();
    view.open = true;
    view.force_present = true;
    host::reset_console();
    sdl::open_audio();
    sdl::open_pads(view.keys.requests());
    pump_events();
    return true;
}

void shutdown() {
    if (!view.open) return;
    sdl::close_pads();
    sdl::close_audio();
    destroy_textures();
    if (view.renderer) SDL_DestroyRenderer(view.renderer);
    if (view.window) SDL_DestroyWindow(view.window);
    view.renderer = nullptr;
    SDL_Quit();
    view = Window{};
}

void shutdown_at_exit() {
    if (!view.open) return;
    // Closing SDL's video talks to the display (round trips that a busy X
    // server answers in its own time, up to seconds), and closing the sound
    // device to its server: the end of the process closes both connections
    // at once. The window goes now and the sound stops (pausing waits for the
    // callback alone).
    sdl::stop_audio();
    if (view.window) SDL_DestroyWindow(view.window);
    view.window = nullptr;
    view.renderer = nullptr;
    view.picture_texture = nullptr;
    view.text_texture = nullptr;
    view.open = false;
}

// The newest title, once the last change is old enough.
void show_title() {
    if (!view.window || view.title == view.shown_title) return;
    const int64_t now = host::monotonic_ns();
    if (now - view.last_title < TITLE_INTERVAL_NS) return;
    SDL_SetWindowTitle(view.window, view.title.c_str());
    view.events_unread = true;
    view.shown_title = view.title;
    view.last_title = now;
}

void pump_events() {
    if (!view.open) return;
    if (host::monotonic_ns() - view.last_poll >= POLL_INTERVAL_NS) poll_events();
    present_if_due();
    show_title();
}

void wait_for_input(int max_milliseconds) {
    if (!view.open) return;
    present_if_due();
    // The event waited for opens the poll, where a key's tap can be held over;
    // an event held already is something to do at once.
    SDL_Event event;
    const int milliseconds = std::clamp(max_milliseconds, 0, WAIT_SLICE_MS);
    if (view.held_back) {
        // Something to do at once.
    } else if (!view.seen) {
        // A driver with nothing to show has no events to wait for: SDL would
        // look for them every millisecond.
        host::sleep_until_ns(host::monotonic_ns() + milliseconds * NS_PER_MS);
    } else if (SDL_WaitEventTimeout(&event, milliseconds)) {
        view.held_back = event;
    }
    poll_events();
    present_if_due();
    show_title();
}

bool quit_requested() { return view.quit || host::quit_signalled(); }

bool stdin_is_terminal() { return host::input_is_terminal(); }

void wait_for_key() {
    std::fflush(stdout);
    if (host::input_is_terminal()) {
        host::RawTerminal terminal;
        const uint64_t presses = view.keys.presses();
        // Without a window the terminal is all there is to wait on.
        while (!quit_requested() && !terminal.key_typed(view.open ? 0 : -1) && view.open) {
            wait_for_input(WAIT_SLICE_MS);
            if (view.keys.presses() != presses) break;
        }
        // The key that started the machine is not a key for its menus.
        view.keys.queue().clear();
    }
    host::end_prompt_line();
}

namespace sdl {

void clock_waited() { view.pacer.clock_waited(); }

void handle_events_until(int64_t deadline) {
    for (;;) {
        const int64_t now = host::monotonic_ns();
        if (now >= deadline || quit_requested()) return;
        // With no socket to watch, or a tap's release held for the frame's
        // own poll (everything after it waits with it), the events are the
        // next frame's.
        if (view.display_fd < 0 || view.held_back) {
            host::sleep_until_ns(deadline);
            return;
        }
        // What Xlib has read already would never make the socket readable.
        if (view.events_unread) {
            SDL_PumpEvents();
            view.events_unread = false;
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                poll_events(false);
                present_if_due();
                continue;
            }
        }
        const int64_t left = deadline - now;
        const timespec timeout{static_cast<time_t>(left / 1000000000),
                               static_cast<long>(left % 1000000000)};
        pollfd socket{view.display_fd, POLLIN, 0};
        // A signal ends the wait early (EINTR): the quit request is seen above.
        const int ready = ppoll(&socket, 1, &timeout, nullptr);
        if (ready > 0) view.events_unread = true;
        if (ready > 0 && (socket.revents & (POLLERR | POLLHUP | POLLNVAL))) view.display_fd = -1;
        if (ready > 0 && !(socket.revents & POLLIN)) view.display_fd = -1;
    }
}

} // namespace sdl

bool next_host_request(HostRequest& request) {
    auto& requests = view.keys.requests();
    if (requests.empty()) return false;
    request = requests.front();
    requests.pop_front();
    if (request.action == HostAction::Paste) {
        // Asked for when it is used: what the clipboard holds now.
        char* text = SDL_GetClipboardText();
        request.text = text ? text : "";
        SDL_free(text);
    }
    return true;
}

void set_title(const std::string& title) {
    view.title = title;
    show_title();
}

uint8_t* framebuffer() { return view.framebuffer.data(); }

void set_palette_entry(int index, int red, int green, int blue) {
    if (index < 0 || index >= 16) return;
    view.palette[index] = host::rgb_from_6bit(red, green, blue);
}

uint8_t* text_cells() { return view.cells.data(); }

void set_cursor(int column, int row) {
    view.overlay.cursor_column = std::clamp(column, 1, TEXT_COLUMNS);
    view.overlay.cursor_row = std::clamp(row, 1, TEXT_ROWS);
}

void cursor(int& column, int& row) {
    column = view.overlay.cursor_column;
    row = view.overlay.cursor_row;
}

void set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    view.overlay.cursor_start = start_line;
    view.overlay.cursor_end = end_line;
}

void show(Surface surface) {
    if (view.shown == surface) return;
    view.shown = surface;
    view.force_present = true;
}

Surface shown() { return view.shown; }

void set_overlay_text(const std::string& lines) { view.overlay_text = lines; }

void set_key_callback(KeyCallback callback) { view.keys.set_callback(callback); }

void set_character_key_callback(CharacterKeyCallback callback) {
    view.keys.set_character_callback(callback);
}

char32_t key_character(uint8_t code) {
    const int scancode = host::scancode_of(code);
    if (scancode == 0 || !view.open) return 0;
    return typed(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
}

bool key_waiting() {
    if (!view.keys.queue().empty() || quit_requested()) return true;
    pump_events();
    return !view.keys.queue().empty() || quit_requested();
}

int read_key() {
    for (;;) {
        if (!view.keys.queue().empty()) return view.keys.queue().pop();
        if (quit_requested() || !view.open) return 27;
        wait_for_input(WAIT_SLICE_MS);
    }
}

bool mouse_present() { return view.mouse_present; }
int mouse_clicks() { return view.clicks; }
void show_mouse() { view.pointer.show(); }
void hide_mouse() { view.pointer.hide(); }
void reset_mouse() { view.pointer = host::PointerCounter{}; }

void mouse_state(int& column, int& row, int& buttons) {
    pump_events();
    column = view.overlay.pointer_column;
    row = view.overlay.pointer_row;
    buttons = view.buttons.read();
    if (!view.mouse_present) buttons = 0;
}

} // namespace platform
