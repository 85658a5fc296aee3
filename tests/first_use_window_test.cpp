// The program as a user first meets it, in a real window under Xvfb: started
// from a shell (a terminal on standard input), its window shows at once with
// the banner the terminal shows, while the key that starts the machine is
// awaited there or on the terminal.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/keyboard_guide.h"
#include "platform/host.h"
#include "support/demo_rom_font.h"
#include "support/machine_programs.h"
#include "support/program_window.h"

namespace host = platform::host;

namespace {

// Whether a screenshot of the 640 x 400 text screen shows a row (from 1) of
// text in the host's font, light grey on black.
testing::AssertionResult shows_text_row(const std::vector<uint32_t>& shot, int row,
                                        const std::string& text) {
    if (shot.size() != 640u * 400u) return testing::AssertionFailure() << "not a whole shot";
    host::Font font;
    std::string error;
    if (!host::load_font(host::FONT_PATH, font, error)) return testing::AssertionFailure() << error;
    std::array<uint8_t, 4000> cells{};
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    for (size_t i = 0; i < text.size() && i < 80; ++i)
        cells[((row - 1) * 80 + i) * 2] = static_cast<uint8_t>(text[i]);
    host::TextOverlay overlay;
    overlay.cursor_start = 0x20; // no cursor drawn
    std::vector<uint32_t> want(640 * 400);
    host::render_text(cells.data(), font, overlay, want.data());
    for (int y = (row - 1) * 16; y < row * 16; ++y)
        for (int x = 0; x < 640; ++x)
            if (shot[y * 640 + x] != (want[y * 640 + x] & 0xFFFFFF))
                return testing::AssertionFailure() << "row " << row << " differs at " << x << ","
                                                   << y << " from \"" << text << "\"";
    return testing::AssertionSuccess();
}

TEST(FirstUseWindow, WindowShowsTheBannerAtOnceAndAKeyThereOrOnTheTerminalStarts) {
    if (!have_window_tools() || !have_program("script")) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    struct Case {
        const char* name;
        bool by_terminal;
    };
    const Case cases[] = {{"a key in the window", false}, {"a key on the terminal", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
        if (c.by_terminal) window.dir().write("by-terminal", {});
        ASSERT_TRUE(window.run("first_use_session.sh", 60));
        EXPECT_EQ(window.text("status"), "0\n") << "Quit ends the program cleanly";
        EXPECT_EQ(window.text("err"), "");

        // The window was found ("no window" would be in err) while the
        // banner's key was awaited; how soon is bench/start_exit_time.sh's.
        EXPECT_NE(window.text("title-wait").find("hit any key to start"), std::string::npos)
            << window.text("title-wait");
        const std::vector<uint32_t> banner = screenshot(window.dir(), "banner.png");
        EXPECT_TRUE(shows_text_row(
            banner, 1, "Kestrane -  Emulateur de Thomson MO5 - Version 1.01 3 JUIN 1997"));
        EXPECT_TRUE(shows_text_row(banner, 12, "Remember : [ESC] Activate menu"));
        // The window's own keys after the MO5's, and under the prompt (row
        // 24, the cursor after it), on a US keyboard, the keys by position
        // explained.
        EXPECT_TRUE(shows_text_row(banner, 22,
                                   "           [F12] Screenshot  [Home] Rewind  [Pause] Pause  "
                                   "[Shift+Ins] Paste"));
        EXPECT_TRUE(shows_text_row(banner, 25, KEYBOARD_EXPLAINED_BANNER));

        const std::vector<uint8_t> rom = demo_rom_image();
        const Mo5Shot boot(window.dir(), "boot.png");
        ASSERT_TRUE(boot.whole());
        EXPECT_EQ(boot.row(rom, 11), "Tapez H pour l'aide.") << "the machine started";

        // The terminal saw what it always saw: the prompt, then the start.
        const std::string log = window.text("log");
        const size_t prompt = log.find("Hit any key to start!");
        ASSERT_NE(prompt, std::string::npos) << log;
        EXPECT_NE(log.find("Allocated", prompt), std::string::npos) << log;
    }
}

// In full screen the notices go over the picture in its bottom left corner,
// their font scaled with it: after Pause the line that says so, after F9 the
// state's notice above it; nothing else of the picture changes.
TEST(FirstUseWindow, NoticeOverThePictureInFullScreen) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    if (!have_program("matchbox-window-manager"))
        GTEST_SKIP() << "needs a window manager for full screen: matchbox-window-manager "
                        "(scripts/bootstrap)";
    ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
    ASSERT_TRUE(window.run("overlay_session.sh", 60));
    EXPECT_EQ(window.text("status"), "0\n");
    EXPECT_EQ(window.text("err"), "Kestrane: slot 0: state saved to kestrane.sav\n");
    const std::vector<uint32_t> paused = screenshot(window.dir(), "paused.png");
    const std::vector<uint32_t> saved = screenshot(window.dir(), "saved.png");
    ASSERT_EQ(paused.size(), 1400u * 900u) << "the whole screen";
    ASSERT_EQ(saved.size(), 1400u * 900u);

    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    const host::Placement picture = host::place_scaled(1400, 900, 320, 200);
    ASSERT_EQ(picture.scale, 4);
    const host::OverlayPicture overlay =
        host::render_overlay("slot 0: state saved to kestrane.sav\npaused - Pause goes on", font,
                             host::overlay_columns(picture));
    const host::Placement box = host::place_overlay(picture, overlay.width, overlay.height);
    EXPECT_EQ(box.scale, 2) << "the font twice its size, as the picture is four times its own";
    int ink = 0, wrong_ink = 0, changed_outside = 0;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1400; ++x) {
            const size_t i = static_cast<size_t>(y) * 1400 + x;
            const bool inside =
                x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            if (!inside) {
                changed_outside += paused[i] != saved[i] ? 1 : 0;
                continue;
            }
            const uint32_t drawn =
                overlay.pixels[static_cast<size_t>((y - box.y) / box.scale) * overlay.width +
                               (x - box.x) / box.scale];
            const bool want_ink = drawn == 0xFFFFFFFFu;
            ink += want_ink ? 1 : 0;
            if (want_ink != (saved[i] == 0xFFFFFFu) && wrong_ink++ == 0)
                ADD_FAILURE() << "first wrong pixel of the notice at " << x << "," << y;
        }
    EXPECT_GT(ink, 1000);
    EXPECT_EQ(wrong_ink, 0) << "the notice's letters, exactly";
    EXPECT_EQ(changed_outside, 0) << "the picture stood still, paused";
}

// Each way of asking the program to end (the window's close button, SIGTERM,
// SIGINT, the control menu's Quit) ends it by itself with status 0, every file
// written: OUT.K7 holds what the program saved of the keys it saw, and F9's
// state is whole.
TEST(FirstUseWindow, EveryWayOfEndingEndsByItselfWithTheFilesWritten) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    for (const char* way : {"close", "term", "int", "quit"}) {
        SCOPED_TRACE(way);
        ProgramWindow window(KESTRANE_BINARY, MACHINE_SCREEN_KEYS_ROM);
        const std::string name = way;
        window.dir().write("way", std::vector<unsigned char>(name.begin(), name.end()));
        ASSERT_TRUE(window.run("exit_session.sh", 60));
        EXPECT_EQ(window.text("status"), "0\n");
        // No "still running" in err: it ended by itself, not by the
        // session's kill (how soon is bench/start_exit_time.sh's, with every
        // core busy).
        EXPECT_EQ(window.text("err"), "Kestrane: slot 0: state saved to kestrane.sav\n");
        EXPECT_EQ(window.dir().read("OUT.K7"), machine_programs::tape_of_keys_sent());
        EXPECT_GT(window.dir().read("kestrane.sav").size(), 100000u);
    }
}

} // namespace
