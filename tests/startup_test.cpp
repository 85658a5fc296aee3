// Start-up of the program: banner, allocation lines, ROM loading, the reset,
// the trap sites and the cassette files; and the warm and cold resets.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/program.h"
#include "machine/machine.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

// Compared as exact text: as the very end of stdout in two of the process tests and as the whole
// of it in the in-process start, so the order and the final newline count.
const char* const kAllocationLines = "Allocated 8kw VRAM\n"
                                     "Allocated 8kw VRAM\n"
                                     "Allocated 32kw RAM\n"
                                     "Allocated 32kw RAM\n"
                                     "Allocated 16kw ROM\n";

// A ROM image whose bytes are their offset's low byte, reset vector 0xE123.
std::vector<unsigned char> pattern_rom(size_t size) {
    std::vector<unsigned char> rom(size);
    // The cast keeps the low 8 bits of i * 7 + 3: offset 0 holds 3, offset 36 holds 255, and
    // offset 37 wraps from 262 to 6. As 7 is odd, any 256 neighbouring bytes all differ, so an
    // image loaded a few bytes off shows up.
    for (size_t i = 0; i < size; ++i) rom[i] = static_cast<unsigned char>(i * 7 + 3);
    // Offset 0x3FFE is address 0xFFFE once the image sits at 0xC000; the vector is stored high
    // byte first. Other sizes keep the plain pattern and get no vector.
    if (size == 16384) rom[0x3FFE] = 0xE1, rom[0x3FFF] = 0x23;
    return rom;
}

// The ROM as the processor reads it.
std::vector<unsigned char> rom_contents() {
    std::vector<unsigned char> bytes;
    // The counter is wider than 16 bits on purpose: a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (uint32_t a = 0xC000; a <= 0xFFFF; ++a)
        bytes.push_back(static_cast<unsigned char>(read8(a)));
    return bytes;
}

// An image with the three cassette traps written over it.
std::vector<unsigned char> with_traps(std::vector<unsigned char> rom) {
    // The sites are processor addresses, so 0xC000 is taken off to index the image. Indexing is
    // unchecked: the image must reach past every site, which is why a short one is padded to 16384
    // bytes before it is passed here.
    for (uint16_t site : TRAP_SITES) {
        rom[site - 0xC000] = 0x02;
        rom[site + 1 - 0xC000] = 0x39;
    }
    return rom;
}

// The value is copied when the list is built, so it is a snapshot of the register at that moment,
// widened to 16 bits where the register is narrower.
struct Register {
    const char* name;
    uint16_t value, expected;
};

// Each register on its own, so that two swapped values are seen.
void expect_registers(const char* when, std::initializer_list<Register> registers) {
    for (const Register& r : registers)
        EXPECT_EQ(r.value, r.expected) << when << ": register " << r.name;
}

// The emulation runs until asked to quit: SIGTERM after two seconds is that
// request, and the program's own exit status is kept.
ProcessResult run_program(const TempDir& dir) {
    // Without --preserve-status, timeout would return its own 124 whenever the two seconds ran
    // out, and the tests could not see the program's status.
    return run_in(dir.path(),
                  std::string("timeout --preserve-status -s TERM 2 ") + KESTRANE_BINARY);
}

} // namespace

namespace {

// Where the message sends the user for the demo ROM: the program's tree
// within the sources holds it.
std::string expected_demo_rom_hint() {
    // The path is tested for existence first because canonical() throws on a missing file; it also
    // removes the ".." so that the text can match the message exactly.
    const std::filesystem::path beside =
        std::filesystem::path(KESTRANE_BINARY).parent_path() / "../rom/kestrane.rom";
    return std::filesystem::exists(beside) ? std::filesystem::canonical(beside).string()
                                           : "rom/kestrane.rom of Kestrane's sources";
}

} // namespace

TEST(Program, WithoutRomPrintsBannerAndStopsWith255) {
    TempDir dir;
    const ProcessResult r = run_program(dir);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "ROM introuvable !!!\nKestrane looked for " +
                         std::filesystem::canonical(dir.path()).string() +
                         "/mo5.rom (No such file or directory). Put an MO5 ROM image there: "
                         "Kestrane's demo ROM (" +
                         expected_demo_rom_hint() +
                         ") or your own 16 384-byte image; or name one with --rom FILE.\n");
    const std::string banner_start =
        "Kestrane -  Emulateur de Thomson MO5 - Version 1.01 3 JUIN 1997\n";
    EXPECT_EQ(r.out.rfind(banner_start, 0), 0u) << r.out;
    for (const char* piece :
         {"\nSystem information :", "\nMEMORY    : ",
          "\nEmulator Version : Version 1.01 3 JUIN 1997", "\n\nRemember : [ESC] Activate menu",
          "\n           [F1] Full Emulator Speed"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece;
    // Standard input is no terminal here: no key is awaited, none asked for.
    // The MO5's keys as they always were, then the window's own after them.
    const std::string tail =
        std::string("\n           [F8] Cold reset"
                    "\n           [F4] Keyboard guide  [Shift+F4] By character  [Alt+Enter] "
                    "Fullscreen"
                    "\n           [F9] Save state  [F10] Load state  [PgUp/PgDn] Slot  [F11] Sound"
                    "\n           [F12] Screenshot  [Home] Rewind  [Pause] Pause  [Shift+Ins] "
                    "Paste\n") +
        kAllocationLines;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("Hit any key"), std::string::npos);
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << "plenty of memory here";
}

TEST(Program, StartsAndPreparesCassetteFiles) {
    TempDir dir;
    dir.write("mo5.rom", pattern_rom(16384));
    // The old recording is not empty, so that keeping it and emptying OUT.K7 can be told apart.
    dir.write("OUT.K7", {1, 2, 3, 4});
    const ProcessResult r = run_program(dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The kept file's name is taken from the directory, not fixed here; the same name must then
    // appear in the message on stderr.
    const std::vector<std::string> kept = dir.kept_outputs();
    ASSERT_EQ(kept.size(), 1u) << "the last session's OUT.K7 kept";
    EXPECT_EQ(dir.read(kept[0]), (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(r.err, "The last session's OUT.K7 is kept as " + kept[0] + "\n");
    ASSERT_TRUE(dir.exists("OUT.K7"));
    EXPECT_TRUE(dir.read("OUT.K7").empty()) << "every start empties OUT.K7";
    ASSERT_TRUE(dir.exists("IN.K7")) << "a missing input cassette is created empty";
    EXPECT_TRUE(dir.read("IN.K7").empty());
}

TEST(Program, KeepsExistingInputCassette) {
    TempDir dir;
    dir.write("mo5.rom", pattern_rom(16384));
    dir.write("IN.K7", {0xA5, 0x5A});
    EXPECT_EQ(run_program(dir).status, 0);
    EXPECT_EQ(dir.read("IN.K7"), (std::vector<unsigned char>{0xA5, 0x5A}));
}

TEST(Program, OutputCassetteNotCreatable) {
    TempDir dir;
    dir.write("mo5.rom", pattern_rom(16384));
    // A directory of that name makes opening the file for writing fail even for a user whom
    // permission bits would not stop. The ROM is there so that start-up gets as far as the
    // cassettes.
    std::filesystem::create_directory(dir.file("OUT.K7"));
    const ProcessResult r = run_program(dir);
    EXPECT_EQ(r.status, 255);
    const std::string tail = std::string(kAllocationLines) + "Cannot create OUT.K7\n";
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    // The line the Thomson user knows stays alone on stdout; the reason is told
    // on stderr.
    EXPECT_EQ(r.err, "kestrane: cannot create " + std::filesystem::canonical(dir.path()).string() +
                         "/OUT.K7: Is a directory\n");
}

// The start-up on a machine as clean as a fresh process's: registers and
// memory left by earlier tests are not there to mask what it does.
class Startup : public MachineTest {
  protected:
    // Runs start_machine() inside the test process, from the directory holding the ROM, and keeps
    // its status and both streams. Registers, memory and cassette handles stay as start-up left
    // them for the test to inspect.
    void start(const std::vector<unsigned char>& rom) {
        dir.write("mo5.rom", rom);
        ChangeDir here(dir.path());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        status = start_machine();
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }
    // The warning a ROM of the wrong size gets on standard error.
    std::string size_warning(size_t size, const char* what) const {
        return "Warning: " + std::filesystem::canonical(dir.file("mo5.rom")).string() + " has " +
               std::to_string(size) + " bytes, not the 16 384 of an MO5 ROM image (" + what + ")\n";
    }
    // start_machine() leaves both cassette files open in globals; they are closed here, before the
    // fixture's temporary directory is destroyed.
    void TearDown() override { close_cassettes(); }
    TempDir dir;
    int status = -1;
    std::string out, err;
};

TEST_F(Startup, LoadsRomPatchesTrapsAndResets) {
    const std::vector<unsigned char> rom = pattern_rom(16384);
    start(rom);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, kAllocationLines);
    EXPECT_EQ(err, "") << "an image of the right size is not warned about";
    EXPECT_EQ(rom_contents(), with_traps(rom));
    expect_registers("after start-up", {{"PC", PC, 0xE123},
                                        {"S", S, 0x8000},
                                        {"DP", DP, 0},
                                        {"CC", CC, 0},
                                        {"A", A, 0},
                                        {"B", B, 0},
                                        {"X", X, 0},
                                        {"Y", Y, 0},
                                        {"U", U, 0}});
    EXPECT_EQ(read8(0x2200), 0);
    EXPECT_EQ(K7bit, 0);
    EXPECT_NE(K7in, nullptr);
    EXPECT_NE(K7out, nullptr);
}

TEST_F(Startup, ShortRomReadsFFPastItsEnd) {
    start(pattern_rom(8192));
    ASSERT_EQ(status, 0);
    std::vector<unsigned char> expected = pattern_rom(8192);
    // The padding comes before with_traps(), so the expected image has the trap bytes even where
    // the file had none.
    expected.resize(16384, 0xFF);
    EXPECT_EQ(rom_contents(), with_traps(expected));
    // Offset 8191 is the file's last byte: 57340, whose low byte is 0xFC, so it cannot be mistaken
    // for the 0xFF filling that starts at 0xE000.
    EXPECT_EQ(read8(0xDFFF), static_cast<unsigned char>(8191 * 7 + 3));
    // Both vector bytes lie past the file's end and read 0xFF, hence this start address.
    EXPECT_EQ(PC, 0xFFFF);
    EXPECT_EQ(err, size_warning(8192, "past its end the ROM reads 0xFF"));
}

TEST_F(Startup, LongRomIgnoresBytesPast16K) {
    std::vector<unsigned char> rom = pattern_rom(16384);
    // The 3616 extra bytes differ from both vector bytes, so loading the file's last 16K instead
    // of its first would show at 0xFFFE.
    rom.resize(20000, 0x77);
    start(rom);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read8(0xFFFE), 0xE1);
    EXPECT_EQ(read8(0xFFFF), 0x23);
    EXPECT_EQ(err, size_warning(20000, "the bytes past 16 384 are not loaded"));
}

TEST_F(Startup, WarmResetChangesOnlyPcColdResetAlsoClearsColdStartByte) {
    start(pattern_rom(16384));
    ASSERT_EQ(status, 0);
    // PC is moved off the vector so that the reset visibly sets it, and the other registers get
    // distinct non-zero values so that clearing any of them is noticed.
    A = 1, B = 2, X = 3, Y = 4, U = 5, S = 6, DP = 7, CC = 8, PC = 0x3000;
    write8(0x2200, 0x55);
    warm_reset();
    EXPECT_EQ(PC, 0xE123);
    EXPECT_EQ(read8(0x2200), 0x55);
    // The lambda reads the global registers at each call, so one list serves after both resets. PC
    // is left out because it is the register a reset changes.
    const auto kept = [](const char* when) {
        expect_registers(when, {{"A", A, 1},
                                {"B", B, 2},
                                {"X", X, 3},
                                {"Y", Y, 4},
                                {"U", U, 5},
                                {"S", S, 6},
                                {"DP", DP, 7},
                                {"CC", CC, 8}});
    };
    kept("warm reset");
    // The warm reset already left PC at 0xE123; without moving it again the next check would pass
    // even if cold_reset() did nothing to it.
    PC = 0x3000;
    cold_reset();
    EXPECT_EQ(PC, 0xE123);
    // The byte still held 0x55 after the warm reset, so this zero comes from cold_reset().
    EXPECT_EQ(read8(0x2200), 0);
    kept("cold reset");
}
