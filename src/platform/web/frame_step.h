// The one place where the page reaches the machine's frames. The page owns
// its loop (one turn per display refresh) and runs the program a frame at a
// time through these calls (frame_step.cpp says through what), so that a
// change of how a frame is run is a change there alone.
#pragma once

namespace web {

// The machine readied for its frames: keys, picture, clock and sound.
void enter_frames();
// One frame of the machine (or the menu, the debugger, a pause's wait that
// it brings); false once the program is to end.
bool run_one_frame();
// Frames run to their end since enter_frames.
unsigned long long frames_done();

} // namespace web
