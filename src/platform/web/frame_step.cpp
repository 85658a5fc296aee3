// The page's frames: the program's own frame loop (frontend/frame_loop.h),
// a half at a time. Its run_frame is one frame of the machine's single step
// (run_mo5_frame, machine/frame.h) with the program's part at its end: the
// host's keys and requests, the menus, the debugger, pause and rewind.
#include "platform/web/frame_step.h"

#include "frontend/frame_loop.h"
#include "machine/frame.h"

namespace web {

void enter_frames() { enter_emulation(); }

bool run_one_frame() { return run_frame(); }

unsigned long long frames_done() { return frames_run(); }

} // namespace web
