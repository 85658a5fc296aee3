// Rewind: the last thirty seconds of the running machine kept in memory, a
// state every few frames, and Home held to run them backwards on screen.
// The tape's position goes back with the machine; OUT.K7 never does.
#pragma once

#include <cstddef>

// After each frame of the machine's own time: every few frames (see
// REWIND_INTERVAL) the machine's state is kept.
void keep_frame();
// Home went down (true) or was let go (false). While it is held the frame
// loop steps back instead of running; letting go goes on from there.
void set_rewinding(bool held);
bool rewinding();
// One shown frame of going back, REWIND_SPEED frames of the machine's time:
// the machine is put back to the kept state that many frames back, or to
// the nearest kept state once they add up to its distance (the first to the
// newest kept state). The keys held now stay held, the speed the user chose
// stays, the tape goes to the state's position, the sound is silent and the
// picture redrawn. False when the machine did not move (the oldest kept
// state reached, or the frames owed not yet up to the next state).
bool step_back_in_time();

// True once a hold, after the step back that first went to a time before
// the tape in the player went in (that tape then starts from its
// beginning): the news for the user, taken once.
bool rewind_went_before_tape();

// How far back the rewind can go now, in frames of the machine's time.
int rewind_frames_kept();
// The memory the kept states take.
size_t rewind_memory();
// States kept (the default) or not; off keeps nothing more and leaves what
// was kept. For the benchmarks, which compare the two.
void set_rewind_keeping(bool on);
