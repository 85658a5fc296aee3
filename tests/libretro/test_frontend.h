// A small libretro frontend for the tests: the core (kestrane_libretro.so)
// opened once per process, and one frontend at a time that gives it folders,
// options, keys and pads, and records what it gives back (its frames, its
// sound, its messages, what it asks of the frontend).
#pragma once

#include <libretro.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TestFrontend {
  public:
    // The core's folders (an empty one is not given to it), and the core
    // options' version the frontend says it has (2; 0 for the legacy
    // variables).
    TestFrontend(const std::string& system_folder, const std::string& save_folder,
                 unsigned options_version = 2);
    // The game unloaded, the core ended (retro_deinit).
    ~TestFrontend();
    TestFrontend(const TestFrontend&) = delete;
    TestFrontend& operator=(const TestFrontend&) = delete;

    // The pixel formats the frontend accepts.
    std::vector<retro_pixel_format> accepted_formats = {RETRO_PIXEL_FORMAT_XRGB8888};

    // retro_load_game with the content at a path, or with none.
    bool load(const char* path = nullptr);
    void unload();
    // That many retro_run calls.
    void run(int frames = 1);

    // ---- Input ----
    void set_button(unsigned port, unsigned id, bool down);
    void set_stick(unsigned port, int16_t x, int16_t y);
    // A call of the keyboard callback the core gave.
    void key(bool down, unsigned keycode, uint32_t character = 0, uint16_t modifiers = 0);
    bool has_keyboard() const { return keyboard_ != nullptr; }
    // A core option set as the frontend's menu sets it (the core is told of
    // the change at its next run).
    void set_option(const std::string& key, const std::string& value);

    // ---- The core's API ----
    retro_system_av_info av_info() const;
    retro_system_info system_info() const;
    std::vector<uint8_t> serialize() const;
    size_t serialize_size() const;
    bool unserialize(const std::vector<uint8_t>& state) const;
    uint8_t* memory(unsigned id) const;
    size_t memory_size(unsigned id) const;
    void reset() const;
    void set_port_device(unsigned port, unsigned device) const;

    // ---- What the core gave ----
    int frames = 0;     // retro_run calls that sent a picture
    int duplicates = 0; // pictures sent as "the same again" (null)
    unsigned width = 0, height = 0;
    size_t pitch = 0;
    retro_pixel_format format = RETRO_PIXEL_FORMAT_0RGB1555;
    std::vector<uint32_t> picture;     // the last one, 0x00RRGGBB (XRGB8888 only)
    std::vector<uint16_t> picture16;   // the last one, in a 16-bit format
    std::vector<int16_t> sound;        // left-right pairs since the last clear
    uint64_t sound_frames = 0;         // pairs in all
    std::vector<std::string> messages; // the log's lines and the messages shown
    std::vector<std::string> option_keys;
    std::map<std::string, std::string> options; // the values the core reads
    std::vector<retro_memory_descriptor> memory_map;
    std::vector<bool> fast_forward; // each override asked for: on or off
    int input_descriptors = 0;
    bool no_game_supported = false;
    std::string said() const; // every message, one a line

  private:
    static bool environment(unsigned command, void* data);
    static void video(const void* data, unsigned width, unsigned height, size_t pitch);
    static size_t audio(const int16_t* data, size_t frames);
    static void audio_sample(int16_t left, int16_t right);
    static void input_poll();
    static int16_t input_state(unsigned port, unsigned device, unsigned index, unsigned id);
    static void log(retro_log_level level, const char* format, ...);
    bool handle(unsigned command, void* data);

    std::string system_folder_, save_folder_;
    unsigned options_version_;
    bool loaded_ = false;
    bool options_updated_ = false;
    retro_keyboard_event_t keyboard_ = nullptr;
    int16_t buttons_[2][16] = {};
    int16_t sticks_[2][2] = {};
    std::map<std::string, std::string> legacy_;
};
