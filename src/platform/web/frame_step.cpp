// The page's frames, through the frame loop's two halves until the machine
// offers its single frame step.
#include "platform/web/frame_step.h"

#include "machine/machine.h"

namespace web {

void enter_frames() { enter_emulation(); }

bool run_one_frame() { return run_frame(); }

unsigned long long frames_done() { return frames_run(); }

} // namespace web
