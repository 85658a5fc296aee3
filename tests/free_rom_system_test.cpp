// The free ROM's monitor around its calls: the variables a cold and a warm
// start leave, the 50 Hz interrupt (its counter, the hooks a program sets,
// the cursor's blink, the keys it scans and repeats), the keyboard, sound and
// tape calls that need the machine's frames, and the fast interrupt's hook.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "machine/machine.h"
#include "support/free_rom.h"
#include "support/tape_blocks.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Set 1 scan codes, as a PC keyboard sends them. 0x9C is the keypad's Enter, the main key's 0x1C
// with bit 7 set, and PC_TAB stands for the MO5's CNT key in the cases below.
constexpr uint8_t PC_A = 0x10, PC_1 = 0x02, PC_ENTER = 0x1C, PC_LEFT_SHIFT = 0x2A, PC_TAB = 0x0F,
                  PC_KEYPAD_5 = 0x4C, PC_KEYPAD_3 = 0x51, PC_KEYPAD_ENTER = 0x9C,
                  PC_KEYPAD_PLUS = 0x4E;
// The MO5's own number for the A key, which KTST returns in B and GETC leaves in KEY. It is not a
// PC scan code and not a character.
constexpr uint8_t MO5_KEY_A = 45;

// ---- Starts ----

struct StartValue {
    const char* name;
    uint16_t at;
    // 1 compares one byte at the address, another value the two-byte word that starts there. The
    // high byte comes first, as the 6809 stores it.
    int bytes;
    uint16_t value;
};

// What a program finds after a start: the values rom/README.md gives, the
// hooks cleared, the pointers into the monitor's ROM.
const StartValue START_VALUES[] = {
    {"STATUS: caps lock, key repeat", mo5::STATUS, 1, 0x82},
    {"RANG", mo5::RANG, 1, 0},
    {"COLN", mo5::COLN, 1, 0},
    {"TOPTAB", mo5::TOPTAB, 1, 0},
    {"TOPRAN", mo5::TOPRAN, 1, 0},
    {"BOTTAB", mo5::BOTTAB, 1, 24},
    {"BOTRAN", mo5::BOTRAN, 1, 39},
    {"SCRPT", mo5::SCRPT, 2, 0},
    {"BLOCZ", 0x2027, 2, 0},
    {"FORME: white", mo5::FORME, 1, 7},
    {"ATRANG", mo5::ATRANG, 1, 0},
    {"COLOUR: white on black", mo5::COLOUR, 1, 0x70},
    {"PAGFLG", mo5::PAGFLG, 1, 0},
    {"SCROLS", mo5::SCROLS, 1, 0},
    {"CHDRAW", mo5::CHDRAW, 1, 0},
    {"TEMPO", mo5::TEMPO, 1, 5},
    {"DUREE", mo5::DUREE, 1, 24},
    {"WAVE", mo5::WAVE, 1, 0},
    {"OCTAVE", mo5::OCTAVE, 2, 4},
    {"PRSTA: no printer", mo5::PRSTA, 1, 8},
    {"TIMEPT", mo5::TIMEPT, 2, 0},
    {"SEMIRQ", mo5::SEMIRQ, 1, 0},
    {"IRQPT", mo5::IRQPT, 2, 0},
    {"FIRQPT", mo5::FIRQPT, 2, 0},
    {"LATCLV", mo5::LATCLV, 1, 30},
    {"DKFLG: no floppy controller", mo5::DKFLG, 1, 0},
    {"FSTRST: started", mo5::FSTRST, 2, 0xA55A},
};

// The cold start, the warm start and the cold reset must all end in the same variables, so the
// three tests share one check. change_everything goes before a restart, so that a variable the ROM
// forgot to set again shows its changed value.
class FreeRomStarts : public FreeRom {
  protected:
    void expect_start_values() {
        for (const StartValue& v : START_VALUES) {
            const uint16_t got = v.bytes == 1 ? read8(v.at) : word(v.at);
            EXPECT_EQ(got, v.value) << v.name;
        }
        // Only the range is checked for these pointers, not the exact address, so the ROM's
        // routines and tables may move within 0xF000-0xFFFF without breaking the test.
        for (uint16_t pointer : {mo5::SWIPT, mo5::SIMUL, mo5::CHRPTR, mo5::USERAF, mo5::GENPTR})
            EXPECT_GE(word(pointer), 0xF000) << "into the monitor's ROM: " << std::hex << pointer;
        EXPECT_EQ(read8(mo5::PORT_A) & 1, 1) << "the form bank";
        // screen() ends each of the 25 rows with a newline and drops the blanks before it, so an
        // empty screen is 25 newlines.
        EXPECT_EQ(screen(), std::string(25, '\n')) << "the screen cleared";
        for (int column : {0, 39})
            EXPECT_EQ(colour_at(column, 24, 7), 0x70) << "in the start colours";
    }
    // A program changes the monitor's state and some of its own memory.
    void change_everything() {
        // Control sequences first, to move the display state away from its start values, then some
        // text for the restart to clear. The last escape ends at the T because T is no hexadecimal
        // digit; a text beginning with A to F would be swallowed by it.
        print("\x1B\x42\x1B\x73\x1F\x20\x23Text");
        // The three hooks are pointed at 0x9000, high byte first. The RTS is put there and SEMIRQ
        // set before any frame runs, so an interrupt that calls a hook comes straight back.
        for (uint16_t at : {mo5::TIMEPT, mo5::IRQPT, mo5::FIRQPT}) {
            map8(at, 0x90);
            map8(static_cast<uint16_t>(at + 1), 0x00);
        }
        poke(0x9000, {0x39}); // the hooks' routine: RTS
        map8(mo5::SEMIRQ, 0xFF);
        map8(mo5::TEMPO, 9);
        // Two marks in the program's RAM, far apart. They tell the restarts from each other: a
        // warm start keeps 0xDE and 0xAD, a cold reset leaves 0 in both places.
        map8(0x4000, 0xDE);
        map8(0x9E00, 0xAD);
    }
};

TEST_F(FreeRomStarts, ColdStartSetsEveryVariable) {
    start_parked();
    expect_start_values();
    EXPECT_EQ(read8(ENTRY_A), 0) << "A = 0: a cold start";
}

TEST_F(FreeRomStarts, WarmStartKeepsTheRamAndSetsTheVariablesAgain) {
    struct Case {
        const char* name;
        bool by_call; // MENU ($00) rather than F7
    };
    for (const Case c : {Case{"F7", false}, Case{"MENU (SWI $00)", true}}) {
        SCOPED_TRACE(c.name);
        // Each way of restarting begins from a fresh machine, so that the MENU case can't pass on
        // what F7 left behind.
        reset_machine();
        start_parked();
        change_everything();
        if (c.by_call) {
            // A monitor call is SWI (0x3F) followed by the call's number. The restart takes over
            // from here, so nothing needs to follow these two bytes.
            poke(PROGRAM, {0x3F, mo5::MENU});
            PC = PROGRAM;
        } else {
            function_key(KEY_F7);
        }
        wait_parked();
        expect_start_values();
        EXPECT_EQ(read8(ENTRY_A), 1) << "A = 1: a warm start";
        EXPECT_EQ(read8(0x4000), 0xDE) << "the program's memory kept";
        EXPECT_EQ(read8(0x9E00), 0xAD);
    }
}

TEST_F(FreeRomStarts, ColdResetClearsTheRam) {
    start_parked();
    change_everything();
    // The same preparation as for the warm start, but F8 must give A = 0 at the entry and wipe
    // both marks.
    function_key(KEY_F8);
    wait_parked();
    expect_start_values();
    EXPECT_EQ(read8(ENTRY_A), 0);
    EXPECT_EQ(read8(0x4000), 0);
    EXPECT_EQ(read8(0x9E00), 0);
}

// ---- The 50 Hz interrupt ----

TEST_F(FreeRom, FrameInterruptCountsAndCallsTheHooksWhileSemirqIsSet) {
    // The counters at 0x9180 and 0x9181 are never set here: the test relies on the cold start
    // having cleared the RAM.
    start_parked();
    // The interrupted program checks its registers for ever; the hooks
    // change them all and count. 9000: CMPA #5A / BNE * / CMPX #1234 /
    // BNE * / BRA 9000.
    poke(0x9000, {0x81, 0x5A, 0x26, 0xFE, 0x8C, 0x12, 0x34, 0x26, 0xFE, 0x20, 0xF5});
    // 9100: INC 9180 / LDA #0 / LDX #0 / RTS; 9110: INC 9181 / CLRB / LDY #0 / RTS
    poke(0x9100, {0x7C, 0x91, 0x80, 0x86, 0x00, 0x8E, 0x00, 0x00, 0x39});
    poke(0x9110, {0x7C, 0x91, 0x81, 0x5F, 0x10, 0x8E, 0x00, 0x00, 0x39});
    map8(mo5::TIMEPT, 0x91);
    map8(mo5::TIMEPT + 1, 0x00);
    map8(mo5::IRQPT, 0x91);
    map8(mo5::IRQPT + 1, 0x10);
    // The values the loop at 0x9000 compares with. Both hooks destroy registers, so if the
    // interrupt failed to restore A or X, the program would stick on one of its BNE instructions,
    // which branch to themselves.
    A = 0x5A;
    X = 0x1234;
    PC = 0x9000;
    // The counter is one byte and may wrap during the ten frames. The difference cast back to a
    // byte stays right: from 250 to 4 is 10.
    const uint8_t count = static_cast<uint8_t>(read8(mo5::ITCMPT));
    frames(10);
    EXPECT_EQ(static_cast<uint8_t>(read8(mo5::ITCMPT) - count), 10) << "ITCMPT: one a frame";
    EXPECT_EQ(read8(0x9180), 0) << "TIMEPT not called while SEMIRQ is 0";
    EXPECT_EQ(read8(0x9181), 0) << "IRQPT not called while SEMIRQ is 0";
    map8(mo5::SEMIRQ, 0xFF);
    frames(10);
    EXPECT_EQ(read8(0x9180), 10) << "TIMEPT, every frame";
    EXPECT_EQ(read8(0x9181), 10) << "IRQPT, every frame";
    // Out of the interrupt under way, the program goes round its loop: both
    // registers passed their check.
    bool round = false;
    // frames() may stop inside the interrupt, so the program is stepped until it reaches the BRA
    // at 0x9009, which lies behind both checks. With a wrong register PC never gets there and the
    // limit of 3000 steps ends the loop.
    for (int step = 0; step < 3000 && !round; ++step) {
        instruction_step();
        round = PC == 0x9009;
    }
    EXPECT_TRUE(round) << "the program's registers came back: PC " << std::hex << PC;
    // SEMIRQ alone switches the hooks off; TIMEPT and IRQPT still hold their addresses.
    map8(mo5::SEMIRQ, 0);
    const uint8_t calls = static_cast<uint8_t>(read8(0x9180));
    frames(5);
    EXPECT_EQ(read8(0x9180), calls);
}

TEST_F(FreeRom, CursorBlinksOnlyWhileShown) {
    start_parked();
    // 0x1F places the cursor, with row and column each sent plus 0x40: 0x45 and 0x45 give row 5,
    // column 5, the cell that is watched.
    print("\x1F\x45\x45");
    // The cell is blank, so a line of eight lit pixels in it can only come from the cursor.
    const auto lit = [&] { return form_at(5, 5, 3) == 0xFF; };
    int changes = 0;
    bool was = lit();
    for (int i = 0; i < 100; ++i) {
        frame();
        if (lit() != was) ++changes;
        was = lit();
    }
    EXPECT_EQ(changes, 0) << "hidden: no blink";
    print("\x11");
    EXPECT_TRUE(lit()) << "shown at once";
    changes = 0;
    was = lit();
    // Half a second is 25 frames, so changes fall about 25, 50, 75 and 100 frames on, and the
    // fifth would need some 125. Stopping at 110 keeps clear of both neighbours.
    for (int i = 0; i < 110; ++i) {
        frame();
        if (lit() != was) ++changes;
        was = lit();
    }
    EXPECT_EQ(changes, 4) << "every half second";
    // After an even number of changes the cursor is lit again, so hiding it has to restore the
    // cell and not merely stop the blinking.
    print("\x14");
    EXPECT_FALSE(lit()) << "hidden again, its cell as it was";
}

// The fast interrupt (the light pen's on the MO5, no source on this
// machine): FIRQPT's routine runs, and the interrupted program goes on with
// every register as it was.
TEST_F(FreeRom, FastInterruptCallsFirqptAndReturns) {
    start_parked();
    poke(0x9100,
         {0x7C, 0x91, 0x80, 0x86, 0x00, 0x8E, 0x00, 0x00, 0x39}); // INC / LDA #0 / LDX #0 / RTS
    // The order matters for the counter at 0x9180, which is not cleared between the rounds: it
    // must still be 0 after the first and 1 after the second.
    for (bool hooked : {false, true}) {
        SCOPED_TRACE(hooked ? "FIRQPT set" : "FIRQPT 0");
        map8(mo5::FIRQPT, hooked ? 0x91 : 0);
        map8(mo5::FIRQPT + 1, 0);
        // The processor's FIRQ: PC and CC stacked (E clear), I and F set.
        poke(0x9000, {0x20, 0xFE});
        // The stack is built by hand: two bytes of PC, then CC = 0 on top. With E clear, RTI pulls
        // just these three bytes, so S must end at STACK_TOP and both interrupt masks open again.
        S = STACK_TOP;
        A = 0x5A;
        X = 0x1234;
        S -= 2;
        write16(S, 0x9000);
        S -= 1;
        write8(S, 0);
        CC = CC_I | CC_F;
        // Starts at the address in the FIRQ vector, 0xFFF6, and stops once the program's own
        // address is reached. The processor doesn't save A and X on a FIRQ, and the hook zeroes
        // both, so the ROM has to keep them itself.
        ASSERT_TRUE(run_until(read16(0xFFF6), 0x9000, 10000));
        EXPECT_EQ(S, STACK_TOP);
        EXPECT_EQ(A, 0x5A);
        EXPECT_EQ(X, 0x1234);
        EXPECT_EQ(CC & (CC_I | CC_F), 0);
        EXPECT_EQ(read8(0x9180), hooked ? 1 : 0);
    }
}

// ---- Keyboard ----

struct KeyCase {
    const char* name;
    std::vector<uint8_t> keys; // PC keys held together, the last struck
    bool caps_lock;
    uint8_t character;
    uint8_t key_number; // the MO5's, as KEY holds it
};

TEST_F(FreeRom, GetcGivesTheTypedCharacterAndKey) {
    const KeyCase cases[] = {
        {"A: a capital, caps lock on", {PC_A}, true, 'A', MO5_KEY_A},
        {"A, caps lock off", {PC_A}, false, 'a', MO5_KEY_A},
        {"SHIFT A", {PC_LEFT_SHIFT, PC_A}, true, 'a', MO5_KEY_A},
        {"SHIFT A, caps lock off", {PC_LEFT_SHIFT, PC_A}, false, 'A', MO5_KEY_A},
        {"CNT A: a control code", {PC_TAB, PC_A}, true, 0x01, MO5_KEY_A},
        {"1", {PC_1}, true, '1', 47},
        {"SHIFT 1", {PC_LEFT_SHIFT, PC_1}, true, '!', 47},
        {"ENT", {PC_ENTER}, true, 0x0D, 52},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        start_parked();
        // Bit 7 is the caps lock. Bit 1, the key repeat, stays set in both values, as after a
        // start.
        map8(mo5::STATUS, c.caps_lock ? 0x82 : 0x02);
        // The keys go down a frame apart, so SHIFT or CNT is already held when the scan finds the
        // letter. The last key is held for three frames, far below the 30 of LATCLV, so no repeat
        // adds a second character.
        for (uint8_t key : c.keys) {
            set_key(key, true);
            frame();
        }
        frames(2);
        for (uint8_t key : c.keys) set_key(key, false);
        frame();
        // The keys are up again by now: GETC returns the stroke the interrupt kept, with Z clear.
        // A second call finds nothing and sets Z.
        const Regs got = call(mo5::GETC, Regs{});
        EXPECT_EQ(got.b, c.character);
        EXPECT_EQ(got.cc & CC_Z, 0) << "a key";
        EXPECT_EQ(read8(mo5::KEY), c.key_number);
        EXPECT_EQ(call(mo5::GETC, Regs{}).cc & CC_Z, CC_Z) << "one character a stroke";
    }
}

// Unlike GETC, KTST reports the state of the keyboard and not a kept stroke, so the same call
// answers no key as soon as a frame has passed after the release.
TEST_F(FreeRom, KtstSeesTheKeysDownNow) {
    start_parked();
    set_key(PC_LEFT_SHIFT, true);
    set_key(PC_A, true);
    frame();
    Regs got = call(mo5::KTST, Regs{});
    EXPECT_EQ(got.cc & CC_Z, 0);
    EXPECT_EQ(got.b, MO5_KEY_A);
    EXPECT_EQ(got.a & 0x07, 0x04) << "the SHIFT modifier";
    set_key(PC_LEFT_SHIFT, false);
    set_key(PC_A, false);
    frame();
    got = call(mo5::KTST, Regs{});
    EXPECT_EQ(got.cc & CC_Z, CC_Z);
    EXPECT_EQ(got.a, 0);
}

// A held key comes again after LATCLV frames, then every few frames, while
// STATUS bit 1 allows it.
TEST_F(FreeRom, HeldKeyRepeatsAfterLatclv) {
    struct Case {
        const char* name;
        uint8_t latclv;
        uint8_t status;
        int frames_held;
        int typed;
    };
    // A repeat every four frames fits these counts. With LATCLV 10, strokes at frames 1, 11, 15,
    // 19 and 23 make five in 25 frames; with 30, strokes at 1, 31 and 35 make two in 32 frames and
    // three in 36.
    const Case cases[] = {
        {"held 25 frames: once", 30, 0x82, 25, 1},
        {"held 32 frames: twice", 30, 0x82, 32, 2},
        {"held 36 frames: three times", 30, 0x82, 36, 3},
        {"LATCLV 10, held 25 frames", 10, 0x82, 25, 5},
        {"repeat off", 10, 0x80, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        start_parked();
        map8(mo5::LATCLV, c.latclv);
        map8(mo5::STATUS, c.status);
        set_key(PC_A, true);
        frames(c.frames_held);
        // The key is released and one frame run before counting, so the strokes read below are
        // those kept while it was held.
        set_key(PC_A, false);
        frame();
        int typed = 0;
        while (!(call(mo5::GETC, Regs{}).cc & CC_Z)) ++typed;
        EXPECT_EQ(typed, c.typed);
    }
}

TEST_F(FreeRom, JoysGivesTheDirectionAndFire) {
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
        uint8_t stick;
        // 0 is the stick at rest, 1 up and 4 down-right. The fire button comes back separately, in
        // the carry flag.
        uint8_t direction;
        bool fire;
    };
    // The last case presses keys of both sticks and asks for stick 1: it must get the fire but
    // direction 0, since the upward key belongs to stick 0.
    const Case cases[] = {
        {"stick 0 up", {PC_KEYPAD_5}, 0, 1, false},
        {"stick 0 down and right: down-right", {0x50, PC_KEYPAD_3}, 0, 4, false},
        {"stick 0 fire", {PC_KEYPAD_ENTER}, 0, 0, true},
        {"stick 1 fire, stick 0 up", {PC_KEYPAD_PLUS, PC_KEYPAD_5}, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        start_parked();
        for (uint8_t key : c.keys) set_key(key, true);
        frame();
        Regs in;
        in.a = c.stick;
        const Regs got = call(mo5::JOYS, in);
        EXPECT_EQ(got.b, c.direction);
        EXPECT_EQ((got.cc & CC_C) != 0, c.fire);
    }
}

// ---- Sound ----

TEST_F(FreeRom, BeepAndNoteSoundTheSpeaker) {
    start_parked();
    call(mo5::BEEP, Regs{});
    ASSERT_GT(seen.speaker_edges.size(), 10u);
    // N edges enclose N - 1 half periods, so twice the time from first to last, divided by N - 1,
    // is the mean period in cycles. At 1 MHz, 1000 cycles are 1 kHz.
    const double beep_period = 2.0 * (seen.speaker_edges.back() - seen.speaker_edges.front()) /
                               (seen.speaker_edges.size() - 1);
    EXPECT_NEAR(beep_period, 1000, 30) << "about 1 kHz";
    EXPECT_NEAR(seen.cycles, 100000, 10000) << "for a tenth of a second";

    struct Case {
        const char* name;
        uint8_t note, octave, tempo, duree, wave;
        double period; // cycles
        double length; // cycles
    };
    // The length is TEMPO x DUREE x 4000 cycles: 2 x 10 x 4000 = 80000. The period grows with
    // OCTAVE, so a larger number sounds lower: C in OCTAVE 8 lasts eight times the 1e6 / 1046.5
    // cycles it has in OCTAVE 1.
    const Case cases[] = {
        {"A (10) in OCTAVE 4: 440 Hz", 10, 4, 1, 25, 0, 1e6 / 440, 100000},
        {"C (1) in OCTAVE 8", 1, 8, 1, 25, 0, 8 * 1e6 / 1046.5, 100000},
        {"the next C (13) in OCTAVE 1", 13, 1, 2, 10, 0, 1e6 / 2093, 80000},
        {"A, TEMPO 2 x DUREE 5", 10, 4, 2, 5, 0, 1e6 / 440, 40000},
        {"A, WAVE 2: an eighth high", 10, 4, 1, 25, 2, 1e6 / 440, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map8(mo5::OCTAVE, 0);
        map8(mo5::OCTAVE + 1, c.octave);
        map8(mo5::TEMPO, c.tempo);
        map8(mo5::DUREE, c.duree);
        map8(mo5::WAVE, c.wave);
        Regs in;
        in.b = c.note;
        call(mo5::NOTE, in);
        const std::vector<long>& e = seen.speaker_edges;
        ASSERT_GT(e.size(), 4u);
        // Only whole periods count, because with WAVE set the high and low phases differ in
        // length. Ten edges give 4 periods, measured from e[0] to e[8], and the odd edge at the
        // end is left out.
        const size_t periods = (e.size() - 1) / 2;
        const double period = static_cast<double>(e[2 * periods] - e[0]) / periods;
        EXPECT_NEAR(period, c.period, c.period * 0.02);
        // A note ends with the period under way.
        EXPECT_NEAR(seen.cycles, c.length + c.period / 2, c.length * 0.02 + c.period / 2);
        // The speaker goes high at the first edge, low at the second.
        EXPECT_NEAR((e[1] - e[0]) / period, 1.0 / (2 << c.wave), 0.03) << "the high phase";
    }
    // TEMPO and OCTAVE written as words by the program.
    map8(mo5::TEMPO, 0);
    // DUREE is still 25 and WAVE still 2 from the last case, so the length expected is 1 x 25 x
    // 4000 cycles.
    map8(mo5::TEMPO + 1, 1);
    map8(mo5::OCTAVE, 4);
    map8(mo5::OCTAVE + 1, 0);
    Regs in;
    in.b = 10;
    call(mo5::NOTE, in);
    EXPECT_NEAR(seen.cycles, 25 * 4000, 4000) << "TEMPO as a word";
    ASSERT_GT(seen.speaker_edges.size(), 4u);
    EXPECT_NEAR(seen.speaker_edges[3] - seen.speaker_edges[1], 1e6 / 440, 50) << "OCTAVE as a byte";
    in.b = 14;
    call(mo5::NOTE, in);
    EXPECT_TRUE(seen.speaker_edges.empty()) << "no note past 13";
}

// ---- Tape ----

TEST_F(FreeRom, K7coWritesAndReadsMo5Blocks) {
    const Bytes data = {'H', 'I', '!', 0x00, 0xFF};
    const Bytes block = mo5_block(0x01, data);
    Bytes damaged = block;
    // Index 21 is the second data byte, behind 16 bytes of leader, 2 of synchronisation, the type
    // and the length. 'I' (0x49) becomes 0x59, which puts the sum off by 0x10.
    damaged[16 + 2 + 2 + 1] ^= 0x10;
    struct Case {
        const char* name;
        Bytes tape;
        bool found;
        uint8_t difference;
    };
    const Case cases[] = {
        {"a good block", block, true, 0},
        {"a data bit flipped", damaged, true, 0x10},
        {"nothing on the tape", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_machine();
        start_parked(c.tape);
        Regs in;
        // A chooses the direction, 0 to read and 1 to write, and Y points to the buffer.
        in.a = 0;
        in.y = 0x9800;
        const Regs got = call(mo5::K7CO, in, 100'000'000);
        // A damaged block still counts as found: carry is clear and the type is in B, and only A
        // other than 0 tells that the checksum failed.
        EXPECT_EQ((got.cc & CC_C) == 0, c.found);
        if (c.found) {
            EXPECT_EQ(got.b, 0x01) << "the type";
            EXPECT_EQ(got.a != 0, c.difference != 0) << "A: the checksum's difference";
            // The length stored before the data counts two bytes more than the data itself: 7 for
            // these five.
            EXPECT_EQ(read8(0x9800), data.size() + 2) << "the length";
            if (!c.difference) { EXPECT_EQ(memory(0x9801, data.size()), data); }
        } else {
            EXPECT_EQ(got.a, 1) << "none found";
        }
    }
    // Written: the same block, the checksum computed.
    reset_machine();
    start_parked();
    // The buffer has the layout that reading leaves: the length first, then the data. The type
    // goes in B and the checksum is not supplied.
    fill(0x9800, {static_cast<unsigned char>(data.size() + 2)});
    fill(0x9801, data);
    Regs in;
    in.a = 1;
    in.b = 0x01;
    in.y = 0x9800;
    EXPECT_EQ(call(mo5::K7CO, in).cc & CC_C, 0);
    // The recorder's output has to be flushed before the file is read, or its last bytes could be
    // missing.
    flush_cassette_output();
    EXPECT_EQ(dir.read("OUT.K7"), block);
}

// K7MO: the motor as asked, and with the wait of a start for writing, the
// leader the recorder would have recorded meanwhile. C clear: a recorder is
// there.
TEST_F(FreeRom, K7moRunsTheMotorAndWaitsBeforeAWriting) {
    start_parked();
    Regs in;
    in.a = 0x03;
    EXPECT_EQ(call(mo5::K7MO, in).cc & CC_C, 0);
    in.a = 0x00;
    EXPECT_EQ(call(mo5::K7MO, in).cc & CC_C, 0);
    flush_cassette_output();
    const Bytes out = dir.read("OUT.K7");
    EXPECT_GE(out.size(), 100u) << "a second of leader, about";
    // The expected bytes take their number from the output itself, so this line checks only that
    // all of them are leader bytes, 0x01. The line above sets the least length.
    EXPECT_EQ(out, Bytes(out.size(), 0x01));
}

} // namespace
