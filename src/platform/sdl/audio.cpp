// The MO5's timer on the SDL host: tick from the monotonic clock, the slots
// played out by time when the audio device asks for sound (and before the
// machine swaps its buffers), and their speaker levels taken by the device
// at a fixed latency, resampled to the device's rate. No thread of our own:
// between frames the program sleeps.
#include "platform/sdl/audio.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/lifecycle.h"

namespace platform {

namespace {

// Loud enough to hear, far from clipping: the speaker is a square wave.
constexpr int16_t SPEAKER_AMPLITUDE = 6000;

struct Audio {
    SDL_AudioDeviceID device = 0; // 0: muted
    int rate = 0;
    int callback_samples = 0;
    host::LevelRing ring;
    host::SlotPlayer player;   // the callback's alone while the device plays
    host::SlotPlayout playout; // under slot_lock
    host::SlotClock clock;
};

// The host's "interrupts off": held around every playout of slots, so that
// the SlotSource is never called while the machine changes what it plays.
// Defined first, so that it outlives a callback still running at exit.
std::mutex slot_lock;
Audio audio;

void catch_up() { audio.playout.catch_up(host::monotonic_ns(), audio.ring); }

void SDLCALL play(void*, Uint8* stream, int length) {
    {
        std::lock_guard<std::mutex> hold(slot_lock);
        catch_up();
    }
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    audio.player.fill(audio.ring, out, count, SPEAKER_AMPLITUDE);
}

// Standard error sent to /dev/null for as long as it lives: the sound
// libraries under SDL (ALSA's above all) print their own reasons for
// finding no device, line after line, where ours is the one that matters.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

// Opens the device; an empty answer, or why there is none. The dummy driver
// plays to nowhere: no device, and nothing to say, since it was asked for.
std::string open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return "";
    }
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
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error.empty() ? "no device opens" : error;
    }
    audio.rate = have.freq;
    audio.callback_samples = have.samples;
    return "";
}

} // namespace

namespace sdl {

void open_audio() {
    if (audio.device) return;
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
    std::string error;
    {
        QuietStderr quiet;
        error = open_device();
    }
    if (error.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "Kestrane finds no sound device (%s): it runs silent\n", error.c_str());
}

void stop_audio() { stop_slot_clock(); }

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
    // The playout counts from the clock's own start, so that its batches
    // keep their place between the ticks.
    const int64_t now = host::monotonic_ns();
    audio.clock.start(now);
    if (heard) {
        // The device is paused: the callback reads none of this yet.
        audio.ring.clear();
        audio.player.start(audio.rate, audio.callback_samples);
        audio.playout.start(source, now);
        // Silent until the ring holds the target.
        SDL_PauseAudioDevice(audio.device, 0);
    }
}

void stop_slot_clock() {
    // Pausing takes the device lock: once it returns the callback is done.
    if (audio.device) SDL_PauseAudioDevice(audio.device, 1);
    {
        std::lock_guard<std::mutex> hold(slot_lock);
        audio.playout.stop();
    }
    audio.clock.stop(host::monotonic_ns());
}

uint16_t tick() { return audio.clock.tick(host::monotonic_ns()); }

void wait_for_tick_change(uint16_t last) {
    sdl::clock_waited();
    for (;;) {
        const int64_t now = host::monotonic_ns();
        if (!audio.clock.running() || audio.clock.tick(now) != last || quit_requested()) return;
        sdl::handle_events_until(audio.clock.next_tick_deadline(now));
    }
}

void lock_audio() {
    slot_lock.lock();
    // What is due is played from what the machine has in play now, before
    // it changes that.
    catch_up();
}

void unlock_audio() { slot_lock.unlock(); }

} // namespace platform
