// The MO5's timer in the browser: the frame clock's ticks from the host's
// clock (the audio output's while it plays, so that frames and sound never
// drift apart), and the slots played out by that clock at each pump,
// resampled to the output's rate and handed to Web Audio. The page runs
// on one thread: nothing here waits or locks for another.
#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/web/web.h"

namespace {

namespace host = platform::host;

// Loud enough to hear, far from clipping, as on the desktop.
constexpr int16_t SPEAKER_AMPLITUDE = 6000;
// The player's latency is counted in these: a pump comes at least once a
// display refresh, and the page's own queue covers the gaps between pumps.
constexpr int PUMP_SAMPLES = 256;
// After a stall (a hidden page, a long wait of the browser) this much at
// most is played: the rest is gone.
constexpr int64_t LONGEST_CATCH_UP_NS = 200000000;

struct Clock {
    bool running = false;
    int64_t start_ns = 0;
    uint64_t base_ticks = 0; // ticks of the runs before this one
    web::FramePacer pacer;
    uint64_t ticks(int64_t now) const {
        if (!running) return base_ticks;
        return base_ticks + host::slots_in(now - start_ns) / platform::SLOTS_PER_TICK;
    }
};

struct Sound {
    platform::SlotSource source = nullptr; // what the running clock plays
    bool heard = false;                    // its slots go to the audio output
    int rate = 0;
    int64_t start_ns = 0;
    uint64_t samples_made = 0;
    host::LevelRing ring;
    host::SlotPlayer player;
    host::SlotPlayout playout;
    std::vector<int16_t> samples;
    int lock_depth = 0;
};

Clock frame_clock;
Sound sound;
bool tick_wait_asked = false;

void start_hearing(int64_t now) {
    sound.rate = web_audio_rate();
    sound.heard = sound.rate > 0 && sound.source;
    if (!sound.heard) return;
    sound.ring.clear();
    sound.player.start(sound.rate, PUMP_SAMPLES);
    // The playout counts from the clock's start, so that its batches keep
    // their place between the ticks.
    sound.playout.start(sound.source, frame_clock.start_ns);
    sound.start_ns = now;
    sound.samples_made = 0;
}

// The samples the output's clock has come to since the sound started.
uint64_t samples_due(int64_t now) {
    const int64_t elapsed = now - sound.start_ns;
    if (elapsed <= 0) return 0;
    return static_cast<uint64_t>(static_cast<__int128>(elapsed) * sound.rate / 1000000000);
}

} // namespace

namespace web {

int64_t now_ns() { return static_cast<int64_t>(web_now_ms() * 1e6); }

uint64_t clock_ticks() { return frame_clock.ticks(now_ns()); }
FramePacer& frame_pacer() { return frame_clock.pacer; }

bool take_tick_wait() {
    const bool asked = tick_wait_asked;
    tick_wait_asked = false;
    return asked;
}

void pump_audio() {
    if (!frame_clock.running || !sound.source || sound.lock_depth > 0) return;
    const int64_t now = now_ns();
    // The browser lets the sound play from the first click or key on: the
    // clock goes on, and its slots are heard from then.
    if (!sound.heard) {
        if (web_audio_rate() == 0) return;
        start_hearing(now);
        if (!sound.heard) return;
    }
    sound.playout.catch_up(now, sound.ring);
    uint64_t due = samples_due(now);
    const uint64_t longest = static_cast<uint64_t>(LONGEST_CATCH_UP_NS / 1000000) *
                             static_cast<uint64_t>(sound.rate) / 1000;
    if (due - sound.samples_made > longest) sound.samples_made = due - longest;
    const int count = static_cast<int>(due - sound.samples_made);
    if (count <= 0) return;
    sound.samples.resize(static_cast<size_t>(count));
    sound.player.fill(sound.ring, sound.samples.data(), count, SPEAKER_AMPLITUDE);
    sound.samples_made = due;
    web_audio_play(sound.samples.data(), count);
}

} // namespace web

namespace platform {

void start_slot_clock(SlotSource source) {
    if (frame_clock.running) stop_slot_clock();
    const int64_t now = web::now_ns();
    frame_clock.running = true;
    frame_clock.start_ns = now;
    sound.source = source;
    sound.heard = false;
    start_hearing(now);
}

void stop_slot_clock() {
    if (!frame_clock.running) return;
    const int64_t now = web::now_ns();
    web::pump_audio();
    frame_clock.base_ticks = frame_clock.ticks(now);
    frame_clock.running = false;
    sound.playout.stop();
    sound.source = nullptr;
    sound.heard = false;
}

// The tick the page's loop has let the program come to.
uint16_t tick() { return static_cast<uint16_t>(frame_clock.pacer.granted()); }

// Never waits: the page's loop runs the next frame once its tick has come
// (page.cpp); it is told that the program asked.
void wait_for_tick_change(uint16_t) { tick_wait_asked = true; }

void lock_audio() {
    // Slots due are played from what the machine has in play now, before it
    // changes that.
    web::pump_audio();
    ++sound.lock_depth;
}

void unlock_audio() { --sound.lock_depth; }

} // namespace platform
