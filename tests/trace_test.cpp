// The trace: one line per instruction with its bytes, the disassembler's
// text, the registers before it and its cycles; the interrupt request's
// line; the trace from the command line and from the console's t; a write
// that fails stops the trace and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/debug.h"
#include "debugger/desass.h"
#include "debugger/trace.h"
#include "frontend/frame_loop.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/headless/headless.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

// Checks the trace file against lines built a second way: each test runs instructions, frames or
// console keys with a trace open, then splits the file here and compares. A trace file opens with
// one header line, so the instruction of index i stands at i + 1 and a finished file holds
// trace_lines() + 1 lines. expected_line works from the current registers, so its caller must
// first put back the state from before the instruction. The trace belongs to the whole program and
// not to one test, so none may be left running for the next.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line the trace is to write for the instruction at PC, made here from
// the registers and the disassembler, as the reader of a trace reads it.
std::string expected_line(uint16_t cycles, uint64_t total) {
    char text[200];
    desass_from(PC);
    // Drops the first 11 characters, which leaves the mnemonic and its operand; substr throws on a
    // shorter text. The call has to come before the byte loop, which takes P_PC as the end of the
    // instruction.
    const std::string disassembly = desass_line(trace_syntax()).substr(11);
    std::string bytes;
    // Stops on equality and not on less-than, so an instruction that crosses $FFFF still ends once
    // the 16-bit address has wrapped to 0.
    for (uint16_t a = PC; a != P_PC; ++a) {
        std::snprintf(text, sizeof text, "%02X ", read8(a));
        bytes += text;
    }
    std::string flags;
    // Bit 7 takes the first letter and bit 0 the last, a clear bit giving a dot: CC = $05 reads
    // ".....Z.C".
    for (int bit = 7; bit >= 0; --bit) flags += (CC & (1 << bit)) ? "EFHINZVC"[7 - bit] : '.';
    // These widths fix the columns the tests cut at: 4 digits, 2 spaces and 16 characters of bytes
    // put the disassembly at offset 22.
    std::snprintf(text, sizeof text,
                  "%04X  %-16s%-28sA=%02X B=%02X X=%04X Y=%04X U=%04X S=%04X DP=%02X CC=%s "
                  "cl=%05u %2u %llu",
                  PC, bytes.c_str(), disassembly.c_str(), A, B, X, Y, U, S, DP, flags.c_str(), cl,
                  cycles, static_cast<unsigned long long>(total));
    return text;
}

class Trace : public MachineTest {
  protected:
    // Must stay declared before here: members are built in order and here needs the folder's path.
    // They are destroyed in reverse, so here goes first.
    TempDir dir;
    ChangeDir here{dir.path()};
};

} // namespace

TEST_F(Trace, EachLineIsTheInstructionTheRegistersBeforeItAndItsCycles) {
    // A loop of many forms: immediate, extended, indexed with an offset, a
    // prefixed load, a push and a pull, a subroutine, a branch back.
    poke(0x3000, {0x8E, 0x40, 0x00,       // LDX #$4000
                  0x10, 0x8E, 0x12, 0x34, // LDY #$1234
                  0xC6, 0x03,             // LDB #3
                  0xA7, 0x88, 0x10,       // STA $10,X
                  0x34, 0x16,             // PSHS X,B,A
                  0xBD, 0x30, 0x20,       // JSR $3020
                  0x35, 0x16,             // PULS A,B,X
                  0x5A,                   // DECB
                  0x26, 0xF3,             // BNE $3009
                  0x20, 0xFE});           // BRA *
    poke(0x3020, {0x4C, 0x39});           // INCA / RTS
    PC = 0x3000;
    S = 0x8000;
    ASSERT_TRUE(tracing() == false);
    std::string error;
    ASSERT_TRUE(start_trace(dir.file("t.txt"), error)) << error;
    std::vector<std::string> expected;
    uint64_t total = 0;
    // Forty steps see the whole program: 3 loads, three passes of the 8-instruction loop as B
    // counts down from 3, then 13 turns of the closing BRA.
    for (int i = 0; i < 40; ++i) {
        const Cpu before = MO5.cpu;
        debug_step();
        const uint16_t cycles = static_cast<uint16_t>(cl - before.cl);
        const Cpu after = MO5.cpu;
        // Only the processor's state goes back, not memory. That is enough because the program
        // writes at $4010 and just below $8000, never over its own code. The later state must
        // return before the next step, or the same instruction would run again.
        MO5.cpu = before;
        expected.push_back(expected_line(cycles, total));
        MO5.cpu = after;
        total += cycles;
    }
    EXPECT_EQ(trace_lines(), 40u);
    stop_trace();
    EXPECT_FALSE(tracing());
    const std::vector<std::string> got = lines_of(read_text(dir.file("t.txt")));
    ASSERT_EQ(got.size(), expected.size() + 1);
    EXPECT_EQ(got[0].substr(0, 17), "; Kestrane trace:");
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i + 1], expected[i]) << "line " << i;
    // Motorola's syntax, unless another is chosen.
    EXPECT_EQ(got[1].substr(0, 34), "3000  8E 40 00        LDX   #$4000");
    EXPECT_EQ(got[2].substr(0, 34), "3003  10 8E 12 34     LDY   #$1234");
    // The fifth instruction, after the header at index 0. The trailing blanks are compared too,
    // which checks the padding after the operand.
    EXPECT_EQ(got[5].substr(0, 36), "300C  34 16           PSHS  X,B,A   ");
}

TEST_F(Trace, FramesAreTracedWholeWithTheirInterrupts) {
    std::filesystem::copy_file(DEBUGGER_FRAMES_ROM, dir.file("mo5.rom"));
    ASSERT_EQ(start_machine_quietly(), 0);
    std::string error;
    ASSERT_TRUE(start_trace("frames.txt", error)) << error;
    enter_emulation();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run_frame());
    EXPECT_EQ(read16(0x2000), 5) << "the program runs as without the trace";
    stop_trace();
    const std::vector<std::string> lines = lines_of(read_text(dir.file("frames.txt")));
    ASSERT_EQ(lines.size(), trace_lines() + 1);
    int interrupts = 0;
    uint64_t total = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        unsigned cycles = 0;
        unsigned long long before = 0;
        const size_t at = line.find("cl=");
        ASSERT_NE(at, std::string::npos) << line;
        // Skips "cl=" and its five digits, 8 characters, to reach the two counts that end the
        // line.
        ASSERT_EQ(std::sscanf(line.c_str() + at + 8, "%u %llu", &cycles, &before), 2) << line;
        // The count on a line excludes the line's own cycles, so it must equal the sum of all
        // lines before it; a lost or doubled line would show here.
        EXPECT_EQ(before, total) << line;
        total += cycles;
        // An interrupt's line has dashes in place of an address. It must leave the loop body here,
        // after its cycles are added, because stoul below throws on text without a number.
        if (line.substr(0, 4) == "----") {
            ++interrupts;
            EXPECT_EQ(line.substr(22, 3), "IRQ");
            EXPECT_EQ(cycles, 19u);
            continue;
        }
        // The code is in ROM: the disassembler finds it as the trace did.
        desass_from(static_cast<uint16_t>(std::stoul(line.substr(0, 4), nullptr, 16)));
        const std::string text = desass_line(trace_syntax()).substr(11);
        // Compares only the length of the disassembler's text, since padding and registers follow
        // it on the line.
        EXPECT_EQ(line.substr(22, text.size()), text) << line;
    }
    EXPECT_EQ(interrupts, 5) << "one request a frame, each frame";
    EXPECT_EQ(total, 5u * FRAME_CYCLES + cl) << "every cycle of five frames";
}

TEST_F(Trace, AWriteThatFailsStopsTheTraceAndNotTheMachine) {
    std::filesystem::copy_file(DEBUGGER_FRAMES_ROM, dir.file("mo5.rom"));
    ASSERT_EQ(start_machine_quietly(), 0);
    std::string error;
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(start_trace("full.txt", error)) << error;
        enter_emulation();
        testing::internal::CaptureStderr();
        // Ends at the first frame that finds the trace stopped; the 40 only bounds the run if the
        // limit is never met.
        for (int i = 0; i < 40 && tracing(); ++i) ASSERT_TRUE(run_frame());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("the trace stops"),
                  std::string::npos);
    }
    EXPECT_FALSE(tracing());
    EXPECT_NE(trace_error().find("full.txt"), std::string::npos) << trace_error();
    EXPECT_LE(std::filesystem::file_size(dir.file("full.txt")), 64u * 1024);
    const std::string text = read_text(dir.file("full.txt"));
    // One newline is the header's. A last line cut short by the limit has no newline and so must
    // not be counted.
    EXPECT_EQ(trace_lines(), static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n') - 1))
        << "the whole lines the file holds";
    // How many frames ran before the failure is not known, so the program's counter is read here
    // and compared by difference.
    const uint16_t frames = read16(0x2000);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run_frame());
    EXPECT_EQ(read16(0x2000), frames + 3) << "the machine runs on";
    SYNC_Unset();
}

TEST_F(Trace, AStartRefusedLeavesTheTraceUnderWay) {
    poke(0x3000, {0x12, 0x12, 0x12, 0x12, 0x12, 0x12}); // NOPs
    PC = 0x3000;
    std::filesystem::create_directory(dir.file("folder"));
    std::string error;
    ASSERT_TRUE(start_trace("t.txt", error)) << error;
    debug_step();
    // A folder cannot be opened as a file to write, so this start fails while the first trace is
    // still open.
    EXPECT_FALSE(start_trace("folder", error));
    EXPECT_TRUE(tracing());
    EXPECT_EQ(trace_path(), "t.txt");
    debug_step();
    EXPECT_EQ(trace_lines(), 2u);
    // Started again on its own file: the file holds the new trace alone.
    ASSERT_TRUE(start_trace("t.txt", error)) << error;
    debug_step();
    stop_trace();
    const std::vector<std::string> lines = lines_of(read_text(dir.file("t.txt")));
    ASSERT_EQ(lines.size(), 2u);
    // Starting again empties the file but leaves the registers alone: two NOPs have already run
    // from $3000, so the third is at $3002.
    EXPECT_EQ(lines[1].substr(0, 4), "3002");
}

TEST_F(Trace, TheConsolesKeyStartsAndStopsIt) {
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        const char* keys;
        bool on;
        const char* status; // row 25 of the console's last screen
    };
    // Carriage return ends the file name, \x1b gives it up, s steps and q leaves the console.
    const Case cases[] = {
        {"tcons.txt\rq", true, "Trace: 0 lines in cons.txt"},
        {"tcons.txt\rsstq", false, "Trace: off"},
        {"tfolder\r q", false, "Trace: off"},
        {"t\x1bq", false, "Trace: off"},
    };
    for (const Case& c : cases) {
        reset_machine();
        poke(0x0000, {0x12, 0x12, 0x12});
        for (const char* k = c.keys; *k; ++k)
            headless::queue_text_key(static_cast<unsigned char>(*k));
        debugger();
        EXPECT_EQ(tracing(), c.on) << c.keys;
        std::string row = headless::row_text(25);
        // Cuts the blanks that fill the row. On a blank row find_last_not_of gives npos, and npos
        // + 1 is 0, so the text is empty.
        EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.status) << c.keys;
    }
    stop_trace();
    // The second case wrote this; the two after it open no trace, so they leave the file as it
    // was.
    EXPECT_EQ(lines_of(read_text(dir.file("cons.txt"))).size(), 3u) << "the header and two steps";
}
