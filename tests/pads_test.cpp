// Game pads on the headless host: a pad's controls turned into joystick
// contacts (the D-pad, the stick's dead zone and eight sectors, both fire
// buttons), the pads' numbers and joysticks, and the contacts the ROM reads
// at 0xA7CC and 0xA7CD with the keypad's keys beside the pads.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "support/machine_fixture.h"
#include "support/machine_programs.h"
#include "support/temp_dir.h"

namespace {

using platform::PadState;
using platform::host::PadBoard;
using platform::host::PadControls;

// Takes plain ints so that cases need no casts. The values must stay within -32768 to 32767, since
// the narrowing to int16_t is silent. The D-pad and buttons keep their defaults, at rest.
PadControls stick(int x, int y) {
    PadControls c;
    c.stick_x = static_cast<int16_t>(x);
    c.stick_y = static_cast<int16_t>(y);
    return c;
}

// The four flags come in the order of the contacts, up, down, left, right, which is also the order
// of the letters in shown().
PadControls dpad(bool up, bool down, bool left, bool right) {
    PadControls c;
    c.dpad_up = up;
    c.dpad_down = down;
    c.dpad_left = left;
    c.dpad_right = right;
    return c;
}

PadControls buttons(bool south, bool east) {
    PadControls c;
    c.south = south;
    c.east = east;
    return c;
}

// "UDLRF" for the contacts held, '.' for those open.
std::string shown(const PadState& s) {
    // One index walks both the contacts and the letters, so the expected strings hold only while
    // the contacts are numbered up, down, left, right, fire. A sixth contact would need a sixth
    // letter here.
    std::string text;
    for (int i = 0; i < platform::PAD_CONTACTS; ++i) text += s.held[i] ? "UDLRF"[i] : '.';
    return text;
}

} // namespace

TEST(PadContacts, DpadStickAndButtonsCloseTheirContacts) {
    // Built apart because each helper fills in one kind of control. The stick's y is positive
    // downwards, so 20000 pulls against the D-pad's up and both contacts must close.
    PadControls dpad_and_stick = dpad(true, false, false, false);
    dpad_and_stick.stick_y = 20000;
    struct Case {
        const char* name;
        PadControls controls;
        const char* held;
    };
    // Along one axis the dead zone ends between 7900 and 8100. The diagonal (-5600, -5600) is
    // about 7920 long, so it stays open, though its two parts add up to 11200. Beyond the zone the
    // angle alone decides: (30000, -10900) is 20 degrees, under the 22.5 where the diagonal
    // begins, and (10000, -17320) is 60 degrees, under the 67.5 where it ends.
    const Case cases[] = {
        {"at rest", {}, "....."},
        {"D-pad up", dpad(true, false, false, false), "U...."},
        {"D-pad down", dpad(false, true, false, false), ".D..."},
        {"D-pad left", dpad(false, false, true, false), "..L.."},
        {"D-pad right", dpad(false, false, false, true), "...R."},
        {"D-pad up and left", dpad(true, false, true, false), "U.L.."},
        {"south button (A)", buttons(true, false), "....F"},
        {"east button (B)", buttons(false, true), "....F"},
        {"both buttons", buttons(true, true), "....F"},
        {"stick leaning within the dead zone", stick(7900, 0), "....."},
        {"stick on a diagonal within the dead zone", stick(-5600, -5600), "....."},
        {"stick just past the dead zone", stick(8100, 0), "...R."},
        {"stick full left", stick(-32768, 0), "..L.."},
        {"stick full up", stick(0, -32768), "U...."},
        {"stick full down", stick(0, 32767), ".D..."},
        {"stick 20 degrees off right: right alone", stick(30000, -10900), "...R."},
        {"stick up and right at 45 degrees", stick(20000, -20000), "U..R."},
        {"stick down and left at 45 degrees", stick(-20000, 20000), ".DL.."},
        {"stick 60 degrees up from right: still a diagonal", stick(10000, -17320), "U..R."},
        {"stick 75 degrees up from right: up alone", stick(5000, -18660), "U...."},
        {"D-pad up and stick down: both", dpad_and_stick, "UD..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(platform::host::pad_contacts(c.controls)), c.held) << c.name;
}

// The eight sectors of 45 degrees meet every 45 degrees from 22.5: the stick
// half a degree either side of each edge, well past the dead zone (degrees
// counted from right towards up; the stick's y grows downwards).
TEST(PadContacts, StickSectorsChangeAtEachEdge) {
    struct Case {
        // In degrees. The rows go once round the circle, each row's "after" being the next row's
        // "before", and the last comes back to right alone.
        double edge;
        const char* before; // the contacts half a degree before the edge
        const char* after;  // and half a degree past it
    } cases[] = {
        {22.5, "...R.", "U..R."},  {67.5, "U..R.", "U...."},  {112.5, "U....", "U.L.."},
        {157.5, "U.L..", "..L.."}, {202.5, "..L..", ".DL.."}, {247.5, ".DL..", ".D..."},
        {292.5, ".D...", ".D.R."}, {337.5, ".D.R.", "...R."},
    };
    // Below 32767, so both coordinates fit the stick's 16 bits at every angle, and large enough
    // that rounding to whole units turns the stick by far less than the half degree tested.
    constexpr double RADIUS = 30000, PI = 3.14159265358979323846;
    for (const Case& c : cases)
        for (const double degrees : {c.edge - 0.5, c.edge + 0.5}) {
            const double angle = degrees * PI / 180;
            // For the first edge less half a degree, 22 degrees, this is stick(27816, -11238):
            // right alone. At 23 degrees up must join it.
            const PadControls at = stick(static_cast<int>(std::lround(RADIUS * std::cos(angle))),
                                         static_cast<int>(std::lround(-RADIUS * std::sin(angle))));
            EXPECT_EQ(shown(platform::host::pad_contacts(at)),
                      degrees < c.edge ? c.before : c.after)
                << degrees << " degrees";
        }
}

TEST(PadBoard, PadsTakeTheSmallestNumberFreeAndPlayTheirJoysticks) {
    PadBoard board;
    // Nothing drains this queue, so the indices below count every request since the start: 0 to 2
    // for the three pads plugged in, 3 for the first one's removal.
    std::deque<platform::HostRequest> requests;
    EXPECT_EQ(board.plug("first", {}, requests), 1);
    EXPECT_EQ(board.plug("second", {}, requests), 2);
    EXPECT_EQ(board.plug("third", {}, requests), 3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].action, platform::HostAction::PadPlugged);
    EXPECT_EQ(requests[0].text, "first");
    EXPECT_EQ(requests[0].joysticks, 1) << "the first pad plays joystick 1";
    EXPECT_EQ(requests[1].joysticks, 2) << "the second joystick 2";
    EXPECT_EQ(requests[2].joysticks, 0) << "the third none";
    EXPECT_EQ(board.pad_of(1), 1);
    EXPECT_EQ(board.pad_of(2), 2);

    // The request still names the joystick the pad was playing, though by the time unplug returns
    // pad_of(1) has no pad to give. Without that a reader of the queue could not tell which
    // joystick was let go.
    board.unplug(1, requests);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].action, platform::HostAction::PadGone);
    EXPECT_EQ(requests[3].pad, 1);
    EXPECT_EQ(requests[3].joysticks, 1);
    EXPECT_EQ(board.pad_of(1), platform::PAD_NONE) << "joystick 1 has no pad now";
    EXPECT_EQ(board.pad_of(2), 2) << "the other pad keeps its joystick";
    // Neither number has a pad now, 1 already gone and 7 never given, so no request may be added.
    board.unplug(1, requests);
    board.unplug(7, requests);
    EXPECT_EQ(requests.size(), 4u) << "a pad not plugged in is not let go twice";
    // Pads 2 and 3 are still there, so 1 is the smallest number free. Joystick 1 goes by the pad's
    // number, so it takes up the newcomer without a new choice.
    EXPECT_EQ(board.plug("first again", {}, requests), 1) << "its number back";
    EXPECT_EQ(board.pad_of(1), 1);

    struct Case {
        const char* name;
        // The pad number wanted for joystick 1, then the one for joystick 2.
        std::array<int, 2> chosen;
        int joystick1, joystick2; // the pads playing them
        // A set of bits, 1 for joystick 1 and 2 for joystick 2: a pad playing both gives 3, one
        // playing neither 0.
        int third_plays;          // joysticks_of(3)
    };
    const Case cases[] = {
        {"the default", {1, 2}, 1, 2, 0},
        {"swapped", {2, 1}, 2, 1, 0},
        {"the same pad for both", {3, 3}, 3, 3, 3},
        {"none for joystick 1", {platform::PAD_NONE, 1}, platform::PAD_NONE, 1, 0},
        {"a pad not plugged in", {9, 2}, platform::PAD_NONE, 2, 0},
    };
    // The three pads stay plugged in throughout and each choice replaces the one before, so the
    // rows do not build on each other. Number 9 matches no pad and leaves its joystick without
    // one.
    for (const Case& c : cases) {
        board.choose(c.chosen);
        EXPECT_EQ(board.pad_of(1), c.joystick1) << c.name;
        EXPECT_EQ(board.pad_of(2), c.joystick2) << c.name;
        EXPECT_EQ(board.joysticks_of(3), c.third_plays) << c.name;
    }
}

TEST(PadBoard, ChangesAreReportedOncePerPollAndATapIsSeenToItsEnd) {
    PadBoard board;
    std::deque<platform::HostRequest> requests;
    // Changes are gathered between begin_poll and end_poll, and end_poll tells whether the
    // contacts differ from those of the poll before.
    board.begin_poll();
    board.plug("pad", {}, requests);
    EXPECT_FALSE(board.end_poll()) << "a pad at rest changes no contact";

    board.begin_poll();
    // Both changes fall in one poll. Were only the last state kept, the press would never show, so
    // a contact newly closed in a poll stays closed until the next.
    board.set_controls(1, buttons(true, false));
    board.set_controls(1, {});
    EXPECT_TRUE(board.end_poll());
    EXPECT_EQ(shown(board.joystick(1)), "....F") << "pressed and let go in one poll: held";
    // No control changes in this poll: its end alone opens the contact kept closed for the tap,
    // and that counts as a change.
    board.begin_poll();
    EXPECT_TRUE(board.end_poll());
    EXPECT_EQ(shown(board.joystick(1)), ".....") << "let go at the next poll";
    board.begin_poll();
    EXPECT_FALSE(board.end_poll()) << "nothing new";

    // Fire held over polls, the stick moved, then fire let go in one poll:
    // open at its end, the stick's last place alone held.
    board.begin_poll();
    PadControls fire_and_up = stick(0, -30000);
    fire_and_up.south = true;
    board.set_controls(1, fire_and_up);
    EXPECT_TRUE(board.end_poll());
    board.begin_poll();
    // Fire was already closed when this poll began, so it is no tap and is not kept. The same goes
    // for up, which this first call lets go. Only down, from the second call, is left.
    PadControls fire_alone = buttons(true, false);
    board.set_controls(1, fire_alone);
    board.set_controls(1, stick(0, 30000));
    EXPECT_TRUE(board.end_poll());
    EXPECT_EQ(shown(board.joystick(1)), ".D...") << "what was held before is let go at once";

    board.begin_poll();
    board.set_controls(1, stick(30000, 0));
    EXPECT_TRUE(board.end_poll());
    board.begin_poll();
    // Still within the sector around right, so the contacts are the same and there is nothing to
    // report.
    board.set_controls(1, stick(31000, 100));
    EXPECT_FALSE(board.end_poll()) << "the stick moved, the contacts did not";
    // Takes effect at once, outside any poll: joystick() reads open without an end_poll in
    // between.
    board.rest_all();
    EXPECT_EQ(shown(board.joystick(1)), ".....") << "the window lost the focus";
    board.set_controls(1, dpad(false, false, true, false));
    board.unplug(1, requests);
    EXPECT_EQ(shown(board.joystick(1)), ".....") << "an unplugged pad holds nothing";
    // The last poll ended with right closed and now nothing is, so there is a change to report
    // although it came about outside a poll.
    EXPECT_TRUE(board.end_poll());
}

namespace {

// The keyboard listening as the emulation does, with two pads plugged in.
class PadJoysticks : public MachineTest {
  protected:
    // The pads get their numbers in the order plugged in, and the pump comes before the checks so
    // that the board has taken them up. The tests below rely on pad 1 playing joystick 1 and pad 2
    // joystick 2.
    void SetUp() override {
        MachineTest::SetUp();
        KEYB_Scanmode();
        headless::plug_pad("Pad One");
        headless::plug_pad("Pad Two");
        platform::pump_events();
        ASSERT_EQ(platform::joystick_pad(1), 1);
        ASSERT_EQ(platform::joystick_pad(2), 2);
    }
    void TearDown() override { KEYB_Restore(); }
    // The two cells as a read by the processor gives them.
    std::pair<int, int> cells() { return {read8(0xA7CC), read8(0xA7CD)}; }
};

// Set 1 codes, bit 7 marking an extended key: keypad Enter is 0x9C, the main Enter 0x1C. In the
// steps below 5 is joystick 1's up, 2 its down, and + is joystick 2's fire.
constexpr uint8_t KEYPAD_5 = 0x4C, KEYPAD_2 = 0x50, KEYPAD_ENTER = 0x9C, KEYPAD_PLUS = 0x4E;

} // namespace

TEST_F(PadJoysticks, PadsAndKeypadCloseTheSameContactsEitherOne) {
    struct Step {
        const char* name;
        PadControls pad1, pad2;
        std::vector<std::pair<uint8_t, bool>> keys; // pressed (true) or let go
        // The cells expected at 0xA7CC and 0xA7CD, where a closed contact reads 0. In the first,
        // bits 0 to 3 are joystick 1's up, down, left, right and bits 4 to 7 joystick 2's. In the
        // second, bit 6 is joystick 1's fire and bit 7 joystick 2's. At rest they read 0xFF and
        // 0xC0. Pad 2 up and left clears bits 4 and 6: 0xAF.
        int a2, b2;
    };
    // The order of the steps matters. Each one sets both pads afresh, but a key stays held until a
    // later step lets it go: keypad 2 is down from the third step to the sixth. Key 0x1E closes no
    // joystick contact, so it can stay held to the end.
    const Step steps[] = {
        {"the first key event, nothing held", {}, {}, {{0x1E, true}}, 0xFF, 0xC0},
        {"pad 1 up", dpad(true, false, false, false), {}, {}, 0xFE, 0xC0},
        {"pad 1 up, keypad 2 down",
         dpad(true, false, false, false),
         {},
         {{KEYPAD_2, true}},
         0xFC,
         0xC0},
        {"pad 1 let go: keypad 2 still holds down", {}, {}, {}, 0xFD, 0xC0},
        {"pad 1 down with keypad 2: one contact",
         dpad(false, true, false, false),
         {},
         {},
         0xFD,
         0xC0},
        {"keypad 2 let go: pad 1 still holds down",
         dpad(false, true, false, false),
         {},
         {{KEYPAD_2, false}},
         0xFD,
         0xC0},
        {"pad 1 fire (A)", buttons(true, false), {}, {}, 0xFF, 0x80},
        {"pad 2 stick right, fire (B)",
         {},
         [] {
             PadControls c = stick(32767, 0);
             c.east = true;
             return c;
         }(),
         {},
         0x7F,
         0x40},
        {"pad 2 up and left on its stick", {}, stick(-20000, -20000), {}, 0xAF, 0xC0},
        {"keypad 5 and keypad +, the pads at rest",
         {},
         {},
         {{KEYPAD_5, true}, {KEYPAD_PLUS, true}},
         0xFE,
         0x40},
        {"pad 1 fire with keypad Enter and keypad + held",
         buttons(false, true),
         {},
         {{KEYPAD_5, false}, {KEYPAD_ENTER, true}},
         0xFF,
         0x00},
        {"everything let go", {}, {}, {{KEYPAD_PLUS, false}, {KEYPAD_ENTER, false}}, 0xFF, 0xC0},
    };
    for (const Step& s : steps) {
        headless::set_pad_controls(1, s.pad1);
        headless::set_pad_controls(2, s.pad2);
        // Pads and keys are all set before the one pump, so the cells are compared only once the
        // whole step has arrived.
        for (const auto& [code, pressed] : s.keys) headless::queue_key_event(code, pressed);
        platform::pump_events();
        EXPECT_EQ(cells(), std::make_pair(s.a2, s.b2)) << s.name;
    }
}

TEST_F(PadJoysticks, ContactsFollowThePadOverATripUnplugAndChoice) {
    // Pressed and let go in separate pumps, so that no key is held by the time the cells are first
    // checked.
    headless::queue_key_event(0x1E, true);
    platform::pump_events();
    headless::queue_key_event(0x1E, false);
    headless::set_pad_controls(1, dpad(false, false, false, true));
    platform::pump_events();
    EXPECT_EQ(cells(), std::make_pair(0xF7, 0xC0)) << "pad 1 right, no key held";

    // From here the pump still takes in the pad's changes, but the cells keep their last value
    // until KEYB_Scanmode.
    KEYB_Restore(); // the menu or the debugger
    headless::set_pad_controls(1, {});
    platform::pump_events();
    EXPECT_EQ(cells(), std::make_pair(0xF7, 0xC0)) << "frozen while the host has the keys";
    // No pump follows: KEYB_Scanmode itself must bring the cells up to date with the pads, or the
    // ROM would go on reading a direction already let go.
    KEYB_Scanmode();
    EXPECT_EQ(cells(), std::make_pair(0xFF, 0xC0)) << "let go on the way back";

    KEYB_Restore();
    headless::set_pad_controls(2, dpad(false, true, false, false));
    platform::pump_events();
    KEYB_Scanmode();
    EXPECT_EQ(cells(), std::make_pair(0xDF, 0xC0)) << "pressed meanwhile: shown on the way back";

    headless::unplug_pad(2);
    platform::pump_events();
    EXPECT_EQ(cells(), std::make_pair(0xFF, 0xC0)) << "unplugged while held: let go";

    // Plugged in with its button already down, so no later change would report the press. The fire
    // must come from the state given here, clearing bit 7: 0xC0 becomes 0x40.
    headless::plug_pad("Pad Three", buttons(true, false));
    platform::pump_events();
    EXPECT_EQ(platform::joystick_pad(2), 2) << "the new pad takes number 2 and joystick 2";
    EXPECT_EQ(cells(), std::make_pair(0xFF, 0x40)) << "its fire held as it was plugged in";
}

TEST_F(PadJoysticks, JoystickWithNoPadIgnoresThePads) {
    // The same D-pad up that gives 0xFE on joystick 1 must now clear bit 4 instead of bit 0,
    // giving 0xEF.
    platform::set_pad_settings({{platform::PAD_NONE, 1}, ""});
    headless::queue_key_event(0x1E, true);
    headless::set_pad_controls(1, dpad(true, false, false, false));
    platform::pump_events();
    EXPECT_EQ(cells(), std::make_pair(0xEF, 0xC0)) << "pad 1 plays joystick 2 alone";
    EXPECT_EQ(platform::joystick_pad(1), platform::PAD_NONE);
}

namespace {

// The MO5 reads both joystick cells for ever, into 0x6000 and 0x6001:
//     LDS #$8000 / loop: LDA $A7CC / STA $6000 / LDA $A7CD / STA $6001 / BRA loop
std::vector<unsigned char> joystick_reader_rom() {
    // The last byte, 0xF2, is -14: the four loads and stores of 3 bytes each plus the branch's own
    // 2, back to the first LDA and past the stack's set-up. It has to change with any instruction
    // added to the loop.
    return machine_programs::rom_running({0x10, 0xCE, 0x80, 0x00, 0xB6, 0xA7, 0xCC, 0xB7, 0x60,
                                          0x00, 0xB6, 0xA7, 0xCD, 0xB7, 0x60, 0x01, 0x20, 0xF2});
}

} // namespace

// The whole machine: the pad plugged in, moved and unplugged between frames,
// what the ROM reads, and what the title says.
TEST(PadMachine, RomReadsThePadAndTheTitleSaysWhichJoystickItPlays) {
    TempDir dir;
    ChangeDir here(dir.path());
    // The ROM must be in the current directory under this name before the machine starts.
    dir.write("mo5.rom", joystick_reader_rom());
    reset_machine();
    ASSERT_EQ(start_machine_quietly(), 0);
    enter_emulation();
    // Runs one frame and returns what that frame alone printed. It uses EXPECT_TRUE because the
    // ASSERT macros cannot be used in a function that returns a value.
    const auto frame = [] {
        testing::internal::CaptureStdout();
        const bool running = run_frame();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(running);
        return out;
    };
    frame();
    EXPECT_EQ(read8(0x6000), 0xFF) << "no key event and no pad yet";

    headless::plug_pad("Test Pad", dpad(false, false, true, false));
    EXPECT_EQ(frame(), "Kestrane: pad 1 (Test Pad) plays joystick 1\n");
    // A frame more than the one that announced the pad, so that the ROM's loop has surely copied
    // the new contacts to 0x6000 and 0x6001, which are what is read here, not the ports.
    frame();
    EXPECT_EQ(read8(0x6000), 0xFB) << "left, held as the pad was plugged in";
    EXPECT_EQ(read8(0x6001), 0xC0);
    const std::string title = headless::title();
    // The title carries two separate texts: which pad plays the joystick, and the announcement
    // also printed on the terminal.
    EXPECT_NE(title.find(" - joystick 1: pad 1"), std::string::npos) << title;
    EXPECT_NE(title.find(" - pad 1 (Test Pad) plays joystick 1"), std::string::npos) << title;

    headless::set_pad_controls(1, buttons(false, true));
    frame();
    frame();
    EXPECT_EQ(read8(0x6000), 0xFF);
    EXPECT_EQ(read8(0x6001), 0x80) << "fire";

    // The escape \x1b ends at '[', which is no hexadecimal digit. Only that one control character
    // becomes '?', and the rest of the name is kept as it is.
    headless::plug_pad("Other\x1b[31mPad");
    EXPECT_EQ(frame(), "Kestrane: pad 2 (Other?[31mPad) plays joystick 2\n")
        << "nothing of a device's name reaches the terminal as a control";
    // Its fire button is still down from the step above, so the contact has to open because the
    // pad goes, not because of a release.
    headless::unplug_pad(1);
    EXPECT_EQ(frame(), "Kestrane: pad 1 (Test Pad) unplugged: joystick 1 on the keypad\n");
    frame();
    EXPECT_EQ(read8(0x6001), 0xC0) << "fire let go with the pad";
    EXPECT_EQ(headless::title().find("joystick 1: pad"), std::string::npos) << headless::title();
    EXPECT_NE(headless::title().find(" - joystick 2: pad 2"), std::string::npos);
    // This test has no fixture to tidy up after it, and tests run in one process share the
    // program's global state.
    SYNC_Unset();
    reset_cassette();
}
