// A machine-code program written for the MO5 (tests/asm/mo5_program.asm:
// the monitor's documented calls and variables only) loaded from an MO5
// tape by the free ROM's console and run: its screen, the key it reads, the
// tune it plays and the frames its interrupt hook counts are those the MO5's
// documentation predicts, and its RTS comes back to the console.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "support/free_rom.h"
#include "support/tape_blocks.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint8_t PC_L = 0x26, PC_A = 0x10, PC_ENTER = 0x1C;
constexpr uint16_t KEYGOT = 0x60F0, WHERE = 0x60F1, TICKS = 0x60F3;

class Mo5Program : public FreeRom {
  protected:
    void strike(uint8_t code) {
        set_key(code, true);
        frames(2);
        set_key(code, false);
        frames(2);
    }
    // Frames until the screen shows the text; false after max frames.
    bool wait_for(const std::string& text, int max) {
        for (int i = 0; i < max && !shows(text); ++i) frame();
        return shows(text);
    }
};

// The times (in slots of 100 cycles) at which the speaker's level changed.
std::vector<long> level_change_times() {
    std::vector<long> times;
    const std::vector<uint8_t>& levels = headless::slot_levels();
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i] != levels[i - 1]) times.push_back(static_cast<long>(i));
    return times;
}

TEST_F(Mo5Program, RunsFromAnMo5TapeWithTheScreenAndVariablesItsDocumentationPredicts) {
    const Bytes program = read_bytes(MO5_PROGRAM_BIN);
    ASSERT_EQ(program.size(), 0x100u);
    // A second of leader, as the recorder's start leaves, then the file:
    // in protected mode the tape runs while L is typed.
    Bytes tape(150, 0x01);
    const Bytes file =
        mo5_file_tape("BONJOUR", "BIN", MO5_BINARY, loadm_contents({{0x6000, program}}, 0x6000));
    tape.insert(tape.end(), file.begin(), file.end());
    for (bool protected_mode : {false, true}) {
        SCOPED_TRACE(protected_mode ? "protected mode" : "normal mode");
        reset_machine();
        boot(tape);
        if (protected_mode) function_key(KEY_F6);
        strike(PC_L);
        strike(PC_ENTER);
        ASSERT_TRUE(wait_for("BONJOUR\n\nUNE TOUC\n", 2000)) << screen();
        frames(5);
        // The screen cleared in the colours it had (the console's white on
        // blue), the title in red on cyan at row 2, column 5.
        EXPECT_EQ(row(0), "");
        EXPECT_EQ(row(2), "     BONJOUR");
        for (int column = 5; column < 12; ++column)
            EXPECT_EQ(colour_at(column, 2, 4), 0x16) << "column " << column;
        EXPECT_EQ(colour_at(4, 2, 4), 0x74) << "cleared in the colours of the moment";
        // Two cursor moves left and an erase to the end of the line.
        EXPECT_EQ(row(4), "UNE TOUC");
        EXPECT_EQ(colour_at(0, 4, 4), 0x70) << "white on black";
        EXPECT_EQ(read8(mo5::RANG), 8);
        EXPECT_EQ(read8(mo5::COLN), 4);

        EXPECT_EQ(read8(mo5::STATUS) & 0x08, 0) << "GETC's key click on, as after a start";
        // Waiting for its key, the program counts the frames in its hook.
        const uint8_t ticks = static_cast<uint8_t>(read8(TICKS));
        frames(10);
        EXPECT_EQ(static_cast<uint8_t>(read8(TICKS) - ticks), 10) << "TIMEPT every frame";
        headless::clear_slot_levels();
        strike(PC_A);
        ASSERT_TRUE(wait_for("TOUCHE A", 50)) << screen();
        EXPECT_EQ(row(6), "TOUCHE A");
        EXPECT_EQ(read8(KEYGOT), 'A');
        EXPECT_EQ(read8(WHERE), 8) << "RANG after the key";
        EXPECT_EQ(read8(WHERE + 1), 6) << "COLN after the key";

        ASSERT_TRUE(wait_for("FIN", 100)) << screen();
        for (int i = 0; i < 20 && row(8) != ">"; ++i) frame();
        EXPECT_EQ(row(8), ">") << "back at the console's prompt:\n" << screen();
        EXPECT_EQ(colour_at(0, 7, 4) >> 4, 3) << "FIN in yellow";
        EXPECT_EQ(read8(mo5::SEMIRQ), 0) << "unhooked";
        EXPECT_EQ(read8(mo5::STATUS) & 0x08, 0x08) << "the console clicks its echo itself again";
        EXPECT_GE(static_cast<uint8_t>(read8(TICKS) - ticks), 10 + 10)
            << "the frames before the key and the ten it waits for after the tune";
        if (protected_mode) {
            function_key(KEY_F5);
            continue; // the frames of protected mode play no sound
        }
        // The tune: C E G C from OCTAVE 4, a tenth of a second each.
        const std::vector<long> t = level_change_times();
        ASSERT_GT(t.size(), 100u);
        const double hz[] = {261.6, 329.6, 392.0, 523.3};
        for (int note = 0; note < 4; ++note) {
            const long from = t.front() + note * 1000 + 150, to = from + 700;
            long first = -1, last = -1, changes = 0;
            for (long time : t)
                if (time >= from && time < to) {
                    if (first < 0) first = time;
                    last = time;
                    ++changes;
                }
            ASSERT_GT(changes, 2) << "note " << note;
            const double half_wave = static_cast<double>(last - first) / (changes - 1) * 100;
            EXPECT_NEAR(1e6 / (2 * half_wave), hz[note], hz[note] * 0.05) << "note " << note;
        }
    }
}

} // namespace

// What a loader from outside does with a program: RAM filled after the cold
// start, a stack anywhere with the console's return address (0xC012) on it,
// the program entered at its run address. Its RTS comes back to the
// console's prompt, on the console's own stack.
TEST_F(Mo5Program, ProgramStartedFromOutsideReturnsToTheConsole) {
    boot();
    poke(0x6000, {0xC6, 'Z', 0x3F, 0x02, 0x39}); // LDB #'Z' / SWI PUTC / RTS
    S = 0x7F00;
    S -= 2;
    write16(S, 0xC012);
    PC = 0x6000;
    frames(20);
    EXPECT_TRUE(shows("> Z\n>")) << screen();
    EXPECT_GE(S, 0x2100);
    EXPECT_LT(S, 0x2200) << "the console's own stack";
    EXPECT_EQ(read8(mo5::STATUS) & 0x08, 0x08) << "the console clicks its echo itself";
    strike(PC_L);
    EXPECT_TRUE(shows("> Z\n> L")) << "the console reads its keys again:\n" << screen();
}
