// The host's own keys and the window on the running machine: the title that
// tells the state, Pause, F11, F12's PNG, Shift+Insert's paste and dropped
// tapes, the demo ROM running on the headless host.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cassette/k7.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/typein.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/video.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace host = platform::host;

namespace {

using platform::HostAction;

// Tests the host's keys first on bare functions (routing, titles, characters, file names), then
// through the Window fixture on a machine running under the headless host. There, input is queued
// as events, frames are run so that the frame loop takes it, and the outcome is read from the
// title, the overlay, the framebuffer, the machine's memory or the files written. The fixture
// works in a temporary directory, where relative names such as IN.K7, remap.key and the
// screenshots land. The globals routed and guide_rows are filled by plain callback functions, so a
// test clears them before each case.
std::vector<int> routed;
// The sign carries the direction: Insert pressed and let go is recorded as 0xD2, -0xD2, so one
// list keeps both the codes and their order.
void record_routed(uint8_t code, bool pressed) { routed.push_back(pressed ? code : -code); }

// While the MO5 keyboard listens, the host's own keys (F4 and Shift+F4
// among them) become requests and reach it neither pressed nor let go;
// elsewhere they stay keys. Home is held for its action: it asks again when
// let go, even once the keyboard no longer listens.
TEST(HostKeys, OwnKeysBecomeRequestsAndNeverReachTheMo5) {
    using Asked = std::vector<std::pair<HostAction, bool>>; // the action, pressed
    // A key has three places to end up, and a case states all three: requests for the frame loop,
    // received by the MO5 callback, queued for DOS. An empty list is a check too, that nothing
    // leaked there.
    struct Case {
        const char* name;
        bool callback;            // while the key goes down
        bool callback_at_release; // while it is let go
        uint8_t code;
        unsigned modifiers;
        bool repeat;
        Asked requests;
        std::vector<int> received;
        std::vector<int> queued;
    };
    const Case cases[] = {
        {"F9", true, true, host::KEY_F9, 0, false, {{HostAction::SaveState, true}}, {}, {}},
        {"F10", true, true, host::KEY_F10, 0, false, {{HostAction::LoadState, true}}, {}, {}},
        {"F11", true, true, host::KEY_F11, 0, false, {{HostAction::Sound, true}}, {}, {}},
        {"F12", true, true, host::KEY_F12, 0, false, {{HostAction::Screenshot, true}}, {}, {}},
        {"Pause", true, true, host::KEY_PAUSE, 0, false, {{HostAction::Pause, true}}, {}, {}},
        {"Page Up",
         true,
         true,
         host::KEY_PAGE_UP,
         0,
         false,
         {{HostAction::NextSlot, true}},
         {},
         {}},
        {"Page Down",
         true,
         true,
         host::KEY_PAGE_DOWN,
         0,
         false,
         {{HostAction::PreviousSlot, true}},
         {},
         {}},
        {"Home is held",
         true,
         true,
         host::KEY_HOME,
         0,
         false,
         {{HostAction::Rewind, true}, {HostAction::Rewind, false}},
         {},
         {}},
        {"Home let go with the keyboard gone",
         true,
         false,
         host::KEY_HOME,
         0,
         false,
         {{HostAction::Rewind, true}, {HostAction::Rewind, false}},
         {},
         {}},
        {"Shift+Insert",
         true,
         true,
         host::KEY_INSERT,
         host::MOD_SHIFT,
         false,
         {{HostAction::Paste, true}},
         {},
         {}},
        {"F4", true, true, host::KEY_F4, 0, false, {{HostAction::Guide, true}}, {}, {}},
        {"Shift+F4",
         true,
         true,
         host::KEY_F4,
         host::MOD_SHIFT,
         false,
         {{HostAction::KeyboardMode, true}},
         {},
         {}},
        {"a host repeat asks nothing more", true, true, host::KEY_F12, 0, true, {}, {}, {}},
        {"Insert alone is an MO5 key",
         true,
         true,
         host::KEY_INSERT,
         0,
         false,
         {},
         {0xD2, -0xD2},
         {}},
        {"on the text screen F12 is a DOS key",
         false,
         false,
         host::KEY_F12,
         0,
         false,
         {},
         {},
         {0, 0x58}},
        {"on the text screen Home is a DOS key",
         false,
         false,
         host::KEY_HOME,
         0,
         false,
         {},
         {},
         {0, 0x47}},
    };
    for (const Case& c : cases) {
        host::KeyRouter router;
        routed.clear();
        // A null callback stands for the text screen, where no MO5 keyboard listens and keys go to
        // the DOS queue.
        router.set_callback(c.callback ? record_routed : nullptr);
        host::KeyEvent press;
        press.code = c.code;
        press.pressed = true;
        press.repeat = c.repeat;
        press.modifiers = c.modifiers;
        // An extended DOS key is queued as a 0 and then its code, the low seven bits of the key's
        // own: Home gives 0, 0x47. With the callback set there is no DOS key to queue.
        press.dos = c.callback ? host::NO_DOS_KEY : host::DOS_EXTENDED | (c.code & 0x7F);
        router.begin_poll();
        router.route(press);
        // The callback may change between press and release. That is how Home is let go after the
        // keyboard has gone, and its release must still ask for Rewind to end.
        router.set_callback(c.callback_at_release ? record_routed : nullptr);
        router.begin_poll();
        // The release copies the press, its DOS code included, yet the queue expected holds one
        // keystroke: letting go must add nothing to it.
        host::KeyEvent release = press;
        release.pressed = false;
        release.repeat = false;
        router.route(release);
        // Requests are read once, after both polls, so Home's press and release are expected
        // together and in that order; begin_poll must not drop what an earlier poll asked.
        Asked requests;
        for (const platform::HostRequest& r : router.requests())
            requests.push_back({r.action, r.pressed});
        EXPECT_EQ(requests, c.requests) << c.name;
        EXPECT_EQ(routed, c.received) << c.name;
        std::vector<int> queued;
        while (!router.queue().empty()) queued.push_back(router.queue().pop());
        EXPECT_EQ(queued, c.queued) << c.name;
    }
}

TEST(HostKeys, TitleTellsEachState) {
    struct Case {
        const char* name;
        TitleState state;
        const char* title;
    };
    // The states are built by copying one another, so a change to an early one spreads. The paused
    // and rewinding states both come from full and keep full_speed set: their titles prove that
    // pausing and rewinding take the place of the speed.
    TitleState exact_normal;
    exact_normal.tape = "IN.K7";
    exact_normal.percent_read = 0;
    TitleState full = exact_normal;
    full.full_speed = true;
    full.percent_read = 42;
    TitleState paused = full;
    paused.paused = true;
    TitleState muted_protected = exact_normal;
    muted_protected.muted = true;
    muted_protected.protected_k7 = true;
    muted_protected.tape = "jeu.K7";
    muted_protected.percent_read = 100;
    TitleState empty_tape = exact_normal;
    // A negative percentage stands for a tape with nothing to measure; the title then names the
    // tape without a %.
    empty_tape.percent_read = -1;
    TitleState no_tape = exact_normal;
    // The percentage stays 0 here, and the title must leave it out all the same when there is no
    // tape to name.
    no_tape.tape.clear();
    TitleState typing_notice = exact_normal;
    typing_notice.typing = true;
    typing_notice.notice = "screenshot kestrane-20261223-194500.png";
    TitleState rewinding = full;
    rewinding.rewinding = true;
    TitleState loading = exact_normal;
    loading.loading = true;
    TitleState slot_empty = exact_normal;
    // slot_holds keeps its default, which the title reads as an empty slot. States that never set
    // slot show no slot text, though slot 0 is a real one, as slot_saved checks.
    slot_empty.slot = 3;
    TitleState slot_saved = slot_empty;
    slot_saved.slot = 0;
    slot_saved.slot_holds = SlotHolds::State;
    TitleState slot_no_state = slot_empty;
    slot_no_state.slot = 5;
    slot_no_state.slot_holds = SlotHolds::NoState;
    const Case cases[] = {
        {"exact speed, normal cassette", exact_normal,
         "Kestrane - exact speed - normal cassette - IN.K7 0 %"},
        {"full speed, 42 % read", full, "Kestrane - full speed - normal cassette - IN.K7 42 %"},
        {"paused", paused, "Kestrane - paused - normal cassette - IN.K7 42 %"},
        {"rewinding, at whatever speed", rewinding,
         "Kestrane - rewinding - normal cassette - IN.K7 42 %"},
        {"loading at full speed", loading,
         "Kestrane - loading at full speed - normal cassette - IN.K7 0 %"},
        {"sound off, protected, a named tape", muted_protected,
         "Kestrane - exact speed - sound off - protected cassette - jeu.K7 100 %"},
        {"an empty tape has no %", empty_tape, "Kestrane - exact speed - normal cassette - IN.K7"},
        {"no tape", no_tape, "Kestrane - exact speed - normal cassette - no tape"},
        {"typing, and a notice", typing_notice,
         "Kestrane - exact speed - normal cassette - IN.K7 0 % - typing (Escape stops) - "
         "screenshot kestrane-20261223-194500.png"},
        {"an empty slot", slot_empty,
         "Kestrane - exact speed - normal cassette - IN.K7 0 % - slot 3 empty"},
        {"a slot with a state", slot_saved,
         "Kestrane - exact speed - normal cassette - IN.K7 0 % - slot 0 holds a state"},
        {"a slot with a file that is no state", slot_no_state,
         "Kestrane - exact speed - normal cassette - IN.K7 0 % - slot 5 holds no state"},
    };
    for (const Case& c : cases) EXPECT_EQ(window_title(c.state), c.title) << c.name;
}

TEST(HostKeys, CharactersBecomeTheirMo5Keys) {
    struct Case {
        char32_t c;
        bool typed;
        uint8_t entry, modifier;
    };
    // Capitals are the MO5's unshifted letters: 'A' is entry 0x5A alone and 'a' the same entry
    // with 0x70, the SHIFT that '!' and '"' use too. Control characters go with 0x6A, so 0x03 is
    // the C key's entry with CNT. Characters the keyboard lacks are refused.
    const Case cases[] = {
        {'A', true, 0x5A, NO_MODIFIER},
        {'a', true, 0x5A, 0x70},
        {'Q', true, 0x56, NO_MODIFIER},
        {'0', true, 0x3C, NO_MODIFIER},
        {'!', true, 0x5E, 0x70},
        {'"', true, 0x4E, 0x70},
        {' ', true, 0x40, NO_MODIFIER},
        {'@', true, 0x30, NO_MODIFIER},
        {'\n', true, 0x68, NO_MODIFIER},
        {'\t', true, 0x18, 0x6A}, // CNT with I
        {0x03, true, 0x64, 0x6A},
        {'[', false, 0, 0},
        {'{', false, 0, 0},
        {U'\u00E9', false, 0, 0},
        {0x1B, false, 0, 0},
        {0x7F, false, 0, 0},
    };
    for (const Case& c : cases) {
        TypedKey key;
        const bool typed = key_for_character(c.c, key);
        EXPECT_EQ(typed, c.typed) << "character " << static_cast<uint32_t>(c.c);
        // The entry and modifier mean something just when the character was accepted; a
        // disagreement on that has been reported by the line above.
        if (!typed || !c.typed) continue;
        EXPECT_EQ(key.entry, c.entry) << "character " << static_cast<uint32_t>(c.c);
        EXPECT_EQ(key.modifier, c.modifier) << "character " << static_cast<uint32_t>(c.c);
    }
}

TEST(HostKeys, TextCountsWhatTheKeyboardCannotMake) {
    struct Case {
        const char* name;
        const char* text;
        int skipped;
    };
    // The count is in code points, not bytes: an accented letter of two bytes is one skip. CR LF,
    // CR alone and LF alone pass as line ends. In E1 80 E2 82 AC, the cut sequence E1 80 counts
    // one and the whole sign after it one more, so 2.
    const Case cases[] = {
        {"letters and line ends", "Ab\r\nC\rD\n", 0},
        {"an accented letter", "\xC3\xA9t\xC3\xA9", 2},
        {"a sign of three bytes",
         "\xE2\x82\xAC"
         "5",
         1},
        {"brackets and braces", "[]{}|~\\", 7},
        {"an overlong form, each byte", "\xC1\x81", 2},
        {"a sequence cut short", "A\xE2\x82", 1},
        {"a lone continuation byte", "\x80", 1},
        {"a byte that starts nothing", "\xFF", 1},
        {"Escape", "\x1B", 1},
        // Ill-formed sequences count one per maximal subpart, as a decoder
        // putting U+FFFD in their place counts them.
        {"E0 then a byte below its range", "\xE0\x83", 2},
        {"an encoded surrogate", "\xED\xA0\x80", 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"an overlong form of four bytes", "\xF0\x80\x80\x80", 4},
        {"a start of three bytes, then a sign", "\xE1\x80\xE2\x82\xAC", 2},
        {"a start of four bytes cut by a letter",
         "\xF1\x80\x80"
         "A",
         1},
        {"the largest code point", "\xF4\x8F\xBF\xBF", 1},
    };
    for (const Case& c : cases) {
        // The typing queue and its count of skipped characters live outside this test and outlast
        // a case, so each one starts from a reset.
        reset_typein();
        EXPECT_EQ(type_text(c.text), c.skipped) << c.name;
        EXPECT_EQ(typed_skipped(), c.skipped) << c.name;
    }
}

TEST(HostKeys, ScreenshotNames) {
    // Single digits on purpose: the fields must be padded with zeros, so that names sort by time.
    // The second argument counts the names already tried, and 0 adds no suffix.
    const platform::DateTime t{2026, 3, 4, 5, 6, 7};
    EXPECT_EQ(screenshot_name(t, 0), "kestrane-20260304-050607.png");
    EXPECT_EQ(screenshot_name(t, 1), "kestrane-20260304-050607-1.png");
    EXPECT_EQ(screenshot_name(t, 12), "kestrane-20260304-050607-12.png");
}

TEST(HostKeys, FileToTypeThatCannotBeTypedIsRefused) {
    TempDir dir;
    ChangeDir here{dir.path()};
    std::filesystem::create_directory(dir.file("folder"));
    // One byte past the limit, and made of a letter that can be typed, so the size alone can be
    // the reason for refusing it.
    dir.write("huge.txt", std::vector<unsigned char>(TYPE_FILE_LIMIT + 1, 'A'));
    struct Case {
        const char* name;
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "none.txt", "No such file or directory"},
        {"a directory", "folder", "not a regular file"},
        {"past the size limit", "huge.txt", "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        reset_typein();
        int skipped = 0;
        std::string error;
        EXPECT_FALSE(type_file(c.path, skipped, error)) << c.name;
        // The reason is looked for inside the message, which leaves the words around it free to
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(typing()) << c.name << ": nothing queued";
    }
}

// A PNG read back with libpng: width, height and 8-bit RGB pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
// Uses libpng's simplified reader: begin reads the header and fills in the size, finish decodes
// the pixels. Returns false if either step fails; after a failed finish the picture's sizes are
// already set, so callers must go by the result.
bool read_png(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be chosen before PNG_IMAGE_SIZE is used, since the size depends on it: three
    // bytes a pixel, so 320 x 200 needs 192000.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed without padding, which lets the tests find pixel i at
    // rgb[i * 3].
    const bool done = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr);
    png_image_free(&image);
    return done;
}

std::vector<std::string> screenshots(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        // The dash matters: the state file kestrane.sav shares the start of the name but is not a
        // screenshot.
        if (name.rfind("kestrane-", 0) == 0) names.push_back(name);
    }
    // A directory is listed in no set order; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The demo ROM started as the program starts it, in a directory of its own.
class Window : public MachineTest {
  protected:
    // The ROM and the tape are put in place before the machine starts, because it starts from the
    // current directory's files. The tape's 1000 zero bytes also serve as a mark: a later test
    // sees by them whether a refused drop left it alone.
    void SetUp() override {
        MachineTest::SetUp();
        std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"));
        dir.write("IN.K7", std::vector<unsigned char>(1000, 0x00));
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
        frames(200); // the boot screen and the prompt
    }
    // An ASSERT that fails here leaves this helper, not the test that called it, so a test goes on
    // with the machine stopped where it was.
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(run_frame());
    }
    // One of the host's keys, pressed and let go.
    void host_key(uint8_t code, unsigned modifiers = 0) {
        // Press and release are queued together, then two frames give the loop time to take them
        // and to show their effect in the title and the overlay.
        headless::queue_key_event(code, true, 0, modifiers);
        headless::queue_key_event(code, false);
        frames(2);
    }
    // The monitor's count of frame interrupts (ITCMPT), one byte.
    uint8_t ticks_counted() { return static_cast<uint8_t>(read8(0x2031)); }
    // A line of the monitor typed on a US keyboard, each key with what it
    // types, then Enter.
    void type_us_line(const std::string& line) {
        // Holds just the keys that the typed lines use. A new character in a line needs its scan
        // code here, or the assertion below stops at it.
        static const std::pair<char, uint8_t> US_CODES[] = {
            {'m', 0x32}, {' ', 0x39}, {'0', 0x0B}, {'1', 0x02},
            {'2', 0x03}, {'3', 0x04}, {'4', 0x05},
        };
        for (char c : line) {
            uint8_t code = 0;
            for (const auto& [typed, key] : US_CODES)
                if (typed == c) code = key;
            ASSERT_NE(code, 0) << c;
            // The event carries both the scan code and the character, as a real keyboard's would,
            // so the same line can be typed in either keyboard mode and the mode decides which of
            // the two counts.
            headless::queue_key_event(code, true, 0, 0, static_cast<char32_t>(c));
            // The key stays down for some frames and then up for some, since the ROM has to see it
            // in both states: in "2300" the two zeros would otherwise run into one.
            frames(4);
            headless::queue_key_event(code, false);
            frames(4);
        }
        headless::queue_key_event(0x1C, true);
        frames(4);
        headless::queue_key_event(0x1C, false);
        // Time for the monitor to carry out the line before the caller reads memory.
        frames(20);
    }

    // The order of these two members is needed: here is built from dir's path, and being declared
    // last it is destroyed first, before the directory itself.
    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(Window, PauseStopsClockAndMachineAndKeepsThePicture) {
    refresh_title(true);
    EXPECT_EQ(headless::title(), "Kestrane - exact speed - normal cassette - IN.K7 0 %");
    // 64000 is 320 x 200, one byte a pixel.
    const std::vector<uint8_t> picture(platform::framebuffer(), platform::framebuffer() + 64000);
    host_key(host::KEY_PAUSE);
    EXPECT_TRUE(emulation_paused());
    EXPECT_FALSE(headless::clock_running());
    EXPECT_EQ(headless::title(), "Kestrane - paused - normal cassette - IN.K7 0 %");
    // Sampled after host_key has run its frames, so the pause is already in force and nothing
    // should move from here on.
    const uint16_t tick = platform::tick(), pc = PC;
    const uint8_t counted = ticks_counted();
    // run_frame still returns true while paused: the loop goes on serving the window although the
    // machine stands still.
    frames(50);
    EXPECT_EQ(platform::tick(), tick) << "the clock stands still";
    EXPECT_EQ(ticks_counted(), counted) << "no frame runs";
    EXPECT_EQ(PC, pc);
    EXPECT_EQ(std::vector<uint8_t>(platform::framebuffer(), platform::framebuffer() + 64000),
              picture);
    host_key(host::KEY_PAUSE);
    EXPECT_FALSE(emulation_paused());
    EXPECT_TRUE(headless::clock_running());
    frames(10);
    // The counter is one byte and wraps, so the difference is cut back to a byte: from 250 to 4 is
    // -246, which becomes 10.
    EXPECT_GE(static_cast<uint8_t>(ticks_counted() - counted), 9) << "the frames run again";
    EXPECT_EQ(headless::title(), "Kestrane - exact speed - normal cassette - IN.K7 0 %");
}

TEST_F(Window, ClosingWhilePausedQuitsCleanly) {
    host_key(host::KEY_PAUSE);
    ASSERT_TRUE(emulation_paused());
    headless::request_quit();
    // run_frame returns false to end the program. The pause must not keep the loop from seeing the
    // request, nor may quitting start the stopped clock again.
    EXPECT_FALSE(run_frame());
    EXPECT_FALSE(headless::clock_running());
}

TEST_F(Window, F11TurnsTheSoundOffAndOn) {
    host_key(host::KEY_F11);
    EXPECT_TRUE(sound_muted());
    EXPECT_NE(headless::title().find(" - sound off"), std::string::npos) << headless::title();
    // Forgets the levels recorded before the mute, which would otherwise count as sound heard.
    headless::clear_slot_levels();
    type_text("B\n"); // the ROM's key clicks, then its scale of eight notes
    // The loop is bounded so that typing which never ends fails the test instead of hanging it.
    for (int i = 0; i < 100 && typing(); ++i) frames(1);
    frames(10);
    const std::vector<uint8_t>& silent = headless::slot_levels();
    EXPECT_EQ(std::count(silent.begin(), silent.end(), 1), 0) << "nothing heard";
    host_key(host::KEY_F11);
    EXPECT_FALSE(sound_muted());
    // Cleared again so that what is counted comes from after the sound's return. No key is typed
    // in between: the notes must come from the scale already under way, which shows that muting
    // silences the host and does not stop the machine.
    headless::clear_slot_levels();
    frames(30);
    const std::vector<uint8_t>& heard = headless::slot_levels();
    EXPECT_GT(std::count(heard.begin(), heard.end(), 1), 0) << "the scale goes on, heard";
}

TEST_F(Window, F12WritesThePictureInItsColoursAndNeverOverwrites) {
    // Names of this second and the next already taken: none is written over.
    const platform::DateTime now = platform::local_time();
    // Takes the plain name and the suffixes -1 and -2, so a screenshot of that same second has to
    // try further.
    for (int attempt = 0; attempt < 3; ++attempt)
        dir.write(screenshot_name(now, attempt), {'k', 'e', 'e', 'p'});
    const std::vector<std::string> before = screenshots(dir.path());
    host_key(host::KEY_F12);
    std::vector<std::string> after = screenshots(dir.path());
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const std::string& name : before) EXPECT_EQ(read_text(dir.file(name)), "keep") << name;
    std::string made;
    // The name depends on the moment the key is taken, so the new file is found as the one that
    // was not there before.
    for (const std::string& name : after)
        if (std::find(before.begin(), before.end(), name) == before.end()) made = name;
    EXPECT_NE(headless::title().find("screenshot " + made), std::string::npos) << headless::title();

    Picture png;
    ASSERT_TRUE(read_png(dir.file(made), png)) << made;
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);
    const uint8_t* fb = platform::framebuffer();
    int colours_seen = 0;
    std::vector<bool> seen(16, false);
    for (int i = 0; i < 320 * 200; ++i) {
        // The palette has six bits a component and the PNG eight: 21, 42 and 63 become 85, 170 and
        // 255. The product comes before the division, or the whole numbers would lose nearly
        // everything.
        const std::array<int, 3> six = headless::palette_entry(fb[i]);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(png.rgb[i * 3 + k], six[k] * 255 / 63)
                << "pixel " << i % 320 << "," << i / 320 << " component " << k;
        if (!seen[fb[i]]) ++colours_seen;
        seen[fb[i]] = true;
    }
    EXPECT_GE(colours_seen, 16) << "the boot screen shows all sixteen colours";
}

TEST_F(Window, DroppedTapeIsInsertedAndAnythingElseRefused) {
    dir.write("jeu.K7", {0x3C, 0x5A, 0x01, 0x02});
    dir.write("notes.txt", {'h', 'i'});
    // Reads a byte to move the tape off its start; finding it at 0 after the drop then proves
    // something.
    ASSERT_EQ(std::fgetc(K7in), 0x00);
    // The refusal is also written to the error output, and capturing it lets the test check the
    // file's name there.
    testing::internal::CaptureStderr();
    headless::queue_drop(dir.file("notes.txt"));
    frames(1);
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("notes.txt"), std::string::npos) << refused;
    EXPECT_NE(headless::title().find("refused notes.txt"), std::string::npos) << headless::title();
    EXPECT_EQ(dir.read("IN.K7"), std::vector<unsigned char>(1000, 0x00));

    headless::queue_drop(dir.file("jeu.K7"));
    frames(1);
    // The dropped file is copied over IN.K7, the name the machine reads, while the title goes on
    // to show the name it was dropped under.
    EXPECT_EQ(dir.read("IN.K7"), (std::vector<unsigned char>{0x3C, 0x5A, 0x01, 0x02}));
    ASSERT_NE(K7in, nullptr);
    EXPECT_EQ(std::ftell(K7in), 0) << "at its start";
    EXPECT_NE(headless::title().find(" - jeu.K7 0 %"), std::string::npos) << headless::title();
}

// The notices of the title and the modes as they change go over the
// picture, as lines of the overlay.
TEST_F(Window, NoticesAndModesAreSaidOverThePicture) {
    struct Case {
        const char* name;
        uint8_t key;
        const char* said;
    };
    // The order counts, as all cases press keys on one machine: the second F11 undoes the first,
    // F2 undoes F1 and F5 undoes F6, so a mode that did not change is noticed by the next case.
    const Case cases[] = {
        {"F1", KEY_F1, "full speed"},
        {"F2", KEY_F2, "exact speed"},
        {"F11", host::KEY_F11, "sound off"},
        {"F11 again", host::KEY_F11, "sound on"},
        {"F6", KEY_F6, "protected cassette"},
        {"F5", KEY_F5, "normal cassette"},
        {"F9", host::KEY_F9, "slot 0: state saved to kestrane.sav"},
        {"F12", host::KEY_F12, "screenshot kestrane-"},
    };
    testing::internal::CaptureStderr(); // F9 says it there too
    for (const Case& c : cases) {
        host_key(c.key);
        // Compares the start of the overlay: the newest notice must come first, and a screenshot's
        // name goes on with a time that can't be known here.
        EXPECT_EQ(headless::overlay_text().rfind(c.said, 0), 0u)
            << c.name << ": \"" << headless::overlay_text() << "\"";
    }
    testing::internal::GetCapturedStderr();
    host_key(host::KEY_PAUSE);
    // Searched for anywhere, unlike above, because an earlier notice may still share the overlay
    // with it.
    EXPECT_NE(headless::overlay_text().find("paused"), std::string::npos)
        << "a paused machine says so: \"" << headless::overlay_text() << "\"";
    // A second's worth of frames: the word must stay for as long as the state does, where a notice
    // would pass.
    frames(50);
    EXPECT_NE(headless::overlay_text().find("paused"), std::string::npos) << "for as long as it is";
    host_key(host::KEY_PAUSE);
    EXPECT_EQ(headless::overlay_text().find("paused"), std::string::npos)
        << headless::overlay_text();
}

// What the host draws over the picture is in neither the framebuffer nor F12's
// PNG, and only in the box of the bottom left corner.
TEST_F(Window, OverlayIsDrawnOverThePictureNeverIntoIt) {
    host_key(host::KEY_PAUSE); // the picture stands still from here on
    const std::vector<uint8_t> picture(platform::framebuffer(), platform::framebuffer() + 64000);
    host_key(host::KEY_F12);
    const std::vector<std::string> shots = screenshots(dir.path());
    // The directory is this test's own, so the single screenshot must be the one F12 just made.
    ASSERT_EQ(shots.size(), 1u);
    const std::string lines = headless::overlay_text();
    // Both lines have to be there, since the height of the box checked further down counts on
    // exactly two.
    ASSERT_NE(lines.find("screenshot"), std::string::npos) << lines;
    ASSERT_NE(lines.find("paused"), std::string::npos) << lines;
    EXPECT_EQ(std::vector<uint8_t>(platform::framebuffer(), platform::framebuffer() + 64000),
              picture)
        << "the framebuffer is the MO5's alone";
    Picture png;
    ASSERT_TRUE(read_png(dir.file(shots[0]), png));
    ASSERT_EQ(png.rgb.size(), 320u * 200u * 3u);
    // Checked against the copy taken before F12, so an overlay that got into the file would show
    // as a wrong pixel.
    for (int i = 0; i < 320 * 200; ++i) {
        const std::array<int, 3> six = headless::palette_entry(picture[i]);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(png.rgb[i * 3 + k], six[k] * 255 / 63)
                << "PNG pixel " << i % 320 << "," << i / 320;
    }

    // The view: the picture doubled, but for the overlay's box.
    std::vector<uint32_t> shown;
    ASSERT_TRUE(headless::render(shown));
    std::array<uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i) {
        const std::array<int, 3> six = headless::palette_entry(i);
        palette[i] = host::rgb_from_6bit(six[0], six[1], six[2]);
    }
    // The same view built without the overlay, by the host's own drawing functions. It is the
    // reference: a pixel that differs from it was changed by the overlay.
    std::vector<uint32_t> bare(640 * 400);
    host::render_graphics(picture.data(), palette, bare.data());
    host::Font font;
    std::string error;
    ASSERT_TRUE(host::load_font(host::FONT_PATH, font, error)) << error;
    const host::Placement view = host::place_scaled(640, 400, 320, 200);
    // Rendered again here to learn the size of the box, from the same lines, font and column limit
    // that the view has.
    const host::OverlayPicture overlay =
        host::render_overlay(lines, font, host::overlay_columns(view));
    const host::Placement box = host::place_overlay(view, overlay.width, overlay.height);
    EXPECT_EQ(box.x, 4) << "bottom left, half a cell in";
    // The bottom margin is 4 pixels as well, so the box ends at 400 - 4. At 40 pixels high it
    // starts at row 356.
    EXPECT_EQ(box.y + box.height, 396);
    EXPECT_EQ(box.height, 2 * 16 + 8) << "two lines";
    int changed_inside = 0, white_inside = 0, changed_outside = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside =
                x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            // Sorted by place: a single change outside the box fails the test, while inside more
            // than half must change, since shading can leave some pixels as they were.
            const bool changed = shown[y * 640 + x] != bare[y * 640 + x];
            (inside ? changed_inside : changed_outside) += changed ? 1 : 0;
            if (inside && shown[y * 640 + x] == 0xFFFFFFFFu) ++white_inside;
        }
    EXPECT_EQ(changed_outside, 0);
    EXPECT_GT(changed_inside, box.width * box.height / 2) << "the box shades the picture";
    EXPECT_GT(white_inside, 200) << "the lines' ink";
}

// Shift+F4 switches the keyboard between key position and character, and
// says so; by character the demo ROM's monitor reads "m 2300 41" as typed
// on a US keyboard (by key position the US M is the MO5's comma).
TEST_F(Window, ShiftF4SwitchesToKeysByCharacterWhichTypeWhatTheyShow) {
    EXPECT_EQ(keyboard_mode(), ::KeyboardMode::Position);
    type_us_line("m 2300 41");
    // This also makes the second try meaningful: if 0x41 were already at 0x2300, reading it later
    // would prove nothing about the new mode.
    EXPECT_NE(read8(0x2300), 0x41) << "by position the line is \", 2300 41\"";
    host_key(host::KEY_F4, host::MOD_SHIFT);
    EXPECT_EQ(keyboard_mode(), ::KeyboardMode::Character);
    EXPECT_NE(headless::title().find(" - keyboard by character"), std::string::npos)
        << headless::title();
    EXPECT_EQ(headless::overlay_text(), "keyboard by character");
    type_us_line("m 2300 41");
    EXPECT_EQ(read8(0x2300), 0x41);
    host_key(host::KEY_F4, host::MOD_SHIFT);
    EXPECT_EQ(keyboard_mode(), ::KeyboardMode::Position);
    // Key position is the usual mode, so the title says nothing of it; the overlay still announces
    // the change back.
    EXPECT_EQ(headless::title().find("keyboard"), std::string::npos) << headless::title();
    EXPECT_EQ(headless::overlay_text(), "keyboard by key position");
}

// The guide's screen while it waits for its key.
std::vector<std::string> guide_rows;
// Run by the headless host while the guide waits, since the guide's screen is gone by the time the
// key press returns. Screen rows count from 1, so row n is kept at guide_rows[n - 1].
void look_at_the_guide() {
    guide_rows.clear();
    for (int row = 1; row <= 25; ++row) guide_rows.push_back(headless::row_text(row));
}

// What the guide shows under the MO5 key whose cap reads `cap` in a row of
// the keyboard (1-5).
std::string label_under(int keyboard_row, const std::string& cap) {
    // The guide gives each keyboard row three screen rows, the first at 4: keyboard row 3 has its
    // caps on screen row 10 and its labels on row 11. As the vector counts from 0, index
    // legend_row is already the row below the caps.
    const int legend_row = 4 + 3 * (keyboard_row - 1);
    const std::string& legends = guide_rows.at(static_cast<size_t>(legend_row - 1));
    // The search takes the first match in the row, so callers pad short caps with spaces: "A   "
    // can't match the start of a longer cap.
    const size_t at = legends.find(cap);
    // A missing cap comes back as a text that names it and matches no label, so the comparison
    // fails and says why.
    if (at == std::string::npos) return "no cap " + cap;
    std::string label = guide_rows.at(static_cast<size_t>(legend_row)).substr(at, 4);
    // For a blank label find_last_not_of gives npos, and adding 1 wraps it to 0, which leaves an
    // empty string.
    return label.substr(0, label.find_last_not_of(' ') + 1);
}

// F4 shows the MO5 keyboard with the PC key that plays each key, read from
// the key map as remap.key left it, and the joysticks' keys; any key goes
// back, the screen and the emulation as they were.
TEST_F(Window, F4ShowsTheKeyboardAsTheKeyMapStands) {
    // The MO5's A on the US A, key 17 on Caps Lock.
    dir.write("remap.key",
              {'K', '5', 'A', ' ', '1', 'E', '\n', 'K', '2', '2', ' ', '3', 'A', '\n'});
    // Must follow the writing of remap.key, since this is the call that takes the file into the
    // key map.
    setup_fkey();
    struct Case {
        const char* name;
        bool by_character;
        int keyboard_row;
        const char* cap;
        const char* label;
    };
    // Two MO5 keys may share a PC key: after the remapping both A and Q show the US A.
    const Case cases[] = {
        {"the MO5 A, remapped to the US A", false, 2, "A   ", "A"},
        {"the MO5 Q, on the US A too", false, 3, "Q   ", "A"},
        {"the MO5 M on the US ;", false, 3, "M   ", ";"},
        {"key 17, on Caps Lock by remap.key", false, 5, "k17", "Caps"},
        {"ENT", false, 3, "ENT", "Ent"},
        {"STOP", false, 1, "STOP", "`"},
        {"by character, A is typed", true, 2, "A   ", "A a"},
        {"by character, 2 and its SHIFT's \"", true, 1, "2   ", "2 \""},
        {"by character, ENT by key position", true, 3, "ENT", "Ent"},
    };
    for (const Case& c : cases) {
        set_keyboard_mode(c.by_character ? ::KeyboardMode::Character : ::KeyboardMode::Position);
        guide_rows.clear();
        // F4 doesn't return until the guide is left, so what happens inside it is queued
        // beforehand by pump number: the look at the third pump from now, the closing key one
        // later. The other way round, the screen would be gone before it was copied.
        const uint64_t at = headless::pumps() + 3;
        headless::queue_call(look_at_the_guide, at);
        headless::queue_text_key(' ', at + 1);
        host_key(host::KEY_F4);
        // host_key asks for two frames, and the look is due at the third pump: 25 rows here mean
        // that the guide itself kept pumping while it waited.
        ASSERT_EQ(guide_rows.size(), 25u) << c.name << ": the guide waited for its key";
        EXPECT_EQ(label_under(c.keyboard_row, c.cap), c.label) << c.name;
        EXPECT_TRUE(graphics_shown()) << c.name << ": back to the MO5";
        EXPECT_TRUE(headless::clock_running()) << c.name;
    }
    // The screen of the last case is still in guide_rows. Index 18 is screen row 19, where the
    // joysticks' keys begin below the keyboard.
    EXPECT_NE(guide_rows[18].find("up Kp5"), std::string::npos) << guide_rows[18];
    EXPECT_NE(guide_rows[19].find("fire Kp+"), std::string::npos) << guide_rows[19];
}

// Every key of the guide with the default map on a US keyboard: the MO5's
// caps, and under each the US key in its place (a letter's capital, as its
// cap shows it) or, by character, the MO5 key's characters without and with
// SHIFT; the keys that type none by their names in either mode.
TEST_F(Window, F4ShowsEveryKeyOfTheDefaultMapAsItsCapSays) {
    // Each keyboard row of the guide: its caps, and the row below them in
    // each mode; the rows between stay blank.
    struct KeyRow {
        int row;
        const char* caps;
        const char* by_position;
        const char* by_character;
    };
    // A label starts in the column of its cap, so the spaces are part of what is checked. The
    // bytes 0x18, 0x19, 0x1B and 0x1A are the DOS character set's arrows up, down, left and right.
    // Under k17 the default map shows --, the place where the test above, with its remapping,
    // finds Caps.
    const KeyRow rows[] = {
        {4, "    STOP 1    2    3    4    5    6    7    8    9    0    -    +    ACC",
         "    `    1    2    3    4    5    6    7    8    9    0    -    =    Bksp",
         "    `    1 !  2 \"  3 #  4 $  5 %  6 &  7 '  8 (  9 )  0 _  - =  + ;  Bksp"},
        {7, "    CNT    A    Z    E    R    T    Y    U    I    O    P    *",
         "    Tab    Q    W    E    R    T    Y    U    I    O    P    [",
         "    Tab    A a  Z z  E e  R r  T t  Y y  U u  I i  O o  P p  * :"},
        {10, "            Q    S    D    F    G    H    J    K    L    M    ENT",
         "            A    S    D    F    G    H    J    K    L    ;    Ent",
         "            Q q  S s  D d  F f  G g  H h  J j  K k  L l  M m  Ent"},
        {13, "  SHIFT   W    X    C    V    B    N    ,    .    @    /    BASIC",
         "  LSh     Z    X    C    V    B    N    M    ,    .    /    RSh",
         "  LSh     W w  X x  C c  V v  B b  N n  , <  . >  @ ^  / ?  RSh"},
        {16, "         space       \x18    \x19    \x1B    \x1A    INS  EFF  k17  k51",
         "         Spc         Up   Down Left Rght Kp0  Kp.  --   Ent",
         "         Spc         Up   Down Left Rght Kp0  Kp.  --   Ent"},
    };
    // Drops the padding at the right. A row of spaces gives npos, and 1 more is 0, so the whole
    // row is erased and compares equal to an empty string.
    const auto shown = [](int row) {
        std::string text = guide_rows[static_cast<size_t>(row - 1)];
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    for (const bool by_character : {false, true}) {
        const char* mode = by_character ? "by character" : "by position";
        set_keyboard_mode(by_character ? ::KeyboardMode::Character : ::KeyboardMode::Position);
        guide_rows.clear();
        const uint64_t at = headless::pumps() + 3;
        headless::queue_call(look_at_the_guide, at);
        headless::queue_text_key(' ', at + 1);
        host_key(host::KEY_F4);
        ASSERT_EQ(guide_rows.size(), 25u) << mode << ": the guide waited for its key";
        for (const KeyRow& r : rows) {
            EXPECT_EQ(shown(r.row), r.caps) << mode << ", row " << r.row;
            EXPECT_EQ(shown(r.row + 1), by_character ? r.by_character : r.by_position)
                << mode << ", row " << r.row + 1;
            EXPECT_EQ(shown(r.row + 2), "") << mode << ", row " << r.row + 2;
        }
    }
}

// The guide stops the machine while it shows, and gives it back as it was:
// running, or paused with its clock still stopped.
TEST_F(Window, F4GivesTheMachineBackRunningOrPausedAsItWas) {
    // Running comes first because the pause is then left on: the second round presses Pause once
    // and stays paused to the end.
    for (const bool paused : {false, true}) {
        if (paused) host_key(host::KEY_PAUSE);
        ASSERT_EQ(emulation_paused(), paused);
        guide_rows.clear();
        const uint64_t at = headless::pumps() + 3;
        headless::queue_call(look_at_the_guide, at);
        headless::queue_text_key(' ', at + 1);
        host_key(host::KEY_F4);
        ASSERT_EQ(guide_rows.size(), 25u) << paused << ": the guide waited for its key";
        EXPECT_EQ(emulation_paused(), paused);
        // Checked apart from the pause itself: a guide that restarted the clock on its way out
        // would leave a paused machine whose clock runs.
        EXPECT_EQ(headless::clock_running(), !paused) << "paused: " << paused;
        EXPECT_TRUE(graphics_shown()) << paused << ": back to the MO5";
    }
}

TEST_F(Window, ShiftInsertTypesTheClipboard) {
    headless::set_clipboard("M 3000 77 88\n");
    // Shift is sent as a key of its own and again as Insert's modifier, which is the part the
    // host's shortcut goes by.
    headless::queue_key_event(0x2A, true); // Shift, which reaches the MO5 too
    headless::queue_key_event(host::KEY_INSERT, true, 0, host::MOD_SHIFT);
    frames(2);
    headless::queue_key_event(host::KEY_INSERT, false, 0, host::MOD_SHIFT);
    frames(3);
    EXPECT_TRUE(typing());
    // Shift is let go once the typing has begun, as a hand would do it; neither holding nor
    // releasing it may spoil the characters being typed.
    headless::queue_key_event(0x2A, false);
    for (int i = 0; i < 2000 && typing(); ++i) frames(1);
    // The last character has been typed by now, but the monitor still has to read the line and
    // store its bytes.
    frames(50);
    // The line gives an address and two values, which the monitor stores one after the other, at
    // 0x3000 and 0x3001.
    EXPECT_EQ(read8(0x3000), 0x77);
    EXPECT_EQ(read8(0x3001), 0x88);
}

} // namespace
