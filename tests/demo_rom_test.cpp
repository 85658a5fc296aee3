// The demo ROM run on the whole emulated machine: the boot screen, the
// console and its keys, the monitor's commands, tape blocks written and read
// back in both cassette modes, damaged tapes, and the two resets. The screen
// is read back as text through the ROM's own font.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/keyb.h"
#include "machine/machine.h"
#include "machine/typein.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "support/demo_rom_font.h"
#include "support/machine_fixture.h"
#include "support/tape_blocks.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint8_t LEFT_SHIFT = 0x2A, ENTER = 0x1C, KEYPAD_5 = 0x4C, KEYPAD_PLUS = 0x4E, STOP = 0x29;

// PC key (by position) of each character the tests type on the MO5's
// AZERTY keyboard, and whether SHIFT goes with it.
struct KeyStroke {
    uint8_t code;
    bool shift;
};
// The letter rows of the MO5, left to right, from the PC keys Q, A and Z on.
const std::string azerty_row1 = "AZERTYUIOP", azerty_row2 = "QSDFGHJKLM", azerty_row3 = "WXCVBN";

KeyStroke stroke_for(char c) {
    const bool small = c >= 'a' && c <= 'z';
    const char up = small ? static_cast<char>(c - 32) : c;
    if (auto i = azerty_row1.find(up); i != std::string::npos)
        return {static_cast<uint8_t>(0x10 + i), small};
    if (auto i = azerty_row2.find(up); i != std::string::npos)
        return {static_cast<uint8_t>(i == 9 ? 0x27 : 0x1E + i), small};
    if (auto i = azerty_row3.find(up); i != std::string::npos)
        return {static_cast<uint8_t>(0x2C + i), small};
    if (c >= '1' && c <= '9') return {static_cast<uint8_t>(0x02 + c - '1'), false};
    if (c == '0') return {0x0B, false};
    if (c == ' ') return {0x39, false};
    if (c == '\n') return {ENTER, false};
    ADD_FAILURE() << "no key for '" << c << "'";
    return {0, false};
}

// ---- The session ----

class DemoRom : public MachineTest {
  protected:
    // Starts the program's machine on the demo ROM with this tape in the player.
    void boot(const Bytes& tape = {}) {
        std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"),
                                   std::filesystem::copy_options::overwrite_existing);
        dir.write("IN.K7", tape);
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
        wait_for_prompt();
    }

    void frame() { ASSERT_TRUE(run_frame()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A PC key goes down or up at the next frame's event pump.
    void set_key(uint8_t code, bool down) { headless::queue_key_event(code, down); }
    // One of the emulator's own keys, held for a frame.
    void function_key(uint8_t code) {
        set_key(code, true);
        frame();
        set_key(code, false);
        frame();
    }

    // A key struck as a typist does: SHIFT goes down a frame before the key.
    void press(uint8_t code, bool shift = false) {
        if (shift) {
            set_key(LEFT_SHIFT, true);
            frames(1);
        }
        set_key(code, true);
        frames(2);
        set_key(code, false);
        if (shift) set_key(LEFT_SHIFT, false);
        frames(2);
    }

    void type(const std::string& text) {
        for (char c : text) {
            const KeyStroke k = stroke_for(c);
            press(k.code, k.shift);
        }
    }

    // A command line typed and run, waiting for the next prompt.
    void command(const std::string& line) {
        type(line + "\n");
        wait_for_prompt();
    }

    // The character in a cell, read back through the ROM's font.
    char cell(int column, int row) {
        uint8_t lines[8];
        for (int line = 0; line < 8; ++line)
            lines[line] = static_cast<uint8_t>(POINT[row * 320 + line * 40 + column]);
        return demo_rom_char(rom, lines);
    }
    std::string row(int r) {
        std::string text;
        for (int c = 0; c < 40; ++c) text += cell(c, r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::string screen() {
        std::string all;
        for (int r = 0; r < 25; ++r) all += row(r) + "\n";
        return all;
    }
    bool shows(const std::string& text) { return screen().find(text) != std::string::npos; }

    void wait_for(const std::string& text, int max_frames = 400) {
        for (int i = 0; i < max_frames && !shows(text); ++i) frame();
        ASSERT_TRUE(shows(text)) << "waiting for \"" << text << "\":\n" << screen();
    }
    // The last line with text on it is a bare prompt.
    void wait_for_prompt(int max_frames = 8000) {
        for (int i = 0; i < max_frames; ++i) {
            if (last_line() == ">") return;
            frame();
        }
        FAIL() << "no prompt:\n" << screen();
    }
    std::string last_line() {
        for (int r = 24; r >= 0; --r)
            if (std::string t = row(r); !t.empty()) return t;
        return "";
    }

    // The colour number of a pixel of the picture the host shows.
    int pixel(int x, int y) { return platform::framebuffer()[y * platform::SCREEN_WIDTH + x]; }

    // OUT.K7 as written so far becomes the tape in the player.
    Bytes move_out_to_in() {
        flush_cassette_output();
        const Bytes tape = dir.read("OUT.K7");
        insert_tape(tape);
        return tape;
    }
    void insert_tape(const Bytes& tape) {
        dir.write("other.k7", tape);
        ASSERT_EQ(insert_k7("other.k7"), K7CopyStatus::Copied);
    }

    void fill(uint16_t from, const Bytes& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) map8(static_cast<uint16_t>(from + i), bytes[i]);
    }
    Bytes memory(uint16_t from, size_t n) {
        Bytes out;
        for (size_t i = 0; i < n; ++i) out.push_back(read8(static_cast<uint16_t>(from + i)));
        return out;
    }

    const std::vector<uint8_t> rom = demo_rom_image();
    TempDir dir;
    ChangeDir here{dir.path()};
};

Bytes pattern(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(i * 37 + 11));
    return b;
}

TEST_F(DemoRom, BootScreenShowsTheNameInColourAndTheMonitorPrompt) {
    boot();
    // Title band: black, with "Kestrane" in yellow at double size (scan
    // lines 8-23, from column 12): the K's upright is lit on both of its lines.
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(pixel(319, 47), 0);
    EXPECT_EQ(pixel(12 * 8 + 2, 8), 3);
    EXPECT_EQ(pixel(12 * 8 + 3, 9), 3);
    EXPECT_EQ(pixel(12 * 8, 8), 0);
    EXPECT_EQ(row(4), "   Thomson MO5 - ROM de d\x82monstration");
    EXPECT_EQ(pixel(3 * 8 + 1, 32), 6) << "the subtitle's T in cyan";
    // The sixteen colours in row 7, two cells each from column 4.
    for (int colour = 0; colour < 16; ++colour)
        for (int x : {32 + 16 * colour, 32 + 16 * colour + 15})
            EXPECT_EQ(pixel(x, 7 * 8 + 4), colour) << "colour " << colour << " at x " << x;
    EXPECT_EQ(pixel(0, 7 * 8), 4) << "the console around it is blue";
    // The console: white text on blue.
    EXPECT_EQ(row(9), "D\x82marrage \x85 froid");
    EXPECT_EQ(row(11), "Tapez H pour l'aide.");
    EXPECT_EQ(row(12).substr(0, 1), ">");
    EXPECT_EQ(pixel(0, 9 * 8), 4);
    EXPECT_EQ(pixel(1, 9 * 8), 7) << "the D's upright";
    // ... in the MO5's colours.
    EXPECT_EQ(headless::palette_entry(3), (std::array<int, 3>{63, 63, 0}));
    EXPECT_EQ(headless::palette_entry(4), (std::array<int, 3>{21, 21, 63}));
    EXPECT_EQ(headless::palette_entry(6), (std::array<int, 3>{21, 63, 63}));
}

TEST_F(DemoRom, TypedKeysAreEchoedWithTheMo5Layout) {
    boot();
    type("AZERTY QSDF WXCVBN 1234567890");
    EXPECT_EQ(row(12), "> AZERTY QSDF WXCVBN 1234567890");
    type("m");
    EXPECT_EQ(row(12), "> AZERTY QSDF WXCVBN 1234567890m") << "SHIFT gives small letters";
    press(0x0E); // Backspace: the MO5's ACC, which erases
    press(0x0E);
    EXPECT_EQ(row(12), "> AZERTY QSDF WXCVBN 123456789");
    type("\n");
    wait_for("Commande inconnue");
    command("h");
    EXPECT_TRUE(shows("J              essai des manettes")) << "commands in either case";
}

// Changes of speaker level in what the host played, and the slots between them.
std::vector<int> level_changes() {
    std::vector<int> gaps;
    const std::vector<uint8_t>& levels = headless::slot_levels();
    int last = -1;
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i] != levels[i - 1]) {
            if (last >= 0) gaps.push_back(static_cast<int>(i) - last);
            last = static_cast<int>(i);
        }
    return gaps;
}

TEST_F(DemoRom, KeyClickAndSoundTestReachTheSpeaker) {
    boot();
    headless::clear_slot_levels();
    frames(20);
    EXPECT_TRUE(level_changes().empty()) << "silence while nothing is typed";
    type("B");
    frames(5);
    EXPECT_EQ(level_changes().size() + 1, 12u) << "a click of twelve half-waves";
    type("\n");
    wait_for_prompt();
    const std::vector<int> gaps = level_changes();
    // The click, then the scale: 1543 half-waves from 19 slots (262 Hz) down
    // to 9 or 10 (523 Hz).
    ASSERT_EQ(gaps.size() + 1, 12u + 1543u);
    EXPECT_NEAR(gaps[20], 19, 1);
    EXPECT_NEAR(gaps[gaps.size() - 5], 9.5, 1);
}

TEST_F(DemoRom, HeldKeyRepeats) {
    boot();
    set_key(stroke_for('X').code, true);
    frames(29);
    EXPECT_EQ(row(12), "> X") << "no repeat before 30 frames";
    frames(12);
    EXPECT_EQ(row(12), "> XXXX") << "then one every 4 frames";
    set_key(stroke_for('X').code, false);
}

// Type-in goes through the key map and the ROM's own scan of the matrix:
// doubled letters and digits, SHIFT's small letters and signs, both line ends
// as ENTRÉE, and a letter the MO5 lacks skipped, at either speed alike.
TEST_F(DemoRom, TypeInArrivesExactlyAtEitherSpeed) {
    struct Case {
        const char* name;
        int16_t speed;
    };
    const Case cases[] = {{"exact speed", -1}, {"full speed", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        boot();
        exact = c.speed;
        EXPECT_EQ(type_text("M 3000 AA BB 11 EE\n"
                            "x \"ok\", 100% (a<b>c)! #3&5?\r\n"
                            "x @*/+-:;=^_$' \xC3\xA9"
                            "ee\r"),
                  1);
        for (int i = 0; i < 20000 && typing(); ++i) frame();
        ASSERT_FALSE(typing());
        wait_for_prompt();
        EXPECT_EQ(memory(0x3000, 4), (Bytes{0xAA, 0xBB, 0x11, 0xEE}));
        EXPECT_TRUE(shows("> M 3000 AA BB 11 EE\n>")) << screen();
        EXPECT_TRUE(shows("> x \"ok\", 100% (a<b>c)! #3&5?\nCommande inconnue")) << screen();
        EXPECT_TRUE(shows("> x @*/+-:;=^_$' ee\nCommande inconnue")) << screen();
        EXPECT_EQ(typed_skipped(), 1);
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(KEYstate[code], 0) << "key " << code << " left down";
    }
}

// --type: the file waits for the ROM to boot, then is typed like the rest.
TEST_F(DemoRom, FileIsTypedOnceTheRomHasBooted) {
    std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"));
    const std::string text = "M 3000 12 34\nM 3002 56\n";
    dir.write("typed.txt", Bytes(text.begin(), text.end()));
    ASSERT_EQ(start_machine_quietly(), 0);
    int skipped = -1;
    std::string error;
    ASSERT_TRUE(type_file("typed.txt", skipped, error)) << error;
    EXPECT_EQ(skipped, 0);
    enter_emulation();
    for (int i = 0; i < 5000 && typing(); ++i) frame();
    wait_for_prompt();
    EXPECT_EQ(memory(0x3000, 3), (Bytes{0x12, 0x34, 0x56})) << screen();
}

// A key the user holds at full speed runs the frames at exact speed (one
// tick each), so that one press stays one character; type-in keeps its own
// pace and does not slow the machine.
TEST_F(DemoRom, HeldKeyAtFullSpeedRunsAtExactSpeed) {
    boot();
    exact = 0;
    uint16_t before = platform::tick();
    frames(10);
    EXPECT_EQ(platform::tick(), before) << "full speed waits for no tick";
    set_key(stroke_for('X').code, true);
    frame();
    before = platform::tick();
    frames(10);
    EXPECT_EQ(static_cast<uint16_t>(platform::tick() - before), 10)
        << "one tick a frame while held";
    set_key(stroke_for('X').code, false);
    frames(2);
    EXPECT_EQ(row(12), "> X");
    before = platform::tick();
    frames(10);
    EXPECT_EQ(platform::tick(), before) << "full speed again once let go";
    type_text("ABC");
    for (int i = 0; i < 100 && typing(); ++i) frame();
    EXPECT_EQ(platform::tick(), before) << "type-in does not slow the machine";
    frames(3);
    EXPECT_EQ(row(12), "> XABC");
}

// Escape while typing stops the typing at once, keys let go, and does nothing
// else for as long as it is held.
TEST_F(DemoRom, EscapeStopsTheTyping) {
    boot();
    type_text("ABCDEFGHIJKLMNOP");
    frames(15);
    set_key(0x01, true);
    frame();
    EXPECT_FALSE(typing());
    frames(5);
    set_key(0x01, false);
    frames(20);
    const std::string typed = row(12);
    EXPECT_GT(typed.size(), 2u);
    EXPECT_LT(typed.size(), 2u + 16u) << typed;
    EXPECT_EQ(std::string("> ABCDEFGHIJKLMNOP").substr(0, typed.size()), typed);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(KEYstate[code], 0) << "key " << code << " left down";
}

TEST_F(DemoRom, DumpEditAndRun) {
    boot();
    command("M 3000 86 41 BD C0 03 39");
    EXPECT_EQ(memory(0x3000, 6), (Bytes{0x86, 0x41, 0xBD, 0xC0, 0x03, 0x39}));
    command("D 3000");
    EXPECT_TRUE(shows("3000 86 41 BD C0 03 39 00 00 .A...9..")) << screen();
    EXPECT_TRUE(shows("3038 00 00 00 00 00 00 00 00 ........")) << screen();
    // The program writes "A" through the ROM's entry point and returns.
    command("G 3000");
    EXPECT_TRUE(shows("> G 3000\nA\n>")) << screen();
    command("D 30 00 zz");
    EXPECT_TRUE(shows("Erreur de syntaxe")) << screen();
}

// A program calls the monitor as MO5 programs do: SWI and a code byte (02,
// PUTC: the character in B), then comes back to the console with RTS.
TEST_F(DemoRom, ProgramsCallTheMonitorThroughSwi) {
    boot();
    command(
        "M 3000 C6 41 3F 02 C6 42 3F 82"); // LDB #'A', SWI 02, LDB #'B', SWI 82 (PUTC, then RTS)
    command("G 3000");
    EXPECT_TRUE(shows("> G 3000\nAB\n>")) << screen();
    command("D 3000");
    EXPECT_TRUE(shows("3000 C6 41 3F 02 C6 42 3F 82")) << "the console runs on";
}

struct TapeCase {
    const char* name;
    bool protected_mode;
    size_t length;
    const char* load; // the L command
    uint16_t lands_at;
};

// S writes an MO5 machine-code file, L reads it back where it came from (or
// at the address given), in either cassette mode.
TEST_F(DemoRom, FileWrittenToTapeLoadsBackIntact) {
    const TapeCase cases[] = {
        {"normal mode", false, 300, "L", 0x3000},
        {"protected mode", true, 300, "L", 0x3000},
        {"protected mode, 16 KB", true, 0x4000, "L", 0x3000},
        {"normal mode, other address", false, 20, "L 5000", 0x5000},
        {"protected mode, other address", true, 20, "L 5000", 0x5000},
        {"normal mode, empty chunk", false, 0, "L", 0x3000},
    };
    for (const TapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        boot();
        const Bytes data = pattern(c.length);
        fill(0x3000, data);
        char save[32];
        std::snprintf(save, sizeof save, "S 3000 %zX", c.length);
        command(save);
        ASSERT_TRUE(shows("Bloc \x82"
                          "crit : 3000"))
            << screen();
        // A second of leader (the recorder's start), then the file as the MO5 writes it.
        Bytes expected(150, 0x01);
        const Bytes file =
            mo5_file_tape("KESTRANE", "BIN", MO5_BINARY, loadm_contents({{0x3000, data}}, 0));
        expected.insert(expected.end(), file.begin(), file.end());
        EXPECT_EQ(move_out_to_in(), expected) << "the MO5's framing";
        fill(0x3000, Bytes(c.length, 0));
        if (c.protected_mode) function_key(KEY_F6);
        command(c.load);
        EXPECT_TRUE(shows("KESTRANE.BIN\nBloc charg\x82 : ")) << screen();
        EXPECT_EQ(memory(c.lands_at, c.length), data);
        if (c.protected_mode) function_key(KEY_F5);
    }
}

// A tape in Kestrane's earlier format still loads, at its own address or at
// the one given.
TEST_F(DemoRom, BlockOfTheEarlierFormatStillLoads) {
    const Bytes data = pattern(300);
    for (const char* load : {"L", "L 5000"}) {
        SCOPED_TRACE(load);
        reset_machine();
        boot(block_tape(0x3000, data));
        command(load);
        const uint16_t at = load[1] ? 0x5000 : 0x3000;
        EXPECT_TRUE(
            shows(at == 0x3000 ? "Bloc charg\x82 : 3000 012C" : "Bloc charg\x82 : 5000 012C"))
            << screen();
        EXPECT_EQ(memory(at, data.size()), data);
    }
}

// While the monitor reads the tape the frames run at full speed (none waits
// for the frame clock) and the title says so; once the block is in and the
// reading has stopped, the speed chosen comes back. --no-fast-load keeps it
// throughout. In protected mode the tape running alone, with nobody timing
// it, is no reading.
TEST_F(DemoRom, TapeIsReadAtFullSpeedAndTheSpeedChosenComesBack) {
    struct Case {
        const char* name;
        bool protected_mode;
        bool fast;
    };
    const Case cases[] = {
        {"normal mode", false, true},
        {"normal mode, --no-fast-load", false, false},
        {"protected mode", true, true},
        {"protected mode, --no-fast-load", true, false},
    };
    const auto waited = [&](int n) {
        int ticks = 0;
        for (int i = 0; i < n; ++i) {
            const uint16_t before = platform::tick();
            frame();
            ticks += platform::tick() != before;
        }
        return ticks;
    };
    const auto title_says = [](const std::string& part) {
        refresh_title(true);
        return headless::title().find(part) != std::string::npos;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        fast_load = c.fast;
        const Bytes data = pattern(2000);
        boot(block_tape(0x3000, data));
        if (c.protected_mode) {
            function_key(KEY_F6);
            EXPECT_EQ(waited(30), 30) << "the tape runs, nobody reads it";
        }
        EXPECT_EQ(waited(5), 5) << "at exact speed before the load";
        type("L\n");
        int frames = 0, frames_waited = 0;
        bool told = false;
        while (!shows("Bloc charg\x82 : 3000 07D0") && frames < 2000) {
            frames_waited += waited(1);
            ++frames;
            if (frames == 20) told = title_says("Kestrane - loading at full speed - ");
        }
        ASSERT_LT(frames, 2000) << screen();
        EXPECT_EQ(memory(0x3000, data.size()), data);
        if (c.fast) {
            EXPECT_LE(frames_waited, 2) << "of " << frames << " frames of loading";
            EXPECT_TRUE(told) << headless::title();
        } else {
            EXPECT_EQ(frames_waited, frames);
            EXPECT_FALSE(told) << headless::title();
        }
        waited(FAST_LOAD_LINGER);
        EXPECT_EQ(waited(20), 20) << "the speed chosen, back once the reading stopped";
        EXPECT_TRUE(title_says("Kestrane - exact speed - ")) << headless::title();
    }
}

// The tape runs from the moment F6 is pressed: a block that went by before L
// was typed is found again once the cassette is rewound while L waits.
TEST_F(DemoRom, ProtectedLoadWaitsThroughARewind) {
    const Bytes data = pattern(64);
    boot(block_tape(0x3000, data));
    function_key(KEY_F6);
    frames(150); // 327 bytes of tape at 25 bits a frame
    type("L\n");
    frames(50);
    EXPECT_FALSE(shows("Bloc charg")) << screen();
    rewind_k7(); // the control menu's rewind
    wait_for("Bloc charg\x82 : 3000 0040");
    EXPECT_EQ(memory(0x3000, data.size()), data);
}

TEST_F(DemoRom, StopAbandonsTheSearchForABlock) {
    boot(); // an empty tape: in protected mode, 1-bits for ever
    function_key(KEY_F6);
    type("L\n");
    frames(20);
    EXPECT_FALSE(shows("Lecture interrompue"));
    set_key(STOP, true); // the key left of 1
    wait_for("Lecture interrompue", 50);
    set_key(STOP, false);
    wait_for_prompt();
}

TEST_F(DemoRom, DamagedTapeIsReportedAsSuch) {
    boot();
    const Bytes data = pattern(64);
    fill(0x3000, data);
    command("S 3000 40");
    const Bytes good = move_out_to_in();
    struct Case {
        const char* name;
        Bytes tape;
        bool protected_mode;
        const char* answer;
    };
    // The blocks: header (sync 0), data (sync 1), end (sync 2); after a sync
    // come the type, the length, then the data.
    Bytes flipped = good, header_flipped = good, cut = good, no_sync = good, no_end = good;
    flipped[after_sync(good, 1) + 2 + 10] ^= 0x08;
    header_flipped[after_sync(good, 0) + 2 + 3] ^= 0x01;
    cut.resize(after_sync(good, 1) + 30);
    no_sync[after_sync(good, 0) - 1] = 0x5B;
    no_end.resize(after_sync(good, 2) - 2);
    const char* damaged = "Bande endommag\x82"
                          "e";
    const Case cases[] = {
        {"a data bit flipped", flipped, false, damaged},
        {"a data bit flipped, protected mode", flipped, true, damaged},
        {"a bit of the name flipped", header_flipped, false, damaged},
        {"the tape cut in a data block", cut, false, damaged},
        {"no end block", no_end, false, damaged},
        {"no header: the blocks that follow are no file", no_sync, false,
         "Pas de bloc sur la bande"},
        {"an empty tape", {}, false, "Pas de bloc sur la bande"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        insert_tape(c.tape);
        command("C");
        if (c.protected_mode) function_key(KEY_F6);
        command("L");
        EXPECT_TRUE(shows(c.answer)) << screen();
        function_key(KEY_F5);
        command("D 3000"); // the monitor goes on
    }
}

// Tapes made elsewhere whose bytes would land on the monitor's variables and
// the console's stack (0x2000-0x22FF), the I/O page or the ROM: refused, and
// nothing of them written.
TEST_F(DemoRom, FilesOverTheSystemAreaAreRefused) {
    const Bytes data(0x100, 0xEE);
    // The bytes checked are those the monitor and the console do not change
    // themselves: what lies before the system area, and all of a tape block's.
    struct Case {
        const char* name;
        Bytes tape;
        uint16_t at;
        size_t checked;
    };
    const auto mo5 = [&](uint16_t at) {
        return mo5_file_tape("OVER", "BIN", MO5_BINARY,
                             loadm_contents({{0x3000, {1, 2, 3}}, {at, data}}, 0x3000));
    };
    const Case cases[] = {
        {"a block of the earlier format at 2280", block_tape(0x2280, data), 0x2280, 0x100},
        {"an MO5 file's second chunk at 1F80", mo5(0x1F80), 0x1F80, 0x80},
        {"an MO5 file's second chunk at 9F80", mo5(0x9F80), 0x9F80, 0x80},
        {"an MO5 file's second chunk at E000", mo5(0xE000), 0xE000, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        boot(c.tape);
        const Bytes before = memory(c.at, c.checked);
        command("L");
        EXPECT_TRUE(shows("Bloc refus\x82 : zone syst\x8Ame")) << screen();
        EXPECT_EQ(memory(c.at, c.checked), before) << "nothing written where it would land";
        command("D 3000");
        EXPECT_TRUE(shows("> D 3000\n3000 ")) << "the console goes on";
    }
}

// An MO5 file that is no machine code is named and refused: there is no
// BASIC in this ROM, and data files are for the programs that wrote them.
TEST_F(DemoRom, BasicAndDataFilesAreNamedAndRefused) {
    struct Case {
        Mo5FileType type;
        const char* answer;
    };
    const Case cases[] = {
        {MO5_BASIC, "JEU.BAS\nProgramme BASIC : pas de BASIC ici"},
        {MO5_DATA, "JEU.BAS\nFichier de donn\x82"
                   "es : refus\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        reset_machine();
        boot(mo5_file_tape("JEU", "BAS", c.type, pattern(600)));
        command("L");
        EXPECT_TRUE(shows(c.answer)) << screen();
        EXPECT_EQ(memory(0x3000, 4), (Bytes{0, 0, 0, 0}));
    }
}

// A machine-code file of several chunks loads each at its address and runs
// at its run address; its RTS comes back to the console.
TEST_F(DemoRom, MachineCodeFileLoadsItsChunksAndRuns) {
    // At 4000: LDB #'O', SWI PUTC, LDB #'K', SWI PUTC, RTS; a table at 6000.
    const Bytes code = {0xC6, 'O', 0x3F, 0x02, 0xC6, 'K', 0x3F, 0x02, 0x39};
    const Bytes table = pattern(500);
    boot(mo5_file_tape("PROG", "BIN", MO5_BINARY,
                       loadm_contents({{0x6000, table}, {0x4000, code}}, 0x4000)));
    command("L");
    EXPECT_TRUE(shows("PROG.BIN\nBloc charg\x82 : 6000 01F4 + 01\nOK\n>")) << screen();
    EXPECT_EQ(memory(0x4000, code.size()), code);
    EXPECT_EQ(memory(0x6000, table.size()), table);
}

TEST_F(DemoRom, WarmResetKeepsMemoryAndColdResetClearsIt) {
    boot();
    fill(0x4000, {0xDE, 0xAD});
    function_key(KEY_F7);
    wait_for("red\x82marrage \x85 chaud");
    wait_for_prompt();
    EXPECT_EQ(memory(0x4000, 2), (Bytes{0xDE, 0xAD}));
    command("D 4000");
    EXPECT_TRUE(shows("4000 DE AD")) << "the monitor runs after the warm start";
    function_key(KEY_F8);
    wait_for("D\x82marrage \x85 froid");
    EXPECT_EQ(memory(0x4000, 2), (Bytes{0, 0}));
    EXPECT_EQ(pixel(12 * 8 + 2, 8), 3) << "the boot screen again";
}

TEST_F(DemoRom, JoystickTestShowsTheContactsLive) {
    boot();
    type("J\n");
    wait_for("1 HAUT BAS GAUCHE DROITE TIR");
    wait_for("2 HAUT BAS GAUCHE DROITE TIR");
    const int first = 14; // rows of the two sticks under the title line
    ASSERT_EQ(row(first).substr(0, 6), "1 HAUT");
    auto label_colour = [&](int column, int r) { return COULEUR[r * 320 + column] >> 4 & 0x0F; };
    // Stick 1 up (keypad 5) and stick 2 fire (keypad +) closed.
    set_key(KEYPAD_5, true);
    set_key(KEYPAD_PLUS, true);
    const auto shown_within = [&](int n, uint16_t colour) {
        for (int i = 0; i < n && COULEUR[first * 320 + 2] != colour; ++i) frame();
    };
    shown_within(10, 0x03);
    frames(6); // both lines drawn
    EXPECT_EQ(COULEUR[first * 320 + 2], 0x03) << "HAUT of stick 1 highlighted";
    EXPECT_EQ(COULEUR[first * 320 + 7], 0x74) << "BAS of stick 1 plain";
    EXPECT_EQ(COULEUR[(first + 1) * 320 + 25], 0x03) << "TIR of stick 2 highlighted";
    EXPECT_EQ(label_colour(25, first), 7) << "TIR of stick 1 plain";
    set_key(KEYPAD_5, false);
    set_key(KEYPAD_PLUS, false);
    shown_within(10, 0x74);
    EXPECT_EQ(COULEUR[first * 320 + 2], 0x74) << "released";
    type(" ");
    wait_for_prompt();
}

} // namespace

namespace {

// Without the emulator's trap, 0xF1AF writes a byte as the tape signal on
// port A bit 6, in the code the protected-mode reader times: a level change
// at the start of each bit and one more in the middle of a 1.
TEST(DemoRomTapeWriter, WritesTheSignalTheReaderExpects) {
    reset_machine();
    ASSERT_TRUE(load_rom_file(DEMO_ROM));
    map8(0xA7C2, 0x00); // port A: bits 0-4 and 6 outputs, as the ROM's reset sets it
    map8(0xA7C0, 0x5F);
    map8(0xA7C2, 0x04);
    map8(0xA7C0, 0x01);
    const uint16_t back = 0x3000; // where its RTS returns
    S = 0x8000;
    S -= 2;
    write16(S, back);
    PC = 0xF1AF;
    A = 0xA5;
    long now = 0;
    std::vector<long> edges;
    uint16_t level = ORA & 0x40;
    while (PC != back && now < 20000) {
        const uint16_t before = cl;
        instruction_step();
        now += static_cast<uint16_t>(cl - before);
        if ((ORA & 0x40) != level) {
            level = ORA & 0x40;
            edges.push_back(now);
        }
    }
    ASSERT_EQ(PC, back) << "the routine returns";
    EXPECT_EQ(A, 0xA5) << "A kept";
    EXPECT_EQ(ORA & 0x01, 1) << "the form bank stays selected";
    // Decode: each bit starts with an edge; an edge within the bit makes it a 1.
    ASSERT_FALSE(edges.empty());
    int byte = 0, bits = 0;
    size_t i = 0;
    while (i < edges.size() && bits < 8) {
        const long start = edges[i++];
        const bool one = i < edges.size() && edges[i] - start < 624;
        if (one) {
            EXPECT_NEAR(edges[i] - start, 416, 20) << "middle of bit " << bits;
            ++i;
        }
        if (i < edges.size()) {
            EXPECT_NEAR(edges[i] - start, 832, 20) << "length of bit " << bits;
        }
        byte = byte << 1 | one;
        ++bits;
    }
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(byte, 0xA5);
}

} // namespace
