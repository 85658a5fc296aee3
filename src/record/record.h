// The emulated MO5 as one plain value: a record of chip records with no
// pointer inside, so that a fresh value is a clean machine, a save state is
// the record written section by section, and tests share one process.
// Host resources (open files, the window, the toolkit) live outside it.
//
// Each chip declares its saved fields beside its members, in file order:
// fields(f) calls f once per field. A field added later goes at the end of
// its chip's list, so that a state an older version wrote (its section
// shorter) still loads, the new field at its reset value.
#pragma once

#include <array>
#include <cstdint>

// The MC6809: its registers (A, B, CC and DP always 0..255), the effective
// address M, the last instruction-stream byte m, and cl, the cycles of the
// frame in progress.
// Each register on 4 bytes of its own: with neighbours side by side the
// compiler merges a handler's stores to them (m and cl, PC and M) into wider
// read-modify-writes, which cost the handlers more than they save.
struct Cpu {
    alignas(4) uint16_t A = 0;
    alignas(4) uint16_t B = 0;
    alignas(4) uint16_t D = 0;
    alignas(4) uint16_t CC = 0;
    alignas(4) uint16_t DP = 0;
    alignas(4) uint16_t X = 0;
    alignas(4) uint16_t Y = 0;
    alignas(4) uint16_t U = 0;
    alignas(4) uint16_t S = 0;
    alignas(4) uint16_t PC = 0;
    alignas(4) uint16_t M = 0;
    alignas(4) uint16_t m = 0;
    alignas(4) uint16_t cl = 0;
    template <class F> void fields(F&& f) {
        for (uint16_t* r : {&A, &B, &D, &CC, &DP, &X, &Y, &U, &S, &PC, &M, &m, &cl}) f(*r);
    }
};

// The address space's banks, one 16-bit cell per emulated byte (each holds
// 0..255), which video bank pages 0-1 show, and the cartridge, which while
// it is in shows at 0xB000-0xEFFF over the empty page and the ROM below the
// monitor (its image cells 0 when none is in).
enum : uint16_t { VIDEO_COULEUR = 0, VIDEO_POINT = 1 };
struct Memory {
    std::array<uint16_t, 8192> POINT{};   // form bank of the video memory
    std::array<uint16_t, 8192> COULEUR{}; // colour bank of the video memory
    std::array<uint16_t, 16384> RAM1{};   // 0x2000-0x5FFF
    std::array<uint16_t, 16384> RAM2{};   // 0x6000-0x9FFF
    std::array<uint16_t, 4096> HARD{};    // the I/O page, 0xA000-0xAFFF: the cells reads see
    std::array<uint16_t, 4096> EMPTY{};   // 0xB000-0xBFFF, reads 0 for ever
    std::array<uint16_t, 16384> ROM{};    // 0xC000-0xFFFF
    uint16_t video_bank = VIDEO_POINT;
    std::array<uint16_t, 16384> CART{}; // 0xB000-0xEFFF while cartridge is 1
    uint16_t cartridge = 0;
    template <class F> void fields(F&& f) {
        f(POINT);
        f(COULEUR);
        f(RAM1);
        f(RAM2);
        f(HARD);
        f(EMPTY);
        f(ROM);
        f(video_bank);
        f(CART);
        f(cartridge);
    }
};

// A 6821's registers. Its four cells are in the I/O page of Memory, where the
// processor reads them; only the PIA's own code writes them.
struct Pia {
    uint16_t ORA = 0, ORB = 0, DDRA = 0, DDRB = 0, CRA = 0, CRB = 0;
    template <class F> void fields(F&& f) {
        for (uint16_t* r : {&ORA, &ORB, &DDRA, &DDRB, &CRA, &CRB}) f(*r);
    }
};

// The gate array's register at 0xA7E7 (bit 7: the display is drawing).
struct GateArray {
    uint16_t GA3 = 0;
    template <class F> void fields(F&& f) { f(GA3); }
};

// PC keys held (0xFFFF while down), the MO5 key map and the joystick keys.
struct KeyboardState {
    std::array<uint16_t, 256> KEYstate{};
    std::array<uint16_t, 256> ftable{};
    std::array<uint8_t, 5> joy1{}, joy2{};
    template <class F> void fields(F&& f) {
        f(KEYstate);
        f(ftable);
        f(joy1);
        f(joy2);
    }
};

// A slot per 100 cycles; cl is 16-bit, so whatever runs between two frames
// (the debugger's runs included) finds its slot below 656.
inline constexpr int SOUND_SLOTS = 656;

// The two sample buffers, the one stored into (instore: 1 = B1, 2 = B2; the
// other is played) and the play position.
struct SoundState {
    std::array<uint8_t, SOUND_SLOTS> B1{}, B2{};
    int16_t rtsound = 0; // -1 while the timer and the sound run
    uint16_t instore = 1;
    uint16_t rtclock = 0; // 0..201
    template <class F> void fields(F&& f) {
        f(B1);
        f(B2);
        f(rtsound);
        f(instore);
        f(rtclock);
    }
};

// The cassette's mode and where the head is: the bit being delivered and the
// offset in IN.K7 of the next byte (the open file itself is the host's).
struct TapeDeck {
    uint16_t K7char = 0;   // the input byte being delivered
    uint16_t K7bit = 0;    // mask of the input bit to deliver next; 0 = none buffered
    uint16_t strictK7 = 0; // 1 in protected mode
    uint16_t bitK7 = 0;    // tape signal level, 0 or 0xFF
    uint16_t valK7 = 0;    // nonzero while the bit being sent is a 1
    uint16_t phaseK7 = 0;  // 0 = the next step starts a bit, 1 = its middle
    uint64_t K7pos = 0;    // bytes of IN.K7 read so far
    template <class F> void fields(F&& f) {
        for (uint16_t* r : {&K7char, &K7bit, &strictK7, &bitK7, &valK7, &phaseK7}) f(*r);
        f(K7pos);
    }
};

// Where the frame in progress stands: the debugger may stop the processor
// between two instructions of any run of the frame, and the frame then goes
// on from the same point.
enum FrameStage : uint16_t {
    FRAME_START = 0,    // normal: the display bit off to cycle 4100; protected: the slices
    FRAME_DISPLAY = 1,  // normal: the display bit on to cycle 17 200
    FRAME_BORDER = 2,   // normal: the display bit off to cycle 20 000
    FRAME_END = 3,      // the cycles are run: the host's part, then the interrupt request
    FRAME_IRQ_FLAG = 4, // the interrupt's flag up for the next frame's first 300 cycles
};

// The frame loop's own state.
struct FrameLoop {
    int16_t exact = -1; // 0 = full speed, -1 = one frame per tick
    uint16_t stage = FRAME_START;
    uint16_t slice = 0; // protected cassette: the slices of the frame run so far
    template <class F> void fields(F&& f) {
        f(exact);
        f(stage);
        f(slice);
    }
};

struct Machine {
    Cpu cpu;
    Memory mem;
    Pia pia_sys;  // 0xA7C0-0xA7C3
    Pia pia_game; // 0xA7CC-0xA7CF, the joysticks
    GateArray ga;
    KeyboardState keyb;
    SoundState sound;
    TapeDeck k7;
    FrameLoop frame;
    // The chips in file order, each with the tag of its section.
    template <class F> void sections(F&& f) {
        f("CPU ", cpu);
        f("MEM ", mem);
        f("PIA1", pia_sys);
        f("PIA2", pia_game);
        f("GATE", ga);
        f("KEYB", keyb);
        f("SND ", sound);
        f("K7  ", k7);
        f("LOOP", frame);
    }
};

// The one machine the program runs.
extern Machine MO5;
