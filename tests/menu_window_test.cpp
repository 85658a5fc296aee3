// The control menu in the real program under Xvfb, on the demo ROM: Escape
// shows the menu (checked pixel by pixel against the same screen drawn on the
// headless host, the focus drawn on the first option and no pointer), I and
// the selector insert a tape, A resumes, the monitor's L loads the new
// tape's block, and the menu's Quit ends with "Terminé.".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/control_menu.h"
#include "platform/headless/headless.h"
#include "support/demo_rom_font.h"
#include "support/program_window.h"
#include "support/tape_blocks.h"
#include "support/text_screen.h"
#include "ui/toolbox.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 400;

// The menu as it waits on its first option, drawn by the headless host.
std::vector<uint32_t> expected_menu() {
    headless::reset();
    headless::set_mouse_present(false); // the real pointer is not drawn either
    Prepare();
    snapshot_screen_at(headless::pumps() + 30);
    testing::internal::CaptureStdout();
    Start_Interface(); // ends once the script is used up, as a closed window
    testing::internal::GetCapturedStdout();
    std::vector<uint32_t> pixels;
    if (!restore_snapshot()) return {};
    ui::Set_Cursor(0x2000); // hidden while the menu runs; Quit showed it again
    if (!headless::render(pixels)) return {};
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

TEST(MenuWindow, EscapeInsertResumeAndLoadTheNewTapeInTheRealProgram) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY, DEMO_ROM);
    const std::vector<unsigned char> data{0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04};
    const std::vector<unsigned char> tape = block_tape(0x3000, data);
    window.dir().write("a block.k7", tape);
    ASSERT_TRUE(window.run("menu_session.sh", 120));
    EXPECT_EQ(window.text("status"), "0\n") << "ended by the menu's Quit";
    const std::string log = window.text("log");
    EXPECT_EQ(log.substr(log.size() - std::min<size_t>(log.size(), 10)), "Terminé.\n") << log;
    EXPECT_EQ(window.dir().read("IN.K7"), tape) << "the chosen file copied onto IN.K7";

    const std::vector<uint32_t> menu = screenshot(window.dir(), "menu.png");
    ASSERT_EQ(menu.size(), size_t(WIDTH * HEIGHT));
    const std::vector<uint32_t> want = expected_menu();
    if (want.empty()) GTEST_SKIP() << "no console font to draw the expected menu";
    // Cells whose pixels differ: none, the focus drawn on the first option
    // and no pointer where the mouse never moved.
    std::vector<std::string> wrong;
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            bool same = true;
            for (int y = 0; y < 16 && same; ++y)
                for (int x = 0; x < 8 && same; ++x) {
                    const size_t at = size_t((row * 16 + y) * WIDTH + column * 8 + x);
                    same = menu[at] == want[at];
                }
            if (!same) wrong.push_back(std::to_string(column + 1) + "," + std::to_string(row + 1));
        }
    std::string cells;
    for (const std::string& cell : wrong) cells += " " + cell;
    EXPECT_TRUE(wrong.empty()) << "wrong cells:" << cells;

    const Mo5Shot loaded(window.dir(), "loaded.png");
    ASSERT_TRUE(loaded.whole());
    const std::vector<uint8_t> rom = demo_rom_image();
    EXPECT_EQ(loaded.row(rom, 12), "> L");
    EXPECT_EQ(loaded.row(rom, 13), "Lecture de la bande...");
    EXPECT_EQ(loaded.row(rom, 14), "Bloc charg\x82 : 3000 0008");
}

} // namespace
