// The MO5's timer on the SDL host: tick from the monotonic clock, the slots
// played in real time by the slot thread, and their speaker levels taken by
// the audio device at a fixed latency, resampled to the device's rate.
#include "platform/sdl/audio.h"

#include <SDL.h>
#include <mutex>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Loud enough to hear, far from clipping: the speaker is a square wave.
constexpr int16_t SPEAKER_AMPLITUDE = 6000;

struct Audio {
    SDL_AudioDeviceID device = 0; // 0: muted
    int rate = 0;
    int callback_samples = 0;
    host::LevelRing ring;
    host::SlotPlayer player; // the callback's alone while the device plays
    host::SlotThread slots;
    host::SlotClock clock;
};

// The host's "interrupts off": held by the slot thread around each batch of
// SlotSource calls. Defined first, so that it outlives a thread still running
// at exit.
std::mutex slot_lock;
Audio audio;

void SDLCALL play(void*, Uint8* stream, int length) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    audio.player.fill(audio.ring, out, count, SPEAKER_AMPLITUDE);
}

} // namespace

namespace sdl {

void open_audio() {
    if (audio.device) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 10 ms exactly: a driver that paces itself in whole milliseconds (SDL's
    // disk driver) then keeps to real time.
    want.samples = 480;
    want.callback = play;
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audio.rate = have.freq;
    audio.callback_samples = have.samples;
}

void close_audio() {
    stop_slot_clock();
    if (audio.device) {
        SDL_CloseAudioDevice(audio.device);
        audio.device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio.clock.reset();
}

} // namespace sdl

void start_slot_clock(SlotSource source) {
    if (audio.clock.running()) stop_slot_clock();
    // Without a device nothing would hear the slots: the clock alone runs.
    const bool heard = audio.device && source;
    if (heard) {
        audio.ring.clear();
        audio.player.start(audio.rate, audio.callback_samples);
        // Silent until the slot thread has filled the ring to the target.
        SDL_PauseAudioDevice(audio.device, 0);
    }
    // The slot thread counts from the clock's own start, so that its batches
    // keep their place between the ticks.
    const int64_t now = host::monotonic_ns();
    audio.clock.start(now);
    if (heard) audio.slots.start(source, now, slot_lock, audio.ring);
}

void stop_slot_clock() {
    // Pausing takes the device lock: once it returns the callback is done.
    if (audio.device) SDL_PauseAudioDevice(audio.device, 1);
    audio.slots.stop();
    audio.clock.stop(host::monotonic_ns());
}

uint16_t tick() { return audio.clock.tick(host::monotonic_ns()); }

void wait_for_tick_change(uint16_t last) {
    sdl::clock_waited();
    for (;;) {
        const int64_t now = host::monotonic_ns();
        if (!audio.clock.running() || audio.clock.tick(now) != last || quit_requested()) return;
        host::sleep_until_ns(audio.clock.next_tick_deadline(now));
    }
}

void lock_audio() { slot_lock.lock(); }

void unlock_audio() { slot_lock.unlock(); }

} // namespace platform
