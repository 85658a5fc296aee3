// The frame loop: 20 000 cycles of processor time per frame in three phases of
// the gate array's display bit, the sound swap, the function keys, the wait for
// the frame clock and the once-per-frame interrupt of the system PIA.
#include <cstdint>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/debug.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/pia.h"
#include "hardware/sync.h"
#include "machine/control.h"
#include "machine/control_menu.h"
#include "machine/host_keys.h"
#include "machine/machine.h"
#include "machine/session.h"
#include "machine/typein.h"
#include "platform/platform.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace {

uint16_t& last_tick = machine_session.frame.last_tick;
bool& leaving = machine_session.frame.leaving;
FrameLoop& loop = MO5.frame;

// The processor to cycle limit, its handlers chained, or through the
// debugger's checks while a go has something to stop at. False when the
// debugger stopped it first: the same call later goes on from there.
bool run_to(uint16_t limit) {
    if (!debug_checking()) {
        run_to_cycle(limit);
        return true;
    }
    return debug_run_to_cycle(limit);
}

// The display bit is set from cycle 4100 to cycle 17 200 of each frame.
struct Phase {
    uint16_t ga3, end;
};
constexpr Phase PHASES[] = {
    {0x00, FRAME_DISPLAY_START}, {0x80, FRAME_DISPLAY_END}, {0x00, FRAME_CYCLES}};

// The frame's cycles, from the phase it stands in; false when the debugger
// stopped the processor first.
bool normal_frame() {
    while (loop.stage < FRAME_END) {
        const Phase& phase = PHASES[loop.stage];
        set_ga3(phase.ga3);
        if (run_to(phase.end) && ++loop.stage == FRAME_END) {
            cl -= FRAME_CYCLES; // the last instruction's overshoot belongs to the next frame
            if (rtsound) SWAP_SOUND(cl);
        }
        if (stop_pending()) return false;
    }
    return true;
}

// Protected cassette: a half-bit of tape signal after every 416 cycles.
bool protected_frame() {
    while (loop.slice < K7_SLICES) {
        const bool whole = run_to(K7_SLICE_CYCLES);
        if (whole) {
            cl -= K7_SLICE_CYCLES;
            readbitstrict();
            ++loop.slice;
        }
        if (stop_pending()) return false;
    }
    loop.slice = 0;
    loop.stage = FRAME_END;
    return true;
}

// The request, when the system PIA enables it, with its flag raised; false
// when the debugger stopped on what the request stacked.
// The frame is over: the next starts with its first phase.
void frame_done() {
    loop.stage = FRAME_START;
    ++machine_session.frame.frames;
    control_frame_ended();
}

bool interrupt_request() {
    if (!(CRB & 0x01)) {
        frame_done();
        return true;
    }
    pia_frame_flag(true);
    loop.stage = FRAME_IRQ_FLAG;
    if (!(CC & CC_I)) {
        if (debug_checking())
            debug_irq();
        else
            IRQ();
    }
    return !stop_pending();
}

// The ROM's interrupt routine looks for the flag: it stays up for the first
// 300 cycles of the next frame.
bool interrupt_flag() {
    if (cl < IRQ_FLAG_CYCLES && !run_to(IRQ_FLAG_CYCLES)) return false;
    pia_frame_flag(false);
    frame_done();
    return true;
}

// While paused no frame runs: the window's events are still taken (Pause
// again, F12, closing) without spinning.
constexpr int PAUSE_WAIT_MS = 20;

// The text screen replaces the emulation: the clock, the keys and the picture
// handed back to the host.
void suspend_emulation() {
    SYNC_Unset();
    KEYB_Restore();
    return_text();
}

// And back: the keys to scankey, the picture repainted, the clock and the
// sound started again.
void resume_emulation() {
    KEYB_Scanmode();
    graphmode();
    redraw();
    SYNC_Set();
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
    cl = 0;
    resume_emulation();
    last_tick = platform::tick();
    exact = start_full_speed ? 0 : -1;
    leaving = false;
}

void clavier() {
    if (escape_taken_by_typing()) {
        // Escape stopped the typing; held on, it does nothing more.
    } else if (KEYstate[KEY_ESC]) {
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
    } else if (KEYstate[KEY_F1]) {
        exact = 0;
    } else if (KEYstate[KEY_F2]) {
        exact = -1;
    } else if (KEYstate[KEY_F3]) {
        // During a go, F3 is a stop like the others.
        if (going()) stop_by_key();
        show_stop();
    }
    if (KEYstate[KEY_F5]) set_normal_k7();
    if (KEYstate[KEY_F6] && strictK7 != 1) {
        set_protected_k7();
        return;
    }
    if (KEYstate[KEY_F7])
        warm_reset();
    else if (KEYstate[KEY_F8])
        cold_reset();
}

bool run_frame() {
    // The control socket's requests come between two frames (or two waits
    // of a pause): a run of one frame is one whole frame.
    serve_control();
    if (control_quit_requested()) {
        suspend_emulation();
        return false;
    }
    if (stop_pending()) {
        // A tool's run is told of the stop, and the machine waits there for
        // its next request; otherwise the console shows it.
        if (control_run_under_way()) {
            take_stop();
            control_stopped();
        } else {
            show_stop();
        }
    }
    if (emulation_paused()) {
        platform::wait_for_input(PAUSE_WAIT_MS);
        take_host_requests();
        refresh_title(false);
        if (platform::quit_requested()) {
            suspend_emulation();
            return false;
        }
        last_tick = platform::tick();
        return true;
    }
    // A stop between two instructions is shown by the next call, and the
    // frame goes on from where it stopped.
    if (loop.stage < FRAME_END && !(strictK7 == 1 ? protected_frame() : normal_frame()))
        return true;
    if (loop.stage == FRAME_END) {
        // A killed run keeps every byte the MO5 saved before this point.
        flush_cassette_output();
        platform::pump_events();
        take_host_requests();
        type_frame();
        clavier();
        if (leaving) return false;
        if (platform::quit_requested()) {
            suspend_emulation();
            return false;
        }
        // Ticks missed by a slow frame are not made up: the next frame starts
        // now. A key the user holds at full speed would repeat hundreds of
        // times: the frames run at exact speed until it is let go.
        if (exact || user_holds_mo5_key()) platform::wait_for_tick_change(last_tick);
        last_tick = platform::tick();
        refresh_title(false);
        if (!interrupt_request()) return true;
    }
    if (loop.stage == FRAME_IRQ_FLAG) interrupt_flag();
    return true;
}

void full_speed() {
    enter_emulation();
    while (run_frame()) {}
}

void reset_frame_loop() {
    MO5.frame = FrameLoop{};
    reset_machine_session();
}
