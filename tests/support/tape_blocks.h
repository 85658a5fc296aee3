// Tapes the free ROM reads: a block of Kestrane's earlier format as its S
// command framed it, and MO5 files as the MO5 writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A block as the ROM frames it on tape: leader, sync, address, length, data,
// and the checksum that brings the sum of all but leader and sync to 0.
std::vector<unsigned char> block_tape(uint16_t address, const std::vector<unsigned char>& data);

// One block of an MO5 tape: 16 bytes 0x01 of leader, the sync 0x3C 0x5A, the
// block's type (0 header, 1 data, 0xFF end), its length (the data + 2, 0 for
// 256), the data, and the checksum that brings the sum of data and checksum
// to 0 modulo 256.
std::vector<unsigned char> mo5_block(uint8_t type, const std::vector<unsigned char>& data);

// A whole MO5 file: the header block (the name in 8 characters and the
// extension in 3, space-padded, the file type, the mode twice), data blocks
// of 254 bytes but the last, and the end block.
enum Mo5FileType : uint8_t { MO5_BASIC = 0, MO5_DATA = 1, MO5_BINARY = 2 };
std::vector<unsigned char> mo5_file_tape(const std::string& name, const std::string& extension,
                                         uint8_t file_type,
                                         const std::vector<unsigned char>& contents);

// The contents of a machine-code file (LOADM): each chunk as 00, its length,
// its address and its bytes, then FF 00 00 and the run address.
struct LoadmChunk {
    uint16_t address;
    std::vector<unsigned char> bytes;
};
std::vector<unsigned char> loadm_contents(const std::vector<LoadmChunk>& chunks, uint16_t exec);

// Where the n-th sync (0x3C 0x5A, from 0) of a tape ends: the offset of the
// block's type byte; the tape's size when there is none.
size_t after_sync(const std::vector<unsigned char>& tape, int n);
