// The SDL host in a real window under Xvfb: the screenshots must be the
// known text screen and picture pixel for pixel, keys must arrive as their
// set-1 and DOS codes, a click at its cell, and the window manager must know
// the smallest size; without a display the host runs on the driver asked for
// (a polite kill ends it cleanly) and refuses the one SDL falls back on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/program_window.h"
#include "tools/demo_screen.h"

namespace host = platform::host;

namespace {

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Checks that `expected` appear in `lines` in this order (others may come between).
void expect_in_order(const std::vector<std::string>& lines,
                     const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at] != want) ++at;
        ASSERT_LT(at, lines.size()) << "missing or out of order: \"" << want << "\"";
        ++at;
    }
}

// A screenshot as 0xAARRGGBB pixels, read through ImageMagick.
std::vector<uint32_t> screenshot_pixels(const TempDir& dir, const std::string& png) {
    std::vector<uint32_t> pixels = screenshot(dir, png);
    for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    return pixels;
}

// A picture the window should show, as 0xAARRGGBB pixels row by row.
struct View {
    std::vector<uint32_t> pixels;
    int width, height;
};

// The demo's text screen as the host draws it, the pointer on the cell it
// reports (from 1).
testing::AssertionResult demo_text_screen(int pointer_column, int pointer_row, View& view) {
    host::Font font;
    std::string error;
    if (!host::load_font(host::FONT_PATH, font, error)) return testing::AssertionFailure() << error;
    std::vector<uint8_t> cells(4000);
    demo::fill_text(cells.data());
    host::TextOverlay overlay;
    overlay.cursor_start = 0x20;
    overlay.pointer_shown = true;
    overlay.pointer_column = pointer_column;
    overlay.pointer_row = pointer_row;
    view = View{std::vector<uint32_t>(640 * 400), 640, 400};
    host::render_text(cells.data(), font, overlay, view.pixels.data());
    return testing::AssertionSuccess();
}

// The demo's picture: 320 x 200 palette indexes.
std::vector<uint8_t> demo_picture() {
    std::vector<uint8_t> picture(320 * 200);
    demo::fill_picture(picture.data());
    return picture;
}

// Checks that a screenshot of width x height shows the view scaled by a whole
// number, its top left corner at left, top, and black all around it.
void expect_shown(const std::vector<uint32_t>& shot, int width, int height, const View& view,
                  int scale, int left, int top, const std::string& name) {
    ASSERT_EQ(shot.size(), size_t(width * height)) << name << ": screenshot of the wrong size";
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int vx = (x - left) / scale, vy = (y - top) / scale;
            const bool inside = x >= left && y >= top && vx < view.width && vy < view.height;
            const uint32_t want = inside ? view.pixels[vy * view.width + vx] : 0xFF000000u;
            if (shot[y * width + x] != want && wrong++ == 0)
                ADD_FAILURE() << name << ": first wrong pixel at " << x << "," << y << ": "
                              << std::hex << shot[y * width + x] << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0) << name << ": pixels that differ";
}

TEST(SdlWindow, ShowsTheScreensAndDeliversKeysAndClicks) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_PLATFORM_DEMO);
    ASSERT_TRUE(window.run("window_session.sh", 60));
    const std::vector<std::string> log = lines_of(window.dir().file("log"));
    SCOPED_TRACE("demo's reports: " + window.text("log"));

    expect_in_order(log, {
                             "ready text 1",    "pointer 13 3", "click 13 3 1",
                             "dos 0", // grey Up: extended, scan code 72
                             "dos 72",
                             "dos 97",  // a
                             "dos 233", // é typed on the host: its code point
                             "dos 231", // ç
                             "dos 9",   // Tab
                             "ready picture 1",
                             "key 3b 1", // F1
                             "key 3b 0",
                             "key 4c 1", // keypad 5
                             "key 4c 0",
                             "key c8 1", // grey Up: 0x48 after 0xE0
                             "key c8 0",
                             "key 36 1", // right Shift
                             "key 36 0",
                             "key 38 1", // the Alt of Alt+Enter
                             "key 38 0",
                             "key 10 1", // the letter Q's position
                             "key 10 0",        "quit 0",
                         });
    // Only the keys sent came: no left Shift with the right one, no Num Lock.
    for (const std::string& line : log) {
        EXPECT_NE(line, "key 2a 1");
        EXPECT_NE(line, "key 45 1");
        EXPECT_NE(line, "key 1c 1") << "Alt+Enter toggles full screen, the machine sees no Enter";
    }
    EXPECT_EQ(window.text("status"), "0\n") << "SIGTERM ends the program cleanly";

    View text;
    ASSERT_TRUE(demo_text_screen(demo::POINTER_COLUMN, demo::POINTER_ROW, text));
    const std::vector<uint32_t> shot = screenshot_pixels(window.dir(), "text.png");
    expect_shown(shot, 640, 400, text, 1, 0, 0, "text screen");
    // Spot checks that do not lean on the renderer: the pointer's cell is
    // inverted (yellow on blue 0x1E to 0x61: blue on brown), the frame is yellow.
    ASSERT_EQ(shot.size(), text.pixels.size());
    EXPECT_EQ(shot[(2 * 16) * 640 + 12 * 8], 0xFFAA5500u) << "pointer cell background";
    EXPECT_EQ(shot[(16 + 5) * 640 + 5 * 8 + 4], 0xFFFFFF55u) << "the ═ of the frame";

    const std::vector<uint8_t> picture = demo_picture();
    std::array<uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[i] =
            host::rgb_from_6bit(MO5_PALETTE[i].red, MO5_PALETTE[i].green, MO5_PALETTE[i].blue);
    View doubled{std::vector<uint32_t>(640 * 400), 640, 400};
    host::render_graphics(picture.data(), palette, doubled.pixels.data());
    const std::vector<uint32_t> bars = screenshot_pixels(window.dir(), "picture.png");
    expect_shown(bars, 640, 400, doubled, 1, 0, 0, "picture");
    ASSERT_EQ(bars.size(), doubled.pixels.size());
    EXPECT_EQ(bars[300 * 640 + 45], 0xFFFF5555u) << "colour 1, red (63, 21, 21)";
    EXPECT_EQ(bars[300 * 640 + 605], 0xFFFFAA55u) << "colour 15, orange (63, 42, 21)";

    // 1300 x 850: scale 2 (1280 x 800) at 10, 25.
    expect_shown(screenshot_pixels(window.dir(), "scaled.png"), 1300, 850, doubled, 2, 10, 25,
                 "scaled picture");
}

TEST(SdlWindow, KeepsItsMinimumSizeAndScalesByWholeNumbers) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_PLATFORM_DEMO);
    ASSERT_TRUE(window.run("window_size_session.sh", 60));
    SCOPED_TRACE("demo's reports: " + window.text("log"));
    const std::string hints = window.text("hints");
    // A smaller window would crop the picture: whole-number scaling stops at 1.
    EXPECT_NE(hints.find("program specified minimum size: 640 by 400"), std::string::npos) << hints;
    EXPECT_EQ(window.text("status"), "0\n");

    // In 960 x 600 the text screen is shown once, centred, and the picture
    // three times its size, filling the window.
    View text;
    ASSERT_TRUE(demo_text_screen(21, 10, text));
    const std::vector<uint8_t> picture = demo_picture();
    View colours{std::vector<uint32_t>(320 * 200), 320, 200};
    for (size_t i = 0; i < picture.size(); ++i)
        colours.pixels[i] = 0xFF000000u | shown_colour(picture[i]);

    struct Case {
        const char* png;
        const View& view;
        int scale, x, y;
    } cases[] = {{"text.png", text, 1, 160, 100}, {"picture.png", colours, 3, 0, 0}};
    for (const Case& c : cases)
        expect_shown(screenshot_pixels(window.dir(), c.png), 960, 600, c.view, c.scale, c.x, c.y,
                     c.png);
}

TEST(SdlWindow, RunsWithoutADisplayAndEndsOnSigterm) {
    TempDir dir;
    const std::string command =
        "cd '" + dir.path() +
        "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=detect_leaks=0 timeout --preserve-status -s TERM 1 '" +
        KESTRANE_PLATFORM_DEMO + "' </dev/null >log 2>err";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_text(dir.file("err"));
    // No pointing device without a display; the run ended through the quit path.
    EXPECT_EQ(lines_of(dir.file("log")), (std::vector<std::string>{"ready text 0", "quit 0"}));
    EXPECT_EQ(read_text(dir.file("err")), "");
}

TEST(SdlWindow, NoDisplayIsRefusedUnlessADriverWasAskedFor) {
    // Without a display SDL falls back on its offscreen driver: a program
    // nobody can see, running until killed.
    struct Case {
        const char* name;
        const char* driver; // SDL_VIDEODRIVER, or nullptr for none
        int status;
        bool refused;
    };
    const Case cases[] = {
        {"no driver asked for", nullptr, 1, true},
        {"offscreen asked for", "offscreen", 0, false},
        {"dummy asked for", "dummy", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"));
        const std::string driver = c.driver ? std::string("SDL_VIDEODRIVER=") + c.driver + " " : "";
        const std::string command =
            "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
            driver +
            "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
            "timeout --preserve-status -s TERM 2 " KESTRANE_BINARY " </dev/null >log 2>err";
        const int status = std::system(command.c_str());
        const std::string err = read_text(dir.file("err"));
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << err;
        const bool refused = err.find("no display") != std::string::npos &&
                             err.find("SDL_VIDEODRIVER=dummy") != std::string::npos;
        EXPECT_EQ(refused, c.refused) << err;
    }
}

TEST(SdlWindow, MissingFontIsAClearMessage) {
    // The font's folder hidden behind an empty one, in a mount namespace of
    // the test's own.
    TempDir dir;
    std::filesystem::create_directory(dir.file("empty"));
    const std::string hide =
        "cd '" + dir.path() + "' && unshare -m sh -c 'mount --bind empty /usr/share/consolefonts";
    if (std::system((hide + " && test ! -e " + host::FONT_PATH + "' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "needs unshare -m and mount (root) to hide the font";
    const std::string command = hide + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec " +
                                KESTRANE_PLATFORM_DEMO + "' </dev/null >log 2>err";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(read_text(dir.file("log")), "") << "no window, no report";
    const std::string err = read_text(dir.file("err"));
    EXPECT_NE(err.find("console-data"), std::string::npos) << err;
    EXPECT_NE(err.find(host::FONT_PATH), std::string::npos) << err;
}

TEST(SdlWindow, SoundIsTheSquareWaveOfTheSlots) {
    // The disk driver records what the device is fed: 16-bit mono at 48 kHz.
    TempDir dir;
    const std::string command = "cd '" + dir.path() +
                                "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk "
                                "SDL_DISKAUDIOFILE=sound.raw "
                                "ASAN_OPTIONS=detect_leaks=0 " KESTRANE_AUDIO_DEMO
                                " 400 </dev/null >log 2>err";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("err"));
    const std::vector<int16_t> samples = recorded_samples(dir, "sound.raw");
    ASSERT_GT(samples.size(), 9600u) << "at least 0.2 s of sound";

    // Runs of full level between edges: 10 slots are 47.87 samples at 48 kHz,
    // so 47 or 48 whole samples and at most one sample in between at each edge.
    // The sound starts after its latency (about 20 ms) from wherever the wave
    // had got to: the runs are taken from 100 ms on.
    const size_t from = 4800;
    const int16_t high = *std::max_element(samples.begin(), samples.end());
    EXPECT_GT(high, 1000);
    // The disk driver paces itself by sleeping and never makes up for a late
    // callback: should it fall far behind, the latency is brought back, once
    // at most in so short a sound, and a run or two in that one place are cut.
    std::vector<int> odd;
    std::string odd_runs;
    int run = 0, runs = 0, between = 0;
    int16_t level = samples[from];
    for (size_t i = from + 1; i < samples.size(); ++i) {
        const int16_t v = samples[i];
        if (v != 0 && v != high) {
            ++between;
            continue;
        }
        if (v == level) {
            ++run;
            continue;
        }
        if (runs > 0 && i + 100 < samples.size() && (run < 46 || run > 48)) { // whole runs only
            odd.push_back(runs);
            odd_runs += " " + std::to_string(run) + " at sample " + std::to_string(i);
        }
        ++runs;
        run = 1;
        level = v;
    }
    EXPECT_GT(runs, 100) << "edges of a 501 Hz square";
    EXPECT_LE(odd.size(), 2u) << "runs of" << odd_runs;
    if (odd.size() == 2) { EXPECT_EQ(odd[1], odd[0] + 1) << "in one place: runs of" << odd_runs; }
    EXPECT_LE(between, runs + 1) << "one blended sample per edge at most";
}

} // namespace
