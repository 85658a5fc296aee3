// The keyboard by character: the host's key events with the characters a US,
// a French and a German layout give them become the MO5 keys that make those
// characters, SHIFT and CNT pressed or let go for them, while the keys that
// type none, the keypad and the joysticks' keys play by key position.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hardware/keyb.h"
#include "hardware/pia.h"
#include "machine/arbiter.h"
#include "machine/keyboard_mode.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/lifecycle.h"
#include "support/machine_fixture.h"

namespace host = platform::host;

namespace {

struct Key {
    uint8_t code;
    bool pressed;
    char32_t character; // what the layout makes of the press
    unsigned modifiers = 0;
};

// The MO5 keys down: the ftable entries whose PC key is held.
std::set<int> mo5_keys_down() {
    std::set<int> down;
    for (int entry = 0; entry < 0x80; entry += 2) {
        const uint8_t code = static_cast<uint8_t>(ftable[entry] & 0xFF);
        if (code && KEYstate[code]) down.insert(entry);
    }
    return down;
}

constexpr uint8_t LEFT_SHIFT = 0x2A, ALT_GR = 0xB8, CTRL = 0x1D;
constexpr int SHIFT = 0x70, CNT = 0x6A;
constexpr unsigned SH = host::MOD_SHIFT;

class KeyboardMode : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        setup_fkey();
        KEYB_Scanmode();
        set_keyboard_mode(::KeyboardMode::Character);
    }
    void send(const std::vector<Key>& keys) {
        for (const Key& k : keys) {
            headless::queue_key_event(k.code, k.pressed, 0, k.modifiers, k.character);
            platform::pump_events();
        }
    }
};

TEST_F(KeyboardMode, CharactersOfThreeLayoutsPlayTheMo5KeysThatMakeThem) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::set<int> down; // MO5 entries held at the end
    };
    const Case cases[] = {
        // US (QWERTY)
        {"US a: the small letter, SHIFT with A", {{0x1E, true, 'a'}}, {0x5A, SHIFT}},
        {"US Shift+a: the capital, SHIFT let go",
         {{LEFT_SHIFT, true, 0, SH}, {0x1E, true, 'A', SH}},
         {0x5A}},
        {"US m", {{0x32, true, 'm'}}, {0x34, SHIFT}},
        {"US 2", {{0x03, true, '2'}}, {0x4E}},
        {"US Shift+2 is @, a key of its own",
         {{LEFT_SHIFT, true, 0, SH}, {0x03, true, '@', SH}},
         {0x30}},
        {"US comma", {{0x33, true, ','}}, {0x10}},
        {"US Shift+/ is ?", {{LEFT_SHIFT, true, 0, SH}, {0x35, true, '?', SH}}, {0x58, SHIFT}},
        {"US space", {{0x39, true, ' '}}, {0x40}},
        {"US [ the MO5 cannot make", {{0x1A, true, '['}}, {}},
        // French (AZERTY)
        {"French a, where the US has Q", {{0x10, true, 'a'}}, {0x5A, SHIFT}},
        {"French Q, with Shift", {{LEFT_SHIFT, true, 0, SH}, {0x1E, true, 'Q', SH}}, {0x56}},
        {"French m, right of L", {{0x27, true, 'm'}}, {0x34, SHIFT}},
        {"French comma, where the US has M", {{0x32, true, ','}}, {0x10}},
        {"French é the MO5 cannot make", {{0x03, true, U'\u00E9'}}, {}},
        {"French Shift+é is 2", {{LEFT_SHIFT, true, 0, SH}, {0x03, true, '2', SH}}, {0x4E}},
        {"French AltGr+à is @", {{ALT_GR, true, 0}, {0x0B, true, '@'}}, {0x30}},
        {"French * right of ù", {{0x2B, true, '*'}}, {0x48}},
        // German (QWERTZ)
        {"German z, where the US has Y", {{0x15, true, 'z'}}, {0x4A, SHIFT}},
        {"German Y, with Shift", {{LEFT_SHIFT, true, 0, SH}, {0x2C, true, 'Y', SH}}, {0x0A}},
        {"German Shift+7 is /", {{LEFT_SHIFT, true, 0, SH}, {0x08, true, '/', SH}}, {0x58}},
        {"German Shift+0 is =", {{LEFT_SHIFT, true, 0, SH}, {0x0B, true, '=', SH}}, {0x4C, SHIFT}},
        {"German + right of P", {{0x1B, true, '+'}}, {0x5C}},
        // Either
        {"Ctrl+c is CNT with C", {{CTRL, true, 0}, {0x2E, true, 3}}, {0x64, CNT}},
        {"two letters held", {{0x1E, true, 'a'}, {0x30, true, 'b'}}, {0x5A, 0x44, SHIFT}},
        {"the newest character decides SHIFT",
         {{0x1E, true, 'a'}, {0x03, true, '2'}},
         {0x5A, 0x4E}},
        {"a letter let go, the other held",
         {{0x1E, true, 'a'}, {0x30, true, 'b'}, {0x1E, false, 0}},
         {0x44, SHIFT}},
        {"Shift held again once @ is let go",
         {{LEFT_SHIFT, true, 0, SH}, {0x03, true, '@', SH}, {0x03, false, 0, SH}},
         {SHIFT}},
        {"Enter types none: ENT and key 51", {{0x1C, true, 0}}, {0x66, 0x68}},
        {"the grey up arrow", {{0xC8, true, 0}}, {0x62}},
        {"keypad 0 is INS, not 0", {{0x52, true, '0'}}, {0x12}},
        {"Backspace is ACC", {{0x0E, true, 0}}, {0x6C}},
    };
    for (const Case& c : cases) {
        KEYB_Scanmode(); // every key let go
        send(c.keys);
        EXPECT_EQ(mo5_keys_down(), c.down) << c.name;
    }
}

TEST_F(KeyboardMode, HeldKeyHoldsItsMo5KeyAndTheKeypadPlaysTheJoystick) {
    send({{0x1E, true, 'a'}});
    for (int i = 0; i < 10; ++i) platform::pump_events();
    EXPECT_EQ(mo5_keys_down(), (std::set<int>{0x5A, SHIFT})) << "held over many polls";
    send({{0x1E, false, 0}});
    EXPECT_TRUE(mo5_keys_down().empty());
    // Keypad 5 is joystick 1 up, whatever it types with Num Lock.
    send({{0x4C, true, '5'}});
    EXPECT_TRUE(mo5_keys_down().empty()) << "no MO5 5";
    EXPECT_EQ(read8(0xA7CC) & 0x01, 0) << "joystick 1 up closed";
    send({{0x4C, false, 0}});
    EXPECT_EQ(read8(0xA7CC) & 0x01, 1);
}

// Every keypad key plays the MO5 key the map gives it, never the one of the
// character it types with Num Lock: each in turn alone on the MO5's N, the
// joysticks moved off the keypad so that being a keypad key is all it takes.
TEST_F(KeyboardMode, EveryKeypadKeyPlaysByPositionWhateverItTypes) {
    constexpr int MO5_N = 0x00;
    const Key keypad[] = {
        {0x37, true, '*'}, {0x47, true, '7'}, {0x48, true, '8'},  {0x49, true, '9'},
        {0x4A, true, '-'}, {0x4B, true, '4'}, {0x4C, true, '5'},  {0x4D, true, '6'},
        {0x4E, true, '+'}, {0x4F, true, '1'}, {0x50, true, '2'},  {0x51, true, '3'},
        {0x52, true, '0'}, {0x53, true, '.'}, {0x9C, true, '\r'}, {0xB5, true, '/'},
    };
    for (const Key& key : keypad) {
        setup_fkey();
        joy1.fill(0);
        joy2.fill(0);
        for (uint16_t& code : ftable)
            if (code == key.code) code = 0; // keypad 0 and . are INS and EFF
        ftable[MO5_N] = key.code;
        KEYB_Scanmode();
        send({key});
        EXPECT_EQ(mo5_keys_down(), std::set<int>{MO5_N})
            << "keypad code " << std::hex << int(key.code) << " typing " << char(key.character);
    }
}

TEST_F(KeyboardMode, BackByPositionLetsTheCharactersGoAndKeepsTheKeysHeld) {
    send({{LEFT_SHIFT, true, 0, SH}, {0x03, true, '@', SH}});
    ASSERT_EQ(mo5_keys_down(), (std::set<int>{0x30}));
    set_keyboard_mode(::KeyboardMode::Position);
    EXPECT_EQ(mo5_keys_down(), (std::set<int>{SHIFT})) << "@ let go, SHIFT held as its key is";
    // By position the US key 2 is the MO5's 2, the US A the MO5's Q.
    send({{0x03, false, 0, SH}, {LEFT_SHIFT, false, 0}, {0x1E, true, 'a'}});
    EXPECT_EQ(mo5_keys_down(), (std::set<int>{0x56}));
}

// A key held by another hand than the host's keyboard (the control socket's)
// stays held while characters come and go.
TEST_F(KeyboardMode, KeysHeldElsewhereAreLeftAlone) {
    hold_key(KeySource::Socket, 0x39, true); // the MO5's space
    send({{0x1E, true, 'a'}, {0x30, true, 'b'}, {0x1E, false, 0}, {0x30, false, 0}});
    EXPECT_EQ(mo5_keys_down(), (std::set<int>{0x40}));
    send({{0x1C, true, 0}, {0x1C, false, 0}});
    EXPECT_EQ(mo5_keys_down(), (std::set<int>{0x40}));
}

} // namespace
