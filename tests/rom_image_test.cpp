// The committed demo ROM image is what its source assembles to, and it holds
// what the emulator relies on at the MO5's fixed addresses.
#include <gtest/gtest.h>

#include <vector>

#include "hardware/mapper.h"
#include "support/temp_dir.h"

namespace {

TEST(DemoRomImage, CommittedImageIsTheAssembledSource) {
    const auto assembled = read_bytes(DEMO_ROM_ASSEMBLED);
    const auto committed = read_bytes(DEMO_ROM);
    ASSERT_EQ(assembled.size(), 16384u);
    ASSERT_EQ(committed.size(), 16384u) << "rom/kestrane.rom is missing or cut";
    for (size_t i = 0; i < assembled.size(); ++i)
        ASSERT_EQ(committed[i], assembled[i])
            << "rom/kestrane.rom differs from rom/kestrane.asm at 0x" << std::hex << 0xC000 + i
            << ": run scripts/asm-rom rom/kestrane.asm rom/kestrane.rom";
}

TEST(DemoRomImage, FixedAddressesHoldWhatTheEmulatorExpects) {
    const auto rom = read_bytes(DEMO_ROM);
    ASSERT_EQ(rom.size(), 16384u);
    auto at = [&](unsigned address) { return rom[address - 0xC000]; };
    auto vector = [&](unsigned address) { return at(address) << 8 | at(address + 1); };
    // The bit reader starts with LDA ,U, the instruction F6 writes back there.
    EXPECT_EQ(at(TRAP_READ_BIT), 0xA6);
    EXPECT_EQ(at(TRAP_READ_BIT + 1), 0xC4);
    // Every vector points into the ROM, at code of its own.
    for (unsigned v : {0xFFF2u, 0xFFF4u, 0xFFF6u, 0xFFF8u, 0xFFFAu, 0xFFFCu, 0xFFFEu})
        EXPECT_GE(vector(v), 0xC000) << std::hex << v;
    EXPECT_NE(vector(0xFFF8), vector(0xFFF6)) << "the frame interrupt has its own routine";
    EXPECT_NE(vector(0xFFFA), vector(0xFFF6)) << "SWI has its own routine";
}

} // namespace
