/*
 * Builds tape images in memory and finds positions in them. For a file, loadm_contents makes the
 * binary contents, mo5_file_tape cuts them into blocks through mo5_block, and after_sync locates a
 * given block in the result. block_tape makes a separate single-block format with its own header
 * and checksum range.
 */
#include "support/tape_blocks.h"

#include <algorithm>
#include <cstddef>

using Bytes = std::vector<unsigned char>;

Bytes block_tape(uint16_t address, const Bytes& data) {
    Bytes tape(256, 0x00);
    tape.insert(tape.end(), {0x3C, 0x5A});
    // The checksum starts after the sync pair and covers address, length and data: for 0x3000 and
    // the bytes 01 02 the sum is 0x35, so 0xCB is appended to bring it to 0 modulo 256.
    const size_t first = tape.size();
    tape.insert(tape.end(), {static_cast<unsigned char>(address >> 8),
                             static_cast<unsigned char>(address & 0xFF),
                             static_cast<unsigned char>(data.size() >> 8),
                             static_cast<unsigned char>(data.size() & 0xFF)});
    tape.insert(tape.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (size_t i = first; i < tape.size(); ++i) sum += tape[i];
    tape.push_back(static_cast<unsigned char>(-sum & 0xFF));
    return tape;
}

Bytes mo5_block(uint8_t type, const Bytes& data) {
    Bytes block(16, 0x01);
    // The length byte is the data size plus 2, so a full 254-byte block wraps to 0x00. Unlike in
    // block_tape, the checksum below covers the data alone.
    block.insert(block.end(),
                 {0x3C, 0x5A, type, static_cast<unsigned char>((data.size() + 2) & 0xFF)});
    block.insert(block.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (unsigned char b : data) sum += b;
    block.push_back(static_cast<unsigned char>(-sum & 0xFF));
    return block;
}

Bytes mo5_file_tape(const std::string& name, const std::string& extension, uint8_t file_type,
                    const Bytes& contents) {
    Bytes header;
    for (size_t i = 0; i < 8; ++i) header.push_back(i < name.size() ? name[i] : ' ');
    for (size_t i = 0; i < 3; ++i) header.push_back(i < extension.size() ? extension[i] : ' ');
    header.insert(header.end(), {file_type, 0x00, 0x00});
    Bytes tape = mo5_block(0x00, header);
    // 300 bytes become blocks of 254 and 46; empty contents give no data block, just header and
    // end.
    for (size_t at = 0; at < contents.size(); at += 254) {
        const size_t n = std::min<size_t>(254, contents.size() - at);
        const Bytes part(contents.begin() + static_cast<std::ptrdiff_t>(at),
                         contents.begin() + static_cast<std::ptrdiff_t>(at + n));
        const Bytes block = mo5_block(0x01, part);
        tape.insert(tape.end(), block.begin(), block.end());
    }
    const Bytes end = mo5_block(0xFF, {});
    tape.insert(tape.end(), end.begin(), end.end());
    return tape;
}

Bytes loadm_contents(const std::vector<LoadmChunk>& chunks, uint16_t exec) {
    Bytes out;
    for (const LoadmChunk& c : chunks) {
        out.insert(out.end(), {0x00, static_cast<unsigned char>(c.bytes.size() >> 8),
                               static_cast<unsigned char>(c.bytes.size() & 0xFF),
                               static_cast<unsigned char>(c.address >> 8),
                               static_cast<unsigned char>(c.address & 0xFF)});
        out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    }
    out.insert(out.end(), {0xFF, 0x00, 0x00, static_cast<unsigned char>(exec >> 8),
                           static_cast<unsigned char>(exec & 0xFF)});
    return out;
}

// Counts from 0, and n drops only on a match because it is tested last. Any 3C 5A pair counts,
// even inside data; with too few the result is the tape's size.
size_t after_sync(const Bytes& tape, int n) {
    for (size_t i = 0; i + 1 < tape.size(); ++i)
        if (tape[i] == 0x3C && tape[i + 1] == 0x5A && n-- == 0) return i + 2;
    return tape.size();
}
