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
#include "debugger/debug.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "machine/control_menu.h"
#include "machine/host_keys.h"
#include "machine/machine.h"
#include "machine/rewind.h"
#include "machine/savestate.h"
#include "machine/session.h"
#include "machine/typein.h"
#include "platform/platform.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace {

uint16_t& last_tick = machine_session.frame.last_tick;
bool& leaving = machine_session.frame.leaving;

// The display bit is set from cycle 4100 to cycle 17 200 of each frame. A
// frame run ahead keeps the sound being played: it does not swap.
void normal_frame(bool swap_sound) {
    set_ga3(0x00);
    run_to_cycle(FRAME_DISPLAY_START);
    set_ga3(0x80);
    run_to_cycle(FRAME_DISPLAY_END);
    set_ga3(0x00);
    run_to_cycle(FRAME_CYCLES);
    cl -= FRAME_CYCLES; // the last instruction's overshoot belongs to the next frame
    if (rtsound && swap_sound) SWAP_SOUND(cl);
}

// Protected cassette: a half-bit of tape signal after every 416 cycles.
// Returns how many slices ended with the processor's last operand on port A.
int protected_frame() {
    int polled = 0;
    for (int slice = 0; slice < K7_SLICES; ++slice) {
        run_to_cycle(K7_SLICE_CYCLES);
        cl -= K7_SLICE_CYCLES;
        if (M == PORT_A) ++polled;
        readbitstrict();
    }
    return polled;
}

// After each frame of the machine's own: whether it read the tape.
void note_tape_reading(bool read) {
    FrameLoopHost& loop = machine_session.frame;
    if (!loop.fast_load) {
        loop.loading = false;
    } else if (read) {
        loop.loading = true;
        loop.frames_not_reading = 0;
    } else if (loop.loading && ++loop.frames_not_reading >= FAST_LOAD_LINGER) {
        loop.loading = false;
    }
}

// Whether the frames wait for the frame clock: at exact speed unless the
// tape is being read, and at full speed while the user holds an MO5 key (one
// that would repeat hundreds of times).
bool frames_waited() { return (exact && !machine_session.frame.loading) || user_holds_mo5_key(); }

void frame_interrupt() {
    if (!(CRB & 0x01)) return;
    pia_frame_flag(true);
    if (!(CC & CC_I)) IRQ();
    // The ROM's interrupt routine looks for the flag: it stays up for the
    // first 300 cycles of the next frame.
    if (cl < IRQ_FLAG_CYCLES) run_to_cycle(IRQ_FLAG_CYCLES);
    pia_frame_flag(false);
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
    for (int i = 0; i < frames; ++i) {
        frame_interrupt();
        if (strictK7 == 1)
            protected_frame();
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

bool loading_at_full_speed() { return machine_session.frame.loading; }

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
        suspend_emulation();
        debugger();
        resume_emulation();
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
    if (rewinding()) return rewind_frame();
    bool polled = false;
    if (strictK7 == 1)
        polled = protected_frame() >= K7_POLLED_SLICES;
    else
        normal_frame(true);
    // The bits read since the last frame's body, its interrupt included.
    note_tape_reading(polled || cassette_host.trap_reads != machine_session.frame.bits_read);
    machine_session.frame.bits_read = cassette_host.trap_reads;
    // A killed run keeps every byte the MO5 saved before this point.
    flush_cassette_output();
    // Frames at full speed are not shown one by one: nothing to run ahead.
    if (machine_session.frame.run_ahead > 0 && frames_waited()) {
        show_frames_ahead(machine_session.frame.run_ahead);
    }
    platform::pump_events();
    take_host_requests();
    type_frame();
    clavier();
    if (leaving) return false;
    if (platform::quit_requested()) {
        suspend_emulation();
        return false;
    }
    // Ticks missed by a slow frame are not made up: the next frame starts now.
    if (frames_waited()) platform::wait_for_tick_change(last_tick);
    last_tick = platform::tick();
    refresh_title(false);
    frame_interrupt();
    keep_frame();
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
