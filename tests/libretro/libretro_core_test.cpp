// The libretro core seen from a frontend (tests/libretro/test_frontend.h):
// one MO5 frame a run with the headless host's picture, the sound's rate and
// pitch, the keyboard in both modes and the pads reaching the demo ROM's
// monitor, states that replay the same frames, the tape as content and what
// is refused, the ROM of the system folder, the options at once, the memory
// the frontend sees; and RetroArch itself showing the picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontend/frame_loop.h"
#include "libretro/test_frontend.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/video.h"
#include "record/record.h"
#include "support/demo_rom_font.h"
#include "support/machine_fixture.h"
#include "support/tape_blocks.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Picture = std::vector<uint32_t>;

constexpr int WIDTH = platform::SCREEN_WIDTH, HEIGHT = platform::SCREEN_HEIGHT;
constexpr double FRAME_RATE = 1193181.0 / 119.0 / 200.0;
constexpr int AUDIO_RATE = 44100;

// The machine's record as a state of the core holds it.
Machine record_of(const std::vector<uint8_t>& state) {
    Machine record;
    EXPECT_EQ(decode_record(state, record), StateStatus::Done);
    return record;
}

// ---- The headless host's pictures ----

Picture headless_picture() {
    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const std::array<int, 3> c = headless::palette_entry(i);
        colours[i] = platform::host::rgb_from_6bit(c[0], c[1], c[2]) & 0x00FFFFFF;
    }
    Picture picture(WIDTH * HEIGHT);
    const uint8_t* pixels = platform::framebuffer();
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = colours[pixels[i] & 15];
    return picture;
}

// A ROM's first frames on the headless host, the program's own start-up and
// frame loop, with this tape in the player: each told to look at once it
// has run (its picture in the framebuffer).
void run_headless(int count, const std::string& rom, const Bytes& tape,
                  const std::function<void()>& look) {
    reset_machine();
    {
        TempDir dir;
        ChangeDir here(dir.path());
        fs::copy_file(rom, dir.file("mo5.rom"));
        dir.write("IN.K7", tape);
        EXPECT_EQ(start_machine_quietly(), 0);
        enter_emulation();
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(run_frame());
            look();
        }
    }
    reset_machine();
}

std::vector<Picture> headless_frames(int count, const std::string& rom, const Bytes& tape = {}) {
    std::vector<Picture> pictures;
    run_headless(count, rom, tape, [&] { pictures.push_back(headless_picture()); });
    return pictures;
}

// A picture's fingerprint (FNV-1a over its pixels).
uint64_t fingerprint(const Picture& picture) {
    uint64_t hash = 0xCBF29CE484222325u;
    for (uint32_t pixel : picture) {
        hash ^= pixel;
        hash *= 0x100000001B3u;
    }
    return hash;
}

// Their fingerprints: many more frames than their pictures would hold in
// memory.
std::vector<uint64_t> headless_prints(int count, const std::string& rom, const Bytes& tape) {
    std::vector<uint64_t> prints;
    run_headless(count, rom, tape, [&] { prints.push_back(fingerprint(headless_picture())); });
    return prints;
}

// ---- A core to play with ----

// The frontend with its two folders, and the core's own folder in the save
// folder.
class LibretroCore : public ::testing::Test {
  protected:
    TempDir system, save;
    std::string kestrane() const { return save.file("kestrane"); }
    std::vector<uint8_t> rom = demo_rom_image();

    // The screen read back as text through the demo ROM's font, from the
    // form bank the frontend sees.
    char cell(TestFrontend& f, int column, int row) {
        const uint8_t* point = f.memory(RETRO_MEMORY_VIDEO_RAM);
        uint8_t lines[8];
        for (int line = 0; line < 8; ++line) lines[line] = point[row * 320 + line * 40 + column];
        return demo_rom_char(rom, lines);
    }
    std::string row(TestFrontend& f, int r) {
        std::string text;
        for (int c = 0; c < 40; ++c) text += cell(f, c, r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::string screen(TestFrontend& f) {
        std::string all;
        for (int r = 0; r < 25; ++r) all += row(f, r) + "\n";
        return all;
    }
    std::string last_line(TestFrontend& f) {
        for (int r = 24; r >= 0; --r)
            if (std::string t = row(f, r); !t.empty()) return t;
        return "";
    }
    void wait_for_prompt(TestFrontend& f, int max_frames = 8000) {
        for (int i = 0; i < max_frames; ++i) {
            if (last_line(f) == ">") return;
            f.run();
        }
        FAIL() << "no prompt:\n" << screen(f);
    }
    void wait_for(TestFrontend& f, const std::string& text, int max_frames = 2000) {
        for (int i = 0; i < max_frames && screen(f).find(text) == std::string::npos; ++i) f.run();
        ASSERT_NE(screen(f).find(text), std::string::npos) << "no \"" << text << "\":\n"
                                                           << screen(f);
    }
    // A key struck as a typist does, by its libretro code and character.
    void strike(TestFrontend& f, unsigned keycode, uint32_t character = 0, uint16_t mods = 0) {
        f.key(true, keycode, character, mods);
        f.run(2);
        f.key(false, keycode, 0, mods);
        f.run(2);
    }
    // A command typed by key position: the MO5's AZERTY letters where a US
    // keyboard has its QWERTY ones.
    void command(TestFrontend& f, const std::string& text) {
        const std::string azerty = "AZERTYUIOPQSDFGHJKLMWXCVBN";
        const std::string qwerty = "qwertyuiopasdfghjkl;zxcvbn";
        for (char c : text) {
            if (c == ' ')
                strike(f, RETROK_SPACE);
            else if (c >= '0' && c <= '9')
                strike(f, RETROK_0 + static_cast<unsigned>(c - '0'));
            else if (size_t at = azerty.find(c); at != std::string::npos)
                strike(f, static_cast<unsigned char>(qwerty[at]));
            else
                ADD_FAILURE() << "no key for '" << c << "'";
        }
        strike(f, RETROK_RETURN);
    }
};

// ---- What the frontend is told ----

TEST_F(LibretroCore, TellsTheFrontendTheMachineItRuns) {
    TestFrontend f(system.path(), save.path());
    const retro_system_info info = f.system_info();
    EXPECT_STREQ(info.library_name, "Kestrane");
    EXPECT_STREQ(info.valid_extensions, "k7");
    EXPECT_TRUE(info.need_fullpath);
    EXPECT_TRUE(f.no_game_supported);
    const retro_system_av_info av = f.av_info();
    EXPECT_EQ(av.geometry.base_width, 320u);
    EXPECT_EQ(av.geometry.base_height, 200u);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 1.6f);
    EXPECT_DOUBLE_EQ(av.timing.fps, FRAME_RATE) << "the desktop's 50.13 frames a second";
    EXPECT_DOUBLE_EQ(av.timing.sample_rate, AUDIO_RATE);
    EXPECT_EQ(f.option_keys, (std::vector<std::string>{"kestrane_keyboard", "kestrane_fast_load",
                                                       "kestrane_protected_k7", "kestrane_sound"}));
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.input_descriptors, 16) << "four directions, two fire buttons, a stick, two pads";
    EXPECT_TRUE(f.has_keyboard());
    // The RAM at its address, each video bank in an address space of its own.
    ASSERT_EQ(f.memory_map.size(), 3u);
    EXPECT_EQ(f.memory_map[0].ptr, f.memory(RETRO_MEMORY_SYSTEM_RAM));
    EXPECT_EQ(f.memory_map[0].start, 0x2000u);
    EXPECT_EQ(f.memory_map[0].len, 0x8000u);
    EXPECT_TRUE(f.memory_map[0].flags & RETRO_MEMDESC_SYSTEM_RAM);
    EXPECT_EQ(f.memory_map[1].ptr, f.memory(RETRO_MEMORY_VIDEO_RAM));
    EXPECT_EQ(f.memory_map[2].ptr, f.memory(RETRO_MEMORY_VIDEO_RAM) + 0x2000);
    EXPECT_STREQ(f.memory_map[1].addrspace, "POINT");
    EXPECT_STREQ(f.memory_map[2].addrspace, "COULEUR");
    EXPECT_EQ(f.memory_size(RETRO_MEMORY_SYSTEM_RAM), 0x8000u);
    EXPECT_EQ(f.memory_size(RETRO_MEMORY_VIDEO_RAM), 0x4000u);
}

// A frontend without the v2 options gets the same options as legacy
// variables, with the same defaults.
TEST_F(LibretroCore, OlderFrontendGetsTheOptionsAsVariables) {
    std::map<std::string, std::string> v2;
    {
        TestFrontend f(system.path(), save.path());
        v2 = f.options;
    }
    TestFrontend f(system.path(), save.path(), 0);
    EXPECT_EQ(f.options, v2);
    EXPECT_EQ(f.options.at("kestrane_keyboard"), "position");
    EXPECT_EQ(f.options.at("kestrane_fast_load"), "enabled");
    EXPECT_EQ(f.options.at("kestrane_protected_k7"), "disabled");
    EXPECT_EQ(f.options.at("kestrane_sound"), "enabled");
}

// ---- The frame ----

// Each run is one frame, the picture the headless host shows after the same
// frame of the same start, in each pixel format a frontend may take.
TEST_F(LibretroCore, EachRunIsOneFrameOfTheHeadlessPicture) {
    constexpr int FRAMES = 150; // the boot screen drawn, then the prompt
    const std::vector<Picture> expected = headless_frames(FRAMES, DEMO_ROM);
    ASSERT_NE(expected.front(), expected.back()) << "the frames compared show the boot";
    struct Case {
        const char* name;
        std::vector<retro_pixel_format> accepted;
        retro_pixel_format format;
    };
    const Case cases[] = {
        {"XRGB8888", {RETRO_PIXEL_FORMAT_XRGB8888}, RETRO_PIXEL_FORMAT_XRGB8888},
        {"RGB565 where XRGB8888 is refused",
         {RETRO_PIXEL_FORMAT_RGB565},
         RETRO_PIXEL_FORMAT_RGB565},
        {"0RGB1555, the frontend's default", {}, RETRO_PIXEL_FORMAT_0RGB1555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFrontend f(system.path(), save.path());
        f.accepted_formats = c.accepted;
        ASSERT_TRUE(f.load());
        EXPECT_EQ(f.format, c.format);
        for (int i = 0; i < FRAMES; ++i) {
            f.run();
            ASSERT_EQ(f.frames, i + 1) << "one picture a run";
            ASSERT_EQ(f.width, 320u);
            ASSERT_EQ(f.height, 200u);
            ASSERT_EQ(f.duplicates, 0);
            if (c.format == RETRO_PIXEL_FORMAT_XRGB8888) {
                ASSERT_EQ(f.pitch, 320u * 4);
                ASSERT_EQ(f.picture, expected[i]) << "frame " << i;
                continue;
            }
            ASSERT_EQ(f.pitch, 320u * 2);
            std::vector<uint16_t> packed(expected[i].size());
            for (size_t p = 0; p < packed.size(); ++p) {
                const uint32_t r = expected[i][p] >> 16 & 0xFF, g = expected[i][p] >> 8 & 0xFF,
                               b = expected[i][p] & 0xFF;
                packed[p] = c.format == RETRO_PIXEL_FORMAT_RGB565
                                ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                                : static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
            }
            ASSERT_EQ(f.picture16, packed) << "frame " << i;
        }
    }
}

// ---- The sound ----

// Rising edges of the left channel's square wave.
int rising_edges(const std::vector<int16_t>& stereo, size_t from_pair) {
    int edges = 0;
    for (size_t i = from_pair + 1; i < stereo.size() / 2; ++i)
        if (stereo[2 * i - 2] < 3000 && stereo[2 * i] >= 3000) ++edges;
    return edges;
}

// A minute of a 1002.7 Hz tone (the ROM in the system folder): after every
// frame exactly the samples its time holds at 44.1 kHz, none lost or made
// twice, both channels the same, the tone at its pitch; the sound option
// turns it into silence and back at once, the count unchanged.
TEST_F(LibretroCore, SoundKeepsItsRateAndPitchOverAMinute) {
    fs::copy_file(MACHINE_TONE_ROM, system.file("mo5.rom"));
    TestFrontend f(system.path(), save.path());
    ASSERT_TRUE(f.load());
    const int minute = static_cast<int>(std::lround(60 * FRAME_RATE));
    for (int n = 1; n <= minute; ++n) {
        f.run();
        const uint64_t slots = static_cast<uint64_t>(n) * 200;
        ASSERT_EQ(f.sound_frames, slots * 119 * AUDIO_RATE / 1193181) << "after frame " << n;
    }
    const double seconds = minute * 200 / (1193181.0 / 119.0);
    EXPECT_NEAR(static_cast<double>(f.sound_frames) / seconds, AUDIO_RATE, 1.0 / seconds);
    for (size_t i = 0; i < f.sound.size(); i += 2) ASSERT_EQ(f.sound[i], f.sound[i + 1]);
    // The last second: 1002.7 edges.
    const size_t second = f.sound.size() / 2 - AUDIO_RATE;
    EXPECT_NEAR(rising_edges(f.sound, second), 1002.7, 2);

    f.set_option("kestrane_sound", "disabled");
    f.sound.clear();
    const uint64_t before = f.sound_frames;
    f.run(50);
    EXPECT_EQ(rising_edges(f.sound, 0), 0);
    // The first sample still holds the end of the last slot played.
    for (size_t i = 2; i < f.sound.size(); ++i)
        ASSERT_EQ(f.sound[i], 0) << "silence from the next frame on, at " << i;
    EXPECT_EQ(f.sound_frames - before,
              (minute + 50) * uint64_t{200} * 119 * AUDIO_RATE / 1193181 - before);
    f.set_option("kestrane_sound", "enabled");
    f.sound.clear();
    f.run(50);
    EXPECT_NEAR(rising_edges(f.sound, 0), 1000, 5);
}

// ---- The keyboard and the pads ----

// A key struck on the frontend's keyboard reaches the monitor, played by
// key position (the MO5's AZERTY letters in the place of a US keyboard's) or
// by the character it types, as the option says from the next frame on; a
// character with no key of its own is a tap of it. The desktop's own keys
// (Escape, the function keys, Pause, Home, Page Up and Down) never reach the
// machine's key table.
TEST_F(LibretroCore, KeysReachTheMonitorByPositionOrByCharacter) {
    struct Case {
        const char* name;
        const char* mode;
        unsigned keycode;
        uint32_t character;
        uint16_t mods;
        const char* echo;
    };
    const Case cases[] = {
        {"by position: Q is the MO5's A", "position", RETROK_q, 'q', 0, "> A"},
        {"by position: A is the MO5's Q", "position", RETROK_a, 'a', 0, "> Q"},
        {"by position, Shift held: a small letter", "position", RETROK_a, 'A', RETROKMOD_SHIFT,
         "> q"},
        {"by character: a", "character", RETROK_a, 'a', 0, "> a"},
        {"by character: Shift and Q", "character", RETROK_q, 'Q', RETROKMOD_SHIFT, "> Q"},
        {"by character: a character with no key", "character", RETROK_UNKNOWN, 'z', 0, "> z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFrontend f(system.path(), save.path());
        ASSERT_TRUE(f.load());
        wait_for_prompt(f);
        f.set_option("kestrane_keyboard", c.mode);
        f.run();
        if (c.mods & RETROKMOD_SHIFT && std::string(c.mode) == "position") {
            // By position Shift is a key of its own, held around the letter.
            f.key(true, RETROK_LSHIFT);
            f.run();
            strike(f, c.keycode, c.character);
            f.key(false, RETROK_LSHIFT);
            f.run(2);
        } else {
            strike(f, c.keycode, c.character, c.mods);
        }
        f.run(5);
        EXPECT_EQ(row(f, 12), c.echo) << screen(f);
        const std::string before = screen(f);
        const unsigned desktop[] = {RETROK_ESCAPE, RETROK_F1,   RETROK_F8,    RETROK_F12,
                                    RETROK_PAUSE,  RETROK_HOME, RETROK_PAGEUP};
        for (unsigned key : desktop) f.key(true, key);
        f.run(2);
        const Machine held = record_of(f.serialize());
        for (uint8_t code : {0x01, 0x3B, 0x42, 0x58, 0xC5, 0xC7, 0xC9})
            EXPECT_EQ(held.keyb.KEYstate[code], 0) << "PC key " << int{code};
        for (unsigned key : desktop) f.key(false, key);
        f.run(50);
        EXPECT_EQ(screen(f), before) << "nothing reached the desktop's keys";
    }
}

// The RetroPads play the joysticks, as the demo ROM's joystick test shows:
// the D-pad and the left stick for the directions, A or B for fire; a port
// with no device plays nothing.
TEST_F(LibretroCore, PadsPlayTheTwoJoysticks) {
    TestFrontend f(system.path(), save.path());
    ASSERT_TRUE(f.load());
    wait_for_prompt(f);
    command(f, "J");
    wait_for(f, "2 HAUT BAS GAUCHE DROITE TIR");
    constexpr int first = 14; // the two sticks' rows
    constexpr int SHOWN = 16; // frames for the monitor to draw both lines again
    const uint8_t* couleur = f.memory(RETRO_MEMORY_VIDEO_RAM) + 0x2000;
    struct Case {
        const char* name;
        unsigned port;
        int button; // -1: the stick
        int16_t x, y;
        int row, column; // of the contact's label
        bool lit;
    };
    const Case cases[] = {
        {"pad 1 D-pad up", 0, RETRO_DEVICE_ID_JOYPAD_UP, 0, 0, first, 2, true},
        {"pad 1 D-pad right", 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, 0, 0, first, 18, true},
        {"pad 1 stick left", 0, -1, -32768, 0, first, 11, true},
        {"pad 1 stick down", 0, -1, 0, 32767, first, 7, true},
        {"pad 1 stick barely moved", 0, -1, -6000, 0, first, 11, false},
        {"pad 2 B", 1, RETRO_DEVICE_ID_JOYPAD_B, 0, 0, first + 1, 25, true},
        {"pad 2 A", 1, RETRO_DEVICE_ID_JOYPAD_A, 0, 0, first + 1, 25, true},
        {"pad 2 D-pad down", 1, RETRO_DEVICE_ID_JOYPAD_DOWN, 0, 0, first + 1, 7, true},
        {"pad 2 fire is not pad 1's", 1, RETRO_DEVICE_ID_JOYPAD_A, 0, 0, first, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.button >= 0)
            f.set_button(c.port, static_cast<unsigned>(c.button), true);
        else
            f.set_stick(c.port, c.x, c.y);
        f.run(SHOWN);
        EXPECT_EQ(couleur[c.row * 320 + c.column], c.lit ? 0x03 : 0x74);
        if (c.button >= 0)
            f.set_button(c.port, static_cast<unsigned>(c.button), false);
        else
            f.set_stick(c.port, 0, 0);
        f.run(SHOWN);
        EXPECT_EQ(couleur[c.row * 320 + c.column], 0x74) << "let go";
    }
    // No device in the port: its pad plays nothing, until it is back.
    f.set_port_device(0, RETRO_DEVICE_NONE);
    f.set_button(0, RETRO_DEVICE_ID_JOYPAD_UP, true);
    f.run(SHOWN);
    EXPECT_EQ(couleur[first * 320 + 2], 0x74);
    f.set_port_device(0, RETRO_DEVICE_JOYPAD);
    f.run(SHOWN);
    EXPECT_EQ(couleur[first * 320 + 2], 0x03);
}

// ---- States ----

// What a run of 300 frames does from a state: keys typed, a pad held, the
// monitor printing.
struct Script {
    std::vector<Picture> pictures;
    std::vector<uint8_t> end;
};
Script play_script(TestFrontend& f) {
    Script s;
    for (int i = 0; i < 300; ++i) {
        if (i == 10) f.key(true, RETROK_h, 'h');
        if (i == 13) f.key(false, RETROK_h);
        if (i == 20) f.key(true, RETROK_RETURN);
        if (i == 22) f.key(false, RETROK_RETURN);
        if (i == 150) f.set_button(0, RETRO_DEVICE_ID_JOYPAD_LEFT, true);
        if (i == 200) f.set_button(0, RETRO_DEVICE_ID_JOYPAD_LEFT, false);
        f.run();
        s.pictures.push_back(f.picture);
    }
    s.end = f.serialize();
    return s;
}

// A state of a fixed size, taken and put back, replays the same 300 frames
// with the same input: the same pictures and the same state at the end; a
// state that is not one is refused and the machine goes on untouched; a key
// held on the frontend's keyboard is still held after a state is loaded.
TEST_F(LibretroCore, StatesReplayTheSameFrames) {
    TestFrontend f(system.path(), save.path());
    ASSERT_TRUE(f.load());
    wait_for_prompt(f);
    const size_t size = f.serialize_size();
    const std::vector<uint8_t> start = f.serialize();
    ASSERT_EQ(start.size(), size);
    const Script first = play_script(f);
    ASSERT_EQ(first.end.size(), size) << "the size never changes";
    ASSERT_NE(first.end, start);
    ASSERT_NE(screen(f).find("essai des manettes"), std::string::npos) << screen(f);
    ASSERT_TRUE(f.unserialize(start));
    const Script second = play_script(f);
    EXPECT_TRUE(first.pictures == second.pictures);
    EXPECT_TRUE(first.end == second.end);

    // Not a state: refused, the machine as it was.
    const std::vector<uint8_t> now = f.serialize();
    std::vector<uint8_t> damaged = start;
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_FALSE(f.unserialize(damaged));
    EXPECT_FALSE(f.unserialize(std::vector<uint8_t>(start.begin(), start.begin() + 100)));
    EXPECT_FALSE(f.unserialize(std::vector<uint8_t>(size, 0)));
    EXPECT_EQ(f.serialize(), now);

    // A key held across a state load.
    constexpr uint8_t PC_Q = 0x10;
    f.key(true, RETROK_q, 'q');
    f.run(2);
    ASSERT_EQ(record_of(f.serialize()).keyb.KEYstate[PC_Q], 0xFFFF);
    ASSERT_TRUE(f.unserialize(start));
    EXPECT_EQ(record_of(f.serialize()).keyb.KEYstate[PC_Q], 0xFFFF) << "still held";
    f.key(false, RETROK_q);
    f.run(2);
    EXPECT_EQ(record_of(f.serialize()).keyb.KEYstate[PC_Q], 0);
}

// ---- Content ----

// A .k7 tape is put in the player as IN.K7 of the core's folder, and the
// monitor loads a block from it; with fast loading on, the frontend is asked
// to fast-forward while the tape is read and to stop after; OUT.K7 starts
// empty, and the next load keeps the last session's under a dated name.
// Nothing is written outside the save folder.
TEST_F(LibretroCore, TapeGoesIntoThePlayerAndIsRead) {
    Bytes data;
    for (int i = 0; i < 200; ++i) data.push_back(static_cast<unsigned char>(i * 7 + 3));
    const Bytes tape = block_tape(0x3000, data);
    TempDir content, here_dir;
    content.write("game.K7", tape);
    ChangeDir here(here_dir.path());
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast loading" : "no fast loading");
        TestFrontend f(system.path(), save.path());
        if (!fast) f.options["kestrane_fast_load"] = "disabled";
        ASSERT_TRUE(f.load(content.file("game.K7").c_str())) << f.said();
        EXPECT_EQ(read_bytes(kestrane() + "/IN.K7"), tape);
        EXPECT_TRUE(fs::exists(kestrane() + "/OUT.K7"));
        wait_for_prompt(f);
        command(f, "L");
        wait_for(f, "Bloc charg\x82 : 3000");
        const uint8_t* ram = f.memory(RETRO_MEMORY_SYSTEM_RAM);
        EXPECT_EQ(Bytes(ram + 0x1000, ram + 0x1000 + data.size()), data);
        f.run(20);
        if (fast)
            EXPECT_EQ(f.fast_forward, (std::vector<bool>{true, false}));
        else
            EXPECT_TRUE(f.fast_forward.empty());
        // Something on tape, kept by the next load.
        command(f, "S 3000 10");
        wait_for(f, "Bloc \x82"
                    "crit : 3000");
    }
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(kestrane())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("OUT-", 0) == 0) ++kept;
    }
    EXPECT_EQ(kept, 1) << "the first session's OUT.K7 kept once the second started";
    EXPECT_TRUE(here_dir.names().empty()) << "nothing in the working folder";
    EXPECT_TRUE(system.names().empty()) << "nothing in the system folder";
}

// What is no tape is refused before the machine starts, said to the user,
// IN.K7 left as it was; the core then loads the next content as well.
TEST_F(LibretroCore, RefusesWhatIsNoTape) {
    TempDir content;
    fs::create_directories(kestrane());
    const Bytes old_tape = {1, 2, 3};
    { std::ofstream(kestrane() + "/IN.K7", std::ios::binary).write("\x01\x02\x03", 3); }
    content.write("game.bin", {0x12, 0x34});
    content.write("notes.txt", {'h', 'i'});
    content.write("tape", {0x55});
    fs::create_directory(content.file("folder.k7"));
    ASSERT_EQ(mkfifo(content.file("pipe.k7").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* said;
    };
    const Case cases[] = {
        {"missing.k7", "cannot read the tape"},
        {"folder.k7", "cannot read the tape"},
        {"pipe.k7", "cannot read the tape"},
        {"game.bin", "is not one"},
        {"notes.txt", "is not one"},
        {"tape", "is not one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFrontend f(system.path(), save.path());
        EXPECT_FALSE(f.load(content.file(c.name).c_str()));
        EXPECT_NE(f.said().find(c.said), std::string::npos) << f.said();
        EXPECT_NE(f.said().find(c.name), std::string::npos) << f.said();
        EXPECT_EQ(read_bytes(kestrane() + "/IN.K7"), old_tape);
        ASSERT_TRUE(f.load()) << "no content after a refusal";
        f.run();
        EXPECT_EQ(f.frames, 1);
    }
    // Without a save folder the system folder holds the core's; without
    // either, nowhere can.
    {
        TestFrontend f(system.path(), "");
        ASSERT_TRUE(f.load());
        EXPECT_TRUE(fs::exists(system.file("kestrane/OUT.K7")));
    }
    TestFrontend f("", "");
    EXPECT_FALSE(f.load());
    EXPECT_NE(f.said().find("no save folder"), std::string::npos) << f.said();
}

// mo5.rom of the system folder runs instead of the demo ROM; one that is
// no file is said, and the demo ROM runs.
TEST_F(LibretroCore, RunsTheRomOfTheSystemFolder) {
    constexpr int FRAMES = 20;
    const std::vector<Picture> own = headless_frames(FRAMES, MACHINE_SCREEN_KEYS_ROM);
    const std::vector<Picture> demo = headless_frames(FRAMES, DEMO_ROM);
    ASSERT_NE(own.back(), demo.back());
    fs::copy_file(MACHINE_SCREEN_KEYS_ROM, system.file("mo5.rom"));
    {
        TestFrontend f(system.path(), save.path());
        ASSERT_TRUE(f.load());
        f.run(FRAMES);
        EXPECT_EQ(f.picture, own.back());
    }
    fs::remove(system.file("mo5.rom"));
    fs::create_directory(system.file("mo5.rom"));
    TestFrontend f(system.path(), save.path());
    ASSERT_TRUE(f.load());
    EXPECT_NE(f.said().find("mo5.rom"), std::string::npos) << f.said();
    EXPECT_NE(f.said().find("demo ROM runs instead"), std::string::npos) << f.said();
    f.run(FRAMES);
    EXPECT_EQ(f.picture, demo.back());
}

// ---- Options, reset and memory ----

// The protected cassette mode follows its option from the next frame on,
// both ways.
TEST_F(LibretroCore, ProtectedCassetteFollowsItsOption) {
    TestFrontend f(system.path(), save.path());
    ASSERT_TRUE(f.load());
    f.run();
    EXPECT_EQ(record_of(f.serialize()).k7.strictK7, 0);
    f.set_option("kestrane_protected_k7", "enabled");
    f.run();
    EXPECT_EQ(record_of(f.serialize()).k7.strictK7, 1);
    f.set_option("kestrane_protected_k7", "disabled");
    f.run();
    EXPECT_EQ(record_of(f.serialize()).k7.strictK7, 0);
}

// The frontend's writes into its copy of the memory reach the machine (a
// cheat), a video byte drawn at once; the reset starts the ROM again.
TEST_F(LibretroCore, MemoryWritesReachTheMachineAndResetStartsAgain) {
    TestFrontend f(system.path(), save.path());
    ASSERT_TRUE(f.load());
    wait_for_prompt(f);
    uint8_t* ram = f.memory(RETRO_MEMORY_SYSTEM_RAM);
    ram[0x5000] = 0xA5; // 0x7000
    uint8_t* point = f.memory(RETRO_MEMORY_VIDEO_RAM);
    point[199 * 40] = 0xFF; // the leftmost 8 pixels of the last line, in the foreground
    const uint32_t background = f.picture[199 * 320];
    f.run();
    const Machine m = record_of(f.serialize());
    EXPECT_EQ(m.mem.RAM2[0x1000], 0xA5);
    EXPECT_EQ(m.mem.POINT[199 * 40], 0xFF);
    EXPECT_NE(f.picture[199 * 320], background);
    EXPECT_EQ(ram[0x5000], 0xA5) << "the copy is the machine's";

    strike(f, RETROK_q, 'q');
    EXPECT_EQ(row(f, 12), "> A");
    f.reset();
    wait_for_prompt(f);
    EXPECT_EQ(row(f, 12), ">") << screen(f);
}

// ---- RetroArch ----

// RetroArch from Debian runs the core unattended under Xvfb, a tape as its
// content, with a configuration, a home and folders of its own in a
// temporary folder (nothing of the user's is read or written): its
// screenshot of the last frame is the headless host's picture of that frame,
// and the tape is in the player in its save folder. With its rewind on and
// one frame of run-ahead (a state taken and put back every frame, the
// picture shown a frame ahead), on a program whose every frame shows
// another picture, every feature is there and the picture is the next
// frame's. (RetroArch turns its run-ahead off without a word when a state
// will not load, the picture then the same: the test frontend checks the
// states themselves.)
TEST(RetroArch, ShowsTheHeadlessPictureWithATape) {
#ifdef KESTRANE_ASAN_RUNTIME
    // A core built with AddressSanitizer needs its runtime loaded first;
    // RetroArch's own leaks at its end are not the core's.
    const std::string sanitizer =
        "env LD_PRELOAD='" KESTRANE_ASAN_RUNTIME "' ASAN_OPTIONS=detect_leaks=0 ";
#else
    const std::string sanitizer;
#endif
    for (const char* tool : {"/usr/bin/retroarch", "/usr/bin/xvfb-run", "/usr/bin/convert"})
        ASSERT_TRUE(fs::exists(tool)) << tool << " is missing (scripts/bootstrap installs it)";
    constexpr int SHOWN_EARLIEST = 60, SHOWN_LATEST = 200;
    Bytes data(64);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);
    const Bytes tape = block_tape(0x3000, data);
    struct Case {
        const char* name;
        const char* rom; // in the system folder; null: the one built in
        const char* settings;
        int ahead; // frames the picture is shown ahead of the frames run
    };
    const Case cases[] = {
        {"the demo ROM built in", nullptr, "", 0},
        {"rewind and run-ahead", TIME_TRAVEL_ROM,
         "rewind_enable = \"true\"\nrun_ahead_enabled = \"true\"\nrun_ahead_frames = \"1\"\n"
         "run_ahead_secondary_instance = \"false\"\n",
         1},
    };
    const std::string build = fs::path(KESTRANE_LIBRETRO_CORE).parent_path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame shown: one past the start-up whose picture is not the
        // one before it (the demo ROM's cursor blinks), nor the one of twice
        // as many frames, so that RetroArch running a frame fewer or each
        // twice shows another picture.
        const std::vector<uint64_t> prints =
            headless_prints(2 * SHOWN_LATEST, c.rom ? c.rom : DEMO_ROM, tape);
        int shown = SHOWN_EARLIEST;
        while (shown <= SHOWN_LATEST && (prints[shown - 1] == prints[shown - 2] ||
                                         prints[shown - 1] == prints[2 * shown - 1]))
            ++shown;
        ASSERT_LE(shown, SHOWN_LATEST) << "no frame tells its neighbours apart";
        const int frames = shown - c.ahead;
        const std::vector<Picture> expected =
            headless_frames(shown, c.rom ? c.rom : DEMO_ROM, tape);
        TempDir work;
        for (const char* folder : {"system", "saves", "states", "shots", "home", "config"})
            fs::create_directory(work.file(folder));
        if (c.rom) fs::copy_file(c.rom, work.file("system/mo5.rom"));
        work.write("tape.k7", tape);
        // The core's description found beside it, where the core's
        // features (states, deterministic) are read from.
        const std::string settings =
            std::string("config_save_on_exit = \"false\"\n"
                        "video_driver = \"gl\"\n"
                        "video_gpu_screenshot = \"false\"\n"
                        "video_vsync = \"false\"\n"
                        "audio_driver = \"null\"\n"
                        "input_joypad_driver = \"null\"\n"
                        "history_list_enable = \"false\"\n") +
            "system_directory = \"" + work.file("system") + "\"\n" + "savefile_directory = \"" +
            work.file("saves") + "\"\n" + "savestate_directory = \"" + work.file("states") +
            "\"\n" + "screenshot_directory = \"" + work.file("shots") + "\"\n" +
            "rgui_config_directory = \"" + work.file("config") + "\"\n" +
            "libretro_directory = \"" + build + "\"\n" + "libretro_info_path = \"" +
            fs::path(KESTRANE_LIBRETRO_INFO).parent_path().string() + "\"\n" + c.settings;
        work.write("retroarch.cfg", Bytes(settings.begin(), settings.end()));
        const std::string shot = work.file("shot.png");
        const ProcessResult run = run_in(
            work.path(), "HOME='" + work.file("home") + "' XDG_CONFIG_HOME='" + work.file("home") +
                             "/.config' timeout 120 xvfb-run -a " + sanitizer +
                             "retroarch --verbose --config '" + work.file("retroarch.cfg") +
                             "' -L '" KESTRANE_LIBRETRO_CORE "' '" + work.file("tape.k7") +
                             "' --max-frames " + std::to_string(frames) +
                             " --max-frames-ss --max-frames-ss-path '" + shot + "'");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_TRUE(fs::exists(shot)) << run.out << run.err;
        const std::string log = run.out + run.err;
        EXPECT_EQ(log.find("unavailable"), std::string::npos) << "every feature asked for:\n"
                                                              << log;
        const ProcessResult raw =
            run_in(work.path(), "/usr/bin/convert '" + shot + "' -depth 8 rgb:shot.rgb");
        ASSERT_EQ(raw.status, 0) << raw.err;
        const Bytes rgb = read_bytes(work.file("shot.rgb"));
        ASSERT_EQ(rgb.size(), size_t{WIDTH} * HEIGHT * 3) << "a 320 x 200 screenshot";
        Picture seen(WIDTH * HEIGHT);
        for (size_t i = 0; i < seen.size(); ++i)
            seen[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
        std::string matching;
        for (size_t i = 0; i < prints.size(); ++i)
            if (prints[i] == fingerprint(seen)) matching += " " + std::to_string(i + 1);
        EXPECT_TRUE(expected[shown - 1] == seen)
            << "the screenshot is the headless picture of frame"
            << (matching.empty() ? " none" : matching);
        EXPECT_EQ(read_bytes(work.file("saves/kestrane/IN.K7")), tape);
        EXPECT_TRUE(fs::exists(work.file("saves/kestrane/OUT.K7")));
    }
}

} // namespace
