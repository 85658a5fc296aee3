// Binaries and cartridges from outside: the LOADM chunks checked, then run
// after the cold start; a cartridge image checked, then shown over the
// empty page and the ROM below the monitor.
#include "machine/content.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "cpu/cpu.h"
#include "hardware/mapper.h"
#include "machine/frame.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "platform/files.h"

namespace {

// A block opens with five bytes: its type, a big-endian length and a big-endian address. A chunk's
// data follows; the end block's address is where the program starts. So 00 00 02 30 00 AA BB puts
// AA at 3000 and BB at 3001, and FF 00 00 30 00 then ends the file with 3000 as the start.
constexpr uint8_t CHUNK = 0x00, END = 0xFF;
constexpr uint8_t JMP = 0x7E; // the free ROM's console table is of jumps
constexpr uint16_t CONSOLE_TABLE = 0xC000;

// The mask keeps the text at four digits; parse_loadm drops the first two to show a single byte.
std::string hex4(uint32_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(v & 0xFFFF));
    return text;
}

// High byte first, as the 6809 stores words. The caller must know that at + 1 is inside the
// vector: there is no check here.
uint16_t word_at(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Where past the RAM a chunk runs: the page its last byte falls in.
const char* page_named(uint32_t address) {
    // parse_loadm passes the chunk's first address outside the RAM, so nothing below 0xA000 comes
    // here.
    if (address < 0xB000) return "the I/O page";
    if (address < 0xC000) return "the cartridge space";
    return "the ROM";
}

// Runs the processor from where it stands until it reaches entry, the
// frame's cycles in frame-long runs with no interrupt (the reset masks them
// until it jumps): the cold start takes no time of the frame in progress.
bool run_to(uint16_t entry) {
    // One flag for each address of the 64 KB space, with only entry's set: a run that returns
    // false is taken to have stopped there.
    std::vector<uint8_t> stops(0x10000, 0);
    stops[entry] = 1;
    const uint16_t started = cl;
    bool reached = PC == entry;
    // Each pass zeroes cl, so that afterwards it holds the cycles just run, any overshoot
    // included, and ran adds them up. A ROM that never gets to entry thus ends the loop at
    // COLD_START_CYCLES instead of hanging the host.
    for (long ran = 0; !reached && ran < COLD_START_CYCLES; ran += cl) {
        cl = 0;
        reached = !run_to_cycle_or_stop(FRAME_CYCLES, stops.data(), false);
    }
    // The frame in progress goes on from the cycle it had reached.
    cl = started;
    return reached;
}

std::string lower(std::string text) {
    // std::tolower is undefined for a negative value, which a plain char holding an accented
    // letter's byte can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ends_with(const std::string& text, const char* end) {
    const std::string e = end;
    // The size is compared first: with a name shorter than the ending, the subtraction would wrap.
    return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}

// What the image's size allows, a smaller one repeating.
bool cartridge_size(size_t size) {
    return size == CARTRIDGE_SIZE || size == CARTRIDGE_SIZE / 2 || size == CARTRIDGE_SIZE / 4;
}
std::string cartridge_size_fault(size_t size) {
    return "a cartridge image is 4, 8 or 16 KB; this one is " + std::to_string(size) + " bytes";
}

ContentStatus refused(const std::string& name, const std::string& fault) {
    return ContentStatus{false, name + ": " + fault};
}

} // namespace

// Walks the blocks with at on the first byte of each. The result is built in found and moved into
// binary only at the end block, so a refused file leaves the caller's binary unchanged.
bool parse_loadm(const std::vector<uint8_t>& bytes, LoadmBinary& binary, std::string& fault) {
    LoadmBinary found;
    size_t at = 0;
    for (int number = 1;; ++number) {
        if (at >= bytes.size()) {
            fault = bytes.empty() ? "empty: no LOADM chunk and no end block"
                                  : "no end block (FF 00 00 and the start address)";
            return false;
        }
        const uint8_t type = bytes[at];
        if (type != CHUNK && type != END) {
            fault = "not a LOADM binary: block type " + hex4(type).substr(2) + " at byte " +
                    std::to_string(at);
            return false;
        }
        // at is below the size here, so the subtraction cannot wrap, and the five header bytes
        // must be there before word_at reads them.
        if (bytes.size() - at < 5) {
            fault = std::string(type == END ? "the end block" : "chunk " + std::to_string(number)) +
                    " is cut short by the file's end";
            return false;
        }
        const uint16_t length = word_at(bytes, at + 1), address = word_at(bytes, at + 3);
        if (type == END) {
            found.exec = address;
            binary = std::move(found);
            return true;
        }
        const std::string chunk = "chunk " + std::to_string(number) + " at " + hex4(address);
        if (bytes.size() - at - 5 < length) {
            fault = chunk + " runs past the file's end (" + std::to_string(length) + " bytes, " +
                    std::to_string(bytes.size() - at - 5) + " left)";
            return false;
        }
        // Computed in 32 bits so that a chunk passing FFFF does not wrap round to low RAM. At
        // 9F00, 0100 bytes end at 9FFF and pass; 0200 bytes end at A0FF and are refused. An empty
        // chunk has no last byte, hence the test of length first.
        const uint32_t last = uint32_t{address} + length - 1;
        if (length > 0 && last >= BINARY_END) {
            fault = chunk + " runs past the RAM into " +
                    page_named(std::max<uint32_t>(address, BINARY_END));
            return false;
        }
        BinaryChunk c;
        c.address = address;
        c.bytes.assign(bytes.begin() + static_cast<long>(at + 5),
                       bytes.begin() + static_cast<long>(at + 5 + length));
        found.chunks.push_back(std::move(c));
        at += 5 + length;
    }
}

uint16_t binary_return_address() {
    const uint16_t entry = read16(CARTRIDGE_ENTRY);
    // All three must hold: a jump at C000, its target equal to the entry, and a jump at C012 for
    // the program's RTS to land on.
    const bool console = read8(CONSOLE_TABLE) == JMP && read16(CONSOLE_TABLE + 1) == entry &&
                         read8(CONSOLE_RETURN) == JMP;
    return console ? CONSOLE_RETURN : entry;
}

ContentStatus load_binary(const std::vector<uint8_t>& bytes, const std::string& name) {
    LoadmBinary binary;
    std::string fault;
    if (!parse_loadm(bytes, binary, fault)) return refused(name, fault);
    // The machine as it was, should the ROM never reach its entry.
    const auto kept = std::make_unique<Machine>(MO5);
    power_on_reset();
    if (!run_to(read16(CARTRIDGE_ENTRY))) {
        // The cold start has already changed the machine by now, so the copy taken before it goes
        // back.
        put_record(kept.get(), true);
        return refused(name, "the ROM's cold start did not reach the address at EFFE (" +
                                 hex4(read16(CARTRIDGE_ENTRY)) + ")");
    }
    // Chunks go in file order, so where two overlap the later one stays. The cast loses nothing:
    // parse_loadm kept each byte's address below 0xA000.
    for (const BinaryChunk& chunk : binary.chunks)
        for (size_t i = 0; i < chunk.bytes.size(); ++i)
            write8(static_cast<uint16_t>(chunk.address + i), chunk.bytes[i]);
    // Lays out the stack as a JSR would: the return address lies at 21FC and 21FD, and the
    // program's final RTS pulls it and leaves S at 21FE.
    S = BINARY_STACK - 2;
    write16(S, binary_return_address());
    PC = binary.exec;
    return ContentStatus{true, name + ": loaded, run at " + hex4(binary.exec)};
}

ContentStatus insert_cartridge(const std::vector<uint8_t>& bytes, const std::string& name) {
    const size_t size = bytes.size();
    if (!cartridge_size(size)) return refused(name, cartridge_size_fault(size));
    // The accepted sizes divide 16384, so the copies fit exactly. EFFE is offset 3FFE of the
    // window: with a 4 KB image it reads the image's own bytes at 0FFE and 0FFF, its last two.
    for (size_t i = 0; i < CARTRIDGE_SIZE; ++i) MO5.mem.CART[i] = bytes[i % size];
    MO5.mem.cartridge = 1;
    // The pages must follow the new flag before the reset, which jumps through the EFFE then
    // mapped.
    map_pages();
    cold_reset();
    return ContentStatus{true,
                         name + ": cartridge in, entered at " + hex4(read16(CARTRIDGE_ENTRY))};
}

bool remove_cartridge() {
    // Leaves before the reset, so that asking with no cartridge in does not restart the running
    // machine.
    if (!MO5.mem.cartridge) return false;
    MO5.mem.CART.fill(0);
    MO5.mem.cartridge = 0;
    map_pages();
    cold_reset();
    return true;
}

bool cartridge_in() { return MO5.mem.cartridge != 0; }

ContentKind content_kind(const std::string& name) {
    const std::string n = lower(name);
    if (ends_with(n, ".bin")) return ContentKind::Binary;
    if (ends_with(n, ".m5") || ends_with(n, ".rom")) return ContentKind::Cartridge;
    return ContentKind::None;
}

namespace {
ContentStatus load_kind(const std::vector<uint8_t>& bytes, const std::string& name,
                        ContentKind kind) {
    switch (kind) {
    case ContentKind::Binary: return load_binary(bytes, name);
    case ContentKind::Cartridge: return insert_cartridge(bytes, name);
    case ContentKind::None: break;
    }
    return refused(name, "neither a binary (.bin) nor a cartridge image (.m5, .rom)");
}
} // namespace

ContentStatus load_content(const std::vector<uint8_t>& bytes, const std::string& name) {
    return load_kind(bytes, name, content_kind(name));
}

namespace {
// The file's bytes, or false with the fault in words.
bool read_content(const std::string& path, std::vector<uint8_t>& bytes, std::string& fault) {
    int error = 0;
    FILE* f = platform::open_regular_file(path.c_str(), platform::FileAccess::Read, error);
    if (!f) {
        fault = platform::file_error_text(error);
        return false;
    }
    bytes.clear();
    // The size is asked first to spare reading a huge file, and the loop counts again in case more
    // comes than was announced: at most one block past the limit is kept.
    bool too_large = platform::file_size(f) > CONTENT_FILE_LIMIT;
    uint8_t block[4096];
    size_t got = 0;
    while (!too_large && (got = std::fread(block, 1, sizeof block, f)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
        too_large = bytes.size() > static_cast<size_t>(CONTENT_FILE_LIMIT);
    }
    // The error flag belongs to the stream, so it is read before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (too_large)
        fault = "far too large for a binary or a cartridge image";
    else if (failed)
        fault = "cannot be read";
    return !too_large && !failed;
}

} // namespace

ContentStatus load_content_file(const std::string& path, ContentKind kind,
                                const std::string& name) {
    const std::string& shown = name.empty() ? path : name;
    // A kind given by the caller wins over the extension. Otherwise the path's extension decides,
    // not the name's, which serves only in messages.
    if (kind == ContentKind::None) kind = content_kind(path);
    // An unknown kind is refused before the file is opened; load_kind has the message and does not
    // look at the empty bytes.
    if (kind == ContentKind::None) return load_kind({}, shown, kind);
    std::vector<uint8_t> bytes;
    std::string fault;
    if (!read_content(path, bytes, fault)) return refused(shown, fault);
    return load_kind(bytes, shown, kind);
}

std::string content_fault(const std::string& path, ContentKind kind) {
    std::vector<uint8_t> bytes;
    std::string fault;
    if (!read_content(path, bytes, fault)) return fault;
    // Any kind but Cartridge is checked as a binary, None included: the extension is not consulted
    // here.
    if (kind == ContentKind::Cartridge)
        return cartridge_size(bytes.size()) ? "" : cartridge_size_fault(bytes.size());
    LoadmBinary binary;
    return parse_loadm(bytes, binary, fault) ? "" : fault;
}
