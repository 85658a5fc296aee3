// The whole machine on two small programs used as "mo5.rom": a picture drawn
// through both banks with a keyboard scan that writes each new key to tape,
// and a tone of known pitch. Headless here; in a real window and on a sound
// device in machine_window_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "frontend/frame_loop.h"
#include "hardware/graph.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "support/machine_fixture.h"
#include "support/machine_programs.h"
#include "support/temp_dir.h"

namespace {

class MachineProgram : public MachineTest {
  protected:
    void boot(const char* rom) {
        std::filesystem::copy_file(rom, dir.file("mo5.rom"));
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(run_frame()) << "frame " << i;
    }
    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(MachineProgram, PictureOfBothBanksInTheFramebuffer) {
    boot(MACHINE_SCREEN_KEYS_ROM);
    frames(60); // the drawing takes some 40 frames
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (platform::framebuffer()[y * 320 + x] != machine_programs::picture_colour(x, y) &&
                wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
    EXPECT_EQ(wrong, 0);
    // Hidden behind the text screen and back: the repaint gives the same.
    return_text();
    std::fill(platform::framebuffer(), platform::framebuffer() + 320 * 200, 0);
    graphmode();
    redraw();
    EXPECT_EQ(platform::framebuffer()[3 * 320 + 12], machine_programs::picture_colour(12, 3));
}

TEST_F(MachineProgram, KeysReachTheRomsScanAndItsTape) {
    boot(MACHINE_SCREEN_KEYS_ROM);
    frames(60); // the drawing takes some 40 frames
    // N, Space, Enter (two MO5 keys), grey Up; each held for three frames.
    for (uint8_t code : machine_programs::KEYS_SENT) {
        headless::queue_key_event(code, true);
        frames(3);
        headless::queue_key_event(code, false);
        frames(3);
    }
    flush_cassette_output();
    EXPECT_EQ(dir.read("OUT.K7"), machine_programs::tape_of_keys_sent());
}

TEST_F(MachineProgram, ToneFlipsTheSpeakerEveryFiveSlots) {
    boot(MACHINE_TONE_ROM);
    frames(10);
    // From the third frame's playback on: both buffers have been swapped once.
    const std::vector<uint8_t>& levels = headless::slot_levels();
    ASSERT_EQ(levels.size(), 2000u);
    std::vector<size_t> changes;
    for (size_t i = 401; i < levels.size(); ++i)
        if (levels[i] != levels[i - 1]) changes.push_back(i);
    ASSERT_GE(changes.size(), 319u) << "1600 slots";
    for (size_t k = 1; k < changes.size(); ++k)
        ASSERT_EQ(changes[k] - changes[k - 1], 5u) << "change " << k;
}

} // namespace
