// The keyboard and the joysticks: the default map, "remap.key" (hostile
// contents included), key events through the host, the answer on port B and
// the joystick contacts of the second PIA.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "machine/keyboard_mode.h"
#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

// Checks that PC key codes end up as the right answers at the machine's two PIAs. setup_fkey fills
// three lookup tables, ftable indexed by twice the MO5 key number and joy1 and joy2 indexed by
// contact, from defaults that a file in the working folder may change, and the first tests compare
// those tables. The later tests send key codes through scankey, or queue events for
// platform::pump_events, and read the result at 0xA7C1, 0xA7CC and 0xA7CD, where a 0 bit means
// pressed. Tables, key states and port registers are shared globals, so loops that change them
// reset or release before the next case.
class Keyboard : public MachineTest {
  protected:
    // Several tests switch to scan mode; giving the keys back here means the mode does not depend
    // on how a test ended, even when an ASSERT or an early failure cut it short.
    void TearDown() override { KEYB_Restore(); }
    void tap(uint8_t code) {
        scankey(code, true);
        scankey(code, false);
    }
};

TEST_F(Keyboard, DefaultMapFollowsTheKeyPositions) {
    setup_fkey();
    int mapped = 0;
    // Counts the entries that hold a PC key code; 0 marks an entry with no key, as at 0x22 and
    // 0x74 below.
    for (uint16_t code : ftable) mapped += code != 0;
    EXPECT_EQ(mapped, 57);
    struct Case {
        uint8_t entry, code;
    };
    // An entry is twice the key number, so Space, key number 0x20, sits at 0x40. Two entries may
    // share one PC code: 0x66 and 0x68 both hold 0x1C, so Enter presses both.
    const Case cases[] = {{0x00, 0x31}, {0x02, 0x53}, {0x22, 0x00}, {0x32, 0xCD}, {0x40, 0x39},
                          {0x42, 0xD0}, {0x52, 0xCB}, {0x62, 0xC8}, {0x66, 0x1C}, {0x68, 0x1C},
                          {0x6E, 0x29}, {0x70, 0x2A}, {0x72, 0x36}, {0x74, 0x00}, {0x7E, 0x00}};
    // The cast to int makes the failure message print the entry as a hexadecimal number; a uint8_t
    // would be streamed as a character.
    for (const Case& c : cases) EXPECT_EQ(ftable[c.entry], c.code) << std::hex << int(c.entry);
    // The order is up, down, left, right, fire, which is what makes index 4 the fire button in the
    // remap cases.
    EXPECT_EQ(joy1, (std::array<uint8_t, 5>{0x4C, 0x50, 0x4F, 0x51, 0x9C}));
    EXPECT_EQ(joy2, (std::array<uint8_t, 5>{0xB5, 0x48, 0x47, 0x49, 0x4E}));
}

// ---- "remap.key" ----

struct Change {
    // Names the array that index applies to: ftable for K, joy1 for 1, joy2 for 2.
    char table; // 'K', '1' or '2'
    int index;
    uint8_t code;
};

struct RemapCase {
    const char* name;
    std::string content;
    std::vector<Change> changes; // against the default map
};

// An entry is a table character, a hexadecimal index and a hexadecimal key code. "14 1C" is table
// 1, index 4, code 0x1C, and "10X4 0X1c" is the same entry because the first 1 is the table and
// 0X4 the index. Codes are cut to their low byte: 13B gives 0x3B, and -1 wraps to 0xFFFFFFFF and
// gives 0xFF. Indexes are not cut: K100 is one past the last entry 0xFF and is dropped, as is
// joystick index 5. A broken entry costs at most the rest of its own line.
const RemapCase REMAP_CASES[] = {
    {"keeps the space bar", "K40 39\n", {}},
    {"F1 on the unmapped key", "K22 3B\n", {{'K', 0x22, 0x3B}}},
    {"joystick 1 fire on Enter", "14 1C\n", {{'1', 4, 0x1C}}},
    {"joystick 2 right", "23 2A\n", {{'2', 3, 0x2A}}},
    {"several lines and free text",
     "mappage perso\nK22 3B\n\n   14 1C\r\nfin\n",
     {{'K', 0x22, 0x3B}, {'1', 4, 0x1C}}},
    {"two entries on one line", "K22 3B K24 1E\n", {{'K', 0x22, 0x3B}, {'K', 0x24, 0x1E}}},
    {"lower-case digits and blanks", "K6e   2b\n", {{'K', 0x6E, 0x2B}}},
    {"key code keeps its low byte", "K22 13B\n", {{'K', 0x22, 0x3B}}},
    {"last entry of the table", "KFF 3B\n", {{'K', 0xFF, 0x3B}}},
    {"leading zeros", "K00000000000000000022 3B\n", {{'K', 0x22, 0x3B}}},
    {"no line end at the end", "K22 3B", {{'K', 0x22, 0x3B}}},
    {"index past the table", "K100 3B\n", {}},
    {"joystick index past fire", "15 1C\n25 1C\n", {}},
    {"index that overflows", "K1000000000000000022 3B\n", {}},
    {"key code that overflows", "K22 FFFFFFFFFFFFFFFFFFFFFFFF3B\n", {}},
    {"second number missing", "K22\n", {}},
    {"second number unreadable", "K22 zz\n", {}},
    {"a letter at the end of the file", "K22 3B\nK", {{'K', 0x22, 0x3B}}},
    {"a lone digit at the end", "1", {}},
    {"empty file", "", {}},
    {"an unreadable entry hides the rest of its line", "1K22 3B\n", {}},
    {"binary bytes around an entry",
     std::string("\x00\xFF\x80\x1B", 4) + "K22 3B\n" + std::string("\xFE\x01\x00", 3),
     {{'K', 0x22, 0x3B}}},
    // Numbers as %x reads them, and entries that are not whole never re-read.
    {"0x prefixes", "K0x22 0x3B\n", {{'K', 0x22, 0x3B}}},
    {"0X prefixes and a mixed case", "10X4 0X1c\n", {{'1', 4, 0x1C}}},
    {"a plus sign", "K+22 +3B\n", {{'K', 0x22, 0x3B}}},
    {"a minus sign takes the number from 2^32", "20 -1\nK-22 3B\n", {{'2', 0, 0xFF}}},
    {"the numbers on the next lines, as %x skips line ends", "K\n22\n3B\n", {{'K', 0x22, 0x3B}}},
    {"0x with no digit is not re-read as joystick 2", "K0x 23 1C\n", {}},
    {"a number cut by a letter is not re-read", "K2g 12 3B\n", {}},
    {"a letter for a number is not re-read", "Kx22 3B\n", {}},
    {"a code cut by a letter hides its line", "K22 3Bzz 14 1C\n", {}},
    {"a sign with no digit", "K- 22 3B\n", {}},
    {"an entry cut by its line end leaves the next line whole",
     "K22\nK24 1E\n",
     {{'K', 0x24, 0x1E}}},
    {"a malformed entry leaves the next line whole", "K0x2g 3B\n14 1C\n", {{'1', 4, 0x1C}}},
    {"a number cut by its line end leaves the next line whole",
     "K0x\n14 1C\nK-\n23 2A\n",
     {{'1', 4, 0x1C}, {'2', 3, 0x2A}}},
    {"free text with a digit, then an entry", "joystick 1 : fire\n14 1C\n", {{'1', 4, 0x1C}}},
};

TEST_F(Keyboard, RemapFileAppliesOnlyWellFormedEntries) {
    TempDir dir;
    ChangeDir here(dir.path());
    for (const RemapCase& c : REMAP_CASES) {
        // Building the bytes from the string's iterators keeps embedded zero bytes, which the
        // binary case needs; going through a C string would stop at the first one.
        dir.write(REMAP_FILE, std::vector<unsigned char>(c.content.begin(), c.content.end()));
        // Undoes the previous case's changes before the defaults are copied, so each case is
        // measured against a fresh map.
        reset_keyboard();
        const auto defaults = ftable;
        const auto joy1_defaults = joy1, joy2_defaults = joy2;
        auto expected = defaults;
        auto expected1 = joy1_defaults, expected2 = joy2_defaults;
        // Only the listed changes are applied to the copies. Comparing whole tables afterwards
        // also catches an entry written to the wrong index or the wrong table.
        for (const Change& ch : c.changes) {
            if (ch.table == 'K') expected[ch.index] = ch.code;
            if (ch.table == '1') expected1[ch.index] = ch.code;
            if (ch.table == '2') expected2[ch.index] = ch.code;
        }
        setup_fkey();
        EXPECT_EQ(ftable, expected) << c.name;
        EXPECT_EQ(joy1, expected1) << c.name;
        EXPECT_EQ(joy2, expected2) << c.name;
    }
}

TEST_F(Keyboard, RemapFileThatNeverEndsIsNotReadForEver) {
    TempDir dir;
    ChangeDir here(dir.path());
    // /dev/zero never reports an end of file, so setup_fkey returns only if it limits how much it
    // reads. The zero bytes form no entry, and Space must keep its default.
    std::filesystem::create_symlink("/dev/zero", dir.file(REMAP_FILE));
    setup_fkey();
    EXPECT_EQ(ftable[0x40], 0x39);
}

TEST_F(Keyboard, RemapFileMissingOrADirectoryLeavesTheDefaults) {
    TempDir dir;
    ChangeDir here(dir.path());
    // Entry 0x22 is 0 by default, so this marker shows that setup_fkey writes the defaults again
    // rather than keeping what the table held.
    ftable[0x22] = 0x77;
    setup_fkey();
    EXPECT_EQ(ftable[0x22], 0) << "no file: the defaults";
    // A directory can exist under the name and still yield no content, a different failure from
    // the missing file above.
    std::filesystem::create_directory(dir.file(REMAP_FILE));
    setup_fkey();
    EXPECT_EQ(ftable[0x40], 0x39);
    EXPECT_EQ(joy1[4], 0x9C);
}

// A megabyte of pseudo-random bytes, none of them in except.
std::vector<unsigned char> noise(const std::string& except) {
    std::vector<unsigned char> bytes;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    // The size counts the bytes kept, so the result is exactly 1,048,576 long however many were
    // skipped.
    while (bytes.size() < (1u << 20)) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of this kind of generator repeat with very
        // short periods.
        const unsigned char b = static_cast<unsigned char>(seed >> 16);
        if (except.find(static_cast<char>(b)) == std::string::npos) bytes.push_back(b);
    }
    return bytes;
}

TEST_F(Keyboard, RemapEntryInAMegabyteOfFreeText) {
    TempDir dir;
    ChangeDir here(dir.path());
    // Free text is every byte but the three letters that start an entry.
    std::vector<unsigned char> file = noise("K12");
    // The line ends on both sides put the entry on a line of its own, about 524,288 bytes into the
    // file, so a reader that gives up early would miss it.
    const std::string entry = "\nK40 3B\n";
    file.insert(file.begin() + file.size() / 2, entry.begin(), entry.end());
    dir.write(REMAP_FILE, file);
    reset_keyboard();
    auto expected = ftable;
    expected[0x40] = 0x3B;
    const auto joy1_defaults = joy1, joy2_defaults = joy2;
    setup_fkey();
    EXPECT_EQ(ftable, expected) << "the entry applied, nothing else changed";
    EXPECT_EQ(joy1, joy1_defaults);
    EXPECT_EQ(joy2, joy2_defaults);
}

// A fuzz case, for the sanitizer run: a megabyte of any bytes reads nothing
// out of bounds. Whatever map it leaves, no key is down, so no key number and
// no joystick contact may answer "pressed".
TEST_F(Keyboard, RemapFileOfOneMegabyteOfNoise) {
    TempDir dir;
    ChangeDir here(dir.path());
    dir.write(REMAP_FILE, noise(""));
    setup_fkey();
    // Bit 2 of the PIA's control register makes 0xA7C1 the data register; with it clear the same
    // address is the direction register.
    map8(0xA7C3, 0x04);
    // Goes through the 64 key numbers in bits 1 to 6. With no key down each reads back with bit 7
    // set: 0x40 gives 0xC0.
    for (uint16_t v = 0; v < 0x80; v += 2) {
        map8(0xA7C1, v);
        EXPECT_EQ(read8(0xA7C1), v | 0x80) << "key number " << v / 2;
    }
    // The joystick ports are worked out on a key event, so a release is sent to refresh them from
    // the noisy map before they are read.
    scankey(0x39, false);
    EXPECT_EQ(read8(0xA7CC), 0xFF);
    EXPECT_EQ(read8(0xA7CD), 0xC0);
}

// ---- Key events, the port B answer and the joysticks ----

TEST_F(Keyboard, EventsReachTheKeyTableOnlyInScanMode) {
    KEYB_Scanmode();
    // The last argument sets which pump delivers the event: those with 1 arrive at the first call
    // and the one with 2 at the second.
    headless::queue_key_event(0xC8, true, 1);  // grey Up
    headless::queue_key_event(0x48, true, 1);  // keypad 8
    headless::queue_key_event(0x48, false, 2); // keypad 8 let go
    platform::pump_events();
    // A held key reads 0xFFFF and a released one 0. Grey Up and keypad 8 have entries of their
    // own, so letting go of one leaves the other held.
    EXPECT_EQ(KEYstate[0xC8], 0xFFFF);
    EXPECT_EQ(KEYstate[0x48], 0xFFFF);
    platform::pump_events();
    EXPECT_EQ(KEYstate[0xC8], 0xFFFF);
    EXPECT_EQ(KEYstate[0x48], 0);
    KEYB_Restore();
    // This release comes outside scan mode and never reaches the table, so KEYB_Scanmode has to
    // clear the key or it would stay down.
    headless::queue_key_event(0xC8, false, 0);
    platform::pump_events();
    EXPECT_EQ(KEYstate[0xC8], 0xFFFF) << "frozen while the host has the keys";
    KEYB_Scanmode();
    EXPECT_EQ(KEYstate[0xC8], 0) << "a key held over the trip reads as up";
}

TEST_F(Keyboard, PortBAnswersAtOnceOnPressAndRelease) {
    map8(0xA7C3, 0x04);
    map8(0xA7C1, 0x40); // key number 0x20: Space
    EXPECT_EQ(read8(0xA7C1), 0xC0);
    scankey(0x39, true);
    EXPECT_EQ(read8(0xA7C1), 0x40) << "pressed, without a new write";
    map8(0xA7C1, 0x40);
    EXPECT_EQ(read8(0xA7C1), 0x40) << "a write while held";
    // 0x0E is key number 7. The answer must follow the newly selected key, so it is 0x8E although
    // Space is still held.
    map8(0xA7C1, 0x0E); // another key: 6, up
    EXPECT_EQ(read8(0xA7C1), 0x8E);
    map8(0xA7C1, 0x40);
    scankey(0x39, false);
    EXPECT_EQ(read8(0xA7C1), 0xC0);
    // The register itself must hold the answer, not just the value returned by the read.
    EXPECT_EQ(ORB, 0xC0);

    // Enter plays two MO5 keys.
    scankey(0x1C, true);
    for (uint16_t number : {0x66, 0x68}) {
        map8(0xA7C1, number);
        EXPECT_EQ(read8(0xA7C1), number) << std::hex << number;
    }
}

// The ROM's scan writes a key number to port B as the processor stores it,
// with the speaker's level in bit 0, and reads the answer in bit 7: only bits
// 1-6 choose the key, on the press as on the write.
TEST_F(Keyboard, PortBAnswerTakesTheKeyNumberFromBits1To6) {
    struct Case {
        const char* name;
        uint8_t held;     // PC key code held, 0 for none
        uint16_t written; // to port B
        uint16_t answer;  // what port B reads then
    };
    // The answer keeps bits 0 to 6 as written and replaces bit 7. Writing 0x41 selects entry 0x41
    // & 0x7E = 0x40, Space, and reads 0x41 while it is held and 0xC1 when it is up. Writing 0xC1
    // with Space held also reads 0x41.
    const Case cases[] = {
        {"Space held, speaker low", 0x39, 0x40, 0x40},
        {"Space held, speaker high", 0x39, 0x41, 0x41},
        {"Space up, speaker high", 0, 0x41, 0xC1},
        {"another key's number, Space held, speaker high", 0x39, 0x0F, 0x8F},
        {"Enter's second number, speaker high", 0x1C, 0x69, 0x69},
        {"bit 7 written is no part of the number", 0x39, 0xC1, 0x41},
        {"the odd entry beside Space is never looked up", 0x1E, 0x41, 0xC1},
    };
    for (const Case& c : cases) {
        reset_machine();
        // Gives the odd entry a key that the last case holds; a lookup that failed to mask bit 0
        // would then answer pressed.
        ftable[0x41] = 0x1E; // as "K41 1E" in remap.key would set it
        write8(0xA7C3, 0x04);
        // The number is written before the press, so the first check covers the update made by
        // scankey and the second the one made by a write.
        write8(0xA7C1, c.written);
        if (c.held) scankey(c.held, true);
        EXPECT_EQ(read8(0xA7C1), c.answer) << c.name << ": on the press";
        write8(0xA7C1, c.written);
        EXPECT_EQ(read8(0xA7C1), c.answer) << c.name << ": on the next write";
    }
}

TEST_F(Keyboard, KeyEventLeavesTheDirectionCellAlone) {
    // With bit 2 clear, 0xA7C1 reaches the direction register, where a key answer would corrupt
    // the port's setup.
    map8(0xA7C3, 0x00);
    map8(0xA7C1, 0x7F); // DDRB
    scankey(0x39, true);
    EXPECT_EQ(read8(0xA7C1), 0x7F);
    EXPECT_EQ(DDRB, 0x7F);
}

TEST_F(Keyboard, JoystickContactsCloseWhileTheirKeysAreHeld) {
    EXPECT_EQ(read8(0xA7CC), 0xFF) << "before the first key event";
    EXPECT_EQ(read8(0xA7CD), 0xFF);
    // This key belongs to no contact, yet its event refreshes both ports: the second goes from its
    // start value 0xFF to 0xC0, fire bits up and the six low bits 0.
    tap(0x1E);
    EXPECT_EQ(read8(0xA7CC), 0xFF);
    EXPECT_EQ(read8(0xA7CD), 0xC0);
    struct Case {
        const char* name;
        uint8_t code;
        uint16_t a2, b2;
    };
    // In the first port bits 0 to 3 are up, down, left and right of joystick 1, and bits 4 to 7
    // the same for joystick 2; in the second, bit 6 is fire 1 and bit 7 fire 2. A held key clears
    // its bit: joystick 2 down clears bit 5, 0xFF to 0xDF, and fire 1 turns 0xC0 into 0x80.
    const Case cases[] = {
        {"1 up, keypad 5", 0x4C, 0xFE, 0xC0},        {"1 down, keypad 2", 0x50, 0xFD, 0xC0},
        {"1 left, keypad 1", 0x4F, 0xFB, 0xC0},      {"1 right, keypad 3", 0x51, 0xF7, 0xC0},
        {"1 fire, keypad Enter", 0x9C, 0xFF, 0x80},  {"2 up, keypad /", 0xB5, 0xEF, 0xC0},
        {"2 down, keypad 8", 0x48, 0xDF, 0xC0},      {"2 left, keypad 7", 0x47, 0xBF, 0xC0},
        {"2 right, keypad 9", 0x49, 0x7F, 0xC0},     {"2 fire, keypad +", 0x4E, 0xFF, 0x40},
        {"main Enter is no fire", 0x1C, 0xFF, 0xC0},
    };
    for (const Case& c : cases) {
        scankey(c.code, true);
        EXPECT_EQ(read8(0xA7CC), c.a2) << c.name;
        EXPECT_EQ(read8(0xA7CD), c.b2) << c.name;
        scankey(c.code, false);
    }
    // Two keys of different joysticks held together must each clear their own bit without
    // disturbing the other.
    scankey(0x4C, true);
    scankey(0x4E, true);
    EXPECT_EQ(read8(0xA7CC), 0xFE);
    EXPECT_EQ(read8(0xA7CD), 0x40);
    EXPECT_EQ(ORA2, 0xFE);
    EXPECT_EQ(ORB2, 0x40);
}

TEST_F(Keyboard, KeysHeldOverATripAreLetGoInTheAnswers) {
    struct Case {
        const char* name;
        uint8_t code;       // 0: no key held
        uint16_t b, a2, b2; // 0xA7C1, 0xA7CC, 0xA7CD while it is held
        uint16_t after_a2, after_b2;
    };
    // The last row sends no key event, so the second port must stay at 0xFF through the trip; the
    // other rows come back to 0xC0 because a key had refreshed it.
    const Case cases[] = {
        {"Space, on port B", 0x39, 0x40, 0xFF, 0xC0, 0xFF, 0xC0},
        {"joystick 1 up, keypad 5", 0x4C, 0xC0, 0xFE, 0xC0, 0xFF, 0xC0},
        {"joystick 2 down, keypad 8", 0x48, 0xC0, 0xDF, 0xC0, 0xFF, 0xC0},
        {"joystick 2 fire, keypad +", 0x4E, 0xC0, 0xFF, 0x40, 0xFF, 0xC0},
        {"none: the start state stays", 0, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        reset_machine();
        map8(0xA7C3, 0x04);
        map8(0xA7C1, 0x40); // key number 0x20: Space
        // Scan mode comes before the press because entering it marks held keys as up.
        KEYB_Scanmode();
        if (c.code) scankey(c.code, true);
        EXPECT_EQ(read8(0xA7C1), c.b) << c.name;
        EXPECT_EQ(read8(0xA7CC), c.a2) << c.name;
        EXPECT_EQ(read8(0xA7CD), c.b2) << c.name;
        KEYB_Restore();  // to the debugger or the menu, the key still held
        KEYB_Scanmode(); // and back
        // No release and no new write to port B happen in between, so the trip itself must bring
        // the answers up to date.
        EXPECT_EQ(read8(0xA7C1), 0xC0) << c.name << ": back from the trip";
        EXPECT_EQ(read8(0xA7CC), c.after_a2) << c.name << ": back from the trip";
        EXPECT_EQ(read8(0xA7CD), c.after_b2) << c.name << ": back from the trip";
        EXPECT_EQ(ORB, 0xC0) << c.name;
    }
}

TEST_F(Keyboard, RemappedJoystickKeyTakesTheContact) {
    TempDir dir;
    ChangeDir here(dir.path());
    const std::string map = "14 1C\n";
    dir.write(REMAP_FILE, std::vector<unsigned char>(map.begin(), map.end()));
    setup_fkey();
    scankey(0x1C, true);
    EXPECT_EQ(read8(0xA7CD), 0x80);
    // Keypad Enter, the default fire key, is still held when main Enter is let go, so 0xC0 shows
    // that the remap replaced the old key instead of adding a second one.
    scankey(0x9C, true);
    scankey(0x1C, false);
    EXPECT_EQ(read8(0xA7CD), 0xC0) << "keypad Enter no longer fires";
}

} // namespace
