// The modal loop on the headless host: the keys an element is handed (in code
// page 437, an extended key whole, a character the page lacks never), a quick
// click seen exactly once whenever it comes, and a closed window ending the
// run without handing over the Escape the host then gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "support/text_screen.h"
#include "ui/events.h"

namespace {

using EventTest = ToolkitTest;

// Records what it is handed; done at the key 'z', or after presses_to_end
// pointer events with a button down. Closed, it gives CLOSED.
class Recorder : public ui::Element {
  public:
    static constexpr int CLOSED = 77;
    explicit Recorder(int presses_to_end = 0) : presses_to_end_(presses_to_end) {}

    ui::Answer handle(const ui::Event& event) override {
        if (event.is_key) {
            if (event.key == 'z') return ui::finished(1);
            keys.push_back({event.key, event.scan});
            return ui::going_on();
        }
        if (event.pointer.buttons != 0) {
            ++presses;
            if (presses == presses_to_end_) return ui::finished(2);
        }
        return ui::going_on(ui::POLL_MS);
    }
    int closed() override { return CLOSED; }

    struct Key {
        int key, scan;
        bool operator==(const Key& other) const { return key == other.key && scan == other.scan; }
    };
    std::vector<Key> keys;
    int presses = 0;

  private:
    int presses_to_end_;
};

TEST_F(EventTest, KeysComeInCodePage437AndWhole) {
    struct Case {
        const char* name;
        void (*queue)();
        std::vector<Recorder::Key> keys;
    } cases[] = {
        {"an ASCII key", [] { headless::queue_text_key('a'); }, {{'a', 0}}},
        {"Enter, Tab, Escape, a control letter",
         [] {
             for (int code : {13, 9, 27, 1}) headless::queue_text_key(code);
         },
         {{13, 0}, {9, 0}, {27, 0}, {1, 0}}},
        {"an extended key with its scan code", [] { headless::queue_extended_key(80); }, {{0, 80}}},
        {"typed accents", [] { headless::queue_text("éç"); }, {{0x82, 0}, {0x87, 0}}},
        {"a capital the page lacks", [] { headless::queue_text("È"); }, {{'E', 0}}},
        {"characters the page lacks are dropped",
         [] { headless::queue_text("€a🙂"); },
         {{'a', 0}}},
    };
    for (const Case& c : cases) {
        headless::reset();
        c.queue();
        headless::queue_text_key('z');
        Recorder recorder;
        EXPECT_EQ(ui::run_modal(recorder), 1) << c.name;
        EXPECT_EQ(recorder.keys, c.keys) << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name;
    }
}

TEST_F(EventTest, AQuickClickIsSeenOnceWheneverItComes) {
    // A press of two pumps, started at each pump of a few passes in turn.
    for (int delay = 1; delay <= 12; ++delay) {
        headless::reset();
        const uint64_t now = headless::pumps();
        headless::queue_mouse(5, 5, ui::BUTTON_LEFT, now + static_cast<uint64_t>(delay));
        headless::queue_mouse(5, 5, 0, now + static_cast<uint64_t>(delay) + 2);
        headless::queue_quit(now + 60);
        Recorder recorder;
        EXPECT_EQ(ui::run_modal(recorder), Recorder::CLOSED) << "press at pump " << delay;
        EXPECT_EQ(recorder.presses, 1) << "press at pump " << delay;
    }
}

TEST_F(EventTest, AClosedWindowEndsTheRunWithoutItsEscape) {
    // Closed at each pump of a few passes in turn.
    for (int delay = 1; delay <= 12; ++delay) {
        headless::reset();
        headless::queue_quit(headless::pumps() + static_cast<uint64_t>(delay));
        Recorder waiting;
        EXPECT_EQ(ui::run_modal(waiting), Recorder::CLOSED) << "closed at pump " << delay;
        EXPECT_TRUE(waiting.keys.empty())
            << "closed at pump " << delay
            << ": the host's Escape on quitting is no key of the user's";
    }

    // Already closed: nothing is read, a waiting key stays for whoever comes.
    headless::reset();
    headless::queue_text_key('a');
    headless::request_quit();
    Recorder late;
    EXPECT_EQ(ui::run_modal(late), Recorder::CLOSED);
    EXPECT_TRUE(late.keys.empty());
    EXPECT_EQ(platform::read_key(), 'a');
}

} // namespace
