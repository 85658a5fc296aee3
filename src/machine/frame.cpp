// The frame loop: 20 000 cycles of processor time per frame in three phases of
// the gate array's display bit, the sound swap, the function keys, the wait for
// the frame clock (not while the tape is read) and the once-per-frame
// interrupt of the system PIA; the frames run ahead for the picture, and the
// frames of going back while Home is held.
#include <cstdint>
#include <cstring>
#include <vector>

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
#include "machine/rewind.h"
#include "machine/savestate.h"
#include "machine/session.h"
#include "machine/typein.h"
#include "platform/audio.h"
#include "platform/lifecycle.h"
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
// stopped the processor first. A frame run ahead keeps the sound being
// played: it does not swap.
bool normal_frame(bool swap_sound) {
    while (loop.stage < FRAME_END) {
        const Phase& phase = PHASES[loop.stage];
        set_ga3(phase.ga3);
        if (run_to(phase.end) && ++loop.stage == FRAME_END) {
            cl -= FRAME_CYCLES; // the last instruction's overshoot belongs to the next frame
            if (rtsound && swap_sound) SWAP_SOUND(cl);
        }
        if (stop_pending()) return false;
    }
    return true;
}

// Protected cassette: a half-bit of tape signal after every 416 cycles;
// polled counts the slices that ended with the processor's last operand on
// port A. False when the debugger stopped the processor first.
bool protected_frame(int& polled) {
    while (loop.slice < K7_SLICES) {
        if (run_to(K7_SLICE_CYCLES)) {
            cl -= K7_SLICE_CYCLES;
            if (M == PORT_A) ++polled;
            readbitstrict();
            ++loop.slice;
        }
        if (stop_pending()) return false;
    }
    loop.slice = 0;
    loop.stage = FRAME_END;
    return true;
}

// After each frame of the machine's own: whether it read the tape.
void note_tape_reading(bool read) {
    FrameLoopHost& host = machine_session.frame;
    if (!host.fast_load) {
        host.loading = false;
    } else if (read) {
        host.loading = true;
        host.frames_not_reading = 0;
    } else if (host.loading && ++host.frames_not_reading >= FAST_LOAD_LINGER) {
        host.loading = false;
    }
}

// Whether the frames wait for the frame clock: at exact speed unless the
// tape is being read, and at full speed while the user holds an MO5 key (one
// that would repeat hundreds of times).
bool frames_waited() { return (exact && !machine_session.frame.loading) || user_holds_mo5_key(); }

// A go that checks every instruction for a breakpoint or a watchpoint: while
// it runs, no state is kept for the rewind and Home does not go back, so that
// the stop it waits for lands in the machine's one line of time.
bool checked_go() { return going() && debug_checking(); }

// The frame is over: the next starts with its first phase, and the rewind
// keeps the state it starts from.
void frame_done() {
    loop.stage = FRAME_START;
    ++machine_session.frame.frames;
    control_frame_ended();
    if (!checked_go()) keep_frame();
}

// The request, when the system PIA enables it, with its flag raised; false
// when the debugger stopped on what the request stacked.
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

// Frames of the machine shown ahead of its own time: from the state after
// this frame, the next ones run, interrupt and all, with the keys held now,
// and the picture of the last is what the host shows; then the machine goes
// back to that state. Their sound is never played (the buffer being played
// stays; the one being stored comes back with the state), their tape writes
// are dropped and the tape goes back. The picture is first drawn from the
// machine as it is, since the frames before drew over the last one shown.
void show_frames_ahead(int frames) {
    std::vector<uint8_t>& saved = machine_session.frame.ahead;
    saved.resize(sizeof(Machine));
    platform::lock_audio(); // the slot clock moves its play position
    std::memcpy(saved.data(), static_cast<const void*>(&MO5), sizeof(Machine));
    platform::unlock_audio();
    redraw();
    begin_tape_rehearsal();
    // Straight through, as no go checks them: the interrupt, then the
    // frame's cycles, none of them counted as the machine's own.
    int polled = 0;
    for (int i = 0; i < frames; ++i) {
        if (CRB & 0x01) {
            pia_frame_flag(true);
            if (!(CC & CC_I)) IRQ();
            if (cl < IRQ_FLAG_CYCLES) run_to_cycle(IRQ_FLAG_CYCLES);
            pia_frame_flag(false);
        }
        loop.stage = FRAME_START;
        if (strictK7 == 1)
            protected_frame(polled);
        else
            normal_frame(false);
    }
    put_record(saved.data(), true);
    end_tape_rehearsal();
}

// While paused no frame runs: the window's events are still taken (Pause
// again, F12, closing) without spinning.
constexpr int PAUSE_WAIT_MS = 20;

} // namespace

void suspend_emulation() {
    SYNC_Unset();
    KEYB_Restore();
    return_text();
}

void resume_emulation() {
    set_rewinding(false);
    KEYB_Scanmode();
    graphmode();
    redraw();
    SYNC_Set();
}

namespace {

// Home held: a frame of going back instead of a frame of running, at the
// frame clock's pace whatever the speed.
bool rewind_frame() {
    step_back_in_time();
    platform::pump_events();
    take_host_requests();
    if (platform::quit_requested()) {
        suspend_emulation();
        return false;
    }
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
bool loading_at_full_speed() { return machine_session.frame.loading; }

void enter_emulation() {
    setup_fkey();
    cl = 0;
    resume_emulation();
    last_tick = platform::tick();
    exact = start_full_speed ? 0 : -1;
    leaving = false;
}

namespace {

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
    if (rewinding() && loop.stage == FRAME_START && !checked_go()) return rewind_frame();
    // A stop between two instructions is shown by the next call, and the
    // frame goes on from where it stopped.
    FrameLoopHost& host = machine_session.frame;
    if (loop.stage < FRAME_END &&
        !(strictK7 == 1 ? protected_frame(host.polled_slices) : normal_frame(true)))
        return true;
    if (loop.stage == FRAME_END) {
        // The bits read since the last frame's body, its interrupt included.
        note_tape_reading(host.polled_slices >= K7_POLLED_SLICES ||
                          cassette_host.trap_reads != host.bits_read);
        host.polled_slices = 0;
        host.bits_read = cassette_host.trap_reads;
        // A killed run keeps every byte the MO5 saved before this point.
        flush_cassette_output();
        // Frames at full speed are not shown one by one: nothing to run
        // ahead. Nor while the debugger checks every instruction (a checked
        // go, a trace): the frames ahead would meet its breakpoints and fill
        // its trace with a time that is then undone.
        if (host.run_ahead > 0 && frames_waited() && !debug_checking())
            show_frames_ahead(host.run_ahead);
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
        // now.
        if (frames_waited()) platform::wait_for_tick_change(last_tick);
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
