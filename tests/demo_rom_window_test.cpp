// The program itself on the demo ROM, in a real window under Xvfb: the boot
// screen in the MO5's colours, a monitor command typed with real keys and
// its answer on the screen, the key clicks on the sound device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/demo_rom_font.h"
#include "support/program_window.h"

namespace {

TEST(DemoRomWindow, BootScreenKeysAndClicksInTheRealProgram) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
    ASSERT_TRUE(window.run("demo_rom_session.sh", 90));
    EXPECT_EQ(window.text("status"), "0\n") << "SIGTERM ends the program cleanly";

    const std::vector<uint8_t> rom = demo_rom_image();
    const Mo5Shot boot(window.dir(), "boot.png");
    ASSERT_TRUE(boot.whole());
    EXPECT_EQ(boot.at(0, 0), 0x000000u) << "the title band, black";
    EXPECT_EQ(boot.at(12 * 8 + 2, 8), 0xFFFF00u) << "the K of Kestrane, yellow";
    EXPECT_EQ(boot.at(3 * 8 + 1, 32), 0x55FFFFu) << "the subtitle, cyan";
    EXPECT_EQ(boot.at(0, 100), 0x5555FFu) << "the console, blue";
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(boot.at(32 + 16 * colour + 8, 7 * 8 + 4), shown_colour(colour))
            << "colour " << colour;
    EXPECT_EQ(boot.row(rom, 11), "Tapez H pour l'aide.");

    const Mo5Shot typed(window.dir(), "typed.png");
    ASSERT_TRUE(typed.whole());
    EXPECT_EQ(typed.row(rom, 12).substr(0, 8), "> D C000");
    char first_line[64];
    std::snprintf(first_line, sizeof first_line, "C000 %02X %02X %02X %02X %02X %02X %02X %02X",
                  rom[0], rom[1], rom[2], rom[3], rom[4], rom[5], rom[6], rom[7]);
    EXPECT_EQ(typed.row(rom, 13).substr(0, 28), first_line);

    // The sound device received the clicks of the six echoed characters:
    // 16-bit samples at two levels, twelve changes a click.
    const std::vector<int16_t> audio = recorded_samples(window.dir(), "audio.raw");
    int changes = 0;
    for (size_t i = 1; i < audio.size(); ++i)
        if (audio[i] != audio[i - 1]) ++changes;
    EXPECT_GE(changes, 2 * 12) << "at least two clicks heard";
}

} // namespace
