// The page's program: the start-up the desktop program makes (its command
// line made by the page from its address), then the page's loop, a turn per
// display refresh: the frames whose ticks have come (by the host's clock,
// the audio output's while sound plays), or at full speed as many as fit
// in most of the refresh, then the picture. The functions the page and its
// tests call are here too.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/trace.h"
#include "frontend/command_line.h"
#include "frontend/control.h"
#include "frontend/frame_loop.h"
#include "frontend/program.h"
#include "frontend/settings.h"
#include "frontend/user_state.h"
#include "frontend/working_folder.h"
#include "hardware/sync.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/video.h"
#include "platform/web/frame_step.h"
#include "platform/web/web.h"

namespace {

// The browser's persisted folder (IndexedDB, mounted by the page before the
// program starts) holds the working folder, the settings and what is
// remembered, as the home folder does on the desktop.
constexpr const char* WORKING_FOLDER = "/home/web_user/kestrane";
// The demo ROM the page is built with; a user's mo5.rom in the working
// folder is run instead.
constexpr const char* DEMO_ROM_PATH = "/kestrane/kestrane-demo.rom";
// At full speed the frames take this share of each refresh (in 100ths),
// the rest is the browser's.
constexpr int64_t FULL_SPEED_SHARE = 75;
constexpr int64_t SHORTEST_REFRESH_NS = 4000000, LONGEST_REFRESH_NS = 50000000;

uint64_t stop_after = 0; // a test's frame count to stop at; 0: never
int ended_status = -1;

bool rom_in_working_folder() {
    int error = 0;
    return platform::path_kind(ROM_FILE, true, error) == platform::PathKind::Regular;
}

// The program's end, as the desktop's: files closed and flushed, kept in
// the browser's storage, and the page told.
int end(int status) {
    close_cassettes();
    stop_trace();
    close_control();
    platform::shutdown_at_exit();
    web_save_storage();
    ended_status = status;
    web_ended(status);
    return status;
}

// The page's loop: one turn per display refresh.
int run_page() {
    web::enter_frames();
    web::FramePacer& pacer = web::frame_pacer();
    int64_t last_refresh = web::now_ns();
    for (;;) {
        web_wait_refresh();
        const int64_t start = web::now_ns();
        const int64_t refresh =
            std::clamp(start - last_refresh, SHORTEST_REFRESH_NS, LONGEST_REFRESH_NS);
        last_refresh = start;
        pacer.refresh(web::clock_ticks());
        while ((stop_after == 0 || web::frames_done() < stop_after) &&
               pacer.may_run(web::clock_ticks())) {
            if (!web::run_one_frame()) {
                end(cassette_output_failed() ? EXIT_TAPE_NOT_WRITTEN : 0);
                return ended_status;
            }
            const bool asked = web::take_tick_wait();
            pacer.ran(asked);
            if (!asked && web::now_ns() - start >= refresh * FULL_SPEED_SHARE / 100) break;
        }
        web::present();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    int error = 0;
    if (!platform::make_folders(WORKING_FOLDER, error) ||
        (error = platform::change_folder(WORKING_FOLDER)) != 0) {
        std::fprintf(stderr, "Kestrane cannot work in %s: %s\n", WORKING_FOLDER,
                     platform::file_error_text(error));
        return end(EXIT_NO_HOST);
    }
    note_start_folder();
    // The page's address gives the rest of the command line.
    std::vector<std::string> words = {"kestrane", "--no-wait"};
    if (!rom_in_working_folder()) {
        words.push_back("--rom");
        words.push_back(DEMO_ROM_PATH);
    }
    for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
    std::vector<char*> line;
    for (std::string& word : words) line.push_back(word.data());
    line.push_back(nullptr);
    Options options;
    if (std::optional<int> status =
            parse_command_line(static_cast<int>(words.size()), line.data(), options))
        return end(*status);
    print_banner(false);
    platform::set_pad_settings({options.pads, pad_mappings_path()});
    use_state_file(state_file_path());
    if (const int status = start_machine(options.rom.empty() ? ROM_FILE : options.rom.c_str(),
                                         options.tape.empty() ? nullptr : options.tape.c_str()))
        return end(status == START_QUIT ? 0 : status);
    std::fflush(stdout);
    start_full_speed = options.full_speed;
    run_ahead = options.run_ahead;
    fast_load = !options.no_fast_load;
    if (options.sound_off) set_sound_muted(true);
    if (options.keyboard_by_character) set_keyboard_mode(KeyboardMode::Character);
    return run_page();
}

// ---- What the page and its tests call ----

extern "C" {

// A byte of the MO5's address space, as the processor reads it.
EMSCRIPTEN_KEEPALIVE int web_peek(int address) {
    return read8(static_cast<uint16_t>(address)) & 0xFF;
}

EMSCRIPTEN_KEEPALIVE double web_frames() { return static_cast<double>(web::frames_done()); }

// The page's loop stops running frames once this many have run (0: never),
// so that a test reads the picture of a known frame.
EMSCRIPTEN_KEEPALIVE void web_stop_after(double frames) {
    stop_after = static_cast<uint64_t>(std::max(0.0, frames));
}

// Where the last picture went on the canvas: x, y, width, height, and 1 for
// the MO5 picture (0: the text screen).
EMSCRIPTEN_KEEPALIVE int web_shown(int part) {
    const web::Shown shown = web::last_shown();
    switch (part) {
    case 0: return shown.x;
    case 1: return shown.y;
    case 2: return shown.width;
    case 3: return shown.height;
    default: return shown.graphics ? 1 : 0;
    }
}

// The benchmark's measure: frames run back to back, as fast as the page
// runs them, with nothing drawn; the milliseconds they took.
EMSCRIPTEN_KEEPALIVE double web_run_frames(int frames) {
    const double start = web_now_ms();
    for (int i = 0; i < frames; ++i) {
        if (!web::run_one_frame()) break;
        web::take_tick_wait();
    }
    return web_now_ms() - start;
}

// The 80 x 25 text cells (character, attribute), for a test to read.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_text_cells() { return platform::text_cells(); }

// The notice's lines over the picture (code page 437), for a test to read.
EMSCRIPTEN_KEEPALIVE const char* web_overlay_text() { return web::overlay_text().c_str(); }

} // extern "C"
