// The machine's wiring of its chips, and the clean machine: a fresh record,
// then each chip's reset sequence.
#include "machine/machine.h"

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/access.h"
#include "hardware/hardware_host.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/pia.h"
#include "hardware/sync.h"
#include "machine/sound_clock.h"
#include "record/record.h"

void wire_machine() {
    PiaWiring wiring;
    // The video bank follows the bit written, not the resulting ORA.
    wiring.system.port_a_written = [](uint16_t v) {
        select_video_bank((v & 1) ? VIDEO_POINT : VIDEO_COULEUR);
    };
    wiring.system.port_a_cell = tape_over_port_a;
    // Port B bit 0 is the speaker; bits 1-6 choose the key whose answer bit
    // 7 gives.
    wiring.system.port_b_written = [](uint16_t orb) { store_sound_sample(orb, cl); };
    wiring.system.port_b_answer = keyboard_answer;
    wire_pias(wiring);
    // The cassette's operations at the ROM's tape routines, and what they
    // touch for the debugger's watchpoints.
    set_trap_handler(perif);
    set_trap_access(trap_data_byte);
}

void new_machine() {
    // The host's resources first: the slot clock stops reading the buffers
    // and the cassette files close before the record they stand for goes.
    SYNC_Unset();
    reset_sync();
    reset_cassette();
    MO5 = Machine{};
    reset_hardware_host();
    setup_6809();
    wire_machine();
    reset_mem();
    reset_keyboard();
    reset_machine_session();
}
