// Save states on the demo ROM: a loaded state runs on exactly as the machine
// did after the save; damaged, truncated, foreign and missing files are
// refused with the machine untouched; the tape's position comes back only
// with the same tape; F9 and F10 go through the host's keys to the title.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/video.h"
#include "record/record.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes pattern(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(i * 37 + 11));
    return b;
}

// A program that keeps every part of the machine busy: a tape bit read
// through the ROM's trap, the bit written to OUT.K7, a character printed
// (drawing and scrolling both banks), and again.
//   JSR $F168 / JSR $F1AF / LDA #'K' / JSR $C003 / BRA start
const Bytes BUSY_PROGRAM = {0xBD, 0xF1, 0x68, 0xBD, 0xF1, 0xAF, 0x86,
                            0x4B, 0xBD, 0xC0, 0x03, 0x20, 0xF3};
constexpr uint16_t PROGRAM_AT = 0x3000;

// What the machine is after a run: the whole record as a state holds it,
// the picture and OUT.K7's length.
struct Snapshot {
    std::vector<uint8_t> state;
    std::vector<uint8_t> picture;
    size_t out_size = 0;
};

class SaveState : public MachineTest {
  protected:
    void boot(const Bytes& tape, const char* rom = DEMO_ROM) {
        std::filesystem::copy_file(rom, dir.file("mo5.rom"),
                                   std::filesystem::copy_options::overwrite_existing);
        dir.write("IN.K7", tape);
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
        frames(120);
        for (size_t i = 0; i < BUSY_PROGRAM.size(); ++i)
            map8(static_cast<uint16_t>(PROGRAM_AT + i), BUSY_PROGRAM[i]);
        PC = PROGRAM_AT;
        frames(20);
    }
    void TearDown() override { close_cassettes(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(run_frame());
    }
    Snapshot snapshot() {
        flush_cassette_output();
        Snapshot s;
        s.state = encode_state();
        const uint8_t* fb = platform::framebuffer();
        s.picture.assign(fb, fb + platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT);
        s.out_size = dir.read("OUT.K7").size();
        return s;
    }
    Bytes saved_file() { return dir.read(STATE_FILE); }

    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(SaveState, LoadedStateRunsExactlyAsAfterTheSave) {
    boot(pattern(3000));
    ASSERT_EQ(save_state(), StateStatus::Done);
    const Snapshot at_save = snapshot();
    frames(60);
    const Snapshot first = snapshot();
    ASSERT_GT(first.out_size, at_save.out_size) << "the program writes to tape";
    ASSERT_NE(first.state, at_save.state);

    ASSERT_EQ(load_state(), StateStatus::Done);
    EXPECT_EQ(snapshot().state, at_save.state) << "the load gives back the saved machine";
    frames(60);
    const Snapshot second = snapshot();
    EXPECT_EQ(second.state, first.state) << "registers, memory, chips and tape position";
    EXPECT_EQ(second.picture, first.picture);
    // OUT.K7 is never rewound: the second run's bytes follow the first's, and
    // they are the same bytes.
    const Bytes out = dir.read("OUT.K7");
    const size_t run = first.out_size - at_save.out_size;
    ASSERT_EQ(out.size(), first.out_size + run);
    EXPECT_TRUE(std::equal(out.begin() + static_cast<long>(at_save.out_size),
                           out.begin() + static_cast<long>(first.out_size),
                           out.begin() + static_cast<long>(first.out_size)));
}

// CRC-32 as the state file's trailer holds it, for files made on purpose.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}
void seal(Bytes& file) {
    const uint32_t crc = crc32(file.data(), file.size() - 4);
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

// A state file's sections, to build the files of other versions from one.
struct Section {
    std::string tag;
    Bytes bytes;
};
std::vector<Section> split_sections(const Bytes& file) {
    std::vector<Section> sections;
    size_t at = 16;
    while (at + 8 <= file.size() - 4) {
        const size_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 |
                            static_cast<size_t>(file[at + 7]) << 24;
        sections.push_back({std::string(file.begin() + static_cast<long>(at),
                                        file.begin() + static_cast<long>(at + 4)),
                            Bytes(file.begin() + static_cast<long>(at + 8),
                                  file.begin() + static_cast<long>(at + 8 + size))});
        at += 8 + size;
    }
    return sections;
}
Bytes join_sections(const Bytes& header, const std::vector<Section>& sections) {
    Bytes file(header.begin(), header.begin() + 12);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(sections.size() >> (8 * i)));
    for (const Section& s : sections) {
        file.insert(file.end(), s.tag.begin(), s.tag.end());
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(s.bytes.size() >> (8 * i)));
        file.insert(file.end(), s.bytes.begin(), s.bytes.end());
    }
    file.resize(file.size() + 4);
    seal(file);
    return file;
}
Section* find_section(std::vector<Section>& sections, const std::string& tag) {
    for (Section& s : sections)
        if (s.tag == tag) return &s;
    return nullptr;
}

TEST_F(SaveState, BadFilesAreRefusedAndTheMachineRunsOnUntouched) {
    boot(pattern(100));
    ASSERT_EQ(save_state(), StateStatus::Done);
    const Bytes good = saved_file();
    // The first byte of the memory section: magic, version, count, then the
    // CPU section's head and 13 registers, then the memory section's head.
    const size_t first_cell = 16 + 8 + 26 + 8;

    struct Case {
        const char* name;
        Bytes file;
        StateStatus expected;
    };
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    Bytes wide_cell = good; // a cell out of 0..255 (it would index the opcode table)
    wide_cell[first_cell + 1] = 0x12;
    seal(wide_cell);
    Bytes bad_bank = good; // instore is neither buffer
    bad_bank[good.size() - 4 - (8 + 16) - (8 + 6) - (8 + 20) - 4] = 7;
    seal(bad_bank);
    Bytes version = good;
    version[8] = 99;
    Bytes longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         StateStatus::Truncated},
        {"header only", Bytes(good.begin(), good.begin() + 12), StateStatus::Truncated},
        {"a flipped bit", flipped, StateStatus::Damaged},
        {"a byte too many", longer, StateStatus::Damaged},
        {"a cell out of range, checksum right", wide_cell, StateStatus::Damaged},
        {"a sound buffer out of range, checksum right", bad_bank, StateStatus::Damaged},
        {"another format version", version, StateStatus::OtherVersion},
        {"a PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0}, StateStatus::Foreign},
        {"empty", {}, StateStatus::Truncated},
        {"the header and no section", join_sections(good, {}), StateStatus::Damaged},
    };
    frames(10);
    for (const Case& c : cases) {
        dir.write(STATE_FILE, c.file);
        const Snapshot before = snapshot();
        EXPECT_EQ(load_state(), c.expected) << c.name;
        EXPECT_EQ(snapshot().state, before.state) << c.name << ": the machine is untouched";
        EXPECT_FALSE(state_message(c.expected, false).empty());
    }
    std::filesystem::remove(dir.file(STATE_FILE));
    EXPECT_EQ(load_state(), StateStatus::Missing);
    std::filesystem::create_directory(dir.file(STATE_FILE));
    EXPECT_EQ(load_state(), StateStatus::Unreadable) << "a folder is not read";
    std::filesystem::remove(dir.file(STATE_FILE));
    ASSERT_EQ(mkfifo(dir.file(STATE_FILE).c_str(), 0600), 0);
    EXPECT_EQ(load_state(), StateStatus::Unreadable) << "a FIFO is refused without waiting";
    std::filesystem::remove(dir.file(STATE_FILE));
    // Still running the program.
    frames(5);
    EXPECT_GE(PC, 0x3000);
}

// The chip of the record a byte offset falls in, for a failure's message.
const char* chip_at(size_t offset) {
    const std::pair<size_t, const char*> chips[] = {
        {offsetof(Machine, cpu), "cpu"},         {offsetof(Machine, mem), "mem"},
        {offsetof(Machine, pia_sys), "pia_sys"}, {offsetof(Machine, pia_game), "pia_game"},
        {offsetof(Machine, ga), "ga"},           {offsetof(Machine, keyb), "keyb"},
        {offsetof(Machine, sound), "sound"},     {offsetof(Machine, k7), "k7"},
        {offsetof(Machine, frame), "frame"},
    };
    const char* name = "cpu";
    for (const auto& [at, chip] : chips)
        if (offset >= at) name = chip;
    return name;
}

// How far two records differ: the number of bytes, the first one's chip.
std::string record_difference(const Machine& want, const Machine& got) {
    const auto* a = reinterpret_cast<const uint8_t*>(&want);
    const auto* b = reinterpret_cast<const uint8_t*>(&got);
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < sizeof(Machine); ++i) {
        if (a[i] == b[i]) continue;
        if (differ++ == 0) first = i;
    }
    if (differ == 0) return "";
    return std::to_string(differ) + " bytes, the first at " + std::to_string(first) + " in " +
           chip_at(first);
}

// Gives every field of a record a value of its own, in the order the
// record declares them: a 64-bit sequence cut to each field's width.
class Filler {
  public:
    template <class T> void operator()(T& v) { v = static_cast<T>(next()); }
    template <class T, size_t N> void operator()(std::array<T, N>& a) {
        for (T& v : a) v = static_cast<T>(next());
    }

  private:
    uint64_t next() { return state_ = state_ * 6364136223846793005u + 1442695040888963407u; }
    uint64_t state_ = 1;
};
// Every field's value in declaration order, element by element for tables.
class Collector {
  public:
    template <class T> void operator()(T& v) { values.push_back(static_cast<uint64_t>(v)); }
    template <class T, size_t N> void operator()(std::array<T, N>& a) {
        for (T& v : a) values.push_back(static_cast<uint64_t>(v));
    }
    std::vector<uint64_t> values;
};
template <class V> void visit_fields(Machine& m, V& visitor) {
    m.sections([&](const char*, auto& chip) { chip.fields(visitor); });
}

// The file's own round trip, whatever the values: every field of the record
// filled with a value of its own is written and read back, field by field.
TEST(SaveStateFormat, EveryFieldWithADistinctValueReadsBack) {
    auto filled = std::make_unique<Machine>();
    Filler fill;
    visit_fields(*filled, fill);
    auto read = std::make_unique<Machine>();
    ASSERT_EQ(decode_record(encode_record(*filled), *read), StateStatus::Done);
    Collector want, got;
    visit_fields(*filled, want);
    visit_fields(*read, got);
    ASSERT_EQ(want.values.size(), got.values.size());
    size_t differ = 0;
    for (size_t i = 0; i < want.values.size(); ++i)
        if (want.values[i] != got.values[i] && differ++ < 5)
            ADD_FAILURE() << "field value " << i << ": " << want.values[i] << " came back as "
                          << got.values[i];
    EXPECT_EQ(differ, 0u);
}

// Every field of the record comes back from a state, not only the ones the
// state's own list names: the loaded record is compared with the saved one
// byte for byte, so that a field left out of the file (read back as its
// reset value) is caught wherever the run had moved it from there.
TEST_F(SaveState, EveryFieldOfTheRecordComesBack) {
    boot(pattern(3000));
    set_protected_k7();
    frames(3);
    // Values no run may leave at their reset value by chance.
    MO5.k7.K7char = 0x5A;
    MO5.sound.rtclock = 7;
    MO5.frame.exact = 0;
    MO5.keyb.joy1[2] = 0x33;
    MO5.keyb.ftable[0x50] = 0x44;
    MO5.cpu.m = 0x21;
    MO5.cpu.M = 0x4321;
    set_ga3(0x80);
    select_video_bank(VIDEO_COULEUR);
    auto saved = std::make_unique<Machine>(MO5);
    const std::vector<uint8_t> bytes = encode_state();
    new_machine();
    ASSERT_EQ(decode_state(bytes), StateStatus::OtherTape) << "the tape was closed";
    // The tape itself is the host's: the new machine's player is empty.
    saved->k7.K7bit = 0;
    saved->k7.K7pos = 0;
    saved->sound.rtsound = MO5.sound.rtsound;
    EXPECT_EQ(record_difference(*saved, MO5), "");
}

// A state the first format wrote, kept as a file: every later build loads
// it into the machine that wrote it (the demo ROM of that time, kept beside
// it, running the busy program with the same tape), byte for byte.
TEST_F(SaveState, StateOfTheFirstFormatStillLoads) {
    // It was written with every frame waited for, the tape read or not: the
    // slot clock's play position is in the record.
    fast_load = false;
    boot(pattern(3000), KESTRANE_SOURCE_DIR "/tests/data/kestrane-v1.rom");
    const auto wrote = std::make_unique<Machine>(MO5);
    frames(10);
    std::filesystem::copy_file(KESTRANE_SOURCE_DIR "/tests/data/kestrane-v1.sav",
                               dir.file(STATE_FILE));
    ASSERT_EQ(load_state(), StateStatus::Done);
    EXPECT_EQ(record_difference(*wrote, MO5), "");
}

// Files of other versions of the same format: sections in another order, a
// section this build does not know, fields a later version added at a
// section's end, fields an earlier one did not have yet. Each loads, the
// fields the file lacks at a fresh record's values; a field cut in two, a
// section twice and a section that every version has written missing are
// refused.
TEST_F(SaveState, SectionsOfOtherVersionsLoad) {
    boot(pattern(100));
    // Away from their fresh values, so that the cases that lack them show.
    MO5.sound.rtclock = 9;
    MO5.frame.exact = 0;
    const Bytes good = encode_state();
    const auto saved = std::make_unique<Machine>(MO5);
    const Machine fresh{};
    struct Case {
        const char* name;
        void (*change)(std::vector<Section>&);
        StateStatus expected;
        void (*expect)(Machine& m, const Machine& fresh); // what the load changes
    };
    const Case cases[] = {
        {"sections in another order",
         [](std::vector<Section>& s) { std::reverse(s.begin(), s.end()); }, StateStatus::Done,
         [](Machine&, const Machine&) {}},
        {"a section this build does not know",
         [](std::vector<Section>& s) {
             s.insert(s.begin() + 2, {"XTRA", Bytes(10, 0x55)});
         },
         StateStatus::Done, [](Machine&, const Machine&) {}},
        {"fields a later version added",
         [](std::vector<Section>& s) {
             for (Section& one : s) one.bytes.insert(one.bytes.end(), {1, 2, 3, 4, 5, 6, 7});
         },
         StateStatus::Done, [](Machine&, const Machine&) {}},
        {"the sound clock not saved yet",
         [](std::vector<Section>& s) { find_section(s, "SND ")->bytes.resize(2 * 656 + 4); },
         StateStatus::Done,
         [](Machine& m, const Machine& f) { m.sound.rtclock = f.sound.rtclock; }},
        {"a field cut in two",
         [](std::vector<Section>& s) { find_section(s, "SND ")->bytes.resize(2 * 656 + 3); },
         StateStatus::Damaged, nullptr},
        {"a section twice", [](std::vector<Section>& s) { s.push_back(*find_section(s, "GATE")); },
         StateStatus::Damaged, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<Section> sections = split_sections(good);
        ASSERT_EQ(sections.size(), 10u);
        c.change(sections);
        frames(2);
        const auto before = std::make_unique<Machine>(MO5);
        EXPECT_EQ(decode_state(join_sections(good, sections)), c.expected) << c.name;
        if (!c.expect) {
            EXPECT_EQ(record_difference(*before, MO5), "") << c.name << ": untouched";
            continue;
        }
        auto want = std::make_unique<Machine>(*saved);
        c.expect(*want, fresh);
        EXPECT_EQ(record_difference(*want, MO5), "") << c.name;
    }
    // Every section of this format has been in every state since the first:
    // a file without one holds no whole machine (without the keyboard's, every
    // key would be dead).
    for (const Section& left_out : split_sections(good)) {
        std::vector<Section> sections = split_sections(good);
        sections.erase(sections.begin() + (find_section(sections, left_out.tag) - &sections[0]));
        frames(2);
        const auto before = std::make_unique<Machine>(MO5);
        EXPECT_EQ(decode_state(join_sections(good, sections)), StateStatus::Damaged)
            << "no section " << left_out.tag;
        EXPECT_EQ(record_difference(*before, MO5), "") << "no section " << left_out.tag;
    }
}

// A state whose bytes are all well formed but which no MO5 can be in: the
// empty page holding code, an I/O cell that disagrees with the register it
// shows, protected mode with the trap still over the ROM's bit reader, a
// speed that is neither. Each is refused and the machine runs on untouched.
uint16_t& cell(uint16_t address) { return MO5.mem.HARD[address - 0xA000]; }

TEST_F(SaveState, StatesNoMachineCanBeInAreRefused) {
    boot(pattern(100));
    frames(5);
    struct Case {
        const char* name;
        void (*change)(Machine&);
    };
    const Case cases[] = {
        {"a byte in the empty page", [](Machine& m) { m.mem.EMPTY[0x345] = 0x12; }},
        {"an I/O cell no chip shows", [](Machine& m) { m.mem.HARD[0x100] = 0x01; }},
        {"port B's control cell against CRB", [](Machine& m) { m.pia_sys.CRB ^= 0x04; }},
        {"port A's control cell against CRA", [](Machine&) { cell(CONTROL_A) ^= 0x01; }},
        {"the gate array's cell against GA3", [](Machine& m) { m.ga.GA3 ^= 0x80; }},
        {"port A's cell neither output nor direction",
         [](Machine& m) {
             m.pia_sys.ORA = 0x01;
             m.pia_sys.DDRA = 0x5F;
             cell(PORT_A) = 0x22;
         }},
        {"port B's cell neither output nor direction",
         [](Machine& m) {
             m.pia_sys.ORB = 0x10;
             m.pia_sys.DDRB = 0x7F;
             cell(PORT_B) = 0x22;
         }},
        {"a joystick control cell against its register",
         [](Machine& m) {
             m.pia_game.CRA = 0x04;
             cell(CONTROL_A2) = 0x05;
         }},
        {"protected mode with the trap in place", [](Machine& m) { m.k7.strictK7 = 1; }},
        {"a speed that is neither exact nor full", [](Machine& m) { m.frame.exact = 5; }},
        {"a frame past its last stage", [](Machine& m) { m.frame.stage = FRAME_IRQ_FLAG + 1; }},
        {"a normal frame with protected slices run", [](Machine& m) { m.frame.slice = 3; }},
        {"a protected frame in a display phase",
         [](Machine& m) {
             m.k7.strictK7 = 1;
             m.mem.ROM[TRAP_READ_BIT - 0xC000] = PROTECTED_READ_BIT[0];
             m.mem.ROM[TRAP_READ_BIT + 1 - 0xC000] = PROTECTED_READ_BIT[1];
             m.frame.stage = FRAME_DISPLAY;
         }},
    };
    for (const Case& c : cases) {
        const Machine kept = MO5;
        c.change(MO5);
        const std::vector<uint8_t> impossible = encode_state();
        MO5 = kept;
        const Snapshot before = snapshot();
        EXPECT_EQ(decode_state(impossible), StateStatus::Damaged) << c.name;
        EXPECT_EQ(snapshot().state, before.state) << c.name << ": the machine is untouched";
    }
    frames(5);
    EXPECT_GE(PC, 0x3000) << "still running the program";
}

// The states a machine does reach load: at start before the ROM has run, in
// protected mode with the tape's signal on the port, with joystick keys held.
TEST_F(SaveState, StatesTheMachineReachesLoad) {
    std::filesystem::copy_file(DEMO_ROM, dir.file("mo5.rom"));
    dir.write("IN.K7", pattern(3000));
    ASSERT_EQ(start_machine_quietly(), 0);
    EXPECT_EQ(decode_state(encode_state()), StateStatus::Done) << "just started";
    enter_emulation();
    frames(60);
    set_protected_k7();
    frames(7);
    EXPECT_EQ(decode_state(encode_state()), StateStatus::Done) << "in protected mode";
    set_normal_k7();
    scankey(0x48, true); // keypad 8: joystick 2 up
    frames(2);
    EXPECT_EQ(decode_state(encode_state()), StateStatus::Done) << "a joystick key held";
    scankey(0x48, false);
}

TEST_F(SaveState, AFailedSaveKeepsTheOldFile) {
    boot(pattern(100));
    ASSERT_EQ(save_state(), StateStatus::Done);
    const Bytes old = saved_file();
    frames(10);
    const std::vector<std::string> before = dir.names();
    {
        // The new state cannot be written whole: nothing replaces the old one,
        // and nothing is left beside it.
        FileSizeLimit full_disk(1000);
        EXPECT_EQ(save_state(), StateStatus::Unwritable);
    }
    EXPECT_EQ(saved_file(), old);
    EXPECT_EQ(dir.names(), before);
}

TEST_F(SaveState, TapePositionComesBackOnlyWithTheSameTape) {
    boot(pattern(3000));
    ASSERT_EQ(save_state(), StateStatus::Done);
    const uint64_t saved_at = K7pos;
    ASSERT_GT(saved_at, 0u);
    frames(30);
    ASSERT_GT(K7pos, saved_at);
    ASSERT_EQ(load_state(), StateStatus::Done);
    EXPECT_EQ(K7pos, saved_at);
    EXPECT_EQ(std::ftell(K7in), static_cast<long>(saved_at)) << "the file stands there too";

    // Another tape: the machine comes back, the tape starts again.
    dir.write("other.k7", {0x5A, 0x01, 0x02});
    ASSERT_EQ(insert_k7("other.k7"), K7CopyStatus::Copied);
    flush_cassette_output();
    const size_t out_before = dir.read("OUT.K7").size();
    EXPECT_EQ(load_state(), StateStatus::OtherTape);
    EXPECT_EQ(K7pos, 0u);
    EXPECT_EQ(K7bit, 0);
    EXPECT_EQ(std::ftell(K7in), 0);
    EXPECT_NE(state_message(StateStatus::OtherTape, false).find("rewound"), std::string::npos);
    frames(10);
    flush_cassette_output();
    EXPECT_GT(dir.read("OUT.K7").size(), out_before) << "OUT.K7 goes on, never rewound";
}

TEST_F(SaveState, LoadRebuildsThePageTableFromTheRecord) {
    boot(pattern(100));
    // Port A bit 0 at 0 shows the colour bank in pages 0-1.
    map8(0xA7C0, ORA & 0xFE);
    ASSERT_EQ(MAPPER[0], COULEUR.data());
    ASSERT_EQ(save_state(), StateStatus::Done);
    map8(0xA7C0, ORA | 0x01);
    ASSERT_EQ(MAPPER[0], POINT.data());
    ASSERT_EQ(load_state(), StateStatus::Done);
    EXPECT_EQ(MAPPER[0], COULEUR.data());
    EXPECT_EQ(MAPPER[1], COULEUR.data() + 4096);
}

TEST_F(SaveState, NewMachineIsTheSameCleanMachineWhateverRanBefore) {
    close_cassettes();
    new_machine();
    const std::vector<uint8_t> clean = encode_state();
    boot(pattern(3000));
    map8(0xA7C0, ORA & 0xFE);
    set_protected_k7();
    frames(5);
    new_machine();
    EXPECT_EQ(encode_state(), clean);
    EXPECT_EQ(MAPPER[0], POINT.data()) << "the page table follows the fresh record";
}

TEST_F(SaveState, F9SavesAndF10LoadsThroughTheHostKeys) {
    boot(pattern(100));
    headless::queue_key_event(platform::host::KEY_F9, true);
    headless::queue_key_event(platform::host::KEY_F9, false);
    frames(2);
    EXPECT_TRUE(dir.exists(STATE_FILE));
    EXPECT_NE(headless::title().find("state saved to kestrane.sav"), std::string::npos)
        << headless::title();
    EXPECT_EQ(KEYstate[platform::host::KEY_F9], 0) << "F9 is no MO5 key";

    std::filesystem::remove(dir.file(STATE_FILE));
    headless::queue_key_event(platform::host::KEY_F10, true);
    headless::queue_key_event(platform::host::KEY_F10, false);
    frames(2);
    EXPECT_NE(headless::title().find("not found"), std::string::npos) << headless::title();
}

// Page Up and Page Down choose among ten slots; slot 0 stays kestrane.sav,
// the others are kestrane-N.sav; the title and the notices name the slot
// and tell whether it holds a state.
TEST_F(SaveState, SlotKeysChooseTheFileAndTheTitleTellsIt) {
    boot(pattern(100));
    const auto key = [&](uint8_t code) {
        headless::queue_key_event(code, true);
        headless::queue_key_event(code, false);
        frames(2);
        EXPECT_EQ(KEYstate[code], 0) << "no MO5 key";
    };
    const auto title_has = [](const std::string& part) {
        return headless::title().find(part) != std::string::npos;
    };
    refresh_title(true);
    EXPECT_FALSE(title_has("slot")) << "no slot told before one is used: " << headless::title();

    // A byte the busy program leaves alone tells the two saved machines apart.
    constexpr uint16_t MARK = 0x9000;
    for (int i = 0; i < 3; ++i) key(platform::host::KEY_PAGE_UP);
    EXPECT_TRUE(title_has(" - slot 3 empty - slot 3 (kestrane-3.sav) is empty"))
        << headless::title();
    map8(MARK, 0x33);
    key(platform::host::KEY_F9);
    EXPECT_TRUE(dir.exists("kestrane-3.sav"));
    EXPECT_FALSE(dir.exists(STATE_FILE));
    EXPECT_TRUE(title_has(" - slot 3 holds a state - slot 3: state saved to kestrane-3.sav"))
        << headless::title();

    for (int i = 0; i < 4; ++i) key(platform::host::KEY_PAGE_DOWN);
    EXPECT_TRUE(title_has(" - slot 9 empty"))
        << "0 and 9 are next to each other: " << headless::title();
    key(platform::host::KEY_PAGE_UP);
    EXPECT_TRUE(title_has("slot 0 (kestrane.sav) is empty")) << headless::title();
    key(platform::host::KEY_F10);
    EXPECT_TRUE(title_has("slot 0: no saved state: kestrane.sav not found")) << headless::title();
    map8(MARK, 0x00);
    key(platform::host::KEY_F9);
    EXPECT_TRUE(dir.exists(STATE_FILE)) << "slot 0 is the file earlier versions wrote";

    for (int i = 0; i < 3; ++i) key(platform::host::KEY_PAGE_UP);
    EXPECT_TRUE(title_has("slot 3 (kestrane-3.sav) holds a state")) << headless::title();
    key(platform::host::KEY_F10);
    EXPECT_TRUE(title_has("slot 3: state loaded from kestrane-3.sav")) << headless::title();
    EXPECT_EQ(read8(MARK), 0x33) << "slot 3's machine, not slot 0's";
}

// The title tells what F10 would find in the slot: a state it loads, a file
// it refuses, or nothing; the file is looked at again whenever it changes,
// even in place and to the same size.
TEST_F(SaveState, TheTitleSaysWhatF10WouldFindInTheSlot) {
    boot(pattern(100));
    ASSERT_EQ(save_state(), StateStatus::Done);
    const Bytes good = saved_file();
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    Bytes version = good;
    version[8] = 2;
    Bytes longer = good; // a later version's larger state would be refused as well
    longer.insert(longer.end() - 4, 1000, 0x00);
    struct Case {
        const char* name;
        std::optional<Bytes> file; // none: no file in the slot's place
        const char* title;
    };
    const Case cases[] = {
        {"no file", std::nullopt, " - slot 0 empty"},
        {"a state", good, " - slot 0 holds a state"},
        {"the same file with a bit flipped", flipped, " - slot 0 holds no state"},
        {"the state again", good, " - slot 0 holds a state"},
        {"truncated", Bytes(good.begin(), good.end() - 100), " - slot 0 holds no state"},
        {"another format version", version, " - slot 0 holds no state"},
        {"a byte too many", longer, " - slot 0 holds no state"},
        {"the header and no section", join_sections(good, {}), " - slot 0 holds no state"},
        {"a PNG", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, " - slot 0 holds no state"},
        {"an empty file", Bytes{}, " - slot 0 holds no state"},
    };
    choose_slot(1);
    choose_slot(-1);
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file(STATE_FILE));
        if (c.file) dir.write(STATE_FILE, *c.file);
        refresh_title(true);
        EXPECT_NE(headless::title().find(c.title), std::string::npos)
            << c.name << ": " << headless::title();
        // What F10 does with the same file.
        const StateStatus loaded = load_state();
        const bool state = loaded == StateStatus::Done || loaded == StateStatus::OtherTape;
        EXPECT_EQ(state, std::string(c.title).find("holds a state") != std::string::npos) << c.name;
    }
    std::filesystem::remove(dir.file(STATE_FILE));
    std::filesystem::create_directory(dir.file(STATE_FILE));
    refresh_title(true);
    EXPECT_NE(headless::title().find(" - slot 0 holds no state"), std::string::npos)
        << "a folder: " << headless::title();
}

} // namespace
