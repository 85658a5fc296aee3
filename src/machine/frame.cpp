// The MO5's frame: 20 000 cycles of processor time in three phases of the
// gate array's display bit (or 50 slices of protected tape signal), the sound
// swap, the host's part at the frame's end, and the once-per-frame interrupt
// of the system PIA; and the frames run ahead of the machine's time.
#include "machine/frame.h"

#include <cstring>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "hardware/graph.h"
#include "hardware/mapper.h"
#include "hardware/pia.h"
#include "hardware/sync.h"
#include "machine/rewind.h"
#include "machine/savestate.h"
#include "machine/session.h"
#include "machine/sound_clock.h"

namespace {

FrameLoop& loop = MO5.frame;
FrameStepHost& own = machine_session.frame;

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
    if (!own.fast_load) {
        own.loading = false;
    } else if (read) {
        own.loading = true;
        own.frames_not_reading = 0;
    } else if (own.loading && ++own.frames_not_reading >= FAST_LOAD_LINGER) {
        own.loading = false;
    }
}

// The machine's own frame has run its cycles: the bits read since the last
// frame's body (its interrupt included) tell whether the tape is being read,
// and a killed run keeps every byte the MO5 saved before this point.
void own_frame_end() {
    note_tape_reading(own.polled_slices >= K7_POLLED_SLICES ||
                      cassette_host.trap_reads != own.bits_read);
    own.polled_slices = 0;
    own.bits_read = cassette_host.trap_reads;
    flush_cassette_output();
}

// How the frame being run is to be taken.
struct FrameRun {
    const FrameHost& host;
    bool ahead; // a frame run ahead, to be thrown away
};

// The frame is over: the next starts with its first phase. A frame of the
// machine's own is counted, and the rewind keeps the state it starts from.
void frame_done(const FrameRun& run) {
    loop.stage = FRAME_START;
    if (run.ahead) return;
    ++own.frames;
    if (run.host.frame_done) run.host.frame_done();
    if (!checked_go()) keep_frame();
}

// The request, when the system PIA enables it, with its flag raised; false
// when the debugger stopped on what the request stacked.
bool interrupt_request(const FrameRun& run) {
    if (!(CRB & 0x01)) {
        frame_done(run);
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
bool interrupt_flag(const FrameRun& run) {
    if (cl < IRQ_FLAG_CYCLES && !run_to(IRQ_FLAG_CYCLES)) return false;
    pia_frame_flag(false);
    frame_done(run);
    return true;
}

FrameEnd run_frame_as(const FrameRun& run) {
    if (loop.stage < FRAME_END) {
        int ahead_polled = 0;
        int& polled = run.ahead ? ahead_polled : own.polled_slices;
        if (!(strictK7 == 1 ? protected_frame(polled) : normal_frame(!run.ahead)))
            return FrameEnd::Stopped;
    }
    if (loop.stage == FRAME_END) {
        if (!run.ahead) own_frame_end();
        if (run.host.frame_end && !run.host.frame_end()) return FrameEnd::Left;
        if (!interrupt_request(run)) return FrameEnd::Stopped;
    }
    if (loop.stage == FRAME_IRQ_FLAG && !interrupt_flag(run)) return FrameEnd::Stopped;
    return FrameEnd::Done;
}

// Frames run ahead go on to the interrupt until the last one's cycles.
bool another_frame_ahead() { return own.ahead_left-- > 0; }

} // namespace

FrameEnd run_mo5_frame(const FrameHost& host) { return run_frame_as(FrameRun{host, false}); }

void run_frames_ahead(int frames) {
    std::vector<uint8_t>& saved = own.ahead;
    saved.resize(sizeof(Machine));
    // The slot clock moves its play position meanwhile.
    with_slot_clock_held(
        [&] { std::memcpy(saved.data(), static_cast<const void*>(&MO5), sizeof(Machine)); });
    // The picture is first drawn from the machine as it is, since the frames
    // before drew over the last one shown.
    redraw();
    begin_tape_rehearsal();
    // From the frame's end: its interrupt, then the next frame's cycles, as
    // many times as asked; none of it counted as the machine's own.
    own.ahead_left = frames;
    const FrameHost ahead{another_frame_ahead, nullptr};
    while (run_frame_as(FrameRun{ahead, true}) == FrameEnd::Done) {}
    put_record(saved.data(), true);
    end_tape_rehearsal();
}

bool checked_go() { return going() && debug_checking(); }

uint64_t frames_run() { return own.frames; }

bool loading_at_full_speed() { return own.loading; }
