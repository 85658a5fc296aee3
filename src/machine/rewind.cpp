// Rewind: the machine's states kept in the session's history after its own
// frames, and put back, one kept state a shown frame, while Home is held.
#include "machine/rewind.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "cassette/k7.h"
#include "hardware/graph.h"
#include "hardware/sync.h"
#include "machine/arbiter.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "machine/session.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"

namespace {

RewindHost& rewind_host = machine_session.rewind;

const uint8_t* record_bytes() { return reinterpret_cast<const uint8_t*>(&MO5); }

// The tape of the kept state's time: where it stood then while it is still
// the one in the player; a tape put in since starts from its beginning, as
// a loaded state finds it, and the news is given once a hold.
void put_tape_back(uint64_t tape) {
    if (tape == cassette_host.tapes_inserted) {
        seek_tape_to_position();
        return;
    }
    rewind_k7();
    if (rewind_host.other_tape) return;
    rewind_host.other_tape = true;
    rewind_host.other_tape_news = true;
}

// The kept state goes in; what the user holds (keys, pads) and chose now
// stays.
void put_back(const uint8_t* state, uint64_t tape) {
    const int16_t speed = exact;
    put_record(state, false);
    exact = speed;
    // The cells answer for the keys and the pads as they are held now.
    retake_input();
    // Past the frame's slots the player holds its level: going back is
    // silent, and the next frame's swap plays from the start again.
    with_slot_clock_held([] { rtclock = LAST_PLAYED_SLOT; });
    put_tape_back(tape);
    if (graphics_shown()) redraw();
}

} // namespace

static_assert(std::is_trivially_copyable_v<Machine>, "the record is kept as its bytes");

void keep_frame() {
    if (!rewind_host.keeping) return;
    StateHistory& history = rewind_host.history;
    if (history.newest() && ++rewind_host.frames_since_kept < rewind_host.interval) return;
    // The slot clock moves its play position meanwhile.
    with_slot_clock_held([&] {
        history.keep(record_bytes(), static_cast<uint32_t>(rewind_host.frames_since_kept),
                     cassette_host.tapes_inserted);
    });
    rewind_host.frames_since_kept = 0;
    const size_t changed = history.last_difference();
    rewind_host.interval =
        changed <= REWIND_LARGE_DIFFERENCE
            ? REWIND_INTERVAL
            : std::min<int>(REWIND_LONGEST_INTERVAL,
                            REWIND_INTERVAL + static_cast<int>((changed - REWIND_LARGE_DIFFERENCE) /
                                                               REWIND_BYTES_PER_FRAME));
}

void set_rewinding(bool held) {
    // Text being typed belongs to the time being left.
    if (held && !rewind_host.held) {
        stop_typing();
        rewind_host.other_tape = false;
        rewind_host.other_tape_news = false;
    }
    if (!held) rewind_host.owed = 0;
    rewind_host.held = held;
}

bool rewinding() { return rewind_host.held; }

bool rewind_went_before_tape() {
    const bool news = rewind_host.other_tape_news;
    rewind_host.other_tape_news = false;
    return news;
}

bool step_back_in_time() {
    StateHistory& history = rewind_host.history;
    if (!history.newest()) return false;
    int& owed = rewind_host.owed;
    owed += REWIND_SPEED;
    bool moved = false;
    // The frames since the newest state first, however few.
    if (rewind_host.frames_since_kept > 0) {
        owed = std::max(0, owed - rewind_host.frames_since_kept);
        rewind_host.frames_since_kept = 0;
        moved = true;
    }
    while (history.next_span() > 0 && static_cast<uint32_t>(owed) >= history.next_span()) {
        owed -= static_cast<int>(history.step_back());
        moved = true;
    }
    // At the oldest state nothing is owed: letting go and holding again
    // starts afresh.
    if (history.next_span() == 0) owed = 0;
    if (!moved) return false;
    rewind_host.interval = REWIND_INTERVAL;
    put_back(history.newest(), history.newest_mark());
    return true;
}

int rewind_frames_kept() {
    const StateHistory& history = rewind_host.history;
    if (!history.newest()) return 0;
    return static_cast<int>(history.span()) + rewind_host.frames_since_kept;
}

size_t rewind_memory() { return rewind_host.history.bytes(); }

void set_rewind_keeping(bool on) { rewind_host.keeping = on; }
