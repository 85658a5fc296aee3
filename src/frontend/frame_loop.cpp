// The frame loop: the control socket served between two frames, a stop
// shown, a pause waited through, and each frame of the machine run with the
// loop's part at its end (the frames run ahead, the host's events, type-in,
// the function keys, the wait for the frame clock, the title); or, while
// Home is held, the frames of going back.
#include "frontend/frame_loop.h"

#include <cstdint>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/debug.h"
#include "frontend/control.h"
#include "frontend/control_menu.h"
#include "frontend/host_keys.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "machine/arbiter.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/rewind.h"
#include "machine/session.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"
#include "platform/audio.h"
#include "platform/lifecycle.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace {

FrameLoopHost& loop = frontend_session.loop;
uint16_t& last_tick = loop.last_tick;
bool& leaving = loop.leaving;

// Whether the frames wait for the frame clock: at exact speed unless the
// tape is being read or text is being typed in (its pace is counted in the
// machine's frames, so nothing is lost), and at full speed while the user
// holds an MO5 key (one that would repeat hundreds of times).
bool frames_waited() {
    return (exact && !loading_at_full_speed() && !typing()) || user_holds_mo5_key();
}

// The program ends when the host asks: the clock, the keys and the screen
// handed back to it. True when it does.
bool quit_asked() {
    if (!platform::quit_requested()) return false;
    suspend_emulation();
    return true;
}

// While paused no frame runs: the window's events are still taken (Pause
// again, F12, closing) without spinning.
constexpr int PAUSE_WAIT_MS = 20;

} // namespace

namespace {

// Home held: a frame of going back instead of a frame of running, at the
// frame clock's pace whatever the speed.
bool rewind_frame() {
    step_back_in_time();
    if (rewind_went_before_tape()) {
        const std::string message =
            "rewind: back before this tape went in, it starts from its beginning";
        std::fprintf(stderr, "Kestrane: %s\n", message.c_str());
        notice(message);
    }
    platform::pump_events();
    take_host_requests();
    if (quit_asked()) return false;
    platform::wait_for_tick_change(last_tick);
    last_tick = platform::tick();
    refresh_title(false);
    return true;
}

} // namespace

void show_stop() {
    take_stop();
    suspend_emulation();
    debugger();
    resume_emulation();
}

void enter_emulation() {
    setup_fkey();
    // The settings' joystick keys over the key map's (remap.key's included).
    if (loop.joystick_keys[0] != std::array<uint8_t, 5>{}) joy1 = loop.joystick_keys[0];
    if (loop.joystick_keys[1] != std::array<uint8_t, 5>{}) joy2 = loop.joystick_keys[1];
    cl = 0;
    resume_emulation();
    last_tick = platform::tick();
    exact = start_full_speed ? 0 : -1;
    leaving = false;
}

namespace {

// Escape while typing stops the typing and nothing else: true from that
// frame until Escape is let go, so that it neither opens the menu nor quits.
bool escape_taken_by_typing() {
    if (!key_down_or_tapped(KEY_ESC)) {
        loop.escape_latched = false;
    } else if (typing()) {
        stop_typing();
        loop.escape_latched = true;
    }
    return loop.escape_latched;
}

// The function keys held, or tapped since the last frame.
void function_keys() {
    if (escape_taken_by_typing()) {
        // Escape stopped the typing; held on, it does nothing more.
    } else if (key_down_or_tapped(KEY_ESC)) {
        suspend_emulation();
        // Closing the cover window brings the control menu screen back.
        ui::Remove_Window();
        if (Start_Interface() == MenuExit::Quit) {
            leaving = true;
            return;
        }
        open_cover_window();
        ui::Aide(ui::cp437("µDémarrageµ de l'émulation..."), ui::BLACK);
        resume_emulation();
    } else if (key_down_or_tapped(KEY_F1)) {
        exact = 0;
    } else if (key_down_or_tapped(KEY_F2)) {
        exact = -1;
    } else if (key_down_or_tapped(KEY_F3)) {
        // During a go, F3 is a stop like the others.
        if (going()) stop_by_key();
        show_stop();
    }
    if (key_down_or_tapped(KEY_F5)) set_normal_k7();
    if (key_down_or_tapped(KEY_F6) && strictK7 != 1) {
        set_protected_k7();
        return;
    }
    if (key_down_or_tapped(KEY_F7))
        warm_reset();
    else if (key_down_or_tapped(KEY_F8))
        cold_reset();
}

} // namespace

void clavier() {
    function_keys();
    end_key_look();
}

namespace {

// Frames at full speed are not shown one by one: nothing to run ahead. Nor
// while the debugger checks every instruction (a checked go, a trace): the
// frames ahead would meet its breakpoints and fill its trace with a time
// that is then undone.
void show_frames_ahead() {
    const int ahead = loop.run_ahead;
    if (ahead > 0 && frames_waited() && !debug_checking()) run_frames_ahead(ahead);
}

// One event pump, then the host's requests, type-in and the function keys;
// false when the program is to end (the menu's Quit, a quit request).
bool take_host_input() {
    platform::pump_events();
    take_host_requests();
    type_frame();
    clavier();
    return !leaving && !quit_asked();
}

// Ticks missed by a slow frame are not made up: the next frame starts now.
void wait_for_next_frame() {
    if (frames_waited()) platform::wait_for_tick_change(last_tick);
    last_tick = platform::tick();
}

// The loop's part at each frame's end, before the interrupt.
bool frame_end() {
    show_frames_ahead();
    if (!take_host_input()) return false;
    wait_for_next_frame();
    refresh_title(false);
    return true;
}

// The control socket's requests come between two frames (or two waits of a
// pause): a run of one frame is one whole frame. False when a client asked
// the program to end.
bool serve_tools() {
    serve_control();
    if (!control_quit_requested()) return true;
    suspend_emulation();
    return false;
}

// A stop the debugger made: a tool's run is told of it, and the machine
// waits there for its next request; otherwise the console shows it.
void take_pending_stop() {
    if (!stop_pending()) return;
    if (control_run_under_way()) {
        take_stop();
        control_stopped();
    } else {
        show_stop();
    }
}

// Paused, no frame runs: the host's requests are still taken.
bool paused_frame() {
    platform::wait_for_input(PAUSE_WAIT_MS);
    take_host_requests();
    refresh_title(false);
    if (quit_asked()) return false;
    last_tick = platform::tick();
    return true;
}

} // namespace

bool run_frame() {
    if (!serve_tools()) return false;
    take_pending_stop();
    if (emulation_paused()) return paused_frame();
    if (rewinding() && MO5.frame.stage == FRAME_START && !checked_go()) return rewind_frame();
    // A stop between two instructions is shown by the next call, and the
    // frame goes on from where it stopped.
    return run_mo5_frame(FrameHost{frame_end, control_frame_ended}) != FrameEnd::Left;
}

void full_speed() {
    enter_emulation();
    while (run_frame()) {}
}
