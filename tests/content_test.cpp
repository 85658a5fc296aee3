// Programs from outside the tape on the free ROM: a LOADM binary of several
// chunks run after the cold start and back at the console by its RTS, a
// cartridge image entered through its own 0xEFFE and kept by the save
// states, and every file refused with its fault, the machine untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "machine/content.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "platform/headless/headless.h"
#include "support/free_rom.h"
#include "support/machine_fixture.h"
#include "support/tape_blocks.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A program in two chunks with its data in a third: it copies the data's two
// bytes and keeps the S it was started with, then returns by RTS.
const Bytes COPY_PROGRAM = {
    0xB6, 0x70, 0x00,       // LDA $7000
    0xB7, 0x71, 0x00,       // STA $7100
    0xB6, 0x70, 0x01,       // LDA $7001
    0xB7, 0x71, 0x01,       // STA $7101
    0x10, 0xFF, 0x71, 0x02, // STS $7102
};
const Bytes RETURN = {0x39}; // RTS

Bytes copy_binary() {
    return loadm_contents(
        {{0x6000, COPY_PROGRAM}, {0x7000, {'O', 'K'}}, {0x6010, RETURN}, {0x7200, {}}}, 0x6000);
}

Bytes image_file() { return read_bytes(CARTRIDGE_IMAGE); }

Bytes memory_at(uint16_t from, size_t n) {
    Bytes out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<unsigned char>(read8(static_cast<uint16_t>(from + i))));
    return out;
}

namespace fs = std::filesystem;

class Content : public FreeRom {
  protected:
    // Frames until the processor is parked in the cartridge's wait loop.
    bool cartridge_waiting(int max) {
        for (int i = 0; i < max && read8(0x6003) != 0xCA; ++i) frame();
        return read8(0x6003) == 0xCA;
    }
};

TEST_F(Content, ABinaryOfSeveralChunksRunsAfterTheColdStartAndComesBackToTheConsole) {
    boot();
    poke(0x7100, {0xEE}); // the cold start clears what ran before
    const ContentStatus loaded = load_binary(copy_binary(), "copy.bin");
    ASSERT_TRUE(loaded.done) << loaded.message;
    EXPECT_EQ(loaded.message, "copy.bin: loaded, run at 6000");
    EXPECT_EQ(PC, 0x6000);
    EXPECT_EQ(S, BINARY_STACK - 2);
    EXPECT_EQ(read16(S), CONSOLE_RETURN) << "the console's return on the stack";
    EXPECT_EQ(read8(0x7100), 0) << "RAM cleared by the cold start";
    EXPECT_EQ(memory(0x6000, COPY_PROGRAM.size() + 1).back(), 0x39);
    for (int i = 0; i < 20 && row(0) != ">"; ++i) frame();
    EXPECT_EQ(memory(0x7100, 2), (Bytes{'O', 'K'}));
    EXPECT_EQ(read16(0x7102), BINARY_STACK - 2);
    EXPECT_EQ(row(0), ">") << "the console's prompt after the RTS:\n" << screen();
    EXPECT_NE(read8(0x2200), 0) << "the cold start marked done";
    // The console goes on reading commands.
    set_key(0x2E, true); // C, clears the screen
    frames(2);
    set_key(0x2E, false);
    frames(2);
    EXPECT_EQ(row(0), "> C");
}

TEST_F(Content, OnAnotherRomTheRtsGoesWhereTheResetGoesOn) {
    boot();
    // The console's table gone, as on a ROM that is not the free one.
    poke(0xC012, {0x12});
    EXPECT_EQ(binary_return_address(), read16(CARTRIDGE_ENTRY));
    poke(0xC012, {0x7E});
    EXPECT_EQ(binary_return_address(), CONSOLE_RETURN);
}

TEST_F(Content, ACartridgeShowsOverTheEmptyPageAndTheRomAndIsEnteredThroughItsEffe) {
    boot();
    const uint16_t rom_c000 = read8(0xC000);
    const Bytes image = image_file();
    ASSERT_EQ(image.size(), CARTRIDGE_SIZE);
    const ContentStatus in = insert_cartridge(image, "jeu.m5");
    ASSERT_TRUE(in.done) << in.message;
    EXPECT_EQ(in.message, "jeu.m5: cartridge in, entered at B000");
    EXPECT_TRUE(cartridge_in());
    EXPECT_EQ(memory(0xB000, 3), (Bytes{image[0], image[1], image[2]}));
    EXPECT_EQ(read8(0xC000), 0xC5) << "the cartridge hides the ROM's C000-EFFF";
    EXPECT_EQ(read16(0xEFFE), 0xB000);
    EXPECT_EQ(read16(VECTOR_RESET), read16(0xFFFE)) << "the monitor stays";
    EXPECT_GE(read16(VECTOR_RESET), 0xF000);
    // Writes are the ROM's: none is taken.
    map8(0xB000, 0x12);
    EXPECT_EQ(read8(0xB000), image[0]);
    ASSERT_TRUE(cartridge_waiting(100)) << screen();
    EXPECT_EQ(read8(0x6000), 0) << "A as the cold start leaves it";
    EXPECT_EQ(row(0), "CARTOUCHE") << "printed through the monitor's PUTC";
    // Out again: the console and the ROM back.
    EXPECT_TRUE(remove_cartridge());
    EXPECT_FALSE(remove_cartridge());
    EXPECT_EQ(read8(0xC000), rom_c000);
    EXPECT_EQ(read8(0xB000), 0);
    for (int i = 0; i < 400 && row(12).substr(0, 1) != ">"; ++i) frame();
    EXPECT_EQ(row(12).substr(0, 1), ">") << screen();
}

TEST_F(Content, ASmallerImageRepeatsThroughTheWindow) {
    boot();
    for (size_t size : {CARTRIDGE_SIZE / 2, CARTRIDGE_SIZE / 4}) {
        SCOPED_TRACE(size);
        // The code at the image's start, its entry in its last two bytes.
        Bytes image(size, 0x12);
        const Bytes code = {0x86, 0xCA, 0xB7, 0x60, 0x03, 0x20, 0xFE}; // LDA #$CA STA $6003 BRA *
        std::copy(code.begin(), code.end(), image.begin());
        const uint16_t top = static_cast<uint16_t>(0xF000 - size);
        image[size - 2] = static_cast<unsigned char>(top >> 8);
        image[size - 1] = 0;
        poke(0x6003, {0});
        ASSERT_TRUE(insert_cartridge(image, "petit.rom").done);
        EXPECT_EQ(read8(0xB000), 0x86);
        EXPECT_EQ(read8(top), 0x86);
        EXPECT_EQ(read8(static_cast<uint16_t>(0xB000 + size - 1)), 0);
        ASSERT_TRUE(cartridge_waiting(100));
        // A frame may end in the monitor's interrupt: back in the loop first.
        for (int step = 0; step < 2000 && PC >= 0xF000; ++step) instruction_step();
        EXPECT_EQ(PC & 0xF000, top & 0xF000) << "entered at its last copy";
    }
}

TEST_F(Content, AStateKeepsTheCartridgeAndOneWithoutTakesItOut) {
    boot();
    const std::vector<uint8_t> without = encode_state();
    ASSERT_TRUE(insert_cartridge(image_file(), "jeu.m5").done);
    ASSERT_TRUE(cartridge_waiting(100));
    const std::vector<uint8_t> with = encode_state();
    remove_cartridge();
    ASSERT_EQ(decode_state(with), StateStatus::Done);
    EXPECT_TRUE(cartridge_in());
    EXPECT_EQ(read8(0xC000), 0xC5);
    frames(3);
    EXPECT_EQ(read8(0x6003), 0xCA) << "still waiting in the cartridge";
    ASSERT_EQ(decode_state(without), StateStatus::Done);
    EXPECT_FALSE(cartridge_in());
    EXPECT_NE(read8(0xC000), 0xC5);
    EXPECT_EQ(read8(0xB000), 0);
    // A state of the first format, written before cartridges: none in.
    ASSERT_TRUE(insert_cartridge(image_file(), "jeu.m5").done);
    const StateStatus old = load_state(KESTRANE_SOURCE_DIR "/tests/data/kestrane-v1.sav");
    EXPECT_TRUE(old == StateStatus::Done || old == StateStatus::OtherTape);
    EXPECT_FALSE(cartridge_in());
    EXPECT_EQ(read8(0xB000), 0);
    // A state with image bytes but no cartridge in is no machine's.
    Machine& m = MO5;
    const auto kept = std::make_unique<Machine>(m);
    m.mem.CART[5] = 1;
    const std::vector<uint8_t> stray = encode_state();
    m.mem.cartridge = 2;
    const std::vector<uint8_t> two = encode_state();
    std::memcpy(static_cast<void*>(&m), kept.get(), sizeof(Machine));
    EXPECT_EQ(decode_state(stray), StateStatus::Damaged);
    EXPECT_EQ(decode_state(two), StateStatus::Damaged);
}

// Dropped on the window: a binary runs, an image is plugged in, a bad file
// is refused in the title and on standard error with its fault.
TEST_F(Content, DroppedBinariesAndImagesLoadAndBadOnesAreRefused) {
    boot();
    dir.write("copy.bin", copy_binary());
    dir.write("jeu.m5", image_file());
    dir.write("small.rom", Bytes(3, 0));
    testing::internal::CaptureStderr();
    headless::queue_drop(dir.file("copy.bin"));
    for (int i = 0; i < 30 && row(0) != ">"; ++i) frame();
    EXPECT_EQ(memory(0x7100, 2), (Bytes{'O', 'K'}));
    EXPECT_EQ(row(0), ">") << screen();
    headless::queue_drop(dir.file("small.rom"));
    frame();
    EXPECT_NE(headless::title().find("refused small.rom: a cartridge image is 4, 8 or 16 KB"),
              std::string::npos)
        << headless::title();
    EXPECT_FALSE(cartridge_in());
    headless::queue_drop(dir.file("jeu.m5"));
    EXPECT_TRUE(cartridge_waiting(100));
    EXPECT_TRUE(cartridge_in());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("copy.bin: loaded, run at 6000"), std::string::npos) << said;
    EXPECT_NE(said.find("small.rom: a cartridge image"), std::string::npos) << said;
    EXPECT_NE(said.find("jeu.m5: cartridge in, entered at B000"), std::string::npos) << said;
}

// The whole program: --cartridge and --load reach the machine once it has
// started.
TEST(ContentProgram, TheOptionsLoadOnceTheMachineHasStarted) {
    TempDir dir;
    ChangeDir here(dir.path());
    fs::copy_file(DEMO_ROM, dir.file("mo5.rom"));
    dir.write("copy.bin", copy_binary());
    dir.write("jeu.m5", image_file());
    reset_machine();
    headless::queue_quit(100);
    MainResult run = run_main({"--no-wait", "--load", "copy.bin"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(memory_at(0x7100, 2), (Bytes{'O', 'K'}));
    EXPECT_EQ(read16(0x7102), BINARY_STACK - 2);
    EXPECT_FALSE(cartridge_in());
    reset_cassette();

    reset_machine();
    headless::queue_quit(100);
    run = run_main({"--no-wait", "--cartridge", "jeu.m5"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(cartridge_in());
    EXPECT_EQ(read8(0x6003), 0xCA) << "the cartridge ran";
    reset_cassette();
}

// Every fault a file can have, with its message: the machine as it was.
TEST_F(Content, EveryMalformedFileIsRefusedWithItsFaultAndNothingLoaded) {
    boot();
    const Bytes good = copy_binary();
    Bytes cut_chunk = loadm_contents({{0x6000, {1, 2, 3, 4}}}, 0x6000);
    cut_chunk.resize(7);
    Bytes no_end = loadm_contents({{0x6000, {1, 2}}, {0x7000, {3}}}, 0x6000);
    no_end.resize(no_end.size() - 5);
    Bytes cut_end = good;
    cut_end.resize(cut_end.size() - 2);
    Bytes odd_block = good;
    odd_block[0] = 0x01;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty.bin", {}, "empty.bin: empty: no LOADM chunk and no end block"},
        {"cut.bin", cut_chunk,
         "cut.bin: chunk 1 at 6000 runs past the file's end (4 bytes, 2 left)"},
        {"head.bin", {0x00, 0x00, 0x04}, "head.bin: chunk 1 is cut short by the file's end"},
        {"noend.bin", no_end, "noend.bin: no end block (FF 00 00 and the start address)"},
        {"cutend.bin", cut_end, "cutend.bin: the end block is cut short by the file's end"},
        {"odd.bin", odd_block, "odd.bin: not a LOADM binary: block type 01 at byte 0"},
        {"io.bin", loadm_contents({{0x6000, {1}}, {0x9FF0, Bytes(0x20, 1)}}, 0x6000),
         "io.bin: chunk 2 at 9FF0 runs past the RAM into the I/O page"},
        {"io2.bin", loadm_contents({{0xA7C0, {0x1E}}}, 0x6000),
         "io2.bin: chunk 1 at A7C0 runs past the RAM into the I/O page"},
        {"cart.bin", loadm_contents({{0xB000, {1}}}, 0x6000),
         "cart.bin: chunk 1 at B000 runs past the RAM into the cartridge space"},
        {"rom.bin", loadm_contents({{0xF000, {0x39}}}, 0x6000),
         "rom.bin: chunk 1 at F000 runs past the RAM into the ROM"},
        {"wrap.bin", loadm_contents({{0x9000, Bytes(0x8000, 0)}}, 0x6000),
         "wrap.bin: chunk 1 at 9000 runs past the RAM into the I/O page"},
        {"small.m5", Bytes(10000, 0),
         "small.m5: a cartridge image is 4, 8 or 16 KB; this one is 10000 bytes"},
        {"none.rom", {}, "none.rom: a cartridge image is 4, 8 or 16 KB; this one is 0 bytes"},
        {"big.M5", Bytes(CARTRIDGE_SIZE + 1, 0),
         "big.M5: a cartridge image is 4, 8 or 16 KB; this one is 16385 bytes"},
        {"game.k7", good, "game.k7: neither a binary (.bin) nor a cartridge image (.m5, .rom)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = std::make_unique<Machine>(MO5);
        const ContentStatus status = load_content(c.bytes, c.name);
        EXPECT_FALSE(status.done);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(std::memcmp(static_cast<const void*>(before.get()),
                              static_cast<const void*>(&MO5), sizeof(Machine)),
                  0)
            << "the machine untouched";
    }
    // A ROM whose cold start never reaches its 0xEFFE: the machine put back.
    poke(0xEFFE, {0x12, 0x34});
    poke(VECTOR_RESET, {0xF0, 0x00});
    poke(0xF000, {0x20, 0xFE}); // BRA *
    const auto before = std::make_unique<Machine>(MO5);
    const ContentStatus stuck = load_binary(good, "copy.bin");
    EXPECT_FALSE(stuck.done);
    EXPECT_EQ(stuck.message, "copy.bin: the ROM's cold start did not reach the address at EFFE "
                             "(1234)");
    EXPECT_EQ(std::memcmp(static_cast<const void*>(before.get()), static_cast<const void*>(&MO5),
                          sizeof(Machine)),
              0);
}

} // namespace
