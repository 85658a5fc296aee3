/*
 * Builds a one-block tape image in memory, byte by byte in tape order.
 */
#include "support/tape_blocks.h"

#include <cstddef>

std::vector<unsigned char> block_tape(uint16_t address, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> tape(256, 0x00);
    tape.insert(tape.end(), {0x3C, 0x5A});
    // Marks where the checksum's range begins, after leader and sync.
    const size_t first = tape.size();
    tape.insert(tape.end(), {static_cast<unsigned char>(address >> 8),
                             static_cast<unsigned char>(address & 0xFF),
                             static_cast<unsigned char>(data.size() >> 8),
                             static_cast<unsigned char>(data.size() & 0xFF)});
    tape.insert(tape.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (size_t i = first; i < tape.size(); ++i) sum += tape[i];
    // For address 0x2000 and data 01 02 the sum is 0x25, so the checksum is 0xDB and together they
    // make 0x100.
    tape.push_back(static_cast<unsigned char>(-sum & 0xFF));
    return tape;
}
