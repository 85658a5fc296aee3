// Steps back: the states the user's steps leave, kept as the rewind keeps
// its own, and put back as a state is.
#include "machine/step_back.h"

#include <cstring>
#include <memory>

#include "cassette/k7.h"
#include "debugger/breakpoints.h"
#include "hardware/graph.h"
#include "machine/arbiter.h"
#include "machine/history.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "machine/sound_clock.h"

namespace {

StateHistory& history() {
    static StateHistory steps{sizeof(Machine), STEP_BACK_LIMIT, STEP_BACK_MEMORY};
    return steps;
}

const uint8_t* record_bytes() { return reinterpret_cast<const uint8_t*>(&MO5); }

// True while the machine stands where the last step left it: only the sound
// clock's play position, which the host moves, may differ.
bool where_steps_left() {
    const uint8_t* newest = history().newest();
    if (!newest) return false;
    static std::unique_ptr<Machine> now(new Machine);
    with_slot_clock_held([] { std::memcpy(static_cast<void*>(now.get()), &MO5, sizeof(Machine)); });
    const Machine& kept = *reinterpret_cast<const Machine*>(newest);
    now->sound.rtsound = kept.sound.rtsound;
    now->sound.rtclock = kept.sound.rtclock;
    return std::memcmp(now.get(), newest, sizeof(Machine)) == 0;
}

void keep_now() {
    with_slot_clock_held([] { history().keep(record_bytes(), 1); });
}

} // namespace

void step_instruction() {
    if (!where_steps_left()) {
        history().clear();
        keep_now();
    }
    debug_step();
    keep_now();
}

int step_back(int count) {
    if (!where_steps_left()) return 0;
    int went = 0;
    while (went < count && history().next_span() > 0) {
        history().step_back();
        ++went;
    }
    if (went == 0) return 0;
    // As a loaded state: the speed chosen and the keys held now stay.
    const int16_t speed = exact;
    put_record(history().newest(), true);
    exact = speed;
    retake_input();
    seek_tape_to_position();
    if (graphics_shown()) redraw();
    return went;
}

int steps_kept() { return where_steps_left() ? static_cast<int>(history().older_states()) : 0; }

void forget_steps() { history().clear(); }
