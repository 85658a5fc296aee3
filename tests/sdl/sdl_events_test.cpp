// The SDL host's event pump, fed with synthetic SDL events on the dummy
// video driver: what the machine's key callback and the text screen's queue
// receive, poll by poll.
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "platform/video.h"

namespace {

std::vector<std::pair<int, bool>> received;
void record(uint8_t code, bool pressed) { received.emplace_back(code, pressed); }

void push_key(Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The host polls its queue at most once every two milliseconds.
void next_poll() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    platform::pump_events();
}

class SdlEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(platform::init());
        next_poll();
        received.clear();
        platform::set_key_callback(record);
    }
    void TearDown() override { platform::shutdown(); }
};

} // namespace

TEST_F(SdlEvents, TapWithinOnePollHoldsTheKeyUntilTheNextPoll) {
    push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    push_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_A);
    next_poll();
    EXPECT_EQ(received, (std::vector<std::pair<int, bool>>{{0x01, true}}))
        << "the release waits, and what follows it keeps its place";
    next_poll();
    EXPECT_EQ(received,
              (std::vector<std::pair<int, bool>>{{0x01, true}, {0x01, false}, {0x1E, true}}));
}

TEST_F(SdlEvents, KeysPressedInEarlierPollsAreReleasedAtOnce) {
    push_key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    next_poll();
    push_key(SDL_KEYUP, SDL_SCANCODE_UP);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_5);
    push_key(SDL_KEYUP, SDL_SCANCODE_KP_5);
    next_poll();
    EXPECT_EQ(received,
              (std::vector<std::pair<int, bool>>{{0xC8, true}, {0xC8, false}, {0x4C, true}}));
    next_poll();
    EXPECT_EQ(received.back(), (std::pair<int, bool>{0x4C, false}));
}

TEST_F(SdlEvents, TapTakenByAWaitIsHeldToo) {
    // A loop that waits for input takes the press in the wait, and the
    // release then comes in the same poll.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F3);
    push_key(SDL_KEYUP, SDL_SCANCODE_F3);
    platform::wait_for_input(10);
    EXPECT_EQ(received, (std::vector<std::pair<int, bool>>{{0x3D, true}}));
    next_poll();
    EXPECT_EQ(received, (std::vector<std::pair<int, bool>>{{0x3D, true}, {0x3D, false}}));
}

// Home is held for its action: its press and its release are both asked
// for, a tap's release a poll later, so that the rewind lasts a frame.
TEST_F(SdlEvents, HomeAsksWhenItGoesDownAndWhenItIsLetGo) {
    const auto asked = [] {
        std::vector<std::pair<platform::HostAction, bool>> requests;
        platform::HostRequest request;
        while (platform::next_host_request(request))
            requests.emplace_back(request.action, request.pressed);
        return requests;
    };
    using Asked = std::vector<std::pair<platform::HostAction, bool>>;
    const auto rewind = platform::HostAction::Rewind;
    push_key(SDL_KEYDOWN, SDL_SCANCODE_HOME);
    push_key(SDL_KEYUP, SDL_SCANCODE_HOME);
    next_poll();
    EXPECT_EQ(asked(), (Asked{{rewind, true}}));
    next_poll();
    EXPECT_EQ(asked(), (Asked{{rewind, false}}));
    push_key(SDL_KEYDOWN, SDL_SCANCODE_HOME);
    next_poll();
    platform::set_key_callback(nullptr); // the text screen, Home still held
    push_key(SDL_KEYUP, SDL_SCANCODE_HOME);
    next_poll();
    EXPECT_EQ(asked(), (Asked{{rewind, true}, {rewind, false}}));
    EXPECT_TRUE(received.empty()) << "Home never reaches the MO5";
    EXPECT_FALSE(platform::key_waiting()) << "nor the text screen once it was the host's";
}

TEST_F(SdlEvents, TextTypedWhileTheCallbackListensIsDropped) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "q");
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    next_poll();
    platform::set_key_callback(nullptr);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    next_poll();
    ASSERT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), 13) << "no q before the Enter";
}

// The window as the command line asks for it, on the dummy driver's display
// of 1024 x 768.
TEST(SdlWindow, OpensAtTheScaleAndInTheModeAsked) {
    struct Case {
        const char* name;
        platform::WindowSettings settings;
        int width, height;
        bool full_screen;
    } cases[] = {
        {"the default: 640 x 400", {false, 2}, 640, 400, false},
        {"--scale 3", {false, 3}, 960, 600, false},
        {"--scale 10, larger than the display: 3", {false, 10}, 960, 600, false},
        {"--fullscreen", {true, 2}, 0, 0, true},
    };
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const Case& c : cases) {
        platform::set_window_settings(c.settings);
        ASSERT_TRUE(platform::init()) << c.name;
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr) << c.name;
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP;
        EXPECT_EQ(full, c.full_screen) << c.name;
        if (!c.full_screen) {
            int width = 0, height = 0;
            SDL_GetWindowSize(window, &width, &height);
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(height, c.height) << c.name;
        }
        platform::shutdown();
    }
    platform::set_window_settings({});
}
