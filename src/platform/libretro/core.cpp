// The libretro core: Kestrane's MO5 behind the libretro API. The frontend
// owns the loop and calls retro_run once per MO5 frame; the core gives it the
// 320 x 200 picture, the sound at a fixed rate, the states of the machine
// record, and its RAM; it takes the frontend's keyboard, two pads, options
// and folders. Its files live in the frontend's folders alone: mo5.rom in the
// system folder (the demo ROM built in otherwise), IN.K7, OUT.K7, the kept
// OUT.K7s and remap.key in a kestrane folder of the save folder.
#include <libretro.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/frame.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "machine/session.h"
#include "machine/sound_clock.h"
#include "platform/files.h"
#include "platform/libretro/built_in_rom.h"
#include "platform/libretro/keys.h"
#include "platform/libretro/libretro_host.h"
#include "platform/libretro/memory.h"
#include "platform/libretro/options.h"
#include "platform/lifecycle.h"
#include "platform/video.h"

namespace {

constexpr const char* CORE_NAME = "Kestrane";
constexpr const char* CORE_VERSION = "1.01";
// The folder of the save folder the core keeps its files in.
constexpr const char* SAVE_SUBFOLDER = "kestrane";
// How long a message the frontend shows stays, in frames.
constexpr unsigned MESSAGE_FRAMES = 180;

retro_environment_t environment = nullptr;
retro_video_refresh_t send_video = nullptr;
retro_audio_sample_batch_t send_audio = nullptr;
retro_input_poll_t poll_input = nullptr;
retro_input_state_t input_state = nullptr;
retro_log_printf_t log_printf = nullptr;

enum class PixelFormat { XRGB8888, RGB565, RGB1555 };

struct Core {
    bool loaded = false;
    CoreOptions options;
    PixelFormat format = PixelFormat::RGB1555;
    std::vector<uint32_t> picture32;
    std::vector<uint16_t> picture16;
    std::vector<int16_t> sound;
    size_t state_size = 0;
    bool fast_forwarding = false; // the frontend was asked to fast-forward
    std::array<unsigned, 2> port_device = {RETRO_DEVICE_JOYPAD, RETRO_DEVICE_JOYPAD};
    MemoryView memory;
};

Core core;

void say(retro_log_level level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void say(retro_log_level level, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (log_printf)
        log_printf(level, "[Kestrane] %s\n", text);
    else
        std::fprintf(stderr, "[Kestrane] %s\n", text);
}

// A message for the user as well as for the log.
void tell(retro_log_level level, const std::string& text) {
    say(level, "%s", text.c_str());
    if (!environment) return;
    retro_message message{text.c_str(), MESSAGE_FRAMES};
    environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

std::string folder_from(unsigned request) {
    const char* folder = nullptr;
    if (!environment || !environment(request, &folder) || !folder) return {};
    return folder;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// ---- Content ----

// What the core does with content, chosen by its extension in one place.
enum class ContentKind {
    Tape, // put in the player as IN.K7
    Unknown,
};
struct ContentType {
    const char* extension; // in small letters, without the dot
    ContentKind kind;
};
constexpr ContentType CONTENT_TYPES[] = {
    {"k7", ContentKind::Tape},
};

ContentKind content_kind(const std::string& path) {
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return ContentKind::Unknown;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const ContentType& type : CONTENT_TYPES)
        if (extension == type.extension) return type.kind;
    return ContentKind::Unknown;
}

// A tape is any regular file that can be read; anything else is refused
// before the machine starts, with the reason.
bool tape_readable(const char* path, std::string& reason) {
    int error = 0;
    FILE* file = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!file) {
        reason = platform::file_error_text(error);
        return false;
    }
    std::fclose(file);
    return true;
}

// ---- The ROM ----

// mo5.rom of the system folder when something is there, otherwise the demo
// ROM built in. One that cannot be read is said, and the built-in one runs.
std::vector<uint8_t> rom_image(const std::string& system_folder) {
    const std::vector<uint8_t> built_in(BUILT_IN_ROM, BUILT_IN_ROM + BUILT_IN_ROM_SIZE);
    if (system_folder.empty()) return built_in;
    const std::string path = joined(system_folder, ROM_FILE);
    if (platform::nothing_at(path.c_str())) return built_in;
    int error = 0;
    FILE* file = platform::open_regular_file(path.c_str(), platform::FileAccess::Read, error);
    if (!file) {
        tell(RETRO_LOG_WARN, "cannot read " + path + " (" + platform::file_error_text(error) +
                                 "): the demo ROM runs instead");
        return built_in;
    }
    // One byte past an image tells a file too long.
    std::vector<uint8_t> image(ROM_SIZE + 1);
    const size_t got = std::fread(image.data(), 1, image.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        tell(RETRO_LOG_WARN, "cannot read " + path + ": the demo ROM runs instead");
        return built_in;
    }
    image.resize(got);
    if (got != ROM_SIZE)
        say(RETRO_LOG_WARN, "%s has %s the 16 384 bytes of an MO5 ROM image (%s)", path.c_str(),
            got < ROM_SIZE ? "fewer than" : "more than",
            got < ROM_SIZE ? "past its end the ROM reads 0xFF"
                           : "the bytes past 16 384 are not loaded");
    say(RETRO_LOG_INFO, "ROM: %s", path.c_str());
    return image;
}

// ---- The machine ----

// The machine's own start, as a host that owns its loop makes it
// (machine/frame.h), its files in the folder: a clean machine, the ROM, the
// reset and the tape traps; the tape put in the player before OUT.K7 is
// emptied (the tape may be OUT.K7 itself), the last session's OUT.K7 kept
// under its dated name; the key map, the picture, the keys and the sound.
// False, said to the user, when the cassettes cannot be opened.
bool start_machine(const std::string& folder, const std::vector<uint8_t>& rom, const char* tape) {
    new_machine();
    set_cassette_folder(folder);
    set_key_map_file(joined(folder, REMAP_FILE));
    load_rom_image(rom.data(), rom.size());
    power_on_reset();
    write_trap_sites();
    if (tape && insert_k7(tape) != K7CopyStatus::Copied) {
        tell(RETRO_LOG_ERROR, std::string("cannot copy ") + tape + " to IN.K7 in " + folder);
        return false;
    }
    std::string kept;
    if (const int error = keep_last_output(kept)) {
        tell(RETRO_LOG_ERROR, "cannot keep the last session's OUT.K7 in " + folder + " (" +
                                  std::strerror(error) + ")");
        return false;
    }
    if (!kept.empty()) say(RETRO_LOG_INFO, "the last session's OUT.K7 is kept as %s", kept.c_str());
    int error = 0;
    if (!open_cassettes(error)) {
        tell(RETRO_LOG_ERROR,
             "cannot create OUT.K7 in " + folder + " (" + platform::file_error_text(error) + ")");
        return false;
    }
    setup_fkey();
    graphmode();
    KEYB_Scanmode();
    SYNC_Set();
    return true;
}

// The frame's end, before its interrupt: the frontend's keys and pads given
// to the machine.
bool take_frontend_input() {
    platform::pump_events();
    return true;
}

// The one place the core runs an MO5 frame: the machine's frame step, the
// frontend's input taken at its end. No debugger runs here to stop it.
void run_one_frame() { run_mo5_frame(FrameHost{take_frontend_input, nullptr}); }

void apply_options(const CoreOptions& options, bool all) {
    const CoreOptions before = core.options;
    core.options = options;
    if (all || options.by_character != before.by_character)
        set_keyboard_mode(options.by_character ? KeyboardMode::Character : KeyboardMode::Position);
    if (all || options.fast_load != before.fast_load) fast_load = options.fast_load;
    if (all || options.protected_k7 != before.protected_k7) {
        if (options.protected_k7 && strictK7 != 1)
            set_protected_k7();
        else if (!options.protected_k7 && strictK7 == 1)
            set_normal_k7();
    }
    if (all || options.sound != before.sound) set_sound_muted(!options.sound);
}

// While the tape is read the frontend runs as fast as it can, and goes back
// to its own speed (its own fast-forward as the user left it) after.
void follow_tape_reading() {
    const bool wanted = core.options.fast_load && loading_at_full_speed();
    if (wanted == core.fast_forwarding) return;
    core.fast_forwarding = wanted;
    retro_fastforwarding_override override{};
    override.ratio = wanted ? 0.0f : -1.0f;
    override.fastforward = wanted;
    override.notification = wanted;
    override.inhibit_toggle = false;
    environment(RETRO_ENVIRONMENT_SET_FASTFORWARDING_OVERRIDE, &override);
}

void read_pads() {
    for (unsigned port = 0; port < 2; ++port) {
        const int joystick = static_cast<int>(port) + 1;
        if (core.port_device[port] == RETRO_DEVICE_NONE) {
            libretro_host::set_pad(joystick, false, {});
            continue;
        }
        const auto button = [port](unsigned id) {
            return input_state(port, RETRO_DEVICE_JOYPAD, 0, id) != 0;
        };
        platform::host::PadControls controls;
        controls.dpad_up = button(RETRO_DEVICE_ID_JOYPAD_UP);
        controls.dpad_down = button(RETRO_DEVICE_ID_JOYPAD_DOWN);
        controls.dpad_left = button(RETRO_DEVICE_ID_JOYPAD_LEFT);
        controls.dpad_right = button(RETRO_DEVICE_ID_JOYPAD_RIGHT);
        controls.south = button(RETRO_DEVICE_ID_JOYPAD_B);
        controls.east = button(RETRO_DEVICE_ID_JOYPAD_A);
        controls.stick_x = input_state(port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                                       RETRO_DEVICE_ID_ANALOG_X);
        controls.stick_y = input_state(port, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                                       RETRO_DEVICE_ID_ANALOG_Y);
        libretro_host::set_pad(joystick, true, controls);
    }
}

void send_picture() {
    const std::array<uint32_t, 16> colours = libretro_host::palette();
    const uint8_t* pixels = platform::framebuffer();
    constexpr size_t count = platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT;
    if (core.format == PixelFormat::XRGB8888) {
        core.picture32.resize(count);
        for (size_t i = 0; i < count; ++i) core.picture32[i] = colours[pixels[i] & 15];
        send_video(core.picture32.data(), platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT,
                   platform::SCREEN_WIDTH * sizeof(uint32_t));
        return;
    }
    std::array<uint16_t, 16> packed{};
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint32_t r = colours[i] >> 16 & 0xFF, g = colours[i] >> 8 & 0xFF,
                       b = colours[i] & 0xFF;
        packed[i] = core.format == PixelFormat::RGB565
                        ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                        : static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
    core.picture16.resize(count);
    for (size_t i = 0; i < count; ++i) core.picture16[i] = packed[pixels[i] & 15];
    send_video(core.picture16.data(), platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT,
               platform::SCREEN_WIDTH * sizeof(uint16_t));
}

void send_sound() {
    core.sound.clear();
    libretro_host::play_tick(core.sound);
    size_t sent = 0;
    const size_t frames = core.sound.size() / 2;
    while (sent < frames) {
        const size_t taken = send_audio(core.sound.data() + 2 * sent, frames - sent);
        if (taken == 0) break;
        sent += taken;
    }
}

// ---- The keyboard ----

void key_event(bool down, unsigned keycode, uint32_t character, uint16_t modifiers) {
    // The character callback's promise: no control character but Ctrl with
    // a letter, which is the letter's place in the alphabet.
    if (character < 0x20 || character == 0x7F) {
        const bool letter = keycode >= RETROK_a && keycode <= RETROK_z;
        character = (modifiers & RETROKMOD_CTRL) && letter ? keycode - RETROK_a + 1 : 0;
    }
    const uint8_t code = pc_key_code(keycode);
    if (code == 0) {
        if (down) libretro_host::queue_character(character);
        return;
    }
    libretro_host::queue_key(code, down, down ? character : 0, (modifiers & RETROKMOD_SHIFT) != 0);
}

// ---- What the frontend is told at load ----

void choose_pixel_format() {
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        core.format = PixelFormat::XRGB8888;
        return;
    }
    format = RETRO_PIXEL_FORMAT_RGB565;
    core.format = environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format) ? PixelFormat::RGB565
                                                                           : PixelFormat::RGB1555;
}

// The pads' controls, named for the MO5's joysticks.
const retro_input_descriptor INPUT_DESCRIPTORS[] = {
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Joystick 1 up"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Joystick 1 down"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Joystick 1 left"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Joystick 1 right"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Joystick 1 fire"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Joystick 1 fire"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X,
     "Joystick 1 left / right"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y,
     "Joystick 1 up / down"},
    {1, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Joystick 2 up"},
    {1, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Joystick 2 down"},
    {1, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Joystick 2 left"},
    {1, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Joystick 2 right"},
    {1, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Joystick 2 fire"},
    {1, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Joystick 2 fire"},
    {1, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X,
     "Joystick 2 left / right"},
    {1, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y,
     "Joystick 2 up / down"},
    {0, 0, 0, 0, nullptr},
};

void describe_input() {
    environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                const_cast<retro_input_descriptor*>(INPUT_DESCRIPTORS));
    retro_keyboard_callback keyboard{key_event};
    environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    environment(RETRO_ENVIRONMENT_SET_MEMORY_MAPS,
                const_cast<retro_memory_map*>(core.memory.map()));
}

// What each of the two ports can hold.
const retro_controller_description PAD_TYPES[] = {
    {"MO5 joystick", RETRO_DEVICE_JOYPAD},
    {"None", RETRO_DEVICE_NONE},
};
const retro_controller_info PORTS[] = {
    {PAD_TYPES, 2},
    {PAD_TYPES, 2},
    {nullptr, 0},
};

void unload() {
    if (!core.loaded) return;
    close_cassettes();
    SYNC_Unset();
    core.loaded = false;
}

} // namespace

// ---- The libretro API ----

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t callback) {
    environment = callback;
    bool no_game = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
    declare_options(environment);
    environment(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(PORTS));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { send_video = callback; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) {
    send_audio = callback;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { poll_input = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) { input_state = callback; }

RETRO_API void retro_init() {
    retro_log_callback logging{};
    log_printf = environment && environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging)
                     ? logging.log
                     : nullptr;
    libretro_host::reset();
}

RETRO_API void retro_deinit() { unload(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = CORE_NAME;
    info->library_version = CORE_VERSION;
    info->valid_extensions = "k7";
    // The tape is copied onto IN.K7 from its file, as the desktop does.
    info->need_fullpath = true;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = platform::SCREEN_WIDTH;
    info->geometry.base_height = platform::SCREEN_HEIGHT;
    info->geometry.max_width = platform::SCREEN_WIDTH;
    info->geometry.max_height = platform::SCREEN_HEIGHT;
    // Square pixels, as the desktop shows them.
    info->geometry.aspect_ratio =
        static_cast<float>(platform::SCREEN_WIDTH) / static_cast<float>(platform::SCREEN_HEIGHT);
    info->timing.fps = libretro_host::FRAME_RATE;
    info->timing.sample_rate = libretro_host::AUDIO_RATE;
}

RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) {
    if (port < core.port_device.size())
        core.port_device[port] =
            device == RETRO_DEVICE_NONE ? RETRO_DEVICE_NONE : RETRO_DEVICE_JOYPAD;
}

RETRO_API bool retro_load_game(const retro_game_info* game) {
    unload();
    const char* tape = nullptr;
    if (game && game->path) {
        switch (content_kind(game->path)) {
        case ContentKind::Tape: {
            std::string reason;
            if (!tape_readable(game->path, reason)) {
                tell(RETRO_LOG_ERROR,
                     std::string("cannot read the tape ") + game->path + " (" + reason + ")");
                return false;
            }
            tape = game->path;
            break;
        }
        case ContentKind::Unknown:
            tell(RETRO_LOG_ERROR,
                 std::string("Kestrane takes .k7 tapes: ") + game->path + " is not one");
            return false;
        }
    } else if (game && game->data) {
        tell(RETRO_LOG_ERROR, "Kestrane takes a tape by its path, not its bytes alone");
        return false;
    }

    // The cassettes' folder: the frontend's save folder, or its system
    // folder when it has none; without either, no file can be kept.
    const std::string system_folder = folder_from(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY);
    std::string base = folder_from(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY);
    if (base.empty()) base = system_folder;
    if (base.empty()) {
        tell(RETRO_LOG_ERROR, "the frontend gives no save folder for IN.K7 and OUT.K7");
        return false;
    }
    const std::string folder = joined(base, SAVE_SUBFOLDER);
    int error = 0;
    if (!platform::make_folders(folder, error)) {
        tell(RETRO_LOG_ERROR, "cannot make " + folder + " (" + std::strerror(error) + ")");
        return false;
    }

    // A clean machine, its files in the folder.
    libretro_host::reset();
    if (!start_machine(folder, rom_image(system_folder), tape)) {
        close_cassettes();
        return false;
    }
    // The frontend keeps its own states for its rewind.
    machine_session.rewind.keeping = false;
    core.fast_forwarding = false;
    apply_options(read_options(environment), true);

    choose_pixel_format();
    describe_input();
    core.state_size = encode_state().size();
    core.memory.refresh();
    core.loaded = true;
    say(RETRO_LOG_INFO, "IN.K7 and OUT.K7 in %s", folder.c_str());
    return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() { unload(); }

RETRO_API unsigned retro_get_region() { return RETRO_REGION_PAL; }

RETRO_API void retro_run() {
    if (!core.loaded) return;
    bool updated = false;
    if (environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated)
        apply_options(read_options(environment), false);
    core.memory.write_back();
    poll_input();
    read_pads();
    run_one_frame();
    follow_tape_reading();
    send_picture();
    send_sound();
    core.memory.refresh();
}

// The reset button: the MO5's cold start (the desktop's F8).
RETRO_API void retro_reset() {
    if (!core.loaded) return;
    cold_reset();
}

RETRO_API size_t retro_serialize_size() { return core.loaded ? core.state_size : 0; }

RETRO_API bool retro_serialize(void* data, size_t size) {
    if (!core.loaded) return false;
    const std::vector<uint8_t> bytes = encode_state();
    if (bytes.size() != core.state_size || size < bytes.size()) return false;
    std::memcpy(data, bytes.data(), bytes.size());
    std::memset(static_cast<uint8_t*>(data) + bytes.size(), 0, size - bytes.size());
    return true;
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
    if (!core.loaded || !data || size < core.state_size) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const StateStatus status = decode_state(std::vector<uint8_t>(bytes, bytes + core.state_size));
    if (status != StateStatus::Done && status != StateStatus::OtherTape) return false;
    core.memory.refresh();
    return true;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API void* retro_get_memory_data(unsigned id) {
    if (!core.loaded) return nullptr;
    switch (id) {
    case RETRO_MEMORY_SYSTEM_RAM: return core.memory.system_ram();
    case RETRO_MEMORY_VIDEO_RAM: return core.memory.video_ram();
    default: return nullptr;
    }
}

RETRO_API size_t retro_get_memory_size(unsigned id) {
    if (!core.loaded) return 0;
    switch (id) {
    case RETRO_MEMORY_SYSTEM_RAM: return MemoryView::RAM_SIZE;
    case RETRO_MEMORY_VIDEO_RAM: return MemoryView::VIDEO_SIZE;
    default: return 0;
    }
}
