/*
 * Drives the emulated machine on the demo ROM and reads back what it did. A test begins with boot
 * or start_parked, which put the ROM and a tape into the test's folder, start the machine and run
 * it to a known state. From there frame advances by whole frames, while call and run_until step
 * the processor alone and leave their cycle count and speaker edges in seen. The screen readers
 * match video bytes against the font glyphs held in emulated memory.
 */
#include "support/free_rom.h"
#include "frontend/frame_loop.h"

#include <filesystem>

#include "cpu/cpu.h"
#include "hardware/pia.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"

void FreeRom::boot(const std::vector<unsigned char>& tape) {
    std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"),
                               std::filesystem::copy_options::overwrite_existing);
    dir.write("IN.K7", tape);
    ASSERT_EQ(start_machine_quietly(), 0);
    enter_emulation();
    // A blank row comes back as an empty string, on which substr(0, 1) is still valid, so polling
    // can start before anything is drawn.
    for (int i = 0; i < 400 && row(12).substr(0, 1) != ">"; ++i) frame();
    ASSERT_EQ(row(12).substr(0, 1), ">") << screen();
}

void FreeRom::start_parked(const std::vector<unsigned char>& tape) {
    std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"),
                               std::filesystem::copy_options::overwrite_existing);
    dir.write("IN.K7", tape);
    ASSERT_EQ(start_machine_quietly(), 0);
    ASSERT_EQ(read16(PARK), 0) << "the ROM space below 0xEFFE is free";
    // The STA fills 0xEFF0 to 0xEFF2, which puts the branch at PARKED, 0xEFF3; its offset 0xFE is
    // -2, back onto itself. Both pokes must be in place before the cold start reads 0xEFFE.
    poke(PARK, {0xB7, ENTRY_A >> 8, ENTRY_A & 0xFF, 0x20, 0xFE}); // STA ENTRY_A, BRA *
    poke(0xEFFE, {PARK >> 8, PARK & 0xFF});
    enter_emulation();
    wait_parked();
}

void FreeRom::wait_parked() {
    // A frame may end inside the interrupt: a few steps more find the loop.
    for (int i = 0; i < 60 && PC != PARKED; ++i) {
        frame();
        for (int step = 0; step < 2000 && PC != PARKED; ++step) instruction_step();
    }
    ASSERT_EQ(PC, PARKED) << "the reset entered through 0xEFFE";
}

void FreeRom::frame() { ASSERT_TRUE(run_frame()); }
void FreeRom::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}
void FreeRom::set_key(uint8_t code, bool down) { headless::queue_key_event(code, down); }
void FreeRom::function_key(uint8_t code) {
    set_key(code, true);
    frame();
    set_key(code, false);
    frame();
}

bool FreeRom::run_until(uint16_t from, uint16_t until, long max_cycles) {
    PC = from;
    seen = RunSeen{};
    // Taking the present level as the base means only changes made during the run count as edges.
    uint16_t level = ORB & 1;
    while (PC != until && seen.cycles < max_cycles) {
        const uint16_t before = cl;
        instruction_step();
        // The cast takes the difference modulo 65536, so a counter that went from 0xFFFE to 0x0002
        // still adds 4.
        seen.cycles += static_cast<uint16_t>(cl - before);
        if ((ORB & 1) != level) {
            level = ORB & 1;
            seen.speaker_edges.push_back(seen.cycles);
        }
    }
    return PC == until;
}

Regs FreeRom::call(uint8_t code, const Regs& in, long max_cycles) {
    // SWI sits at 0x9000 and the code at 0x9001, so a finished call arrives at 0x9002, the branch
    // to itself.
    const uint16_t back = PROGRAM + 2;
    poke(PROGRAM, {0x3F, code, 0x20, 0xFE}); // SWI, the code, BRA *
    A = in.a;
    B = in.b;
    CC = in.cc;
    DP = in.dp;
    X = in.x;
    Y = in.y;
    U = in.u;
    S = STACK_TOP;
    EXPECT_TRUE(run_until(PROGRAM, back, max_cycles))
        << "call $" << std::hex << int(code) << " did not come back; PC " << PC;
    EXPECT_EQ(S, STACK_TOP) << "call $" << std::hex << int(code) << ": the stack balanced";
    return regs();
}

void FreeRom::print(const std::string& bytes) {
    for (char c : bytes) {
        // Fresh registers for each byte; seen also restarts with each call, so afterwards it
        // covers the last byte only.
        Regs in;
        in.b = static_cast<uint8_t>(c);
        call(mo5::PUTC, in);
    }
}

Regs FreeRom::regs() {
    Regs r;
    r.a = static_cast<uint8_t>(A);
    r.b = static_cast<uint8_t>(B);
    r.cc = static_cast<uint8_t>(CC);
    r.dp = static_cast<uint8_t>(DP);
    r.x = X;
    r.y = Y;
    r.u = U;
    return r;
}

std::vector<uint8_t> FreeRom::glyph(char c) {
    // The pointer is read anew each time, so a changed font is followed. For 'A' the offset is
    // 0x21 * 8 = 0x108, and its top row is the last of the eight bytes, at 0x10F.
    const uint16_t at = static_cast<uint16_t>(word(mo5::GENPTR) + (c - 0x20) * 8);
    std::vector<uint8_t> rows(8);
    for (int line = 0; line < 8; ++line)
        rows[line] = static_cast<uint8_t>(read8(static_cast<uint16_t>(at + 7 - line)));
    return rows;
}

char FreeRom::cell(int column, int row) {
    uint8_t lines[8];
    for (int line = 0; line < 8; ++line) lines[line] = form_at(column, row, line);
    for (int c = 0x20; c < 0x80; ++c) {
        const std::vector<uint8_t> g = glyph(static_cast<char>(c));
        bool plain = true, inverse = true;
        for (int line = 0; line < 8; ++line) {
            plain = plain && lines[line] == g[line];
            inverse = inverse && lines[line] == static_cast<uint8_t>(~g[line]);
        }
        if (plain || inverse) return static_cast<char>(c);
    }
    return '?';
}

std::string FreeRom::row(int r) {
    std::string text;
    for (int c = 0; c < 40; ++c) text += cell(c, r);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string FreeRom::screen() {
    std::string all;
    for (int r = 0; r < 25; ++r) all += row(r) + "\n";
    return all;
}

uint8_t FreeRom::colour_at(int column, int row, int line) {
    return static_cast<uint8_t>(COULEUR[(row * 8 + line) * 40 + column]);
}
uint8_t FreeRom::form_at(int column, int row, int line) {
    return static_cast<uint8_t>(POINT[(row * 8 + line) * 40 + column]);
}

void FreeRom::fill(uint16_t from, const std::vector<unsigned char>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) map8(static_cast<uint16_t>(from + i), bytes[i]);
}
std::vector<unsigned char> FreeRom::memory(uint16_t from, size_t n) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<unsigned char>(read8(static_cast<uint16_t>(from + i))));
    return out;
}
uint16_t FreeRom::word(uint16_t at) { return read16(at); }
