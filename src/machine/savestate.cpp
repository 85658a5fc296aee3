// Save states: each chip record written field by field, little-endian, in a
// section of its own, so that the file does not depend on the host's struct
// layout and every value is checked before the machine takes it.
#include "machine/savestate.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "cassette/k7.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "machine/arbiter.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"
#include "platform/files.h"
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

// Reads a section's fields in order, only inside the section's bytes: the
// fields past its end (a state of a version that had not added them yet)
// keep their values; a field cut in two makes the section broken. Bytes left
// after the last field (fields a later version added) are not read.
class Reader {
  public:
    Reader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}
    template <class T> void operator()(T& v) {
        if (!room(sizeof(T))) return;
        read(v);
    }
    template <class T, size_t N> void operator()(std::array<T, N>& a) {
        // A table is one field: whole, or not there.
        if (!room(N * sizeof(T))) return;
        for (T& v : a) read(v);
    }
    bool broken() const { return broken_; }

  private:
    bool room(size_t bytes) {
        const size_t left = static_cast<size_t>(end_ - at_);
        if (left < bytes) {
            broken_ = broken_ || left > 0;
            at_ = end_;
            return false;
        }
        return true;
    }
    void read(uint8_t& v) { v = *at_++; }
    void read(uint16_t& v) { v = static_cast<uint16_t>(get(2)); }
    void read(int16_t& v) { v = static_cast<int16_t>(static_cast<uint16_t>(get(2))); }
    void read(uint64_t& v) { v = get(8); }
    uint64_t get(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(at_[i]) << (8 * i);
        at_ += bytes;
        return v;
    }
    const uint8_t* at_;
    const uint8_t* end_;
    bool broken_ = false;
};

struct Tape {
    uint64_t size = 0, hash = 0;
};

// The sections in file order: the chips as the record declares them, then
// the tape's identity, which is the host's.
template <class F> void for_each_section(Machine& mo5, Tape& tape, F&& section) {
    mo5.sections([&](const char* tag, auto& chip) {
        section(tag, [&chip](auto& field) { chip.fields(field); });
    });
    section("TAPE", [&](auto& field) {
        field(tape.size);
        field(tape.hash);
    });
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t get32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// CRC-32 (the polynomial of zlib and PNG), eight bytes a step through eight
// tables of remainders ("slicing by 8"): a libretro frontend's rewind and
// run-ahead take and load a state every frame, and a bit at a time that
// was most of their cost.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables CRC_TABLES = [] {
    CrcTables tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        tables[0][byte] = crc;
    }
    // Table n: the remainder of a byte followed by n zero bytes.
    for (size_t n = 1; n < tables.size(); ++n)
        for (uint32_t byte = 0; byte < 256; ++byte) {
            const uint32_t before = tables[n - 1][byte];
            tables[n][byte] = (before >> 8) ^ tables[0][before & 0xFF];
        }
    return tables;
}();

uint32_t checksum(const uint8_t* data, size_t size) {
    const CrcTables& t = CRC_TABLES;
    uint32_t crc = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const uint32_t low = crc ^ (uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 |
                                    uint32_t{data[i + 2]} << 16 | uint32_t{data[i + 3]} << 24);
        crc = t[7][low & 0xFF] ^ t[6][low >> 8 & 0xFF] ^ t[5][low >> 16 & 0xFF] ^ t[4][low >> 24] ^
              t[3][data[i + 4]] ^ t[2][data[i + 5]] ^ t[1][data[i + 6]] ^ t[0][data[i + 7]];
    }
    for (; i < size; ++i) crc = t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

Tape current_tape() {
    const TapeFingerprint print = tape_fingerprint();
    return Tape{print.size, print.hash};
}

// How long after its last change a file's stamp is taken to tell its
// contents.
constexpr int64_t STAMP_SETTLED_NS = 1000000000;

// Far more than a state of any version holds (this one writes some 183 000
// bytes, the cartridge's window included).
constexpr size_t STATE_SIZE_LIMIT = 16 << 20;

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
    // Out of the slot, a cartridge leaves nothing behind.
    if (mem.cartridge > 1 || !byte_cells(mem.CART)) return false;
    if (!mem.cartridge &&
        std::any_of(mem.CART.begin(), mem.CART.end(), [](uint16_t v) { return v != 0; }))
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
    // A protected frame is all slices and no display phases; a normal one
    // has no slices.
    const FrameLoop& f = s.frame;
    if (f.stage > FRAME_IRQ_FLAG || f.slice >= K7_SLICES) return false;
    if (k.strictK7 == 1 ? (f.stage == FRAME_DISPLAY || f.stage == FRAME_BORDER) : f.slice != 0)
        return false;
    return f.exact == 0 || f.exact == -1;
}

} // namespace

std::string state_slot_file(int slot) {
    if (slot == 0) return STATE_FILE;
    return "kestrane-" + std::to_string(slot) + ".sav";
}

namespace {

std::vector<uint8_t> encode(Machine& record, Tape tape) {
    std::vector<uint8_t> out(STATE_MAGIC.begin(), STATE_MAGIC.end());
    put32(out, STATE_VERSION);
    const size_t count_at = out.size();
    put32(out, 0);
    uint32_t sections = 0;
    for_each_section(record, tape, [&](const char* tag, auto&& fields) {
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
    put32(out, checksum(out.data(), out.size()));
    return out;
}

// The file's structure read into a record (and the tape's identity), without
// the checks of what a machine can be in: Done, or why the bytes are no state.
StateStatus decode(const std::vector<uint8_t>& bytes, Machine& record, Tape& tape) {
    const size_t magic_seen = std::min(bytes.size(), STATE_MAGIC.size());
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<long>(magic_seen),
                    STATE_MAGIC.begin()))
        return StateStatus::Foreign;
    if (bytes.size() < HEADER_SIZE) return StateStatus::Truncated;
    if (get32(bytes.data() + 8) != STATE_VERSION) return StateStatus::OtherVersion;

    // Where each section stands, by its tag: any order, each tag once.
    const uint32_t count = get32(bytes.data() + 12);
    if (count > (bytes.size() - HEADER_SIZE) / SECTION_HEAD) return StateStatus::Truncated;
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> found;
    size_t at = HEADER_SIZE;
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes.size() - at < SECTION_HEAD) return StateStatus::Truncated;
        const std::string tag(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const size_t size = get32(bytes.data() + at + 4);
        at += SECTION_HEAD;
        if (bytes.size() - at < size) return StateStatus::Truncated;
        for (const auto& seen : found)
            if (seen.first == tag) return StateStatus::Damaged;
        found.push_back({tag, {at, size}});
        at += size;
    }
    if (bytes.size() - at < CHECKSUM_SIZE) return StateStatus::Truncated;
    if (bytes.size() - at > CHECKSUM_SIZE) return StateStatus::Damaged;
    if (get32(bytes.data() + at) != checksum(bytes.data(), at)) return StateStatus::Damaged;

    // The sections this build knows are read into the record: a field a
    // section does not hold keeps the value the record had; sections this
    // build does not know are skipped. Every state since the first format
    // has held each of this build's sections: a file without one holds no
    // whole machine (a header alone would leave no ROM and no key map). A
    // chip given a section later would have to be let missing here.
    bool broken = false;
    for_each_section(record, tape, [&](const char* tag, auto&& fields) {
        const auto seen = std::find_if(found.begin(), found.end(), [&](const auto& one) {
            return one.first == std::string(tag, 4);
        });
        if (seen == found.end()) {
            broken = true;
            return;
        }
        const auto [at, size] = seen->second;
        Reader read(bytes.data() + at, bytes.data() + at + size);
        fields(read);
        broken = broken || read.broken();
    });
    return broken ? StateStatus::Damaged : StateStatus::Done;
}

// The file's structure, then what a machine can be in: Done when the
// candidate holds a machine to run.
StateStatus check(const std::vector<uint8_t>& bytes, Machine& candidate, Tape& tape) {
    const StateStatus status = decode(bytes, candidate, tape);
    if (status != StateStatus::Done) return status;
    return plausible(candidate) ? StateStatus::Done : StateStatus::Damaged;
}

// The file's bytes (a regular file, up to 16 MB): Done, or why it cannot
// hold a state.
StateStatus read_state_file(const char* path, std::vector<uint8_t>& bytes) {
    int error = 0;
    FILE* in = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!in) return error == ENOENT ? StateStatus::Missing : StateStatus::Unreadable;
    // A state of a later version may be larger than this build's, not many
    // times larger: one byte past the limit tells a file that is no state.
    const size_t limit = STATE_SIZE_LIMIT + 1;
    bytes.resize(limit);
    const size_t got = std::fread(bytes.data(), 1, limit, in);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return StateStatus::Unreadable;
    if (got == limit) return StateStatus::Damaged;
    bytes.resize(got);
    return StateStatus::Done;
}

} // namespace

std::vector<uint8_t> encode_state() { return encode(MO5, current_tape()); }

std::vector<uint8_t> encode_record(Machine& record) { return encode(record, Tape{}); }

StateStatus decode_record(const std::vector<uint8_t>& bytes, Machine& record) {
    Tape tape;
    return decode(bytes, record, tape);
}

StateStatus decode_state(const std::vector<uint8_t>& bytes) {
    // Into a fresh record: what the file lacks keeps a fresh record's value.
    auto candidate = std::make_unique<Machine>();
    Tape tape;
    if (const StateStatus status = check(bytes, *candidate, tape); status != StateStatus::Done)
        return status;

    // Checked: the machine takes it. Type-in's keys belong to the old one.
    stop_typing();
    put_record(candidate.get(), false);
    // Keys held when the state was saved are not held now: the keys are
    // those the sources hold.
    retake_input();
    if (graphics_shown()) redraw();

    const Tape now = current_tape();
    if (now.size == tape.size && now.hash == tape.hash && seek_tape_to_position())
        return StateStatus::Done;
    rewind_k7();
    return StateStatus::OtherTape;
}

void put_record(const void* record, bool keep_play_position) {
    with_slot_clock_held([&] {
        // Whether the slot clock runs is the host's, as it is now.
        const int16_t running = rtsound;
        const uint16_t playing = rtclock;
        std::memcpy(static_cast<void*>(&MO5), record, sizeof(Machine));
        rtsound = running;
        if (keep_play_position) rtclock = playing;
    });
    map_pages();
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
    std::vector<uint8_t> bytes;
    const StateStatus status = read_state_file(path, bytes);
    return status == StateStatus::Done ? decode_state(bytes) : status;
}

StateStatus look_at_state(const char* path) {
    StateLookHost& look = machine_session.state_look;
    platform::FileStamp stamp;
    int error = 0;
    if (!platform::file_stamp(path, stamp, error))
        return error == ENOENT ? StateStatus::Missing : StateStatus::Unreadable;
    if (look.path == path && look.stamp == stamp) return look.status;
    std::vector<uint8_t> bytes;
    StateStatus status = read_state_file(path, bytes);
    if (status == StateStatus::Done) {
        auto candidate = std::make_unique<Machine>();
        Tape tape;
        status = check(bytes, *candidate, tape);
    }
    // File systems may keep coarse times: a file changed a moment ago may
    // change again under the same stamp, so it is read again until then.
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    if (now - stamp.changed_ns >= STAMP_SETTLED_NS) look = StateLookHost{path, stamp, status};
    return status;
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
