// Breakpoints and watchpoints in the frame loop, on a program that waits for
// the frame interrupt (tests/asm/debugger_frames.asm): each stops on the
// right instruction with the right reason, the console shows it, and a run
// that stops and goes on ends where a run without the debugger ends.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/condition.h"
#include "debugger/debug.h"
#include "debugger/symbols.h"
#include "frontend/frame_loop.h"
#include "hardware/mapper.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

// The fixture's addresses (its listing, build/tests/debugger_frames.rom.lst).
constexpr uint16_t WAIT_TST = 0xC00E, INC_LOOPS = 0xC016, IRQ_ROUTINE = 0xC01B;
// These are addresses of single instructions in the test ROM. The ones used in watchpoint cases
// are three bytes long, which is why the expected PC after them is written as the constant plus 3.
constexpr uint16_t STD_FRAMES = 0xC021, LDA_PORTB = 0xC024, STA_PORTB = 0xC02C;
// FRAMES is a 16-bit counter, high byte first, so its low byte is at 2001. FLAG and LOOPS are used
// as single bytes.
constexpr uint16_t FRAMES = 0x2000, FLAG = 0x2002, LOOPS = 0x2004;

std::string row(int r) {
    std::string text = headless::row_text(r);
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // an empty string rather than an exception.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A chip's saved fields, in order, for comparing two records.
template <class CHIP> std::vector<long> fields_of(CHIP chip) {
    std::vector<long> values;
    // The chip comes in by value because fields hands out references to modifiable members, while
    // some callers pass a chip of a const record.
    chip.fields([&](auto& field) {
        // Fields that are not integers cannot go into a list of longs and are left out at compile
        // time, so two equal lists say nothing about such fields.
        if constexpr (std::is_integral_v<std::decay_t<decltype(field)>>) values.push_back(field);
    });
    return values;
}

// Runs the test program on a headless machine from a temporary directory. A test sets its points,
// calls start_go(), runs frames with run_to_stop() until a stop is pending, checks the machine as
// it stands there, then calls leave_console() with q to end the go or g to continue it.
class Breakpoints : public MachineTest {
  protected:
    // Several tests call this again for each of their cases, to start from a fresh machine with no
    // points set.
    void SetUp() override {
        MachineTest::SetUp();
        // The ROM must be in place under this name before the machine starts. A repeated SetUp()
        // finds the earlier copy still there, so the copy has to be allowed to overwrite it.
        std::filesystem::copy_file(DEBUGGER_FRAMES_ROM, dir.file("mo5.rom"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
    }
    // Frames until the debugger stops the machine; false when none did.
    bool run_to_stop(int frames = 10) {
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(run_frame());
            // A stop is left pending when run_frame() returns, and the console opens only in the
            // next call. Between the two a test can inspect the machine exactly as the stop left
            // it.
            if (stop_pending()) return true;
        }
        return false;
    }
    // The console the stop brings, left with this key (queued for the
    // console's first pump: the emulation's keyboard would drop it).
    void leave_console(char key) {
        headless::queue_text_key(key, headless::pumps() + 1);
        // This call opens the console, takes the key and then goes on with the interrupted frame.
        // After g it may therefore return with a new stop already pending, so a caller expecting
        // one in the same frame tests stop_pending() before calling run_to_stop().
        EXPECT_TRUE(run_frame());
    }
    // The directory is declared before the member built from its path: members are constructed in
    // this order and destroyed in the reverse one.
    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(Breakpoints, EachStopsOnItsInstructionWithItsReason) {
    struct Case {
        const char* name;
        void (*set)();
        const char* reason;
        uint16_t pc; // where the machine stands at the stop
    };
    // A breakpoint leaves PC on the marked instruction, which has not run. A watchpoint stops once
    // the instruction is complete, so the TST at C00E leaves PC at C011. The interrupt's stacking
    // belongs to no instruction, and PC is then already on the routine's first one.
    const Case cases[] = {
        {"a breakpoint in the main loop", [] { add_breakpoint(INC_LOOPS); }, "Breakpoint 1 at C016",
         INC_LOOPS},
        {"a breakpoint on the interrupt routine", [] { add_breakpoint(IRQ_ROUTINE); },
         "Breakpoint 1 at C01B", IRQ_ROUTINE},
        {"the second breakpoint reached first",
         [] {
             // The number in the reason is the point's place in its list, not the order of
             // arrival: WAIT_TST is added second and reached first, hence "Breakpoint 2".
             add_breakpoint(INC_LOOPS);
             add_breakpoint(WAIT_TST);
         },
         "Breakpoint 2 at C00E", WAIT_TST},
        {"a read of the flag: TST, not the CLR before it (CLR only writes)",
         [] { add_watchpoint(FLAG, FLAG, WATCH_READ); }, "Watchpoint 1: read of 00 at 2002 by C00E",
         WAIT_TST + 3},
        {"a 16-bit store: its first byte", [] { add_watchpoint(FRAMES, FRAMES + 1, WATCH_WRITE); },
         "Watchpoint 1: write of 00 at 2000 by C021", STD_FRAMES + 3},
        {"a 16-bit store: its second byte",
         [] { add_watchpoint(FRAMES + 1, FRAMES + 1, WATCH_WRITE); },
         "Watchpoint 1: write of 01 at 2001 by C021", STD_FRAMES + 3},
        {"INC reads before it writes", [] { add_watchpoint(LOOPS, LOOPS, WATCH_BOTH); },
         "Watchpoint 1: read of 00 at 2004 by C016", INC_LOOPS + 3},
        {"a write to the PIA: the byte written, not the cell",
         [] { add_watchpoint(PORT_B, PORT_B, WATCH_WRITE); },
         "Watchpoint 1: write of 41 at A7C1 by C02C", STA_PORTB + 3},
        // The first byte stacked is CC: E, and Z from the TST of the lowered flag.
        {"the interrupt's stacking", [] { add_watchpoint(0x7FF4, 0x7FFF, WATCH_WRITE); },
         "Watchpoint 1: write of 84 at 7FF4 by the interrupt", IRQ_ROUTINE},
        {"a watch on nothing touched, then a breakpoint",
         [] {
             // Breakpoints and watchpoints are numbered separately, so the breakpoint is still
             // number 1 although a watchpoint was added before it.
             add_watchpoint(0x3000, 0x30FF, WATCH_BOTH);
             add_breakpoint(STA_PORTB);
         },
         "Breakpoint 1 at C02C", STA_PORTB},
    };
    for (const Case& c : cases) {
        // Without a fresh start the points of the previous case would remain, and the expected
        // reasons, which nearly all name point 1, would no longer fit.
        SetUp();
        c.set();
        start_go(GO_CONSOLE);
        ASSERT_TRUE(run_to_stop()) << c.name;
        EXPECT_EQ(stop_text(last_stop()), c.reason) << c.name;
        EXPECT_EQ(PC, c.pc) << c.name;
        leave_console('q');
        EXPECT_EQ(row(22), c.reason) << c.name << ": the console shows the reason";
        char pc_line[40];
        std::snprintf(pc_line, sizeof pc_line, "PC : %04x", c.pc);
        // Nine characters cover "PC : " and four hex digits; the rest of the row is not compared.
        // The console prints this address in lower case, the reason in upper case.
        EXPECT_EQ(row(1).substr(0, 9), pc_line) << c.name;
        EXPECT_FALSE(going()) << c.name << ": q ends the go";
    }
}

TEST_F(Breakpoints, TheStopComesInTheFrameAndTheByteIsTheOneTouched) {
    // The interrupt routine reached: the request has stacked twelve bytes and
    // the frame stands in its flag period; the counter is not counted yet.
    add_breakpoint(IRQ_ROUTINE);
    start_go(GO_CONSOLE);
    ASSERT_TRUE(run_to_stop());
    // The program's stack starts at 8000, so twelve stacked bytes bring S to 7FF4.
    EXPECT_EQ(S, 0x8000 - 12);
    EXPECT_EQ(MO5.frame.stage, FRAME_IRQ_FLAG);
    EXPECT_EQ(read16(FRAMES), 0);
    EXPECT_EQ(read8(CONTROL_B) & 0x80, 0x80) << "the frame flag is up";
    leave_console('g');
    // The same breakpoint again one frame later, passed once at the go.
    ASSERT_TRUE(run_to_stop());
    // Between the two stops the routine ran through once, so the counter has gone from 0 to
    // exactly 1. A second stop without progress would still show 0.
    EXPECT_EQ(read16(FRAMES), 1);
    leave_console('q');

    // Port B read: the value is the cell the LDA read.
    clear_breakpoints();
    add_watchpoint(PORT_B, PORT_B, WATCH_READ);
    start_go(GO_CONSOLE);
    ASSERT_TRUE(run_to_stop());
    // The stop records the address of the instruction that made the access, while PC has already
    // moved past it.
    EXPECT_EQ(last_stop().pc, LDA_PORTB);
    EXPECT_EQ(last_stop().value, A) << "A holds what was read";
    EXPECT_NE(read8(PORT_B), 0x41) << "the cell shows the keyboard's answer, not the byte written";
}

TEST_F(Breakpoints, AStoppedRunEndsWhereAnUnstoppedRunEnds) {
    constexpr uint64_t FRAMES_RUN = 12;
    for (uint64_t i = 0; i < FRAMES_RUN; ++i) ASSERT_TRUE(run_frame());
    // The reference is a full copy of the machine record, taken before the cases below restart the
    // machine and overwrite it.
    const Machine unstopped = MO5;
    // The picture is copied out because later frames are drawn into the same buffer.
    const std::vector<uint8_t> picture(platform::framebuffer(), platform::framebuffer() + 64000);

    // Breakpoints alone run the processor's checked chain; with watchpoints
    // it goes one instruction at a time.
    struct Case {
        const char* name;
        bool watching;
        int stops_a_frame;
    };
    // The last number is a lower bound for each frame, not an exact count. The second case adds
    // the port's read, its write and the interrupt's stacking to the two breakpoints.
    for (const Case& c : {Case{"breakpoints", false, 2}, Case{"and watchpoints", true, 4}}) {
        SetUp();
        add_breakpoint(IRQ_ROUTINE);
        add_breakpoint(INC_LOOPS);
        if (c.watching) {
            add_watchpoint(PORT_B, PORT_B, WATCH_BOTH);
            add_watchpoint(0x7FF0, 0x7FFF, WATCH_WRITE);
        }
        start_go(GO_CONSOLE);
        int stops = 0;
        // Completed frames are counted, not calls: a frame cut by stops takes several run_frame()
        // calls, and both runs must end after the same twelve frames to be comparable.
        while (frames_run() < FRAMES_RUN) {
            ASSERT_TRUE(run_frame());
            if (stop_pending()) {
                ++stops;
                // The key is only queued here, and the loop's next run_frame() opens the console
                // that reads it. Using leave_console() would run a frame outside the loop, and a
                // stop in it would go uncounted.
                headless::queue_text_key('g', headless::pumps() + 1);
            }
        }
        // The bound takes ten of the twelve frames: at least 20 stops with breakpoints alone and
        // 40 with watchpoints. It also shows that the stops really happened, since a run without
        // any would pass the comparisons below.
        EXPECT_GE(stops, c.stops_a_frame * 10) << c.name << ": every frame stops at each";
        // The console's visits restart the sound clock, which empties its
        // buffers: everything else is as if nothing had stopped.
        EXPECT_EQ(fields_of(MO5.cpu), fields_of(unstopped.cpu)) << c.name;
        EXPECT_EQ(fields_of(MO5.pia_sys), fields_of(unstopped.pia_sys)) << c.name;
        EXPECT_EQ(fields_of(MO5.frame), fields_of(unstopped.frame)) << c.name;
        EXPECT_TRUE(MO5.mem.RAM1 == unstopped.mem.RAM1 && MO5.mem.POINT == unstopped.mem.POINT &&
                    MO5.mem.COULEUR == unstopped.mem.COULEUR && MO5.mem.HARD == unstopped.mem.HARD)
            << c.name;
        EXPECT_EQ(std::vector<uint8_t>(platform::framebuffer(), platform::framebuffer() + 64000),
                  picture)
            << c.name;
    }
}

TEST_F(Breakpoints, WithoutAGoNothingStopsAndQuitEndsTheGo) {
    add_breakpoint(WAIT_TST);
    EXPECT_FALSE(run_to_stop(3)) << "set, but no go";
    // A counter above 0 shows that the program did run and pass the marked address, so the missing
    // stop is not just a machine standing still.
    EXPECT_GT(read16(FRAMES), 0);
    start_go(GO_CONSOLE);
    ASSERT_TRUE(run_to_stop());
    leave_console('q');
    EXPECT_FALSE(run_to_stop(3)) << "q left the go";
    EXPECT_EQ(breakpoints(), std::vector<uint16_t>{WAIT_TST}) << "kept for the next go";
}

TEST_F(Breakpoints, F3DuringAGoIsAStop) {
    add_watchpoint(0x3000, 0x3000, WATCH_BOTH); // never touched: the go runs checked
    start_go(GO_CONSOLE);
    EXPECT_FALSE(run_to_stop(2));
    headless::queue_key_event(0x3D, true); // F3
    // The q must arrive after F3 has been taken and the console is open. Queued for an earlier
    // pump it would go to the emulated keyboard and the console would find no key to leave with.
    headless::queue_text_key('q', headless::pumps() + 3);
    for (int i = 0; i < 3; ++i) run_frame();
    EXPECT_EQ(last_stop().cause, StopCause::Key);
    // Only the start of the row is compared, as the address depends on where the key caught the
    // program.
    EXPECT_EQ(row(22).substr(0, 6), "F3 at ");
}

TEST_F(Breakpoints, AGoFromF3StopsInTheInterruptThatComesFirst) {
    // F3 at a frame's end, a breakpoint on the interrupt routine, g: the
    // frame's interrupt request comes before any instruction, and its first
    // instruction is the routine's own, which the go does not pass.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run_frame());
    const uint16_t frames = read16(FRAMES);
    headless::queue_key_event(0x3D, true);
    // The keys enter the address after k, confirm it with Enter and leave with g. They are queued
    // one pump after the one meant for F3, so that the console reads them.
    for (char c : std::string("kC01B\rg"))
        headless::queue_text_key(static_cast<unsigned char>(c), headless::pumps() + 2);
    // One call must cover the console's visit, the go and the new stop; the assertion below fails
    // if the stop slips into a later frame.
    ASSERT_TRUE(run_frame());
    ASSERT_TRUE(stop_pending()) << "stopped in the same frame, after the console";
    EXPECT_EQ(stop_text(last_stop()), "Breakpoint 1 at C01B");
    EXPECT_EQ(PC, IRQ_ROUTINE);
    EXPECT_EQ(read16(FRAMES), frames) << "before this frame's routine counts";
}

TEST_F(Breakpoints, TheConsoleSetsAndClearsThem) {
    // k toggles a breakpoint, w adds a watchpoint (Enter: one byte), c
    // clears both lists; g leaves with a go.
    headless::reset();
    // The second kC016 removes the first, leaving C00E alone. The first w takes start 2000, end
    // 2001 and kind w; the second takes 2045, an empty end and kind r. The letter after the last
    // Enter of each is thus the kind, not a new command.
    for (char c : std::string("kC016\rkC00E\rkC016\rw2000\r2001\rww2045\r\rrg"))
        headless::queue_text_key(c);
    debugger();
    EXPECT_EQ(breakpoints(), std::vector<uint16_t>{0xC00E});
    ASSERT_EQ(watchpoints().size(), 2u);
    EXPECT_EQ(watchpoint_text(watchpoints()[0]), "2000-2001 w");
    EXPECT_EQ(watchpoint_text(watchpoints()[1]), "2045 r");
    EXPECT_TRUE(going());
    headless::reset();
    for (char c : std::string("xq")) headless::queue_text_key(c);
    // The lists outlive a visit to the console, so this second one shows what the first one set.
    debugger();
    EXPECT_EQ(row(23), "Breakpoints: C00E");
    EXPECT_EQ(row(24), "Watchpoints: 2000-2001 w 2045 r");
    EXPECT_EQ(row(9).substr(0, 31), "g : go until a breakpoint or F3");
    headless::reset();
    for (char c : std::string("cq")) headless::queue_text_key(c);
    debugger();
    EXPECT_TRUE(breakpoints().empty());
    EXPECT_TRUE(watchpoints().empty());
    EXPECT_EQ(row(23), "Breakpoints:");
}

TEST_F(Breakpoints, SixteenOfEachAtMost) {
    for (uint16_t i = 0; i < BREAKPOINT_LIMIT; ++i) ASSERT_TRUE(add_breakpoint(0x1000 + i));
    EXPECT_FALSE(add_breakpoint(0x2000));
    // 1005 is among the addresses just added, so the call succeeds although the list is full. Only
    // a new address is refused.
    EXPECT_TRUE(add_breakpoint(0x1005)) << "one already set is no new one";
    for (uint16_t i = 0; i < WATCHPOINT_LIMIT; ++i) ASSERT_TRUE(add_watchpoint(i, i, WATCH_READ));
    EXPECT_FALSE(add_watchpoint(0x100, 0x200, WATCH_WRITE));
    // This empties the watchpoints as well, which is why the next one added is found at index 0.
    clear_breakpoints();
    EXPECT_TRUE(add_watchpoint(0x20FF, 0x2000, WATCH_WRITE));
    EXPECT_EQ(watchpoint_text(watchpoints()[0]), "2000-20FF w") << "a range given backwards";
    EXPECT_FALSE(add_watchpoint(0, 0, 0)) << "a watch on nothing";
}

} // namespace

namespace {

// The parser expects a whole line beginning with an address. A dummy 0 is put in front and the
// parsed address dropped, since the callers pass the real one to add_breakpoint() themselves. A
// line that does not parse fails the test with the parser's own message.
PointRule rule_of(const char* line) {
    uint16_t address;
    PointRule rule;
    std::string error;
    EXPECT_TRUE(parse_breakpoint_line(std::string("0 ") + line, address, rule, error)) << error;
    return rule;
}

PointRule watch_rule_of(const char* rest) {
    Watchpoint w;
    std::string error;
    // As above, only the rule is kept: the range and the kind of access are given separately to
    // add_watchpoint().
    EXPECT_TRUE(parse_watchpoint_line(std::string("0 ") + rest, w, error)) << error;
    return w.rule;
}

} // namespace

TEST_F(Breakpoints, AConditionalPointStopsOnlyWhereItsConditionHolds) {
    struct Case {
        const char* name;
        void (*set)();
        const char* reason; // empty: no stop within the frames
        uint32_t hits;      // the point's hits at the stop, or after the frames
        bool (*holds)();    // the machine at the stop
    };
    // A hit counts only where the condition holds, and "from" counts those hits. With "from 3" the
    // third interrupt stops while the counter still reads 2, its own count not yet made. For
    // "value=03" the store of 0003 is tested byte by byte: 00 at 2000 fails and 03 at 2001 stops.
    // Numbers in conditions are hexadecimal.
    const Case cases[] = {
        {"a byte of memory: the loop's fifth turn",
         [] { add_breakpoint(INC_LOOPS, rule_of("if [2004]=05")); }, "Breakpoint 1 at C016, hit 1",
         1, [] { return read8(LOOPS) == 5; }},
        {"the same beside a watchpoint: the checked step's path",
         [] {
             // This watchpoint is never touched. It is there to make the processor go one
             // instruction at a time, so the same condition is also tested on that path.
             add_watchpoint(0x3000, 0x3000, WATCH_BOTH);
             add_breakpoint(INC_LOOPS, rule_of("if [2004]=05"));
         },
         "Breakpoint 1 at C016, hit 1", 1, [] { return read8(LOOPS) == 5; }},
        {"a register: never", [] { add_breakpoint(STA_PORTB, rule_of("if A!=41")); }, "", 0,
         nullptr},
        {"a register: always", [] { add_breakpoint(STA_PORTB, rule_of("if A=41 and B>=0")); },
         "Breakpoint 1 at C02C, hit 1", 1, [] { return A == 0x41; }},
        {"from 3: the third interrupt", [] { add_breakpoint(IRQ_ROUTINE, rule_of("from 3")); },
         "Breakpoint 1 at C01B, hit 3", 3, [] { return read16(FRAMES) == 2; }},
        {"a condition and a from: the second frame the flag is up when the loop tests it",
         [] { add_breakpoint(WAIT_TST, rule_of("if [2002]=01 from 2")); },
         "Breakpoint 1 at C00E, hit 2", 2, [] { return read8(LOOPS) == 1; }},
        {"the byte written: the low byte of the counter, third frame",
         [] { add_watchpoint(FRAMES, FRAMES + 1, WATCH_WRITE, watch_rule_of("if value=03")); },
         "Watchpoint 1: write of 03 at 2001 by C021, hit 1", 1, [] { return read16(FRAMES) == 3; }},
        {"the byte read, a register once the read is done",
         [] { add_watchpoint(FLAG, FLAG, WATCH_READ, watch_rule_of("if value=01 and Z=0")); },
         "Watchpoint 1: read of 01 at 2002 by C00E, hit 1", 1, [] { return read8(FLAG) == 1; }},
        {"a watchpoint whose condition never holds",
         [] { add_watchpoint(FRAMES, FRAMES + 1, WATCH_WRITE, watch_rule_of("if value>80")); }, "",
         0, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        c.set();
        start_go(GO_CONSOLE);
        // In eight frames the frame counter stays far below hex 80, so the case waiting for a
        // larger byte must run out without a stop.
        const bool stopped = run_to_stop(8);
        EXPECT_EQ(stopped, *c.reason != '\0') << c.name;
        // The rule under test is the last one added. A case with both kinds uses its watchpoint
        // only as company, so the breakpoint list is looked at first.
        const uint32_t hits =
            breakpoints().empty() ? watchpoints().back().rule.hits : breakpoint_rules().back().hits;
        EXPECT_EQ(hits, c.hits) << c.name;
        // Without a stop there is no reason to compare and no console to leave, and the case's
        // check of the machine is a null pointer.
        if (!stopped) continue;
        EXPECT_EQ(stop_text(last_stop()), c.reason) << c.name;
        EXPECT_EQ(last_stop().hits, c.hits) << c.name;
        EXPECT_TRUE(c.holds()) << c.name;
        leave_console('q');
    }
}

TEST_F(Breakpoints, HitsAreCountedAtEachStopAndListed) {
    add_breakpoint(IRQ_ROUTINE);
    add_watchpoint(LOOPS, LOOPS, WATCH_WRITE);
    start_go(GO_CONSOLE);
    ASSERT_TRUE(run_to_stop());
    EXPECT_EQ(stop_text(last_stop()), "Breakpoint 1 at C01B") << "a plain point's text as ever";
    // The main loop's count comes in the same frame as the interrupt.
    leave_console('g');
    // The g may already have run into the next stop. Calling run_to_stop() regardless would then
    // open the console again with no key queued for it.
    ASSERT_TRUE(stop_pending() || run_to_stop());
    EXPECT_EQ(stop_text(last_stop()), "Watchpoint 1: write of 01 at 2004 by C016");
    leave_console('g');
    ASSERT_TRUE(stop_pending() || run_to_stop());
    EXPECT_EQ(stop_text(last_stop()), "Breakpoint 1 at C01B");
    leave_console('q');
    // Three stops were made, in the order interrupt, loop, interrupt, which gives two hits to the
    // breakpoint and one to the watchpoint.
    EXPECT_EQ(breakpoint_rules()[0].hits, 2u);
    EXPECT_EQ(watchpoints()[0].rule.hits, 1u);
    EXPECT_EQ(row(23), "Breakpoints: C01B (2 hits)");
    EXPECT_EQ(row(24), "Watchpoints: 2004 w (1 hit)");
    // Set again, a point counts from 0.
    add_breakpoint(IRQ_ROUTINE, rule_of("from 4"));
    EXPECT_EQ(breakpoint_rules()[0].hits, 0u);
}

TEST_F(Breakpoints, StopsAreNamedByTheirSymbols) {
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(load_symbols(DEBUGGER_FRAMES_LISTING, warnings, error)) << error;
    struct Case {
        void (*set)();
        const char* reason;
    };
    // An address with a label is shown as its name with the number in brackets. The store at C021
    // has no label and stays a bare number.
    const Case cases[] = {
        {[] { add_breakpoint(IRQ_ROUTINE); }, "Breakpoint 1 at IRQ (C01B)"},
        {[] { add_watchpoint(FRAMES, FRAMES, WATCH_WRITE); },
         "Watchpoint 1: write of 00 at FRAMES (2000) by C021"},
        {[] { add_watchpoint(FLAG, FLAG, WATCH_READ); },
         "Watchpoint 1: read of 00 at FLAG (2002) by WAIT (C00E)"},
    };
    for (const Case& c : cases) {
        // Only the points are cleared here and the machine goes on from the previous case. The
        // byte expected at FRAMES is 00 all the same, because it is the counter's high byte and
        // few frames have run.
        clear_breakpoints();
        c.set();
        start_go(GO_CONSOLE);
        ASSERT_TRUE(run_to_stop()) << c.reason;
        EXPECT_EQ(stop_text(last_stop()), c.reason);
        leave_console('q');
        EXPECT_EQ(row(22), c.reason);
    }
    // While these names are loaded, the "at C01B" that other tests expect would read "at IRQ
    // (C01B)".
    clear_symbols();
}

TEST_F(Breakpoints, TheStopLineGoesOnceTheMachineOrTheListsChange) {
    struct Case {
        const char* keys; // after the stop, in the console; q last
        bool kept;
    };
    // Keys that merely look at something keep the line. Stepping, setting a register, writing a
    // byte or editing the lists removes it. The memory screen shows both sides: opened and left
    // with Escape it changes nothing, but typing 00 there first writes a byte.
    const Case cases[] = {
        {"q", true},      {"dxq", true},       {"l\x1bq", true},    {"cq", false},
        {"sq", false},    {"uq", false},       {"rA\r5\rq", false}, {"kC000\rq", false},
        {"m\x1bq", true}, {"m00\x1bq", false},
    };
    for (const Case& c : cases) {
        SetUp();
        add_breakpoint(IRQ_ROUTINE);
        start_go(GO_CONSOLE);
        ASSERT_TRUE(run_to_stop()) << c.keys;
        // The keys share one pump and are read in the order queued, so the closing q comes after
        // the others have had their effect.
        for (const char* k = c.keys; *k; ++k)
            headless::queue_text_key(static_cast<unsigned char>(*k), headless::pumps() + 1);
        EXPECT_TRUE(run_frame());
        // The console's last screen, as q leaves it.
        EXPECT_EQ(row(22), c.kept ? "Breakpoint 1 at C01B" : "") << c.keys;
    }
}

TEST_F(Breakpoints, TheConsoleAndTheMemoryScreenTakeConditions) {
    headless::reset();
    for (char c : std::string("kC016 if [2004]=05 from 2\r"
                              "w2000-2001 write if value=02\r"
                              "kC016 if Q=1\r"))
        headless::queue_text_key(static_cast<unsigned char>(c));
    // The refusal's line, while it waits for its key.
    static std::string message;
    // The call is queued for pump 1, behind the first batch of keys and ahead of the second, whose
    // leading space dismisses the message. Reading the row after debugger() returns would be too
    // late. The string is static so that the lambda can use it without a capture.
    headless::queue_call([] { message = row(22); }, 1);
    // On the memory screen g moves the cursor to 2300, and w and k then take their address from
    // it. The plain k sets a breakpoint there; the second one carries a condition, so it changes
    // that point instead of removing it.
    for (char c : std::string(" m"
                              "g2300\r"
                              "wwrite if value>7F\r"
                              "k\r"
                              "kif A=0\r"
                              "\x1b"
                              "q"))
        headless::queue_text_key(static_cast<unsigned char>(c), 1);
    debugger();
    const std::string refusal = "\"Q\" is no register, flag or [address]: A B D X";
    EXPECT_EQ(message.substr(0, refusal.size()), refusal);
    // Two remain: C016 with its first rule, and 2300, which was given twice but is held once.
    ASSERT_EQ(breakpoints().size(), 2u);
    EXPECT_EQ(breakpoint_text(0), "C016 if [2004]=05 from 2") << "the bad line changed nothing";
    EXPECT_EQ(breakpoint_text(1), "2300 if A=00") << "set at the cursor, then given a condition";
    ASSERT_EQ(watchpoints().size(), 2u);
    // The text is rebuilt from the parsed point, not kept as typed: "write" comes back as w, and
    // the A=0 above as A=00.
    EXPECT_EQ(watchpoint_text(watchpoints()[0]), "2000-2001 w if value=02");
    EXPECT_EQ(watchpoint_text(watchpoints()[1]), "2300 w if value>7F");
    EXPECT_EQ(row(23), "Breakpoints: C016 if [2004]=05 from 2 2300 if A=00");
}
