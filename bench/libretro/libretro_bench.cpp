// The libretro core as a frontend drives it (dlopen, the callbacks doing
// nothing): frames through retro_run on the demo ROM at its prompt, with the
// picture converted and the sound made; a state taken (what RetroArch's
// rewind does every frame) and put back, with a 64 KB tape in the player,
// whose fingerprint each state holds; and one frame of run-ahead (a state
// taken, a frame run, the state put back). Reports the rate of each.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <libretro.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Entry points of the core, filled in by name in started(). The casts from dlsym drop every type
// check, so each field must keep the exact signature libretro.h declares for its function.
struct Core {
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)();
    bool (*load_game)(const retro_game_info*);
    void (*run)();
    size_t (*serialize_size)();
    bool (*serialize)(void*, size_t);
    bool (*unserialize)(const void*, size_t);
};

// The core is handed a pointer into this string by environment(), so it must be set before the
// core is initialised and left unchanged afterwards.
std::string folder;

// Answers the core's requests; what data points to depends on the command. False tells the core
// that a request is not supported, and so is any pixel format but XRGB8888.
bool environment(unsigned command, void* data) {
    switch (command) {
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = folder.c_str();
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    default: return false;
    }
}
void video(const void*, unsigned, unsigned, size_t) {}
// Claims every frame as consumed, so that the core sees no samples left over.
size_t audio(const int16_t*, size_t frames) { return frames; }
void poll() {}
int16_t input(unsigned, unsigned, unsigned, unsigned) { return 0; }

// F is deduced from the field passed in, which gives the cast its type. False for a missing symbol
// stops the chain of lookups in started().
template <class F> bool find(void* handle, F& entry, const char* name) {
    entry = reinterpret_cast<F>(dlsym(handle, name));
    return entry != nullptr;
}

// The core opened and a 64 KB tape loaded, once for every benchmark.
const Core* started() {
    // The lambda runs once, on the first call, and its result is kept even when null: after a
    // failure each later benchmark is skipped without another try.
    static const Core* core = []() -> const Core* {
        // Static, because its address is returned and used until the program ends; the library is
        // left open for the same reason.
        static Core c;
        void* h = dlopen(KESTRANE_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
        if (!h || !find(h, c.set_environment, "retro_set_environment") ||
            !find(h, c.set_video_refresh, "retro_set_video_refresh") ||
            !find(h, c.set_audio_sample_batch, "retro_set_audio_sample_batch") ||
            !find(h, c.set_input_poll, "retro_set_input_poll") ||
            !find(h, c.set_input_state, "retro_set_input_state") ||
            !find(h, c.init, "retro_init") || !find(h, c.load_game, "retro_load_game") ||
            !find(h, c.run, "retro_run") || !find(h, c.serialize_size, "retro_serialize_size") ||
            !find(h, c.serialize, "retro_serialize") ||
            !find(h, c.unserialize, "retro_unserialize"))
            return nullptr;
        folder =
            (fs::temp_directory_path() / ("kestrane-libretro-bench-" + std::to_string(getpid())))
                .string();
        fs::create_directories(folder);
        const std::string tape = folder + "/tape.k7";
        FILE* f = std::fopen(tape.c_str(), "wb");
        if (!f) return nullptr;
        // The product is taken before the mask: i = 9 gives 279, stored as 23. As 31 is odd, all
        // 256 values occur before the pattern repeats.
        for (int i = 0; i < 65536; ++i) std::fputc(i * 31 & 0xFF, f);
        std::fclose(f);
        // libretro wants the environment callback set before retro_init, and the others before the
        // first retro_run.
        c.set_environment(environment);
        c.set_video_refresh(video);
        c.set_audio_sample_batch(audio);
        c.set_input_poll(poll);
        c.set_input_state(input);
        c.init();
        retro_game_info game{};
        // Only the path is given, the data pointer staying null, so the file has to be complete
        // and closed by now.
        game.path = tape.c_str();
        if (!c.load_game(&game)) return nullptr;
        for (int i = 0; i < 300; ++i) c.run(); // to the monitor's prompt
        std::atexit([] { fs::remove_all(folder); });
        return &c;
    }();
    return core;
}

void BM_CoreFrame(benchmark::State& state) {
    const Core* core = started();
    if (!core) return state.SkipWithError("cannot load " KESTRANE_LIBRETRO_CORE);
    for (auto _ : state) core->run();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The state goes back where it was taken, so the machine does not advance from one iteration to
// the next.
void BM_CoreStateTakenAndPutBack(benchmark::State& state) {
    const Core* core = started();
    if (!core) return state.SkipWithError("cannot load " KESTRANE_LIBRETRO_CORE);
    std::vector<uint8_t> bytes(core->serialize_size());
    for (auto _ : state) {
        if (!core->serialize(bytes.data(), bytes.size()) ||
            !core->unserialize(bytes.data(), bytes.size()))
            return state.SkipWithError("a state refused");
    }
    state.counters["state_bytes"] = static_cast<double>(bytes.size());
}

// An iteration costs two frames, a save and a restore, but moves the machine on by one: from frame
// 10 it runs to 11, returns to 10 and runs to 11 again. The rate counts iterations, not calls of
// run.
void BM_CoreFrameRunAhead(benchmark::State& state) {
    const Core* core = started();
    if (!core) return state.SkipWithError("cannot load " KESTRANE_LIBRETRO_CORE);
    std::vector<uint8_t> bytes(core->serialize_size());
    for (auto _ : state) {
        core->serialize(bytes.data(), bytes.size());
        core->run();
        core->unserialize(bytes.data(), bytes.size());
        core->run();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CoreFrame);
BENCHMARK(BM_CoreStateTakenAndPutBack);
BENCHMARK(BM_CoreFrameRunAhead);

} // namespace

BENCHMARK_MAIN();
