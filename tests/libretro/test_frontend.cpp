// The tests' libretro frontend: the core opened with dlopen, its entry points
// found by name, its callbacks answered and recorded.
#include "libretro/test_frontend.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The core's entry points.
struct Core {
    // Null after a failed dlopen. The constructor, the destructor and load() test it before they
    // use an entry point.
    void* handle = nullptr;
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample)(retro_audio_sample_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)();
    void (*deinit)();
    unsigned (*api_version)();
    void (*get_system_info)(retro_system_info*);
    void (*get_system_av_info)(retro_system_av_info*);
    void (*set_controller_port_device)(unsigned, unsigned);
    void (*reset)();
    void (*run)();
    size_t (*serialize_size)();
    bool (*serialize)(void*, size_t);
    bool (*unserialize)(const void*, size_t);
    bool (*load_game)(const retro_game_info*);
    void (*unload_game)();
    void* (*get_memory_data)(unsigned);
    size_t (*get_memory_size)(unsigned);
};

// F is deduced from the member passed in, so the cast takes its signature from the struct and
// nothing checks it against the core's own. ADD_FAILURE doesn't stop the test, so one run reports
// every missing name.
template <class F> void find(void* handle, F& entry, const char* name) {
    entry = reinterpret_cast<F>(dlsym(handle, name));
    if (!entry) ADD_FAILURE() << "the core has no " << name;
}

// Opened once: a core is a process's, as a frontend holds it.
const Core& core() {
    // The lambda runs on the first call only, and its result is kept even when the open failed.
    // Nothing closes the handle, so the core's globals outlast each TestFrontend; init and deinit
    // mark where one use ends and the next begins.
    static Core c = [] {
        Core opened;
        // RTLD_NOW makes an unresolved symbol fail here, with a dlerror text, instead of in the
        // middle of a test. RTLD_LOCAL keeps the core's symbols from being used to resolve
        // libraries loaded later.
        opened.handle = dlopen(KESTRANE_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
        if (!opened.handle) {
            ADD_FAILURE() << "dlopen " << KESTRANE_LIBRETRO_CORE << ": " << dlerror();
            return opened;
        }
        void* h = opened.handle;
        find(h, opened.set_environment, "retro_set_environment");
        find(h, opened.set_video_refresh, "retro_set_video_refresh");
        find(h, opened.set_audio_sample, "retro_set_audio_sample");
        find(h, opened.set_audio_sample_batch, "retro_set_audio_sample_batch");
        find(h, opened.set_input_poll, "retro_set_input_poll");
        find(h, opened.set_input_state, "retro_set_input_state");
        find(h, opened.init, "retro_init");
        find(h, opened.deinit, "retro_deinit");
        find(h, opened.api_version, "retro_api_version");
        find(h, opened.get_system_info, "retro_get_system_info");
        find(h, opened.get_system_av_info, "retro_get_system_av_info");
        find(h, opened.set_controller_port_device, "retro_set_controller_port_device");
        find(h, opened.reset, "retro_reset");
        find(h, opened.run, "retro_run");
        find(h, opened.serialize_size, "retro_serialize_size");
        find(h, opened.serialize, "retro_serialize");
        find(h, opened.unserialize, "retro_unserialize");
        find(h, opened.load_game, "retro_load_game");
        find(h, opened.unload_game, "retro_unload_game");
        find(h, opened.get_memory_data, "retro_get_memory_data");
        find(h, opened.get_memory_size, "retro_get_memory_size");
        return opened;
    }();
    return c;
}

// The libretro callbacks carry no user pointer, so the static ones reach their object through
// this.
TestFrontend* current = nullptr;

} // namespace

TestFrontend::TestFrontend(const std::string& system_folder, const std::string& save_folder,
                           unsigned options_version)
    : system_folder_(system_folder), save_folder_(save_folder), options_version_(options_version) {
    const Core& c = core();
    EXPECT_EQ(current, nullptr) << "one frontend at a time";
    // Set before any callback is handed over: the core may call environment() from inside
    // set_environment, and with no current frontend every command would be refused.
    current = this;
    if (!c.handle) return;
    EXPECT_EQ(c.api_version(), static_cast<unsigned>(RETRO_API_VERSION));
    // Requests made during this call or init() see the default accepted_formats and empty options,
    // since a test can change them only once the constructor has returned.
    c.set_environment(environment);
    c.set_video_refresh(video);
    c.set_audio_sample(audio_sample);
    c.set_audio_sample_batch(audio);
    c.set_input_poll(input_poll);
    c.set_input_state(input_state);
    c.init();
}

TestFrontend::~TestFrontend() {
    // The game goes before the core. The current pointer is cleared last, so that what the core
    // logs or asks while shutting down still finds this object.
    if (core().handle) {
        unload();
        core().deinit();
    }
    current = nullptr;
}

bool TestFrontend::load(const char* path) {
    if (!core().handle) return false;
    // The core asked for its options at set_environment: their defaults
    // stand until a test sets them.
    retro_game_info info{};
    // Only the path is filled in; data stays null and size 0, so the content's bytes are not
    // handed over here.
    info.path = path;
    // The machine's start-up lines, out of the test's output.
    testing::internal::CaptureStdout();
    // With no path the core gets a null pointer, not an info with a null path. The result is kept
    // because unload() acts only after a successful load.
    loaded_ = core().load_game(path ? &info : nullptr);
    testing::internal::GetCapturedStdout();
    return loaded_;
}

void TestFrontend::unload() {
    // The flag lets a test unload by itself and the destructor call this again without a second
    // retro_unload_game.
    if (loaded_) core().unload_game();
    loaded_ = false;
}

void TestFrontend::run(int count) {
    for (int i = 0; i < count; ++i) core().run();
}

// A button stays down over any number of runs until it is set up again. Ports from 2 and ids from
// 16 are ignored.
void TestFrontend::set_button(unsigned port, unsigned id, bool down) {
    if (port < 2 && id < 16) buttons_[port][id] = down ? 1 : 0;
}

void TestFrontend::set_stick(unsigned port, int16_t x, int16_t y) {
    if (port >= 2) return;
    sticks_[port][0] = x;
    sticks_[port][1] = y;
}

void TestFrontend::key(bool down, unsigned keycode, uint32_t character, uint16_t modifiers) {
    // A failed ASSERT returns from this function only; the calling test goes on. Otherwise the
    // event reaches the core at once, not at the next run().
    ASSERT_NE(keyboard_, nullptr) << "the core gave no keyboard callback";
    keyboard_(down, keycode, character, modifiers);
}

void TestFrontend::set_option(const std::string& key, const std::string& value) {
    options[key] = value;
    // Raised even if the value is the same as before, and kept until the core asks for
    // GET_VARIABLE_UPDATE.
    options_updated_ = true;
}

retro_system_av_info TestFrontend::av_info() const {
    retro_system_av_info info{};
    core().get_system_av_info(&info);
    return info;
}

retro_system_info TestFrontend::system_info() const {
    retro_system_info info{};
    core().get_system_info(&info);
    return info;
}

size_t TestFrontend::serialize_size() const { return core().serialize_size(); }

// The size is asked for anew at each call and the buffer made to fit. An empty vector means that
// the core refused.
std::vector<uint8_t> TestFrontend::serialize() const {
    std::vector<uint8_t> state(core().serialize_size());
    if (!core().serialize(state.data(), state.size())) state.clear();
    return state;
}

bool TestFrontend::unserialize(const std::vector<uint8_t>& state) const {
    return core().unserialize(state.data(), state.size());
}

// The pointer is the core's own memory, not a copy, so a test's write through it changes what the
// core sees.
uint8_t* TestFrontend::memory(unsigned id) const {
    return static_cast<uint8_t*>(core().get_memory_data(id));
}

size_t TestFrontend::memory_size(unsigned id) const { return core().get_memory_size(id); }

void TestFrontend::reset() const { core().reset(); }

void TestFrontend::set_port_device(unsigned port, unsigned device) const {
    core().set_controller_port_device(port, device);
}

std::string TestFrontend::said() const {
    std::string all;
    for (const std::string& m : messages) all += m + "\n";
    return all;
}

// ---- The callbacks ----

bool TestFrontend::environment(unsigned command, void* data) {
    return current && current->handle(command, data);
}

bool TestFrontend::handle(unsigned command, void* data) {
    switch (command) {
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY: {
        // A reference to the member, not a copy: the core receives c_str(), which must outlive
        // this call. An empty folder gives a null pointer and false.
        const std::string& folder =
            command == RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY ? system_folder_ : save_folder_;
        *static_cast<const char**>(data) = folder.empty() ? nullptr : folder.c_str();
        return !folder.empty();
    }
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
        const auto asked = *static_cast<const retro_pixel_format*>(data);
        // A refused format leaves the earlier one in place, and video() goes by it to choose the
        // pixel size.
        for (retro_pixel_format f : accepted_formats) {
            if (f == asked) {
                format = asked;
                return true;
            }
        }
        return false;
    }
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = log;
        return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE:
        // The prefix tells messages shown to the user from log lines, which share the same list.
        messages.push_back(std::string("message: ") + static_cast<const retro_message*>(data)->msg);
        return true;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
        *static_cast<unsigned*>(data) = options_version_;
        return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
        if (options_version_ < 2) return false;
        const auto* given = static_cast<const retro_core_options_v2*>(data);
        // A new declaration replaces the list of keys, but values already in options are kept, so
        // a test's choice survives the core declaring its options again. The list ends at a null
        // key.
        option_keys.clear();
        for (const retro_core_option_v2_definition* d = given->definitions; d->key; ++d) {
            option_keys.push_back(d->key);
            if (!options.count(d->key)) options[d->key] = d->default_value;
        }
        return true;
    }
    case RETRO_ENVIRONMENT_SET_VARIABLES: {
        option_keys.clear();
        for (const retro_variable* v = static_cast<const retro_variable*>(data); v->key; ++v) {
            option_keys.push_back(v->key);
            // "Description; first|second", the first the default.
            const std::string text = v->value;
            // For "Region; auto|pal", start is 6, values becomes "auto|pal" and the default
            // "auto". With a single value there is no '|', find gives npos and the whole text is
            // the default.
            const size_t start = text.find("; ");
            const std::string values = start == std::string::npos ? "" : text.substr(start + 2);
            legacy_[v->key] = values;
            if (!options.count(v->key)) options[v->key] = values.substr(0, values.find('|'));
        }
        return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* variable = static_cast<retro_variable*>(data);
        // The core gets a pointer into the map's own string. Adding other keys doesn't move it,
        // but setting this key again may.
        const auto found = options.find(variable->key);
        variable->value = found == options.end() ? nullptr : found->second.c_str();
        return found != options.end();
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = options_updated_;
        // Reading clears the flag, so several set_option calls between two reads are reported as
        // one update.
        options_updated_ = false;
        return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        no_game_supported = *static_cast<const bool*>(data);
        return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: {
        input_descriptors = 0;
        for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d)
            ++input_descriptors;
        return true;
    }
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
        keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
        return true;
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS: {
        const auto* map = static_cast<const retro_memory_map*>(data);
        // The descriptors are copied, as the core's array need not outlast the call; the pointers
        // inside them still lead to the core's memory.
        memory_map.assign(map->descriptors, map->descriptors + map->num_descriptors);
        return true;
    }
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO: return true;
    case RETRO_ENVIRONMENT_SET_FASTFORWARDING_OVERRIDE:
        // Null data only asks whether the command is supported: the answer is yes, and nothing is
        // recorded.
        if (data)
            fast_forward.push_back(
                static_cast<const retro_fastforwarding_override*>(data)->fastforward);
        return true;
    // False is how a libretro frontend says that it doesn't know a command.
    default: return false;
    }
}

void TestFrontend::video(const void* data, unsigned width, unsigned height, size_t pitch) {
    TestFrontend& f = *current;
    // Counts repeated pictures too, so the new ones are frames minus duplicates. A repeat updates
    // the size and pitch but leaves the last picture as it was.
    ++f.frames;
    f.width = width;
    f.height = height;
    f.pitch = pitch;
    if (!data) {
        ++f.duplicates;
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (f.format == RETRO_PIXEL_FORMAT_XRGB8888) {
        // The pitch is in bytes and may exceed the row, so rows are copied one by one and packed.
        // At width 320 and pitch 2048, each copy takes 1280 bytes, and row 1 goes from byte 2048
        // to pixel 320.
        f.picture.resize(static_cast<size_t>(width) * height);
        for (unsigned y = 0; y < height; ++y)
            std::memcpy(&f.picture[y * width], bytes + y * pitch, width * sizeof(uint32_t));
    } else {
        f.picture16.resize(static_cast<size_t>(width) * height);
        for (unsigned y = 0; y < height; ++y)
            std::memcpy(&f.picture16[y * width], bytes + y * pitch, width * sizeof(uint16_t));
    }
}

size_t TestFrontend::audio(const int16_t* data, size_t count) {
    TestFrontend& f = *current;
    // The count is in left-right pairs: 512 of them add 1024 values to sound and 512 to
    // sound_frames. Returning the whole count tells the core that nothing is left to resend.
    f.sound.insert(f.sound.end(), data, data + 2 * count);
    f.sound_frames += count;
    return count;
}

void TestFrontend::audio_sample(int16_t left, int16_t right) {
    TestFrontend& f = *current;
    f.sound.push_back(left);
    f.sound.push_back(right);
    ++f.sound_frames;
}

// Nothing to fetch: set_button and set_stick write straight to the state that input_state() reads.
void TestFrontend::input_poll() {}

int16_t TestFrontend::input_state(unsigned port, unsigned device, unsigned index, unsigned id) {
    const TestFrontend& f = *current;
    if (port >= 2) return 0;
    if (device == RETRO_DEVICE_JOYPAD && id < 16) return f.buttons_[port][id];
    // The id is the axis, 0 for x and 1 for y, the order in which set_stick stores them. Other
    // devices, the right stick and ports from 2 read as 0.
    if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT && id < 2)
        return f.sticks_[port][id];
    return 0;
}

void TestFrontend::log(retro_log_level, const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    // A longer line is cut to 2047 characters and its terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string line = text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    // Stored without its trailing newlines, since said() ends each entry with one. The core may
    // log while no frontend exists; that line is dropped.
    if (current) current->messages.push_back(line);
}
