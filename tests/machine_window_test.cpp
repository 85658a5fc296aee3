// The program on the frame loop's fixtures, as a user runs it: the picture
// of both banks in a real window under Xvfb in the MO5's colours at twice
// its size, keys sent by the X server reaching the program's keyboard scan,
// Escape then the menu's Quit ending the program, and the tone program's pitch in what the sound
// device recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/graph.h"
#include "support/machine_programs.h"
#include "support/program_window.h"
#include "support/temp_dir.h"

namespace {

TEST(MachineWindow, PictureInTheMo5ColoursAndKeysReachTheProgram) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY, MACHINE_SCREEN_KEYS_ROM);
    ASSERT_TRUE(window.run("machine_session.sh", 60));
    EXPECT_EQ(window.text("err"), "") << "the menu's Quit ends the program by itself";
    EXPECT_EQ(window.text("status"), "0\n");

    // Every pixel of the MO5 picture is a sharp 2 x 2 block of its colour.
    const std::vector<uint32_t> shot = screenshot(window.dir(), "picture.png");
    ASSERT_EQ(shot.size(), 640u * 400u);
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t want = shown_colour(machine_programs::picture_colour(x / 2, y / 2));
            if (shot[y * 640 + x] != want && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << std::hex
                              << shot[y * 640 + x] << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shot[0], 0x000000u) << "colour 0 on even row 0: black";
    EXPECT_EQ(shot[2 * 8 * 15], 0xFFAA55u) << "group 15's foreground: orange";

    EXPECT_EQ(window.dir().read("OUT.K7"), machine_programs::tape_of_keys_sent())
        << "the key numbers the program's scan saw, in the order pressed";
}

TEST(MachineWindow, TonePitchInTheRecordedSound) {
    TempDir dir;
    std::filesystem::copy_file(MACHINE_TONE_ROM, dir.file("mo5.rom"));
    const std::string command =
        "cd '" + dir.path() +
        "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw "
        "ASAN_OPTIONS=detect_leaks=0 timeout --preserve-status -s TERM 3 " KESTRANE_BINARY
        " </dev/null >log 2>err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_text(dir.file("err"));

    // 16-bit mono at 48 kHz. Skip the first 100 ms (start-up, the first
    // frames' buffers, the sound's latency), then take the spacing of the
    // rising edges.
    const std::vector<int16_t> samples = recorded_samples(dir, "sound.raw");
    const size_t from = 4800;
    ASSERT_GT(samples.size(), from + 48000) << "at least a second of sound after that";
    const auto [low, high] = std::minmax_element(samples.begin() + from, samples.end());
    ASSERT_GT(*high - *low, 1000) << "a square wave, not silence";
    const int middle = (*low + *high) / 2;
    std::vector<size_t> rises;
    for (size_t i = from + 1; i < samples.size(); ++i)
        if (samples[i - 1] < middle && samples[i] >= middle) rises.push_back(i);
    ASSERT_GT(rises.size(), 1000u);
    std::vector<size_t> periods;
    for (size_t k = 1; k < rises.size(); ++k) periods.push_back(rises[k] - rises[k - 1]);
    std::sort(periods.begin(), periods.end());
    // 1000 cycles a period at 20 000 cycles per 1/50.13 s: 1002.7 Hz, a
    // period of 47.87 samples.
    const size_t median = periods[periods.size() / 2];
    EXPECT_TRUE(median == 47 || median == 48) << "median period " << median << " samples";
    // Each frame's buffer is played whole, in step with the next: a period
    // cut or stretched at every frame's swap (one in twenty) is a 50 Hz buzz.
    // The disk driver's own pace, a little off real time, costs a period now
    // and then where the latency is brought back.
    size_t exact = 0;
    for (size_t p : periods) exact += (p == 47 || p == 48) ? 1 : 0;
    EXPECT_GE(exact * 100, periods.size() * 98)
        << exact << " of " << periods.size() << " periods of 47 or 48 samples";
}

} // namespace
