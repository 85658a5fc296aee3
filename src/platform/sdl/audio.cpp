// The MO5's timer on the SDL host: tick from the monotonic clock, and the
// speaker level played through the audio device at one slot per period,
// resampled to the device's rate.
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
    host::BoxResampler resampler;
    SlotSource source = nullptr; // read by the callback under the device lock
    host::SlotClock clock;
};

Audio audio;
// Stands in for the device lock when there is no device.
std::recursive_mutex muted_lock;

void SDLCALL play(void*, Uint8* stream, int length) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    if (!audio.source) {
        SDL_memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    audio.resampler.fill(audio.source, out, count, SPEAKER_AMPLITUDE);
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
    want.samples = 512; // about 10 ms: a frame's sound is heard a frame later
    want.callback = play;
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audio.rate = have.freq;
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
    lock_audio();
    audio.source = source;
    audio.resampler.start(audio.rate);
    unlock_audio();
    audio.clock.start(host::monotonic_ns());
    if (audio.device) SDL_PauseAudioDevice(audio.device, 0);
}

void stop_slot_clock() {
    // Pausing takes the device lock: once it returns the callback is done.
    if (audio.device) SDL_PauseAudioDevice(audio.device, 1);
    lock_audio();
    audio.source = nullptr;
    unlock_audio();
    audio.clock.stop(host::monotonic_ns());
}

uint16_t tick() { return audio.clock.tick(host::monotonic_ns()); }

void wait_for_tick_change(uint16_t last) {
    for (;;) {
        const int64_t now = host::monotonic_ns();
        if (!audio.clock.running() || audio.clock.tick(now) != last || quit_requested()) return;
        host::sleep_until_ns(audio.clock.next_tick_deadline(now));
    }
}

void lock_audio() {
    if (audio.device)
        SDL_LockAudioDevice(audio.device);
    else
        muted_lock.lock();
}

void unlock_audio() {
    if (audio.device)
        SDL_UnlockAudioDevice(audio.device);
    else
        muted_lock.unlock();
}

} // namespace platform
