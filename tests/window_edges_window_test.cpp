// The real program's window under Xvfb, with no window manager to help:
// Alt+Enter into full screen shows the picture centred on the whole screen,
// and out again gives back the very same window and picture; a window forced
// smaller than 640 x 400 shows the whole picture (or text screen), whole or
// shrunk by a whole fraction, centred, never cropped. Compared pixel by
// pixel with the picture the window first showed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/program_window.h"

namespace {

constexpr uint32_t BLACK = 0x000000;

// A screenshot's pixels with its size.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

Shot shot_of(const TempDir& dir, const std::string& png, int width, int height) {
    Shot shot{width, height, screenshot(dir, png)};
    if (shot.pixels.size() != size_t(width * height)) shot.pixels.clear();
    return shot;
}

// What a window of this size must show of a surface: the surface placed as
// the host places it, shrunk as it shrinks it, black around it.
Shot placed(const Shot& surface, int width, int height) {
    const platform::host::Placement at =
        platform::host::place_scaled(width, height, surface.width, surface.height);
    std::vector<uint32_t> source(surface.pixels.size());
    for (size_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000u | surface.pixels[i];
    std::vector<uint32_t> shrunk = source;
    if (at.shrink > 1) {
        shrunk.resize(size_t(at.width * at.height));
        platform::host::shrink_pixels(source.data(), surface.width, surface.height, at.shrink,
                                      shrunk.data());
    }
    const int inner_width = surface.width / at.shrink;
    Shot want{width, height, std::vector<uint32_t>(size_t(width * height), BLACK)};
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x) {
            const int sx = x / at.scale, sy = y / at.scale;
            want.pixels[size_t((at.y + y) * width + at.x + x)] =
                shrunk[size_t(sy * inner_width + sx)] & 0xFFFFFF;
        }
    return want;
}

// The pixels that differ, the first few named.
testing::AssertionResult same_pixels(const Shot& got, const Shot& want) {
    if (got.pixels.empty()) return testing::AssertionFailure() << "no screenshot of that size";
    int different = 0;
    std::string first;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (got.at(x, y) != want.at(x, y) && ++different <= 3)
                first += " " + std::to_string(x) + "," + std::to_string(y);
    if (different == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << different << " pixels differ:" << first;
}

TEST(WindowEdges, FullScreenAndBackAndSmallWindowsShowTheWholePictureCentred) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
    ASSERT_TRUE(window.run("window_edges_session.sh", 120));
    EXPECT_EQ(window.text("status"), "0\n") << "ended by the menu's Quit";

    // The MO5 picture, doubled in the first window.
    const Shot before = shot_of(window.dir(), "before.png", 640, 400);
    ASSERT_FALSE(before.pixels.empty());
    Shot picture{320, 200, std::vector<uint32_t>(320 * 200)};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.pixels[size_t(y * 320 + x)] = before.at(2 * x, 2 * y);
    EXPECT_TRUE(same_pixels(before, placed(picture, 640, 400))) << "the first window";

    // Full screen on the 1400 x 900 screen: the picture at 4, centred.
    EXPECT_EQ(window.text("geometry-full"), "1400x900+0+0\n");
    EXPECT_TRUE(
        same_pixels(shot_of(window.dir(), "full.png", 1400, 900), placed(picture, 1400, 900)))
        << "full screen";
    // Back: the same window, the same picture.
    EXPECT_EQ(window.text("geometry-back"), window.text("geometry-start"));
    EXPECT_TRUE(same_pixels(shot_of(window.dir(), "back.png", 640, 400), before)) << "back";

    EXPECT_TRUE(
        same_pixels(shot_of(window.dir(), "small.png", 400, 300), placed(picture, 400, 300)))
        << "400 x 300: the picture whole, centred";
    EXPECT_TRUE(
        same_pixels(shot_of(window.dir(), "smaller.png", 300, 180), placed(picture, 300, 180)))
        << "300 x 180: the picture at half its size, centred";

    const Shot menu = shot_of(window.dir(), "menu.png", 640, 400);
    ASSERT_FALSE(menu.pixels.empty());
    EXPECT_TRUE(
        same_pixels(shot_of(window.dir(), "menu-small.png", 400, 300), placed(menu, 400, 300)))
        << "the menu at half its size, centred";
}

} // namespace
