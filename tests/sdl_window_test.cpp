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
#include "support/temp_dir.h"
#include "support/window_shots.h"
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

void expect_same_picture(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& want,
                         const char* name) {
    ASSERT_EQ(shot.size(), want.size()) << name << ": screenshot of the wrong size";
    int wrong = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        if (shot[i] == want[i]) continue;
        if (wrong++ == 0)
            ADD_FAILURE() << name << ": first wrong pixel at " << i % 640 << "," << i / 640 << ": "
                          << std::hex << shot[i] << " instead of " << want[i];
    }
    EXPECT_EQ(wrong, 0) << name << ": pixels that differ";
}

TEST(SdlWindow, ShowsTheScreensAndDeliversKeysAndClicks) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    TempDir dir;
    ASSERT_EQ(run_window_session("window_session.sh", KESTRANE_PLATFORM_DEMO, dir, 60), 0)
        << read_text(dir.file("err"));
    const std::vector<std::string> log = lines_of(dir.file("log"));
    SCOPED_TRACE("demo's stderr: " + read_text(dir.file("err")));
    SCOPED_TRACE("demo's reports: " + read_text(dir.file("log")));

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
    EXPECT_EQ(read_text(dir.file("status")), "0\n") << "SIGTERM ends the program cleanly";

    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    std::vector<uint8_t> cells(4000);
    demo::fill_text(cells.data());
    host::TextOverlay overlay;
    overlay.cursor_start = 0x20;
    overlay.pointer_shown = true;
    overlay.pointer_column = demo::POINTER_COLUMN;
    overlay.pointer_row = demo::POINTER_ROW;
    std::vector<uint32_t> want(640 * 400);
    host::render_text(cells.data(), font, overlay, want.data());
    expect_same_picture(screenshot_pixels(dir, "text.png"), want, "text screen");
    // Spot checks that do not lean on the renderer: the pointer's cell is
    // inverted (yellow on blue 0x1E to 0x61: blue on brown), the frame is yellow.
    const std::vector<uint32_t> shot = screenshot_pixels(dir, "text.png");
    ASSERT_EQ(shot.size(), want.size());
    EXPECT_EQ(shot[(2 * 16) * 640 + 12 * 8], 0xFFAA5500u) << "pointer cell background";
    EXPECT_EQ(shot[(16 + 5) * 640 + 5 * 8 + 4], 0xFFFFFF55u) << "the ═ of the frame";

    std::vector<uint8_t> picture(320 * 200);
    demo::fill_picture(picture.data());
    std::array<uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[i] =
            host::rgb_from_6bit(MO5_PALETTE[i].red, MO5_PALETTE[i].green, MO5_PALETTE[i].blue);
    host::render_graphics(picture.data(), palette, want.data());
    expect_same_picture(screenshot_pixels(dir, "picture.png"), want, "picture");
    const std::vector<uint32_t> bars = screenshot_pixels(dir, "picture.png");
    ASSERT_EQ(bars.size(), want.size());
    EXPECT_EQ(bars[300 * 640 + 45], 0xFFFF5555u) << "colour 1, red (63, 21, 21)";
    EXPECT_EQ(bars[300 * 640 + 605], 0xFFFFAA55u) << "colour 15, orange (63, 42, 21)";

    // 1300 x 850: scale 2 (1280 x 800) at 10, 25.
    const std::vector<uint32_t> scaled = screenshot_pixels(dir, "scaled.png");
    ASSERT_EQ(scaled.size(), 1300u * 850u);
    int wrong = 0;
    for (int y = 0; y < 850; ++y)
        for (int x = 0; x < 1300; ++x) {
            const bool inside = x >= 10 && x < 1290 && y >= 25 && y < 825;
            const uint32_t expected =
                inside ? want[(y - 25) / 2 * 640 + (x - 10) / 2] : 0xFF000000u;
            if (scaled[y * 1300 + x] != expected && wrong++ == 0)
                ADD_FAILURE() << "scaled picture: first wrong pixel at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(SdlWindow, KeepsItsMinimumSizeAndScalesByWholeNumbers) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    TempDir dir;
    ASSERT_EQ(run_window_session("window_size_session.sh", KESTRANE_PLATFORM_DEMO, dir, 60), 0)
        << read_text(dir.file("err"));
    SCOPED_TRACE("demo's stderr: " + read_text(dir.file("err")));
    SCOPED_TRACE("demo's reports: " + read_text(dir.file("log")));
    const std::string hints = read_text(dir.file("hints"));
    // A smaller window would crop the picture: whole-number scaling stops at 1.
    EXPECT_NE(hints.find("program specified minimum size: 640 by 400"), std::string::npos) << hints;
    EXPECT_EQ(read_text(dir.file("status")), "0\n");

    // In 960 x 600 the text screen is shown once, centred, and the picture
    // three times its size, filling the window.
    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    std::vector<uint8_t> cells(4000);
    demo::fill_text(cells.data());
    host::TextOverlay overlay;
    overlay.cursor_start = 0x20;
    overlay.pointer_shown = true;
    overlay.pointer_column = 21;
    overlay.pointer_row = 10;
    std::vector<uint32_t> text(640 * 400);
    host::render_text(cells.data(), font, overlay, text.data());
    std::vector<uint8_t> picture(320 * 200);
    demo::fill_picture(picture.data());

    struct Case {
        const char* png;
        int scale, x, y;
    } cases[] = {{"text.png", 1, 160, 100}, {"picture.png", 3, 0, 0}};
    for (const Case& c : cases) {
        const std::vector<uint32_t> shot = screenshot_pixels(dir, c.png);
        ASSERT_EQ(shot.size(), 960u * 600u) << c.png;
        const bool is_text = c.scale == 1;
        const int width = is_text ? 640 : 320, height = is_text ? 400 : 200;
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 960; ++x) {
                const int sx = (x - c.x) / c.scale, sy = (y - c.y) / c.scale;
                const bool inside = x >= c.x && y >= c.y && sx < width && sy < height;
                uint32_t want = 0xFF000000u;
                if (inside)
                    want = is_text ? text[sy * 640 + sx]
                                   : 0xFF000000u | shown_colour(picture[sy * 320 + sx]);
                if (shot[y * 960 + x] != want && wrong++ == 0)
                    ADD_FAILURE() << c.png << ": first wrong pixel at " << x << "," << y << ": "
                                  << std::hex << shot[y * 960 + x] << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0) << c.png;
    }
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
