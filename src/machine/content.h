// Programs from outside the tape: an MO5 binary in the LOADM format (.bin),
// put into RAM after the cold start and run at its address, and a cartridge
// image (.m5, .rom) shown at 0xB000-0xEFFF. Every host loads them through
// here, from bytes and a name: the whole file is checked before the machine
// is touched, and a refused one leaves it as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a binary's chunks may go: the RAM, video memory included, up to the
// I/O page.
inline constexpr uint16_t BINARY_END = 0xA000;
// The stack a binary starts on, below the cold-start byte at 0x2200: its
// return address is pushed there.
inline constexpr uint16_t BINARY_STACK = 0x21FE;
// The free ROM's console takes a program's RTS back to its prompt here.
inline constexpr uint16_t CONSOLE_RETURN = 0xC012;
// The address the monitor's reset jumps through: the console's, or a
// cartridge's.
inline constexpr uint16_t CARTRIDGE_ENTRY = 0xEFFE;
// The cartridge window: 0xB000-0xEFFF. A smaller image repeats through it,
// as a smaller chip does when the board leaves its top address lines free.
inline constexpr uint16_t CARTRIDGE_START = 0xB000;
inline constexpr size_t CARTRIDGE_SIZE = 16384;
// The cycles the cold start may take to reach the address at 0xEFFE.
inline constexpr long COLD_START_CYCLES = 2'000'000;

struct BinaryChunk {
    uint16_t address = 0;
    std::vector<uint8_t> bytes;
};
struct LoadmBinary {
    std::vector<BinaryChunk> chunks;
    uint16_t exec = 0;
};

// What a load did: done, or why not, in a message that names the file
// ("demo.bin: chunk 2 at 9F00 runs past the RAM into the I/O page").
struct ContentStatus {
    bool done = false;
    std::string message;
};

// The chunks of a LOADM file, every one checked: false, with the fault in
// words, for a chunk that runs past the file's end or past the RAM, a block
// that is neither a chunk nor the end, or no end. Bytes after the end
// block are ignored (padding of a disk's last sector).
bool parse_loadm(const std::vector<uint8_t>& bytes, LoadmBinary& binary, std::string& fault);

// The return address a binary's RTS goes to on the ROM in place: 0xC012
// when it has the free ROM's console (its jump table at 0xC000, the first
// jump to the address at 0xEFFE), else the address at 0xEFFE itself, where
// the monitor's reset goes on (the real ROM's BASIC, or a cartridge).
uint16_t binary_return_address();

// A binary run: the cold start from the reset vector until the processor
// reaches the address at 0xEFFE (the monitor ready, the RAM cleared), then
// the chunks written, S at BINARY_STACK with binary_return_address pushed,
// and PC at the exec address.
ContentStatus load_binary(const std::vector<uint8_t>& bytes, const std::string& name);

// A cartridge in: the image (4, 8 or 16 KB) at 0xB000-0xEFFF, and a cold
// start, which enters it through its own 0xEFFE.
ContentStatus insert_cartridge(const std::vector<uint8_t>& bytes, const std::string& name);
// The cartridge out, and a cold start into the ROM's own 0xEFFE. False when
// none was in (nothing done).
bool remove_cartridge();
bool cartridge_in();

// By the name's extension (in any case): .bin a binary, .m5 and .rom a
// cartridge; any other is refused.
enum class ContentKind { Binary, Cartridge, None };
ContentKind content_kind(const std::string& name);
ContentStatus load_content(const std::vector<uint8_t>& bytes, const std::string& name);

// The same from a file (a regular file; a binary or an image is far
// smaller than CONTENT_FILE_LIMIT), its kind given or by its extension;
// the message names it by name, or by its path when name is empty.
inline constexpr int64_t CONTENT_FILE_LIMIT = 1 << 20;
ContentStatus load_content_file(const std::string& path, ContentKind kind,
                                const std::string& name = "");
// Why the file would be refused as that kind (checked as the loaders do,
// the machine untouched; a binary's cold start is not tried): empty when
// it would load.
std::string content_fault(const std::string& path, ContentKind kind);
