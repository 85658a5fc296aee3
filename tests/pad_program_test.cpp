// The program itself played from a game pad: SDL's virtual pad of
// KESTRANE_TEST_PAD (a testing aid of the SDL host) holding left and fire,
// and a ROM that saves the joystick cells to tape as it reads them, unseen
// on the dummy video driver and in a real window under Xvfb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_programs.h"
#include "support/program_window.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The MO5 saves the two joystick cells to tape for ever:
//     LDS #$8000 / loop: LDA $A7CC / JSR $F1AF / LDA $A7CD / JSR $F1AF / BRA loop
Bytes joystick_taper_rom() {
    return machine_programs::rom_running({0x10, 0xCE, 0x80, 0x00, 0xB6, 0xA7, 0xCC, 0xBD, 0xF1,
                                          0xAF, 0xB6, 0xA7, 0xCD, 0xBD, 0xF1, 0xAF, 0x20, 0xF2});
}

// The last whole pair of cells the tape took: 0xA7CC then 0xA7CD.
std::pair<int, int> last_cells(const Bytes& tape) {
    if (tape.size() < 2) return {-1, -1};
    const size_t at = (tape.size() / 2 - 1) * 2;
    return {tape[at], tape[at + 1]};
}

// Left is bit 2 of 0xA7CC, fire bit 6 of 0xA7CD: both closed.
const std::pair<int, int> LEFT_AND_FIRE = {0xFB, 0x80};

} // namespace

TEST(PadProgram, VirtualPadPlaysJoystick1Unseen) {
    TempDir dir;
    dir.write("mo5.rom", joystick_taper_rom());
    // The dummy driver's window never has the focus, without which SDL
    // holds the pads' events back.
    const ProcessResult r = run_in(dir.path(), std::string("KESTRANE_TEST_PAD=dpleft,b "
                                                           "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 "
                                                           "ASAN_OPTIONS=detect_leaks=0 "
                                                           "timeout --preserve-status -s TERM 2 ") +
                                                   KESTRANE_BINARY + " --no-wait");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Kestrane: pad 1 (Virtual Controller) plays joystick 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(last_cells(dir.read("OUT.K7")), LEFT_AND_FIRE);
}

TEST(PadProgram, VirtualPadPlaysJoystick1InAWindow) {
    if (!have_window_tools()) GTEST_SKIP() << WINDOW_TOOLS_MISSING;
    ProgramWindow window(KESTRANE_BINARY);
    window.dir().write("mo5.rom", joystick_taper_rom());
    ASSERT_TRUE(window.run("pad_session.sh", 60));
    EXPECT_EQ(window.text("status"), "0\n");
    EXPECT_NE(window.text("title").find(" - joystick 1: pad 1"), std::string::npos)
        << window.text("title");
    EXPECT_EQ(last_cells(window.dir().read("OUT.K7")), LEFT_AND_FIRE);
}
