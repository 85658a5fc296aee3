// Save states: each chip record written field by field, little-endian, in a
// section of its own, so that the file does not depend on the host's struct
// layout and every value is checked before the machine takes it.
#include "machine/savestate.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>

#include "cassette/k7.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "machine/typein.h"
#include "platform/platform.h"
#include "record/record.h"

namespace {

constexpr std::array<uint8_t, 8> STATE_MAGIC = {'K', 'S', 'T', 'R', 'M', 'O', '5', 0x1A};
// Magic, version and section count.
constexpr size_t HEADER_SIZE = 16;
// Tag and size before each section's bytes.
constexpr size_t SECTION_HEAD = 8;
constexpr size_t CHECKSUM_SIZE = 4;

// ---- Field visitors: one list of fields per section serves all three ----

class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void operator()(uint8_t v) { out_.push_back(v); }
    void operator()(uint16_t v) { put(v, 2); }
    void operator()(int16_t v) { put(static_cast<uint16_t>(v), 2); }
    void operator()(uint64_t v) { put(v, 8); }
    template <class T, size_t N> void operator()(std::array<T, N>& a) {
        for (T& v : a) (*this)(v);
    }

  private:
    void put(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t>& out_;
};

class Counter {
  public:
    void operator()(uint8_t) { size += 1; }
    void operator()(uint16_t) { size += 2; }
    void operator()(int16_t) { size += 2; }
    void operator()(uint64_t) { size += 8; }
    template <class T, size_t N> void operator()(std::array<T, N>&) { size += N * sizeof(T); }
    size_t size = 0;
};

// Reads only inside the bytes it is given: the caller has checked the sizes.
class Reader {
  public:
    explicit Reader(const uint8_t* at) : at_(at) {}
    void operator()(uint8_t& v) {
        v = at_[0];
        at_ += 1;
    }
    void operator()(uint16_t& v) { v = static_cast<uint16_t>(get(2)); }
    void operator()(int16_t& v) { v = static_cast<int16_t>(static_cast<uint16_t>(get(2))); }
    void operator()(uint64_t& v) { v = get(8); }
    template <class T, size_t N> void operator()(std::array<T, N>& a) {
        for (T& v : a) (*this)(v);
    }

  private:
    uint64_t get(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(at_[i]) << (8 * i);
        at_ += bytes;
        return v;
    }
    const uint8_t* at_;
};

struct Tape {
    uint64_t size = 0, hash = 0;
};

// The sections in file order, each with its tag and its fields.
template <class F> void for_each_section(Machine& mo5, Tape& tape, F&& section) {
    section("CPU ", [&](auto& f) {
        Cpu& c = mo5.cpu;
        for (uint16_t* r :
             {&c.A, &c.B, &c.D, &c.CC, &c.DP, &c.X, &c.Y, &c.U, &c.S, &c.PC, &c.M, &c.m, &c.cl})
            f(*r);
    });
    section("MEM ", [&](auto& f) {
        Memory& mem = mo5.mem;
        f(mem.POINT);
        f(mem.COULEUR);
        f(mem.RAM1);
        f(mem.RAM2);
        f(mem.HARD);
        f(mem.EMPTY);
        f(mem.ROM);
        f(mem.video_bank);
    });
    for (auto [tag, pia] : {std::pair<const char*, Pia*>{"PIA1", &mo5.pia_sys},
                            std::pair<const char*, Pia*>{"PIA2", &mo5.pia_game}}) {
        section(tag, [pia = pia](auto& f) {
            for (uint16_t* r : {&pia->ORA, &pia->ORB, &pia->DDRA, &pia->DDRB, &pia->CRA, &pia->CRB})
                f(*r);
        });
    }
    section("GATE", [&](auto& f) { f(mo5.ga.GA3); });
    section("KEYB", [&](auto& f) {
        f(mo5.keyb.KEYstate);
        f(mo5.keyb.ftable);
        f(mo5.keyb.joy1);
        f(mo5.keyb.joy2);
    });
    section("SND ", [&](auto& f) {
        f(mo5.sound.B1);
        f(mo5.sound.B2);
        f(mo5.sound.rtsound);
        f(mo5.sound.instore);
        f(mo5.sound.rtclock);
    });
    section("K7  ", [&](auto& f) {
        TapeDeck& k = mo5.k7;
        for (uint16_t* r : {&k.K7char, &k.K7bit, &k.strictK7, &k.bitK7, &k.valK7, &k.phaseK7})
            f(*r);
        f(k.K7pos);
    });
    section("LOOP", [&](auto& f) { f(mo5.frame.exact); });
    section("TAPE", [&](auto& f) {
        f(tape.size);
        f(tape.hash);
    });
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t get32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// CRC-32 (the polynomial of zlib and PNG), bit by bit: a state is saved or
// loaded once per key press.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

Tape current_tape() {
    const TapeFingerprint print = tape_fingerprint();
    return Tape{print.size, print.hash};
}

// The size of a state this build writes, and how many sections it has.
size_t state_size(uint32_t& sections) {
    auto scratch = std::make_unique<Machine>();
    Tape tape;
    size_t size = HEADER_SIZE + CHECKSUM_SIZE;
    sections = 0;
    for_each_section(*scratch, tape, [&](const char*, auto&& fields) {
        Counter count;
        fields(count);
        size += SECTION_HEAD + count.size;
        ++sections;
    });
    return size;
}

bool byte_cells(const uint16_t* cells, size_t n) {
    return std::all_of(cells, cells + n, [](uint16_t v) { return v <= 0xFF; });
}
template <size_t N> bool byte_cells(const std::array<uint16_t, N>& a) {
    return byte_cells(a.data(), N);
}

// What the I/O page's cells can hold, given the registers they show: the
// PIAs write their cells as their registers change, nothing else is written
// there, and a cell that says otherwise would make the ROM read a register
// the chip does not hold. A port's cell shows its output or its direction
// register, whichever was written last; bit 7 of the system PIA's port A is
// the tape head's, and in protected mode exactly the signal's level; the
// second PIA's cells read all ones until its first write or key event.
bool io_page_reachable(const Machine& s) {
    const auto cell = [&](uint16_t address) { return s.mem.HARD[address - 0xA000]; };
    for (uint32_t a = 0xA000; a <= 0xAFFF; ++a) {
        const bool pia = (a >= PORT_A && a <= CONTROL_B) || (a >= PORT_A2 && a <= CONTROL_B2);
        if (!pia && a != GATE_ARRAY && cell(static_cast<uint16_t>(a)) != 0) return false;
    }
    const Pia& sys = s.pia_sys;
    const uint16_t port_a = cell(PORT_A) & 0x7F;
    if (port_a != (sys.ORA & 0x7F) && port_a != (sys.DDRA & 0x7F) && port_a != 0) return false;
    if (s.k7.strictK7 == 1 && (cell(PORT_A) & 0x80) != (s.k7.bitK7 & 0x80)) return false;
    // The keyboard's answer moves ORB's bit 7 without a write.
    if (cell(PORT_B) != sys.DDRB && (cell(PORT_B) & 0x7F) != (sys.ORB & 0x7F)) return false;
    if (cell(CONTROL_A) != sys.CRA || cell(CONTROL_B) != sys.CRB) return false;
    if (cell(GATE_ARRAY) != s.ga.GA3) return false;
    const Pia& game = s.pia_game;
    for (auto [address, out, ddr] :
         {std::tuple{PORT_A2, game.ORA, game.DDRA}, std::tuple{PORT_B2, game.ORB, game.DDRB}}) {
        const uint16_t v = cell(address);
        if (v != out && v != ddr && v != 0xFF) return false;
    }
    for (auto [address, cr] : {std::pair{CONTROL_A2, game.CRA}, std::pair{CONTROL_B2, game.CRB}}) {
        if (cell(address) != cr && !(cell(address) == 0xFF && cr == 0)) return false;
    }
    return true;
}

// Every value the code relies on being in its range: a cell or a register
// of 0..255 (the opcode and postbyte tables are indexed by them), a buffer
// index, a bit mask.
bool plausible(const Machine& s) {
    const Cpu& c = s.cpu;
    for (uint16_t r : {c.A, c.B, c.CC, c.DP, c.m})
        if (r > 0xFF) return false;
    const Memory& mem = s.mem;
    if (!byte_cells(mem.POINT) || !byte_cells(mem.COULEUR) || !byte_cells(mem.RAM1) ||
        !byte_cells(mem.RAM2) || !byte_cells(mem.HARD) || !byte_cells(mem.EMPTY) ||
        !byte_cells(mem.ROM))
        return false;
    if (mem.video_bank != VIDEO_POINT && mem.video_bank != VIDEO_COULEUR) return false;
    // The empty page reads 0 for ever: anything else there would run as
    // code no MO5 can hold.
    if (std::any_of(mem.EMPTY.begin(), mem.EMPTY.end(), [](uint16_t v) { return v != 0; }))
        return false;
    if (!io_page_reachable(s)) return false;
    for (const Pia& p : {s.pia_sys, s.pia_game})
        for (uint16_t r : {p.ORA, p.ORB, p.DDRA, p.DDRB, p.CRA, p.CRB})
            if (r > 0xFF) return false;
    if (s.ga.GA3 > 0xFF) return false;
    for (uint16_t k : s.keyb.KEYstate)
        if (k != 0 && k != 0xFFFF) return false;
    if (!byte_cells(s.keyb.ftable)) return false;
    const SoundState& snd = s.sound;
    if ((snd.rtsound != 0 && snd.rtsound != -1) || (snd.instore != 1 && snd.instore != 2) ||
        snd.rtclock > LAST_PLAYED_SLOT)
        return false;
    const TapeDeck& k = s.k7;
    const bool bit_mask = k.K7bit == 0 || (k.K7bit <= 0x80 && (k.K7bit & (k.K7bit - 1)) == 0);
    if (!bit_mask || k.K7char > 0xFF || k.strictK7 > 1 || (k.bitK7 != 0 && k.bitK7 != 0xFF) ||
        k.valK7 > 0x80 || k.phaseK7 > 1)
        return false;
    // Protected mode puts the ROM's own bit reader back over the trap.
    const uint16_t* read_bit = &mem.ROM[TRAP_READ_BIT - 0xC000];
    if (k.strictK7 == 1 &&
        (read_bit[0] != PROTECTED_READ_BIT[0] || read_bit[1] != PROTECTED_READ_BIT[1]))
        return false;
    return s.frame.exact == 0 || s.frame.exact == -1;
}

} // namespace

std::vector<uint8_t> encode_state() {
    std::vector<uint8_t> out(STATE_MAGIC.begin(), STATE_MAGIC.end());
    put32(out, STATE_VERSION);
    const size_t count_at = out.size();
    put32(out, 0);
    Tape tape = current_tape();
    uint32_t sections = 0;
    for_each_section(MO5, tape, [&](const char* tag, auto&& fields) {
        out.insert(out.end(), tag, tag + 4);
        const size_t size_at = out.size();
        put32(out, 0);
        Writer write(out);
        fields(write);
        const uint32_t size = static_cast<uint32_t>(out.size() - size_at - 4);
        for (int i = 0; i < 4; ++i) out[size_at + i] = static_cast<uint8_t>(size >> (8 * i));
        ++sections;
    });
    for (int i = 0; i < 4; ++i) out[count_at + i] = static_cast<uint8_t>(sections >> (8 * i));
    put32(out, crc32(out.data(), out.size()));
    return out;
}

StateStatus decode_state(const std::vector<uint8_t>& bytes) {
    const size_t magic_seen = std::min(bytes.size(), STATE_MAGIC.size());
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<long>(magic_seen),
                    STATE_MAGIC.begin()))
        return StateStatus::Foreign;
    if (bytes.size() < HEADER_SIZE) return StateStatus::Truncated;
    if (get32(bytes.data() + 8) != STATE_VERSION) return StateStatus::OtherVersion;

    // The layout this build writes: every section's tag and size are known.
    uint32_t sections = 0;
    const size_t expected = state_size(sections);
    if (bytes.size() < expected) return StateStatus::Truncated;
    if (bytes.size() > expected) return StateStatus::Damaged;
    if (get32(bytes.data() + expected - CHECKSUM_SIZE) !=
        crc32(bytes.data(), expected - CHECKSUM_SIZE))
        return StateStatus::Damaged;
    if (get32(bytes.data() + 12) != sections) return StateStatus::Damaged;

    auto candidate = std::make_unique<Machine>();
    Tape tape;
    bool whole = true;
    size_t at = HEADER_SIZE;
    for_each_section(*candidate, tape, [&](const char* tag, auto&& fields) {
        if (!whole) return;
        Counter count;
        fields(count);
        if (std::memcmp(bytes.data() + at, tag, 4) != 0 ||
            get32(bytes.data() + at + 4) != count.size) {
            whole = false;
            return;
        }
        Reader read(bytes.data() + at + SECTION_HEAD);
        fields(read);
        at += SECTION_HEAD + count.size;
    });
    if (!whole || !plausible(*candidate)) return StateStatus::Damaged;

    // Checked: the machine takes it. Type-in's keys belong to the old one.
    stop_typing();
    platform::lock_audio();
    // Whether the slot clock runs is the host's, as it is now.
    const int16_t running = rtsound;
    MO5 = *candidate;
    rtsound = running;
    platform::unlock_audio();
    map_pages();
    // Keys held when the state was saved are not held now: they are let go,
    // as when the emulation comes back from the menu.
    release_keys();
    if (graphics_shown()) redraw();

    const Tape now = current_tape();
    if (now.size == tape.size && now.hash == tape.hash && seek_tape_to_position())
        return StateStatus::Done;
    rewind_k7();
    return StateStatus::OtherTape;
}

StateStatus save_state(const char* path) {
    const std::vector<uint8_t> bytes = encode_state();
    int error = 0;
    platform::ReplacingFile out = platform::begin_replacing(path, error);
    if (!out.file) return StateStatus::Unwritable;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
        platform::abandon_replacing(out);
        return StateStatus::Unwritable;
    }
    return platform::finish_replacing(out, path, true) == 0 ? StateStatus::Done
                                                            : StateStatus::Unwritable;
}

StateStatus load_state(const char* path) {
    int error = 0;
    FILE* in = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!in) return error == ENOENT ? StateStatus::Missing : StateStatus::Unreadable;
    // One byte more than a state tells a longer file from a whole one.
    uint32_t sections = 0;
    const size_t limit = state_size(sections) + 1;
    std::vector<uint8_t> bytes(limit);
    const size_t got = std::fread(bytes.data(), 1, limit, in);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return StateStatus::Unreadable;
    bytes.resize(got);
    return decode_state(bytes);
}

std::string state_message(StateStatus status, bool saving, const char* path) {
    const std::string name = path;
    switch (status) {
    case StateStatus::Done: return (saving ? "state saved to " : "state loaded from ") + name;
    case StateStatus::OtherTape:
        return "state loaded from " + name + "; another tape is in the player: rewound";
    case StateStatus::Missing: return "no saved state: " + name + " not found";
    case StateStatus::Unreadable: return "cannot read " + name + ": state not loaded";
    case StateStatus::Truncated: return name + " is truncated: state not loaded";
    case StateStatus::Foreign: return name + " is not a Kestrane save state: not loaded";
    case StateStatus::OtherVersion: return name + " is of another save-state version: not loaded";
    case StateStatus::Damaged: return name + " is damaged: state not loaded";
    case StateStatus::Unwritable: return "cannot write " + name + ": state not saved";
    }
    return name;
}
