// One frame of the MO5, the single step that the frame loop, the frames run
// ahead, the tests and any host that owns its own loop run.
//
// What a host calls, in this order, its services ready (platform/*.h):
//   once   new_machine(); load_rom_file(path); power_on_reset();
//          write_trap_sites(); open_cassettes();
//          (machine/machine.h, cassette/k7.h: a clean machine, its ROM, the
//          reset, the tape traps and the two cassettes)
//          setup_fkey(); graphmode(); KEYB_Scanmode(); SYNC_Set();
//          (the key map, the picture shown, the host's keys and pads
//          listened to, the sound played)
//          load_content(bytes, name) for a binary or a cartridge image
//          given as the host's content (machine/content.h)
//   then, once a frame:
//          run_mo5_frame(host): the frame's cycles, then host.frame_end()
//          (the host's input given to the arbiter, machine/arbiter.h, frames
//          run ahead if it shows them), then the frame's interrupt;
//          Stopped: the debugger stopped the processor, and the next call
//          goes on from the same instruction; Left: the host's turn asked
//          to stop at the frame's end, and the next call starts there with
//          it again.
//   The picture is the host's framebuffer once the call returns; the sound
//   plays from the slot clock (machine/sound_clock.h).
#pragma once

#include <cstdint>

// A frame: the gate array's display bit is set from cycle 4100 to 17 200.
inline constexpr uint16_t FRAME_CYCLES = 20000;
inline constexpr uint16_t FRAME_DISPLAY_START = 4100;
inline constexpr uint16_t FRAME_DISPLAY_END = 17200;
// The frame interrupt's flag stays visible this long into the next frame.
inline constexpr uint16_t IRQ_FLAG_CYCLES = 300;
// A protected-cassette frame: 50 slices, each ended by a half-bit of tape.
inline constexpr int K7_SLICES = 50;
inline constexpr uint16_t K7_SLICE_CYCLES = 416;

// While the machine reads the tape it runs at full speed, whatever the speed
// chosen, and goes back to it once reading stops (--no-fast-load: false).
// Reading is the read trap delivering bits in normal cassette mode, or in
// protected mode a program polling the tape bit: the processor's last
// operand on port A at the end of K7_POLLED_SLICES of a frame's 50 slices
// (a loader waits on the bit for the edge each slice ends with). Reading has
// stopped after FAST_LOAD_LINGER frames without.
inline constexpr int K7_POLLED_SLICES = 20;
inline constexpr int FAST_LOAD_LINGER = 10;

// What a host does around a frame of the machine's own.
struct FrameHost {
    // At the frame's end, between its cycles and its interrupt: the host's
    // part, whose input the interrupt's routine reads next. False: the
    // machine stays at the frame's end (Left). None: on to the interrupt.
    bool (*frame_end)() = nullptr;
    // The frame is done, before the rewind keeps it: a run the host counts
    // in frames may end here.
    void (*frame_done)() = nullptr;
};

enum class FrameEnd {
    Done,    // the frame ran to its end: counted, and kept for the rewind
    Stopped, // the debugger stopped the processor; the next call goes on
    Left,    // the host's part asked to stay at the frame's end
};

// One frame of the machine's own, from where it stands: the cycles, or in
// protected cassette mode the tape's 50 slices, the sound swapped at their
// end; at the frame's end whether the tape was read noted and OUT.K7
// flushed, then host.frame_end(); then the frame interrupt's request when
// the system PIA enables it, its flag up for the next frame's first 300
// cycles, and the frame is done. While a go checks every instruction the
// debugger's breakpoints stop it, and no state is kept for the rewind.
FrameEnd run_mo5_frame(const FrameHost& host = {});

// Frames shown ahead of the machine's own time: from the frame's end, the
// next ones run, interrupt and all, with the keys held now, and the picture
// of the last is what the host shows; then the machine goes back to where
// it was. Their sound is never played (the buffer being played stays; the
// one being stored comes back with the state), their tape writes are
// dropped and the tape goes back. Not while the debugger checks every
// instruction.
void run_frames_ahead(int frames);

// A go that checks every instruction for a breakpoint or a watchpoint: while
// it runs, no state is kept for the rewind and Home does not go back, so that
// the stop it waits for lands in the machine's one line of time.
bool checked_go();

// Frames run to their end since the machine was made.
uint64_t frames_run();
// True while the tape is being read at full speed.
bool loading_at_full_speed();
