// Tapes the demo ROM's monitor reads: one block as its S command frames it.
#pragma once

#include <cstdint>
#include <vector>

// A block as the ROM frames it on tape: leader, sync, address, length, data,
// and the checksum that brings the sum of all but leader and sync to 0.
std::vector<unsigned char> block_tape(uint16_t address, const std::vector<unsigned char>& data);
