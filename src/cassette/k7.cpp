// The cassette recorder: the three ROM traps, the bit reader of both modes,
// the cassette files, their copying and the menu's tape actions.
#include "cassette/k7.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "platform/files.h"
#include "platform/system.h"
#include "util/paths.h"

namespace {

// The ROM's bit-reading routine assembles each tape byte here.
constexpr uint16_t TAPE_BYTE = 0x2045;

// Past the end of the tape, or with no tape at all, the head reads 1-bits for
// ever: the end-of-file value's low byte.
uint16_t next_tape_byte() {
    if (!K7in) return 0xFF;
    const int c = std::fgetc(K7in);
    if (c == EOF) return 0xFF;
    ++K7pos;
    return static_cast<uint16_t>(c);
}

// The mask of the bit to deliver now, fetching a new byte when the last is spent.
uint16_t current_bit() {
    if (K7bit == 0) {
        K7char = next_tape_byte();
        K7bit = 0x80;
    }
    return K7char & K7bit;
}

void toggle_tape_level() {
    bitK7 ^= 0xFF;
    pia_tape_line(bitK7);
}

void set_rom(uint16_t address, uint16_t value) { ROM[address - 0xC000] = value; }

void fail_output(int error) {
    cassette_host.out_failed = true;
    cassette_host.out_count = 0;
    std::fprintf(stderr, "Cannot write %s (%s): nothing more is saved to tape\n", OUT_K7,
                 std::strerror(error));
}

void append_output(uint16_t byte) {
    if (!K7out || cassette_host.out_failed || cassette_host.rehearsing) return;
    cassette_host.out_pending[cassette_host.out_count++] = static_cast<uint8_t>(byte);
    if (cassette_host.out_count == cassette_host.out_pending.size()) flush_cassette_output();
}

// An input cassette that cannot be read leaves the player empty and is never
// replaced: only a missing IN.K7 is created.
FILE* open_input_cassette() {
    int error = 0;
    const std::string in = cassette_file(IN_K7);
    FILE* file = platform::open_regular_file(in.c_str(), platform::FileAccess::Read, error);
    if (!file && error == ENOENT) {
        // An empty tape in the player rather than none. A file that appeared
        // meanwhile is read, not emptied.
        const int created = platform::create_new_file(in.c_str());
        if (created != 0 && created != EEXIST) {
            std::fprintf(stderr, "Cannot create %s (%s): running with no tape\n", IN_K7,
                         std::strerror(created));
            return nullptr;
        }
        file = platform::open_regular_file(in.c_str(), platform::FileAccess::Read, error);
    }
    if (!file)
        std::fprintf(stderr, "Cannot read %s (%s): running with no tape\n", IN_K7,
                     platform::file_error_text(error));
    return file;
}

} // namespace

std::string cassette_file(const std::string& name) {
    const std::string& folder = cassette_host.folder;
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void set_cassette_folder(const std::string& folder) { cassette_host.folder = folder; }

int keep_last_output(std::string& kept) {
    kept.clear();
    int error = 0;
    const std::string out = cassette_file(OUT_K7);
    if (platform::path_kind(out.c_str(), false, error) != platform::PathKind::Regular ||
        platform::path_size(out.c_str()) <= 0)
        return 0;
    platform::DateTime when{};
    if (!platform::file_time(out.c_str(), when)) when = platform::local_time();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "OUT-%04d%02d%02d-%02d%02d%02d", when.year, when.month,
                  when.day, when.hour, when.minute, when.second);
    // Two sessions ended within one second, or a name the user gave a file.
    constexpr int MAX_TRIES = 100;
    for (int n = 1; n <= MAX_TRIES; ++n) {
        const std::string name =
            std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".K7";
        error = platform::rename_new(out.c_str(), cassette_file(name).c_str());
        if (error == 0) kept = name;
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

bool open_cassettes() {
    int error = 0;
    return open_cassettes(error);
}

bool open_cassettes(int& error) {
    error = 0;
    K7out = platform::open_regular_file(cassette_file(OUT_K7).c_str(),
                                        platform::FileAccess::Replace, error);
    if (!K7out) return false;
    // A tape inserted from the command line is already in the player.
    if (!K7in) K7in = open_input_cassette();
    return true;
}

void close_cassettes() {
    if (K7out) {
        flush_cassette_output();
        // A file system may only report a lost write when the file closes.
        if (std::fclose(K7out) != 0 && !cassette_host.out_failed) fail_output(errno);
    }
    if (K7in) std::fclose(K7in);
    K7out = K7in = nullptr;
}

void flush_cassette_output() {
    if (!K7out || cassette_host.out_failed) return;
    if (const int error = platform::write_unbuffered(K7out, cassette_host.out_pending.data(),
                                                     cassette_host.out_count)) {
        fail_output(error);
        return;
    }
    cassette_host.out_count = 0;
}

bool cassette_output_failed() { return cassette_host.out_failed; }

void reset_cassette() {
    close_cassettes();
    MO5.k7 = TapeDeck{};
    cassette_host = CassetteHost{};
}

void begin_tape_rehearsal() {
    cassette_host.rehearsing = true;
    cassette_host.trap_reads_rehearsed = cassette_host.trap_reads;
}

void end_tape_rehearsal() {
    cassette_host.rehearsing = false;
    cassette_host.trap_reads = cassette_host.trap_reads_rehearsed;
    if (K7in && std::ftell(K7in) != static_cast<long>(K7pos)) seek_tape_to_position();
}

void perif() {
    switch (PC) {
    // PC is past the trap's opcode.
    case TRAP_MOTOR + 1: write8(S, read8(S) & 0xFE); break;
    case TRAP_WRITE_BYTE + 1: append_output(A); break;
    case TRAP_READ_BIT + 1: readbit(); break;
    default: break;
    }
}

bool trap_data_byte(uint16_t pc, uint16_t& address) {
    switch (pc) {
    case TRAP_MOTOR + 1: address = S; return true;
    case TRAP_READ_BIT + 1: address = TAPE_BYTE; return true;
    default: return false;
    }
}

void readbit() {
    ++cassette_host.trap_reads;
    const bool one = current_bit() != 0;
    const uint16_t v = read8(TAPE_BYTE);
    write8(TAPE_BYTE, ((v << 1) | (one ? 1 : 0)) & 0xFF);
    A = one ? 0xFF : 0x00;
    K7bit >>= 1;
}

void readbitstrict() {
    if (phaseK7 == 0) {
        valK7 = current_bit();
        toggle_tape_level();
        K7bit >>= 1;
        phaseK7 = 1;
    } else {
        // A 1 changes level once more in its middle: two half-waves of 416 cycles.
        phaseK7 = 0;
        if (valK7) toggle_tape_level();
    }
}

uint16_t tape_over_port_a(uint16_t cell) {
    return strictK7 == 1 ? static_cast<uint16_t>((cell & 0x7F) | (bitK7 & 0x80)) : cell;
}

void set_normal_k7() {
    strictK7 = 0;
    set_rom(TRAP_READ_BIT, 0x02);
    set_rom(TRAP_READ_BIT + 1, 0x39);
}

void set_protected_k7() {
    phaseK7 = bitK7 = valK7 = 0;
    // The cell shows the low level too, so the first step is an edge even
    // when the last protected run left the signal high.
    pia_tape_line(0);
    strictK7 = 1;
    set_rom(TRAP_READ_BIT, PROTECTED_READ_BIT[0]);
    set_rom(TRAP_READ_BIT + 1, PROTECTED_READ_BIT[1]);
}

K7CopyStatus CopyK7(const char* source, const char* destination, const CopyProgress& progress) {
    int error = 0;
    FILE* in = platform::open_regular_file(source, platform::FileAccess::Read, error);
    if (!in) return K7CopyStatus::SourceUnreadable;
    // Opening a file for writing empties it: a copy onto itself would lose it.
    if (platform::same_file(source, destination)) {
        std::fclose(in);
        return K7CopyStatus::Copied;
    }

    // The copy is written beside the destination, a chunk at a time (a tape
    // may be larger than memory), and replaces it only once whole: a source
    // that fails half-way or a disk that fills leaves the old cassette as it
    // was.
    platform::ReplacingFile out = platform::begin_replacing(destination, error);
    if (!out.file) {
        std::fclose(in);
        return K7CopyStatus::DestinationUnwritable;
    }
    K7CopyStatus status = K7CopyStatus::Copied;
    std::vector<unsigned char> chunk(1 << 16);
    uint64_t copied = 0;
    while (status == K7CopyStatus::Copied) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got < chunk.size() && std::ferror(in))
            status = K7CopyStatus::SourceUnreadable;
        else if (std::fwrite(chunk.data(), 1, got, out.file) != got)
            status = K7CopyStatus::DestinationUnwritable;
        copied += got;
        if (got < chunk.size()) break;
        if (status == K7CopyStatus::Copied && progress && !progress(copied))
            status = K7CopyStatus::Cancelled;
    }
    std::fclose(in);
    if (status != K7CopyStatus::Copied) {
        platform::abandon_replacing(out);
        return status;
    }
    if (platform::finish_replacing(out, destination, false) != 0)
        return K7CopyStatus::DestinationUnwritable;
    return status;
}

K7CopyStatus insert_k7(const char* chosen, CopyProgress progress) {
    if (K7in) std::fclose(K7in);
    K7in = nullptr;
    const std::string in = cassette_file(IN_K7);
    const K7CopyStatus status =
        chosen ? CopyK7(chosen, in.c_str(), std::move(progress)) : K7CopyStatus::Copied;
    if (chosen && status == K7CopyStatus::Copied) {
        cassette_host.inserted_name = base_name(chosen);
        cassette_host.inserted_folder = folder_of(chosen);
        ++cassette_host.tapes_inserted;
    }
    int error = 0;
    K7in = platform::open_regular_file(in.c_str(), platform::FileAccess::Read, error);
    K7bit = 0;
    K7pos = 0;
    if (chosen && status == K7CopyStatus::Copied && cassette_host.tape_moved)
        cassette_host.tape_moved(true);
    return status;
}

const std::string& tape_name() { return cassette_host.inserted_name; }

const std::string& last_tape_folder() { return cassette_host.inserted_folder; }

void rewind_k7() {
    if (K7in) std::rewind(K7in);
    K7bit = 0;
    K7pos = 0;
    if (cassette_host.tape_moved) cassette_host.tape_moved(false);
}

TapeFingerprint tape_fingerprint() {
    // FNV-1a over the bytes: a tape is told from another, not guarded
    // against forgery.
    TapeFingerprint print;
    print.hash = 0xCBF29CE484222325u;
    if (!K7in) return print;
    const long at = std::ftell(K7in);
    std::rewind(K7in);
    std::array<unsigned char, 1 << 15> chunk;
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), K7in)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            print.hash ^= chunk[i];
            print.hash *= 0x100000001B3u;
        }
        print.size += got;
    }
    std::clearerr(K7in);
    if (at >= 0) std::fseek(K7in, at, SEEK_SET);
    return print;
}

bool seek_tape_to_position() {
    if (K7pos == 0) {
        if (K7in) std::rewind(K7in);
        return true;
    }
    if (platform::seek_file(K7in, K7pos)) {
        const int64_t size = platform::file_size(K7in);
        if (size >= 0 && static_cast<uint64_t>(size) >= K7pos) return true;
    }
    rewind_k7();
    return false;
}
