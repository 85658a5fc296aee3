// The SDL host's pads, with SDL's virtual joysticks opened as game
// controllers on the dummy video driver: what each joystick's pad holds poll
// by poll (D-pad, stick, buttons), pads plugged in and unplugged as the
// program runs, and the mappings file.
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/sdl/pads.h"

namespace {

// Plays SDL virtual joysticks into the platform layer and checks what comes out as joystick
// contacts, plug and unplug requests and callback counts. A test sets buttons or axes on a
// VirtualPad, lets next_poll run the host's event pump, then reads the contacts through held and
// the requests through pad_news. Nothing written to a virtual pad is expected in the contacts
// before that poll. The callback adds to pad_calls, which the fixture clears for each test. Driver
// variables and pad settings have to be in place before platform::init.
int pad_calls = 0;
void count_call() { ++pad_calls; }

// The host polls its queue at most once every two milliseconds.
void next_poll() {
    // Three milliseconds outlast the host's two, so that two next_poll calls in a row are two real
    // polls and not one poll and a skipped one.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    platform::pump_events();
}

// "UDLRF" for the contacts a joystick's pad holds, '.' for those open.
std::string held(int joystick) {
    const platform::PadState s = platform::pad_state(joystick);
    std::string text;
    // The letter's place in the string is the contact's index, so PAD_CONTACTS may not exceed
    // five. Down and right held together give ".D.R.".
    for (int i = 0; i < platform::PAD_CONTACTS; ++i) text += s.held[i] ? "UDLRF"[i] : '.';
    return text;
}

// The requests of the pads since the last call, as "+1:1 Virtual Controller"
// (plugged, number, joysticks, name) or "-1:1 ..." (unplugged).
std::vector<std::string> pad_news() {
    std::vector<std::string> news;
    platform::HostRequest r;
    while (platform::next_host_request(r)) {
        // Requests of other kinds are taken off the queue here and dropped, so a test that also
        // wants those must read the queue itself.
        if (r.action != platform::HostAction::PadPlugged &&
            r.action != platform::HostAction::PadGone)
            continue;
        news.push_back((r.action == platform::HostAction::PadPlugged ? "+" : "-") +
                       std::to_string(r.pad) + ":" + std::to_string(r.joysticks) + " " + r.text);
    }
    return news;
}

// A virtual pad with a game controller's buttons and axes, by SDL's
// numbers; SDL maps it as a game controller by itself.
struct VirtualPad {
    int device = -1;
    // Null until the device is attached and opened, and again after detach; button and axis need
    // it open.
    SDL_Joystick* joystick = nullptr;
    VirtualPad() {
        // With as many axes and buttons as SDL's controller enumerations have, an enumerator
        // serves directly as the index of its button or axis.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        // A failed attach leaves the pointer null, which the tests can assert on together with
        // SDL_GetError.
        if (device >= 0) joystick = SDL_JoystickOpen(device);
    }
    void button(SDL_GameControllerButton b, bool down) {
        // The new state waits in the virtual device until SDL next updates its joysticks, which is
        // why a poll must follow.
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, int value) {
        // The value must fit 16 signed bits, from -32768 to 32767.
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(value));
    }
    // Releases each button and centres the left stick. The right stick is left as it is, so a test
    // that moves it must bring it back.
    void rest() {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            button(static_cast<SDL_GameControllerButton>(b), false);
        axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    }
    // Unplugged: the device gone from SDL's list.
    void detach() {
        // Read before the close, after which the joystick pointer may no longer be used.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        // Device indexes shift when an earlier device goes: with the first of two pads detached,
        // the second moves from 1 to 0. The instance ID stays the same, so the current index is
        // looked up by it and the stored one is not relied on.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        joystick = nullptr;
    }
};

// SDL reads these variables as it starts, so this comes before platform::init or any
// SDL_InitSubSystem.
void use_dummy_drivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, without which SDL
    // holds the pads' events back.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
}

class SdlPads : public ::testing::Test {
  protected:
    void SetUp() override {
        use_dummy_drivers();
        // Settings outlast a test, so the defaults are put back before init: pad 1 for joystick 1
        // and pad 2 for joystick 2.
        platform::set_pad_settings({});
        ASSERT_TRUE(platform::init());
        next_poll();
        // The result is thrown away: this empties the queue of whatever the start itself
        // announced.
        pad_news();
        pad_calls = 0;
        // Set after the first poll and the clearing of the count, so that calls made while
        // starting are not counted.
        platform::set_pad_callback(count_call);
    }
    void TearDown() override {
        // Taken away before the shutdown, so that pads let go while closing do not reach the
        // counter.
        platform::set_pad_callback(nullptr);
        platform::shutdown();
    }
};

} // namespace

TEST_F(SdlPads, DpadStickAndButtonsPlayTheJoystick) {
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    next_poll();
    ASSERT_EQ(pad_news(), std::vector<std::string>{"+1:1 Virtual Controller"});
    EXPECT_EQ(platform::joystick_pad(1), 1);
    EXPECT_EQ(platform::joystick_pad(2), platform::PAD_NONE);
    struct Case {
        const char* name;
        std::vector<SDL_GameControllerButton> buttons;
        // SDL's vertical axis grows downwards: 25000 is down and -32768 is up.
        int x, y; // the left stick
        const char* joystick1;
    };
    // The stick cases place the dead zone's edge between 6000 and 20000 without fixing its exact
    // value. The last case has nothing in its fields, as its right stick is moved in the loop.
    const Case cases[] = {
        {"D-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, "U...."},
        {"D-pad down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 0, ".D..."},
        {"D-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, "..L.."},
        {"D-pad right", {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 0, 0, "...R."},
        {"south button (A)", {SDL_CONTROLLER_BUTTON_A}, 0, 0, "....F"},
        {"east button (B)", {SDL_CONTROLLER_BUTTON_B}, 0, 0, "....F"},
        {"the other buttons are no fire",
         {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_START},
         0,
         0,
         "....."},
        {"stick left past the dead zone", {}, -20000, 0, "..L.."},
        {"stick right under the dead zone", {}, 6000, 0, "....."},
        {"stick down and right", {}, 25000, 25000, ".D.R."},
        {"stick up with A", {SDL_CONTROLLER_BUTTON_A}, 0, -32768, "U...F"},
        {"the right stick is no direction", {}, 0, 0, "....."},
    };
    for (const Case& c : cases) {
        for (SDL_GameControllerButton b : c.buttons) pad.button(b, true);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        // Found by its name, since Case has no field for the right stick. The text must stay equal
        // to the one in the table, or the case would pass without moving anything.
        if (std::string(c.name) == "the right stick is no direction")
            pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
        next_poll();
        EXPECT_EQ(held(1), c.joystick1) << c.name;
        EXPECT_EQ(held(2), ".....") << c.name << ": no pad plays joystick 2";
        pad.rest();
        // rest leaves the right stick alone, and it must not stay pushed for a later case.
        pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
        next_poll();
        EXPECT_EQ(held(1), ".....") << c.name << ": let go";
    }
    // Nine of the twelve cases close something, and each of those changes the contacts twice, at
    // the press and at the release: 18 calls. Two contacts closing in one poll, as in "stick down
    // and right", make one call.
    EXPECT_EQ(pad_calls, 2 * 9) << "a call for each poll that changed the contacts, none for "
                                   "the three cases that close nothing";
}

TEST_F(SdlPads, PadsPluggedAndUnpluggedAsTheProgramRuns) {
    // Built in this order, so first is pad 1 and second is pad 2.
    VirtualPad first, second;
    next_poll();
    EXPECT_EQ(pad_news(),
              (std::vector<std::string>{"+1:1 Virtual Controller", "+2:2 Virtual Controller"}));
    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    first.button(SDL_CONTROLLER_BUTTON_B, true);
    next_poll();
    EXPECT_EQ(held(1), "....F");
    EXPECT_EQ(held(2), "..L..") << "the second pad plays joystick 2";

    // The presses above have been counted too; from here the unplugging is counted alone.
    pad_calls = 0;
    // Its button B is still down, so the host has to open the contact without any release coming
    // from the pad.
    first.detach();
    next_poll();
    EXPECT_EQ(pad_news(), std::vector<std::string>{"-1:1 Virtual Controller"});
    EXPECT_EQ(held(1), ".....") << "let go with its pad";
    EXPECT_EQ(pad_calls, 1);
    EXPECT_EQ(platform::joystick_pad(1), platform::PAD_NONE);
    EXPECT_EQ(held(2), "..L..") << "the other pad plays on";

    VirtualPad third;
    // Pressed before the host has polled the new device, so the contact must come from a button
    // already down when the pad is taken.
    third.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    next_poll();
    next_poll();
    EXPECT_EQ(pad_news(), std::vector<std::string>{"+1:1 Virtual Controller"})
        << "the pad plugged in takes the number free and joystick 1";
    EXPECT_EQ(held(1), "U....");
    second.detach();
    third.detach();
    next_poll();
    // The news follow the order of unplugging, not the pads' numbers.
    EXPECT_EQ(pad_news(),
              (std::vector<std::string>{"-2:2 Virtual Controller", "-1:1 Virtual Controller"}));
    EXPECT_EQ(held(1) + held(2), "..........");
}

TEST_F(SdlPads, TapWithinOnePollIsHeldUntilTheNext) {
    VirtualPad pad;
    next_poll();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    // Without this update the two button calls would leave the device simply up, and the poll
    // would have no press to find.
    SDL_JoystickUpdate(); // the press on SDL's queue
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    next_poll();
    EXPECT_EQ(held(1), "....F") << "pressed and let go before the poll: seen";
    next_poll();
    EXPECT_EQ(held(1), ".....");
}

TEST_F(SdlPads, FocusLostLetsThePadsGo) {
    VirtualPad pad;
    next_poll();
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    next_poll();
    ASSERT_EQ(held(1), ".D...");
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Pushed by hand because the dummy window gets no focus changes of its own. SDL copies the
    // event, so the same variable serves again below.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    next_poll();
    EXPECT_EQ(held(1), ".....") << "what the window no longer sees is not held";
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    // The button was down all along and sends no new press, so the host has to read the pad's
    // present state.
    next_poll();
    EXPECT_EQ(held(1), ".D...") << "read again with the focus";
}

TEST_F(SdlPads, PadsChosenForTheJoysticks) {
    // The fixture has already started the host with the default pads; it is started again for the
    // new choice to be in place at init.
    platform::shutdown();
    platform::set_pad_settings({{2, platform::PAD_NONE}, ""});
    ASSERT_TRUE(platform::init());
    VirtualPad first, second;
    next_poll();
    // Pad 1 plays no joystick, hence the 0 after its number, and pad 2 plays joystick 1.
    EXPECT_EQ(pad_news(),
              (std::vector<std::string>{"+1:0 Virtual Controller", "+2:1 Virtual Controller"}));
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    next_poll();
    EXPECT_EQ(held(1), "...R.") << "pad 2 plays joystick 1";
    EXPECT_EQ(held(2), ".....") << "no pad plays joystick 2";
    platform::set_pad_settings({});
}

// A pad plugged in before the program starts is found at start, and SDL's
// announcement of it takes it no second time.
TEST(SdlPadsAtStart, PadPluggedInBeforeTheStartIsTakenOnce) {
    use_dummy_drivers();
    platform::set_pad_settings({});
    // The joystick subsystem alone is started first, so that the virtual pad exists before the
    // host does.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_TRUE(platform::init());
    next_poll();
    // A second poll gives SDL's own announcement time to be handled; a pad taken twice would show
    // as a second entry in the news.
    next_poll();
    EXPECT_EQ(pad_news(), std::vector<std::string>{"+1:1 Virtual Controller"});
    EXPECT_EQ(held(1), "..L..");
    platform::shutdown();
}

// The mappings of gamecontrollerdb.txt are added to SDL's own; a FIFO in
// its place is refused, never waited on, and a link that leads nowhere or
// round a loop is said, as a file that cannot be read;
// SDL_GAMECONTROLLERCONFIG_FILE names another file instead.
TEST(SdlPadMappings, MappingsFileIsReadBesideSdlsOwn) {
    use_dummy_drivers();
    char folder[] = "/tmp/kestrane-sdl-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/gamecontrollerdb.txt";
    const std::string fifo = std::string(folder) + "/fifo.txt";
    const char* guid = "03000000aaaa0000bbbb000000000000";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(
        f, "# a comment\n%s,Kestrane Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n", guid);
    std::fclose(f);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string dangling = std::string(folder) + "/dangling.txt";
    const std::string loop = std::string(folder) + "/loop.txt";
    ASSERT_EQ(symlink("nowhere.txt", dangling.c_str()), 0);
    ASSERT_EQ(symlink("loop.txt", loop.c_str()), 0);
    struct Case {
        const char* name;
        std::string mapping_file;
        const char* variable; // SDL_GAMECONTROLLERCONFIG_FILE; null: unset
        bool mapped;
        const char* err; // a piece of standard error; empty: nothing said
    };
    const Case cases[] = {
        {"the settings folder's file", file, nullptr, true, ""},
        {"no file there", std::string(folder) + "/none.txt", nullptr, false, ""},
        {"a FIFO", fifo, nullptr, false, "cannot read the pad mappings in "},
        {"a link that leads nowhere", dangling, nullptr, false,
         "/dangling.txt: No such file or directory\n"},
        {"a link round a loop", loop, nullptr, false,
         "/loop.txt: Too many levels of symbolic links\n"},
        {"SDL_GAMECONTROLLERCONFIG_FILE names another", file, "/nonexistent/db.txt", false, ""},
    };
    for (const Case& c : cases) {
        if (c.variable)
            setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.variable, 1);
        else
            unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
        platform::set_pad_settings({{1, 2}, c.mapping_file});
        testing::internal::CaptureStderr();
        ASSERT_TRUE(platform::init()) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        EXPECT_EQ(mapping != nullptr, c.mapped) << c.name;
        if (mapping) {
            EXPECT_NE(std::string(mapping).find("Kestrane Test Pad"), std::string::npos);
        }
        SDL_free(mapping);
        if (*c.err)
            EXPECT_NE(err.find(c.err), std::string::npos) << c.name << ": " << err;
        else
            EXPECT_EQ(err, "") << c.name;
        platform::shutdown();
    }
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    platform::set_pad_settings({});
    std::remove(file.c_str());
    for (const std::string& name : {fifo, dangling, loop}) std::remove(name.c_str());
    rmdir(folder);
}

// A GUID of its own for each number, as gamecontrollerdb.txt writes them.
std::string numbered_guid(int n) {
    char guid[33];
    std::snprintf(guid, sizeof guid, "03000000%04x0000%04x0000%08x", n & 0xFFFF, (n >> 16) & 0xFFFF,
                  n);
    return guid;
}

bool mapped(const std::string& guid) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
    SDL_free(mapping);
    return mapping != nullptr;
}

// SDL searches all its mappings for each one it adds, so that a file of far
// more lines than there are pads would hold the start for minutes: the first
// mappings up to the limit are taken, the rest said to be left; and a quit
// requested meanwhile stops the adding.
TEST(SdlPadMappings, ALongFileIsTakenUpToTheLimitAndAQuitStopsIt) {
    use_dummy_drivers();
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    char folder[] = "/tmp/kestrane-sdl-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/gamecontrollerdb.txt";
    constexpr int LIMIT = platform::sdl::MAPPING_LINE_LIMIT;
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "# comments and blank lines are no mappings\n\n");
    for (int n = 1; n <= LIMIT + 1; ++n)
        std::fprintf(f, "%s,Pad %d,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n",
                     numbered_guid(n).c_str(), n);
    std::fclose(f);
    struct Case {
        const char* name;
        bool quit; // a quit requested before the pads open
        bool first, last_taken, past_the_limit;
        std::string err;
    };
    const Case cases[] = {
        {"the file", false, true, true, false,
         "Kestrane: only the first " + std::to_string(LIMIT) + " of the " +
             std::to_string(LIMIT + 1) + " pad mappings in " + file + " are taken\n"},
        {"a quit requested", true, false, false, false, ""},
    };
    platform::host::install_quit_signals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::set_pad_settings({{1, 2}, file});
        if (c.quit) std::raise(SIGTERM);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(platform::init());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(mapped(numbered_guid(1)), c.first);
        EXPECT_EQ(mapped(numbered_guid(LIMIT)), c.last_taken);
        EXPECT_EQ(mapped(numbered_guid(LIMIT + 1)), c.past_the_limit);
        platform::shutdown();
        platform::host::clear_quit_signal();
    }
    platform::set_pad_settings({});
    std::remove(file.c_str());
    rmdir(folder);
}
