// Input recording and replay: the arbiter's inputs to the machine, each at
// its point of the machine's time, after a start state.
#include "machine/input_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "hardware/keyb.h"
#include "machine/arbiter.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "machine/sound_clock.h"
#include "platform/files.h"

namespace {

// The array also holds a terminating NUL, which MAGIC_SIZE leaves out: 14 characters are written,
// and the version byte sits at index 14.
constexpr char MAGIC[] = "KESTRANE-INPUT";
constexpr size_t MAGIC_SIZE = sizeof MAGIC - 1;
constexpr uint8_t VERSION = 1;
// A state is far smaller; more is no recording of this program.
constexpr uint32_t STATE_LIMIT = 16u << 20;
constexpr size_t TABLE_BYTES = 32; // a bit for each PC key code
// One byte per contact for two pads, contacts 0 to JOYSTICK_FIRE each. The file gives no length
// for this payload, so writer and reader must agree on the count.
constexpr size_t PADS_BYTES = 2 * (JOYSTICK_FIRE + 1);

// These values go into the file as they are, so renumbering one changes what existing recordings
// mean unless VERSION moves too.
enum Kind : uint8_t {
    KEY = 1,
    REFRESH = 2,
    PADS = 3,
    TABLE = 4,
    TAPE = 5,   // a tape put in the player: its bytes
    REWIND = 6, // the tape rewound
    END = 0xFF
};
// A tape's bytes at most: far more than a cassette holds.
constexpr uint64_t TAPE_LIMIT = uint64_t{256} << 20;

// A point of the machine's time: frames since the start, the frame's stage,
// its cycle.
struct Point {
    uint64_t frames = 0;
    uint16_t stage = 0, cycle = 0;
    // The first field that differs decides: frame 3, stage 0, cycle 500 comes before frame 3,
    // stage 1, cycle 20. Equal points count as ordered, which lets several inputs share one
    // instant.
    bool operator<=(const Point& o) const {
        if (frames != o.frames) return frames < o.frames;
        if (stage != o.stage) return stage < o.stage;
        return cycle <= o.cycle;
    }
};

// A tape's length is consumed while parsing, so data holds the payload alone.
struct Event {
    uint8_t kind = 0;
    Point at;
    std::vector<uint8_t> data;
};

// Recording and replay share this one object, and start_frames is the zero of now() for both.
struct InputRecordHost {
    bool recording = false;
    std::string path;
    uint64_t start_frames = 0;
    std::vector<uint8_t> bytes; // the file so far
    bool replaying = false;
    std::vector<Event> events;
    size_t next = 0;
    Point end;
    uint64_t end_digest = 0;
    std::string verdict;
} host;

// Each byte is xored in before the multiplication, which wraps modulo 2^64 as unsigned arithmetic
// does.
uint64_t fnv(const uint8_t* bytes, size_t size, uint64_t h = 14695981039346656037ull) {
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Lowest byte first, whatever the processor's own order: 0x1234 in 2 bytes gives 34 then 12.
// Reader::take rebuilds values the same way.
void put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Frames count from the start of the recording or replay: begun at frame 5000, frame 5003 gives 3.
// The same input therefore falls due at the same point in a machine with another frame count.
Point now() {
    Point p;
    p.frames = frames_run() - host.start_frames;
    p.stage = MO5.frame.stage;
    p.cycle = cl;
    return p;
}

void put_point(const Point& p) {
    put(host.bytes, p.frames, 8);
    put(host.bytes, p.stage, 2);
    put(host.bytes, p.cycle, 2);
}

// Kind, point (12 bytes), then payload: start_replay parses in this order. Outside a recording
// nothing happens, so the record_ functions need no test of their own.
void record(Kind kind, const std::vector<uint8_t>& data = {}) {
    if (!host.recording) return;
    host.bytes.push_back(kind);
    put_point(now());
    host.bytes.insert(host.bytes.end(), data.begin(), data.end());
}

// Reads a recording's bytes in order; each read fails once past the end.
class Reader {
  public:
    // The bytes are held by reference and must outlive the reader. The end is given apart from
    // their size so that the closing digest can be left out.
    explicit Reader(const std::vector<uint8_t>& bytes, size_t end) : bytes_(bytes), end_(end) {}
    bool take(uint64_t& value, int size) {
        // The size is compared with what remains, not added to at_, so a huge length from the file
        // cannot wrap round. A failed read moves nothing.
        if (end_ - at_ < static_cast<size_t>(size)) return false;
        value = 0;
        for (int i = 0; i < size; ++i) value |= uint64_t{bytes_[at_ + i]} << (8 * i);
        at_ += static_cast<size_t>(size);
        return true;
    }
    bool take(std::vector<uint8_t>& out, size_t size) {
        if (end_ - at_ < size) return false;
        out.assign(bytes_.begin() + static_cast<long>(at_),
                   bytes_.begin() + static_cast<long>(at_ + size));
        at_ += size;
        return true;
    }
    bool point(Point& p) {
        uint64_t stage = 0, cycle = 0;
        if (!take(p.frames, 8) || !take(stage, 2) || !take(cycle, 2)) return false;
        p.stage = static_cast<uint16_t>(stage);
        p.cycle = static_cast<uint16_t>(cycle);
        return true;
    }
    bool at_end() const { return at_ == end_; }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t end_;
    size_t at_ = 0;
};

// The bytes of a file; false when it cannot be read (a missing IN.K7 is an
// empty player).
bool read_whole(const char* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int e = 0;
    FILE* f = platform::open_regular_file(path, platform::FileAccess::Read, e);
    if (!f) return false;
    uint8_t buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
    // asked before the stream is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

std::vector<uint8_t> tape_now() {
    std::vector<uint8_t> bytes;
    read_whole(IN_K7, bytes);
    return bytes;
}

void put_length_and(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    put(out, bytes.size(), 4);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The recorded tape into the player, from its start, as an insert leaves it.
void put_tape(const std::vector<uint8_t>& bytes) {
    int e = 0;
    platform::ReplacingFile out = platform::begin_replacing(IN_K7, e);
    if (out.file) {
        // An empty tape has no data pointer to hand fwrite.
        if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out.file) == bytes.size())
            platform::finish_replacing(out, IN_K7, true);
        else
            platform::abandon_replacing(out);
    }
    insert_k7(nullptr);
}

// The cassette calls this through cassette_host.tape_moved while a recording runs. An insert
// stores the whole of IN_K7 as it stands now, so the new tape must already be in that file; a
// rewind needs only its point.
void tape_moved(bool inserted) {
    if (!host.recording) return;
    if (inserted) {
        std::vector<uint8_t> data;
        put_length_and(data, tape_now());
        record(TAPE, data);
    } else {
        record(REWIND);
    }
}

// The indexing relies on start_replay, which has taken exactly the payload size of each kind.
void apply(const Event& e) {
    switch (e.kind) {
    case KEY: set_key_held(e.data[0], e.data[1] != 0); break;
    case REFRESH: refresh_answers(); break;
    case PADS: {
        std::array<JoystickContacts, 2> pads{};
        for (size_t j = 0; j < 2; ++j)
            for (size_t c = 0; c < pads[j].size(); ++c)
                pads[j][c] = e.data[j * pads[j].size() + c] != 0;
        set_pad_contacts(pads);
        break;
    }
    case TABLE:
        // Code 77 is bit 5 of byte 9 (77 / 8 = 9, 77 % 8 = 5). A held key becomes 0xFFFF, any
        // other 0, so the whole table is replaced.
        for (int code = 0; code < 256; ++code)
            KEYstate[code] = (e.data[code / 8] >> (code % 8)) & 1 ? 0xFFFF : 0;
        break;
    case TAPE: put_tape(e.data); break;
    case REWIND: rewind_k7(); break;
    default: break;
    }
}

} // namespace

// The digest covers the raw bytes of the record, so it changes with the layout of Machine as well
// as with its contents. The static copy is allocated once and reused, so two calls must not
// overlap.
uint64_t machine_digest() {
    static std::unique_ptr<Machine> copy(new Machine);
    with_slot_clock_held(
        [] { std::memcpy(static_cast<void*>(copy.get()), &MO5, sizeof(Machine)); });
    // Cleared in the copy only; the running machine keeps its values.
    copy->sound.rtsound = 0;
    copy->sound.rtclock = 0;
    copy->frame.exact = 0;
    return fnv(reinterpret_cast<const uint8_t*>(copy.get()), sizeof(Machine));
}

bool start_input_recording(const std::string& path, std::string& error) {
    // Checked now, so that a session is not recorded for nothing.
    int e = 0;
    // Opening and then abandoning the replacement shows whether the path can be written while
    // leaving an older file in place.
    platform::ReplacingFile out = platform::begin_replacing(path.c_str(), e);
    if (!out.file) {
        error = std::strerror(e);
        return false;
    }
    platform::abandon_replacing(out);
    // The file grows in memory from here: magic, version, state and tape with their 4-byte
    // lengths. Nothing reaches the disk until the recording stops.
    host.bytes.assign(MAGIC, MAGIC + MAGIC_SIZE);
    host.bytes.push_back(VERSION);
    put_length_and(host.bytes, encode_state());
    put_length_and(host.bytes, tape_now());
    cassette_host.tape_moved = tape_moved;
    host.path = path;
    host.start_frames = frames_run();
    host.recording = true;
    return true;
}

bool stop_input_recording(std::string& error) {
    if (!host.recording) return true;
    host.bytes.push_back(END);
    put_point(now());
    put(host.bytes, machine_digest(), 8);
    // The digest is computed before put appends it, so it covers everything up to and including
    // the machine's digest, but not itself.
    put(host.bytes, fnv(host.bytes.data(), host.bytes.size()), 8);
    host.recording = false;
    cassette_host.tape_moved = nullptr;
    int e = 0;
    platform::ReplacingFile out = platform::begin_replacing(host.path.c_str(), e);
    bool written = out.file != nullptr;
    if (written &&
        std::fwrite(host.bytes.data(), 1, host.bytes.size(), out.file) != host.bytes.size()) {
        e = errno;
        platform::abandon_replacing(out);
        written = false;
    } else if (written) {
        e = platform::finish_replacing(out, host.path.c_str(), true);
        written = e == 0;
    }
    // A short write may leave errno at 0, and EIO then stands in so that the reason is never
    // "success".
    if (!written) error = std::strerror(e ? e : EIO);
    host.bytes.clear();
    return written;
}

bool recording_input() { return host.recording; }

// Everything is parsed into locals first; the machine, the tape and host change only once the
// whole file has passed.
bool start_replay(const std::string& path, std::string& error) {
    int e = 0;
    // Opened once just for the reason of a failure, since read_whole only tells that it failed.
    FILE* f = platform::open_regular_file(path.c_str(), platform::FileAccess::Read, e);
    if (!f) {
        error = platform::file_error_text(e);
        return false;
    }
    std::fclose(f);
    std::vector<uint8_t> bytes;
    if (!read_whole(path.c_str(), bytes)) {
        error = "it cannot be read";
        return false;
    }
    if (bytes.size() < MAGIC_SIZE + 1 || std::memcmp(bytes.data(), MAGIC, MAGIC_SIZE) != 0) {
        error = "not an input recording of Kestrane";
        return false;
    }
    if (bytes[MAGIC_SIZE] != VERSION) {
        error = "an input recording of another version (" + std::to_string(bytes[MAGIC_SIZE]) + ")";
        return false;
    }
    // The digest at the end: a file cut short or changed fails it.
    if (bytes.size() < MAGIC_SIZE + 1 + 8 || [&] {
            // Reached only with at least 23 bytes (14 + 1 + 8), so subtracting 8 cannot wrap below
            // zero.
            uint64_t sum = 0;
            for (int i = 0; i < 8; ++i) sum |= uint64_t{bytes[bytes.size() - 8 + i]} << (8 * i);
            return sum != fnv(bytes.data(), bytes.size() - 8);
        }()) {
        error = "damaged or cut short: its digest does not match";
        return false;
    }
    Reader in(bytes, bytes.size() - 8);
    std::vector<uint8_t> skip, state;
    uint64_t state_size = 0;
    in.take(skip, MAGIC_SIZE + 1);
    // The limit is tested before the bytes are taken, and the take itself fails if fewer remain.
    if (!in.take(state_size, 4) || state_size > STATE_LIMIT || !in.take(state, state_size)) {
        error = "damaged: its start state is cut";
        return false;
    }
    std::vector<uint8_t> tape;
    uint64_t tape_size = 0;
    if (!in.take(tape_size, 4) || tape_size > TAPE_LIMIT || !in.take(tape, tape_size)) {
        error = "damaged: its start tape is cut";
        return false;
    }
    std::vector<Event> events;
    Point end;
    uint64_t end_digest = 0;
    // Only an END entry leaves the loop normally; without one the reader runs out and the file is
    // refused.
    for (bool ended = false; !ended;) {
        uint64_t kind = 0;
        Event e;
        if (!in.take(kind, 1) || !in.point(e.at)) {
            error = "damaged: it has no end mark";
            return false;
        }
        e.kind = static_cast<uint8_t>(kind);
        bool whole = true;
        switch (e.kind) {
        case KEY: whole = in.take(e.data, 2); break;
        case REFRESH: break;
        case PADS: whole = in.take(e.data, PADS_BYTES); break;
        case TABLE: whole = in.take(e.data, TABLE_BYTES); break;
        case TAPE: {
            uint64_t size = 0;
            whole = in.take(size, 4) && size <= TAPE_LIMIT && in.take(e.data, size);
            break;
        }
        case REWIND: break;
        case END:
            // Nothing may stand between the end mark's digest and the file's closing one.
            whole = in.take(end_digest, 8) && in.at_end();
            end = e.at;
            ended = true;
            break;
        default: error = "damaged: an input of unknown kind " + std::to_string(kind); return false;
        }
        if (!whole) {
            error = "damaged: an input is cut";
            return false;
        }
        // replay_due stops at the first input not yet due, so the list must be in order. The end
        // mark is checked too: it may share the last input's point but not precede it.
        if (!events.empty() && !(events.back().at <= e.at)) {
            error = "damaged: its inputs are out of order";
            return false;
        }
        if (!ended) events.push_back(std::move(e));
    }
    // The state checked before the tape goes in, so that a refusal touches nothing.
    const std::vector<uint8_t> before = encode_state();
    // OtherTape is accepted because the recording's own tape is not in the player yet.
    const StateStatus checked = decode_state(state);
    if (checked != StateStatus::Done && checked != StateStatus::OtherTape) {
        error = "its start state is refused: " + state_message(checked, false, path.c_str());
        return false;
    }
    // The trial decoding is undone so that the tape is changed on the machine as it was.
    decode_state(before);
    // The recording's tape in the player, then the state with its position.
    put_tape(tape);
    decode_state(state);
    host.events = std::move(events);
    host.next = 0;
    host.end = end;
    host.end_digest = end_digest;
    // Read after the state is in, so that now() starts from frame 0 for the restored machine.
    host.start_frames = frames_run();
    host.verdict.clear();
    host.replaying = true;
    // Inputs recorded at the very start are handed over before any cycle runs. A recording that
    // ends at its start point finishes here.
    replay_due();
    return true;
}

// An input is handed over at the first call at or after its point: one due at cycle 500 waits at
// 499 and goes at 503. The end is judged only when all inputs are out and its point is reached.
void replay_due() {
    if (!host.replaying) return;
    const Point at = now();
    while (host.next < host.events.size() && host.events[host.next].at <= at)
        apply(host.events[host.next++]);
    if (host.next < host.events.size() || !(host.end <= at)) return;
    host.replaying = false;
    host.verdict = machine_digest() == host.end_digest
                       ? "replay ended: the machine is identical to the recording's"
                       : "replay ended: the machine differs from the recording's";
    // replaying must already be false here, or input_reaches_machine would still hold the live
    // input off.
    retake_input();
}

bool replaying() { return host.replaying; }

void stop_replay() {
    if (!host.replaying) return;
    host.replaying = false;
    host.verdict = "replay stopped by hand at frame " + std::to_string(now().frames);
    retake_input();
}

std::string replay_verdict() {
    std::string verdict = host.verdict;
    host.verdict.clear();
    return verdict;
}

bool input_reaches_machine() { return !host.replaying; }

void record_key(uint8_t code, bool held) { record(KEY, {code, static_cast<uint8_t>(held)}); }
void record_refresh() { record(REFRESH); }
// The vector must hold exactly PADS_BYTES, as the table's must hold TABLE_BYTES: with no length in
// the file, another size would shift the reading of everything after it.
void record_pads(const std::vector<uint8_t>& contacts) { record(PADS, contacts); }
void record_table(const std::vector<uint8_t>& held_codes) { record(TABLE, held_codes); }
