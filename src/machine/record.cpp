// The machine record and the clean machine built from a fresh one.
#include "machine/record.h"

#include "cassette/k7.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "machine/machine.h"

Machine MO5;

void new_machine() {
    // The host's resources first: the slot clock stops reading the buffers
    // and the cassette files close before the record they stand for goes.
    reset_sync();
    reset_cassette();
    MO5 = Machine{};
    reset_mem();
    reset_keyboard();
    reset_graph();
    reset_frame_loop();
}
