// The host's keys in the real program's window under Xvfb: the title while
// it runs and while paused, F12's PNG against the frozen window (its notice
// of the pause aside), SIGTERM while paused ending it cleanly; the save
// slot's keys and Home's rewind; quick taps of the function keys.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/demo_rom_font.h"
#include "support/program_window.h"

namespace host = platform::host;

namespace {

// kestrane-YYYYMMDD-HHMMSS.png, digits where the date and time go.
bool screenshot_name_shape(const std::string& name) {
    const std::string shape = "kestrane-dddddddd-dddddd.png";
    if (name.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i]))
                            : name[i] != shape[i])
            return false;
    return true;
}

TEST(HostKeysWindow, PauseTitleAndScreenshotInTheRealProgram) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
    ASSERT_TRUE(window.run("host_keys_session.sh", 90));
    EXPECT_EQ(window.text("status"), "0\n") << "SIGTERM while paused ends it cleanly";

    EXPECT_EQ(window.text("title-running"), "Kestrane - exact speed - normal cassette - IN.K7\n");
    EXPECT_EQ(window.text("title-paused"), "Kestrane - paused - normal cassette - IN.K7\n");
    // The screenshot's name may still be shown after it.
    const std::string resumed = window.text("title-resumed");
    EXPECT_EQ(resumed.rfind("Kestrane - exact speed - normal cassette - IN.K7", 0), 0u) << resumed;

    std::string png;
    for (const auto& entry : std::filesystem::directory_iterator(window.dir().path())) {
        const std::string name = entry.path().filename().string();
        if (screenshot_name_shape(name)) png = name;
    }
    ASSERT_FALSE(png.empty()) << "F12 wrote no PNG";
    const std::string shot_title = window.text("title-shot");
    EXPECT_NE(shot_title.find("screenshot " + png), std::string::npos) << shot_title;

    // Paused, the window shows the picture F12 wrote, each pixel doubled,
    // but for the box in its corner that says it is paused.
    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    const host::Placement view = host::place_scaled(640, 400, 320, 200);
    const host::OverlayPicture overlay =
        host::render_overlay("paused - Pause goes on", font, host::overlay_columns(view));
    const host::Placement box = host::place_overlay(view, overlay.width, overlay.height);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, window.dir().file(png).c_str()));
    image.format = PNG_FORMAT_RGB;
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    const Mo5Shot shot(window.dir(), "paused.png");
    ASSERT_TRUE(shot.whole());
    int different = 0, boxed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* p = &rgb[(y * 320 + x) * 3];
            const uint32_t colour = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
            const bool in_box = 2 * x + 1 >= box.x && 2 * x < box.x + box.width &&
                                2 * y + 1 >= box.y && 2 * y < box.y + box.height;
            if (shot.at(x, y) != colour) ++(in_box ? boxed : different);
        }
    EXPECT_EQ(different, 0) << "pixels of the PNG unlike the paused window";
    EXPECT_GT(boxed, 0) << "the window says it is paused, the PNG does not";
}

} // namespace

// The function keys tapped as quickly as xdotool can in the real program's
// window: each tap counts, whenever it falls between two frames (F1 and F2
// change the title's speed, Escape opens the control menu).
TEST(HostKeysWindow, QuickTapsOfTheFunctionKeysEachCount) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
    ASSERT_TRUE(window.run("quick_keys_session.sh", 120));
    EXPECT_EQ(window.text("status"), "0\n");
    for (int n = 1; n <= 5; ++n) {
        const std::string full = window.text("title-full-" + std::to_string(n));
        const std::string exact = window.text("title-exact-" + std::to_string(n));
        EXPECT_EQ(full.rfind("Kestrane - full speed - ", 0), 0u) << "F1 tap " << n << ": " << full;
        EXPECT_EQ(exact.rfind("Kestrane - exact speed - ", 0), 0u)
            << "F2 tap " << n << ": " << exact;
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(window.dir().exists("resumed-" + std::to_string(n) + ".png"))
            << "Escape tap " << n << ": the menu, then back";
}

// The slot keys and Home in the real program's window: the title names the
// slot chosen and the state saved there, and while Home is held it says so
// and the picture goes back to before the monitor's help was asked for.
TEST(HostKeysWindow, SlotKeysAndHomeInTheRealProgram) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
    ASSERT_TRUE(window.run("time_travel_session.sh", 90));
    EXPECT_EQ(window.text("status"), "0\n");
    EXPECT_NE(window.text("title-slot").find(" - slot 3 empty - "), std::string::npos)
        << window.text("title-slot");
    EXPECT_NE(window.text("title-saved").find(" - slot 3 holds a state - "), std::string::npos)
        << window.text("title-saved");
    EXPECT_TRUE(window.dir().exists("kestrane-3.sav"));
    EXPECT_FALSE(window.dir().exists("kestrane.sav")) << "slot 0 left alone";
    EXPECT_EQ(window.text("title-rewinding").rfind("Kestrane - rewinding - ", 0), 0u)
        << window.text("title-rewinding");
    EXPECT_EQ(window.text("title-after").rfind("Kestrane - exact speed - ", 0), 0u)
        << window.text("title-after");

    const std::vector<uint8_t> rom = demo_rom_image();
    const Mo5Shot help(window.dir(), "help.png"), rewound(window.dir(), "rewound.png");
    ASSERT_TRUE(help.whole());
    ASSERT_TRUE(rewound.whole());
    EXPECT_EQ(help.row(rom, 12).rfind("> H", 0), 0u) << help.row(rom, 12);
    EXPECT_NE(help.row(rom, 13), "") << "the help's first line";
    // Back to before Enter was typed: the prompt (H after it or not yet),
    // no help.
    EXPECT_EQ(rewound.row(rom, 12).rfind(">", 0), 0u) << rewound.row(rom, 12);
    EXPECT_EQ(rewound.row(rom, 13), "");
}
