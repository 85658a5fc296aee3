// The emulation handed over to the text screen (the control menu, the
// debugger, the keyboard guide) and back: the sound clock, the host's keys
// and pads, and the picture.
#include "hardware/graph.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/rewind.h"
#include "machine/sound_clock.h"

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
