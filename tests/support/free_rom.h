// The free ROM as an MO5 program meets it: the machine started on it from a
// working folder, the monitor's system calls run from a small program (SWI
// and the call's code), the screen read back as text through the glyphs the
// monitor's GENPTR points at, and the monitor's variables by their MO5 names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/temp_dir.h"

// The monitor's variables and hooks, at the addresses MO5 programs use.
namespace mo5 {
inline constexpr uint16_t STATUS = 0x2019, RANG = 0x201B, COLN = 0x201C, TOPTAB = 0x201D,
                          TOPRAN = 0x201E, BOTTAB = 0x201F, BOTRAN = 0x2020, SCRPT = 0x2021,
                          FORME = 0x2029, ATRANG = 0x202A, COLOUR = 0x202B, PAGFLG = 0x202C,
                          SCROLS = 0x202D, EFCMPT = 0x2030, ITCMPT = 0x2031, PLOTX = 0x2032,
                          PLOTY = 0x2034, CHDRAW = 0x2036, KEY = 0x2037, CMPTKB = 0x2038,
                          TEMPO = 0x203A, DUREE = 0x203C, WAVE = 0x203D, OCTAVE = 0x203E,
                          K7DATA = 0x2040, K7LENG = 0x2041, PRSTA = 0x2043, DKSTA = 0x204E,
                          SS2GET = 0x205C, SS3GET = 0x205D, SWIPT = 0x205E, TIMEPT = 0x2061,
                          SEMIRQ = 0x2063, IRQPT = 0x2064, FIRQPT = 0x2067, SIMUL = 0x206A,
                          CHRPTR = 0x206D, USERAF = 0x2070, GENPTR = 0x2073, LATCLV = 0x2076,
                          DKFLG = 0x2080, FSTRST = 0x20FE;
// The system calls' codes.
inline constexpr uint8_t MENU = 0x00, PUTC = 0x02, FRM0 = 0x04, FRM1 = 0x06, BEEP = 0x08,
                         GETC = 0x0A, KTST = 0x0C, DRAW = 0x0E, PLOT = 0x10, CHPL = 0x12,
                         GETP = 0x14, LPIN = 0x16, GETL = 0x18, GETS = 0x1A, JOYS = 0x1C,
                         NOTE = 0x1E, K7CO = 0x20, K7MO = 0x22, RSCO = 0x24, DKCONT = 0x26;
// The system PIA's port A (video bank, border, tape) and port B (sound, keys).
inline constexpr uint16_t PORT_A = 0xA7C0, PORT_B = 0xA7C1;
} // namespace mo5

// The registers a call is given and gives back.
struct Regs {
    uint8_t a = 0, b = 0, cc = 0, dp = 0;
    uint16_t x = 0, y = 0, u = 0;
};

// What a run of the processor saw besides its registers.
struct RunSeen {
    long cycles = 0;
    std::vector<long> speaker_edges; // the cycle of each change of port B bit 0
};

class FreeRom : public MachineTest {
  protected:
    // Starts the program on the free ROM with this tape and waits for the
    // console's prompt: a cold start done, the interrupt running.
    void boot(const std::vector<unsigned char>& tape = {});
    // Starts it as a cartridge would find it: the address at 0xEFFE made to
    // point into the empty ROM space below it, where A, as the reset leaves
    // it, is stored at ENTRY_A and a loop (BRA *) at PARKED follows; the
    // monitor's cold start runs until it enters there. The screen is as the
    // start left it, every variable at its start value.
    void start_parked(const std::vector<unsigned char>& tape = {});
    // Runs frames until the processor is back in the loop.
    void wait_parked();
    static constexpr uint16_t PARK = 0xEFF0, PARKED = PARK + 3, ENTRY_A = 0x9FF0;

    void frame();
    void frames(int n);
    // A PC key (scan code) goes down or up at the next frame.
    void set_key(uint8_t code, bool down);
    // One of the emulator's own keys (F5-F8), held for a frame.
    void function_key(uint8_t code);

    // Runs the system call code (SWI then the code byte) from PROGRAM with
    // these registers, S at STACK_TOP and interrupts as in.cc says, until it
    // comes back past its code byte; fails the test when it does not within
    // max_cycles. The processor runs alone: no frame, no interrupt.
    Regs call(uint8_t code, const Regs& in, long max_cycles = 3'000'000);
    // Each byte through PUTC, the other registers as given.
    void print(const std::string& bytes);
    // Runs from address `from` until PC reaches `until`.
    bool run_until(uint16_t from, uint16_t until, long max_cycles);

    // The registers as the processor holds them now.
    static Regs regs();

    // The character in a text cell, read through the glyphs at GENPTR
    // (plain or inverse): '?' when none matches.
    char cell(int column, int row);
    std::string row(int r);
    std::string screen();
    bool shows(const std::string& text) { return screen().find(text) != std::string::npos; }
    // The colour byte and the form bytes of a cell's top scan line.
    uint8_t colour_at(int column, int row, int line = 0);
    uint8_t form_at(int column, int row, int line = 0);
    // The glyph of character c as the font holds it, top row first.
    std::vector<uint8_t> glyph(char c);

    void fill(uint16_t from, const std::vector<unsigned char>& bytes);
    std::vector<unsigned char> memory(uint16_t from, size_t n);
    uint16_t word(uint16_t at);

    static constexpr uint16_t PROGRAM = 0x9000, STACK_TOP = 0x8F00;
    RunSeen seen;
    TempDir dir;
    ChangeDir here{dir.path()};
};
