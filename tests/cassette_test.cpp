// The cassette recorder: the three ROM traps, the bit reader of normal mode,
// the tape signal of protected mode, the copy of cassette files and the
// menu's insert and rewind, with the files checked byte for byte.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A machine in a fresh directory whose IN.K7 holds the given bytes, with the
// cassettes open and the traps in the ROM as start-up leaves them.
class Cassette : public MachineTest {
  protected:
    // The file has to exist before the cassettes are opened. At each trap site go the trap opcode
    // 0x02 and an RTS, 0x39, which the tests step through.
    void insert(const Bytes& tape) {
        dir.write("IN.K7", tape);
        ASSERT_TRUE(open_cassettes());
        for (uint16_t site : TRAP_SITES) poke(site, {0x02, 0x39});
    }

    // One pass through the ROM's bit-reading routine: the trap at 0xF168.
    uint16_t deliver_bit() {
        // Only the trap itself is executed; the RTS is left waiting, so no return address has to
        // be on the stack.
        PC = TRAP_READ_BIT;
        instruction_step();
        EXPECT_EQ(PC, TRAP_READ_BIT + 1) << "the RTS after the trap comes next";
        return A;
    }

    // The byte eight deliveries leave at 0x2045, checking each bit against A.
    uint16_t deliver_byte() {
        // The newest bit comes in at bit 0 of 0x2045 and pushes the others up, so it must agree
        // with A after each delivery, and after eight the cell holds the whole byte.
        for (int i = 0; i < 8; ++i) {
            const uint16_t a = deliver_bit();
            EXPECT_EQ(a, (read8(0x2045) & 1) ? 0xFF : 0x00) << "bit " << i;
        }
        return read8(0x2045);
    }

    // Bit 7 of the port A cell after each of n half-bit steps.
    std::vector<int> signal(int steps) {
        // Two steps make one bit, so a byte takes 16 of them. The tape and the level move on with
        // each call.
        std::vector<int> levels;
        for (int i = 0; i < steps; ++i) {
            readbitstrict();
            levels.push_back(io_cell(0xA7C0) >> 7);
        }
        return levels;
    }

    // The order of these two members matters: the directory must exist before the program changes
    // into it, and members are destroyed in reverse, so the change ends before the directory goes.
    TempDir dir;
    ChangeDir here{dir.path()};
};

} // namespace

TEST_F(Cassette, DeliversAByteMostSignificantBitFirst) {
    insert({0xA5});
    // The cell starts as the complement of 0xA5, so any old bit that failed to be pushed out would
    // show in the result.
    poke(0x2045, {0x5A});
    const uint16_t expected[8] = {0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(deliver_bit(), expected[i]) << "bit " << i;
    EXPECT_EQ(read8(0x2045), 0xA5);
    EXPECT_EQ(K7bit, 0) << "the next delivery reads a new byte";
}

TEST_F(Cassette, NinthDeliveryReadsTheNextByteThenOnesPastTheEnd) {
    // The last byte is zeros, so that the ones read past the end cannot be taken for data.
    insert({0xA5, 0x3C, 0x00});
    EXPECT_EQ(deliver_byte(), 0xA5);
    EXPECT_EQ(deliver_bit(), 0x00) << "bit 7 of 0x3C";
    // The first bit of 0x3C was taken alone above; seven more complete the byte.
    for (int i = 0; i < 7; ++i) deliver_bit();
    EXPECT_EQ(read8(0x2045), 0x3C);
    EXPECT_EQ(deliver_byte(), 0x00);
    for (int byte = 0; byte < 3; ++byte)
        EXPECT_EQ(deliver_byte(), 0xFF) << "byte " << byte << " past the end";
}

// Stands outside the fixture because one of its cases must run with no cassette open, and so it
// resets the machine and makes a directory for each case itself.
TEST(CassetteEmpty, AnEmptyTapeOrNoTapeReadsOnes) {
    struct Case {
        const char* name;
        bool open;
    };
    for (const Case& c : {Case{"empty IN.K7", true}, Case{"no cassette open", false}}) {
        reset_machine();
        TempDir dir;
        ChangeDir here(dir.path());
        // No IN.K7 has been written here, and opening must still give a tape, one with no bytes.
        if (c.open) { ASSERT_TRUE(open_cassettes()); }
        ASSERT_EQ(K7in != nullptr, c.open) << c.name;
        poke(0x2045, {0x00});
        for (int i = 0; i < 8; ++i) {
            // The traps are not put in memory here, so perif is called as the processor would call
            // it, with PC already one past the trap's address.
            PC = TRAP_READ_BIT + 1;
            perif();
            EXPECT_EQ(A, 0xFF) << c.name << ", bit " << i;
        }
        EXPECT_EQ(read8(0x2045), 0xFF) << c.name;
        // Four half-bit steps are two 1-bits. Each flips the level twice, so it ends low, where it
        // began.
        for (int i = 0; i < 4; ++i) readbitstrict();
        EXPECT_EQ(bitK7, 0) << c.name << ": a 1-bit changes level twice";
        // Rewinding must also work when K7in is null.
        rewind_k7();
        EXPECT_EQ(K7bit, 0) << c.name;
    }
}

TEST_F(Cassette, RewindStartsAgainAtTheFirstBit) {
    // 0x7F has its single 0 in the first bit, so a delivery of 0x00 after the rewind can only be
    // that bit of this byte.
    insert({0x7F, 0x12});
    EXPECT_EQ(deliver_bit(), 0x00);
    EXPECT_EQ(deliver_bit(), 0xFF);
    EXPECT_EQ(deliver_bit(), 0xFF);
    rewind_k7();
    EXPECT_EQ(deliver_bit(), 0x00) << "bit 7 of the first byte";
    for (int i = 0; i < 7; ++i) deliver_bit();
    EXPECT_EQ(read8(0x2045), 0x7F);
    EXPECT_EQ(deliver_byte(), 0x12);
}

TEST_F(Cassette, WriteTrapAppendsEveryByteInOrderAndFlushes) {
    insert({});
    // The values include zero, a line feed and 0x1A, which a file opened as text could change or
    // stop at on some systems, and 0x3C twice, to show that a repeated byte is written again.
    const Bytes written = {0x3C, 0x00, 0xFF, 0x0A, 0x1A, 0x3C};
    for (unsigned char b : written) {
        A = b;
        PC = TRAP_WRITE_BYTE;
        instruction_step();
        EXPECT_EQ(PC, TRAP_WRITE_BYTE + 1);
    }
    flush_cassette_output();
    EXPECT_EQ(dir.read("OUT.K7"), written) << "on disk once the frame has flushed";
    EXPECT_EQ(dir.read("IN.K7"), Bytes{}) << "writing never touches the input tape";
}

TEST_F(Cassette, StackTrapClearsBitZeroOfTheByteAtS) {
    insert({});
    struct Case {
        const char* name;
        uint16_t s;
        uint8_t before, after;
    };
    // Clearing bit 0 turns 0x35 into 0x34 and leaves 0x34 as it is. The last row has S in video
    // memory, where the byte must change in the same way.
    const Case cases[] = {
        {"RAM, bit 0 set", 0x7F00, 0x35, 0x34},
        {"RAM, bit 0 clear", 0x7F00, 0x34, 0x34},
        {"video memory", 0x0100, 0xFF, 0xFE},
    };
    ORA = 1; // the form bank both for the drawing and for reads, as the ROM sets it
    for (const Case& c : cases) {
        // The 0x77 above the byte shows that the neighbour is untouched, and serves as the low
        // half of the return address.
        poke(c.s, {c.before, 0x77});
        S = c.s;
        PC = TRAP_MOTOR;
        instruction_step();
        EXPECT_EQ(read8(c.s), c.after) << c.name;
        EXPECT_EQ(read8(c.s + 1), 0x77) << c.name << ": only the byte at S";
        EXPECT_EQ(S, c.s) << c.name;
        // The second step runs the RTS, which pulls two bytes, high one first: 0x34 and 0x77 give
        // PC 0x3477 and move S up by 2.
        instruction_step();
        EXPECT_EQ(PC, c.after << 8 | 0x77) << c.name << ": the RTS pulls the changed byte";
        EXPECT_EQ(S, c.s + 2) << c.name;
    }
    flush_cassette_output();
    EXPECT_EQ(dir.read("OUT.K7"), Bytes{});
}

TEST_F(Cassette, TrapElsewhereDoesNothing) {
    insert({0x00});
    poke(0x2045, {0x42});
    // Bit 0 is set, so a stack trap that acted by mistake would leave 0x34.
    poke(0x7F00, {0x35});
    A = 0x3C;
    S = 0x7F00;
    // perif recognises a trap by a PC one past its address. The list therefore holds the three
    // addresses themselves and, with 0xF16A, the place two past the bit reader's.
    for (uint16_t pc : std::initializer_list<uint16_t>{0x0000, TRAP_READ_BIT, TRAP_MOTOR,
                                                       TRAP_WRITE_BYTE, 0xF16A, 0x2000}) {
        PC = pc;
        perif();
    }
    EXPECT_EQ(A, 0x3C);
    EXPECT_EQ(read8(0x2045), 0x42);
    EXPECT_EQ(read8(0x7F00), 0x35);
    EXPECT_EQ(K7bit, 0) << "no byte taken from the tape";
    flush_cassette_output();
    EXPECT_EQ(dir.read("OUT.K7"), Bytes{});
}

TEST_F(Cassette, ProtectedSignalOfTheByte0x80) {
    insert({0x80, 0x80});
    map8(0xA7C2, 0x04); // port A data: bits 0-4 and 6 written, as DDRA lets them
    map8(0xA7C0, 0x41);
    // Protected mode replaces the trap and RTS at the bit reader with the two bytes checked here,
    // so the program times the signal itself.
    set_protected_k7();
    EXPECT_EQ(read8(TRAP_READ_BIT), 0xA6);
    EXPECT_EQ(read8(TRAP_READ_BIT + 1), 0xC4);
    // A 1 changes level at its start and its middle, a 0 only at its start.
    const std::vector<int> byte = {1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    // From low, the 1 gives 1 0, and the seven 0s then give 1 1, 0 0 and so on. That is 2 + 7 = 9
    // changes, an odd number, so the byte ends high and the same byte comes out inverted the
    // second time.
    EXPECT_EQ(signal(16), byte);
    EXPECT_EQ(io_cell(0xA7C0) & 0x7F, 0x41) << "only bit 7 carries the signal";
    // The second byte starts from the level the first one left: high.
    const std::vector<int> next = {0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(signal(16), next);
    // The second byte ended low, so the first 1-bit past the end rises again.
    EXPECT_EQ(signal(4), (std::vector<int>{1, 0, 1, 0})) << "past the end: 1-bits";
}

TEST_F(Cassette, PortAWritesLeaveTheTapeLevelOnBit7) {
    struct Case {
        const char* name;
        bool protected_mode;
        uint16_t direction; // DDRA
        uint16_t control;   // CRA: bit 2 picks the output register
        uint16_t written;
        int steps;     // half-bit steps of a tape of zeros before the write
        uint16_t cell; // what 0xA7C0 then reads
    };
    // On a tape of zeros the level is high after one step, still high after two and low after
    // three, which is why the low case takes 3 steps. In protected mode the expected cell is the
    // written value with bit 7 replaced by that level: 0x1E becomes 0x9E.
    const Case cases[] = {
        {"bank switch while the level is high", true, 0x5F, 0x04, 0x01, 1, 0x81},
        {"bit 7 an output, written 0, level high", true, 0xFF, 0x04, 0x1E, 1, 0x9E},
        {"bit 7 an output, written 1, level low", true, 0xFF, 0x04, 0x81, 3, 0x01},
        {"direction register written while high", true, 0x5F, 0x00, 0x5F, 1, 0xDF},
        {"normal mode: bit 7 is the port's own", false, 0xFF, 0x04, 0x81, 0, 0x81},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so each starts from a reset machine and a newly opened
        // tape.
        reset_machine();
        insert({0x00, 0x00});
        // With bit 2 of the control register clear, 0xA7C0 reaches the direction register; the
        // case's control value then decides what the tested write reaches.
        map8(0xA7C2, 0x00);
        map8(0xA7C0, c.direction);
        map8(0xA7C2, c.control);
        if (c.protected_mode) set_protected_k7();
        for (int i = 0; i < c.steps; ++i) readbitstrict();
        map8(0xA7C0, c.written);
        EXPECT_EQ(read8(0xA7C0), c.cell) << c.name;
        close_cassettes();
    }
}

TEST_F(Cassette, ProtectedModeAgainStartsTheSignalLow) {
    insert({0x00, 0x00});
    set_protected_k7();
    // The first half of a 0-bit raises the level, so the switch below comes in the middle of a bit
    // with the signal high.
    EXPECT_EQ(signal(1), std::vector<int>{1});
    set_normal_k7(); // F5 while the level is high
    EXPECT_EQ(io_cell(0xA7C0) >> 7, 1) << "normal mode leaves the cell alone";
    set_protected_k7(); // then F6
    EXPECT_EQ(io_cell(0xA7C0) >> 7, 0) << "the signal starts low";
    EXPECT_EQ(signal(1), std::vector<int>{1}) << "so the first step is an edge";
}

TEST_F(Cassette, ModeSwitchGoesOnWithTheNextBitOfTheByte) {
    insert({0xA5});
    poke(0x2045, {0x00});
    // Three deliveries take the bits 1 0 1 and leave five in the byte for the signal.
    deliver_bit();
    deliver_bit();
    deliver_bit();
    set_protected_k7();
    EXPECT_EQ(strictK7, 1);
    EXPECT_EQ(phaseK7, 0);
    // 0xA5 from bit 4: 0 0 1 0 1.
    EXPECT_EQ(signal(10), (std::vector<int>{1, 1, 0, 0, 1, 0, 1, 1, 0, 1}));
    // Going back to normal mode must put the trap and its RTS back in the ROM, or the delivery
    // below would have nothing to trap on.
    set_normal_k7();
    EXPECT_EQ(strictK7, 0);
    EXPECT_EQ(read8(TRAP_READ_BIT), 0x02);
    EXPECT_EQ(read8(TRAP_READ_BIT + 1), 0x39);
    EXPECT_EQ(deliver_bit(), 0xFF) << "end of tape after the last bit of 0xA5";
}

TEST_F(Cassette, CopyReproducesTheFileExactly) {
    insert({});
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes large(70000);
    // 13 is odd, so the low byte of i * 13 runs through all 256 values before it repeats, and a
    // lost or shifted block would show.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<unsigned char>(i * 13);
    const Case cases[] = {
        {"three bytes", {0x01, 0xFF, 0x1A}},
        {"empty", {}},
        {"line ends and zeros", {0x0D, 0x0A, 0x00, 0x0A, 0xFF, 0xFF}},
        {"longer than any buffer", large},
    };
    for (const Case& c : cases) {
        dir.write("GAME.K7", c.bytes);
        // The destination starts with ten bytes of 9, longer than most of the sources, so a copy
        // that did not shorten it would leave some behind.
        dir.write("COPY.K7", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        EXPECT_EQ(CopyK7("GAME.K7", "COPY.K7"), K7CopyStatus::Copied) << c.name;
        EXPECT_EQ(dir.read("COPY.K7"), c.bytes) << c.name;
        EXPECT_EQ(dir.read("GAME.K7"), c.bytes) << c.name;
    }
}

TEST_F(Cassette, FailedCopyLeavesBothFilesAsTheyWere) {
    insert({});
    const Bytes game = {0x10, 0x20, 0x30}, target = {0xAA, 0xBB};
    std::filesystem::create_directory("folder.k7");
    struct Case {
        const char* name;
        const char* source;
        const char* destination;
        K7CopyStatus status;
    };
    // In the last two rows, opening the destination for writing would empty the source before it
    // was read. The second of them spells the path differently, so comparing the names as text
    // would not be enough.
    const Case cases[] = {
        {"missing source", "GONE.K7", "TARGET.K7", K7CopyStatus::SourceUnreadable},
        {"source is a directory", "folder.k7", "TARGET.K7", K7CopyStatus::SourceUnreadable},
        {"destination is a directory", "GAME.K7", "folder.k7", K7CopyStatus::DestinationUnwritable},
        {"destination in a missing directory", "GAME.K7", "nowhere/TARGET.K7",
         K7CopyStatus::DestinationUnwritable},
        {"onto itself", "GAME.K7", "GAME.K7", K7CopyStatus::Copied},
        {"onto itself by another path", "GAME.K7", "./GAME.K7", K7CopyStatus::Copied},
    };
    for (const Case& c : cases) {
        // Both files are written afresh for each case, so damage done in one cannot hide in the
        // next.
        dir.write("GAME.K7", game);
        dir.write("TARGET.K7", target);
        EXPECT_EQ(CopyK7(c.source, c.destination), c.status) << c.name;
        EXPECT_EQ(dir.read("GAME.K7"), game) << c.name;
        EXPECT_EQ(dir.read("TARGET.K7"), target) << c.name;
        EXPECT_FALSE(dir.exists("GONE.K7")) << c.name;
    }
}

// A disk that fills in the middle of a copy, played by a file-size limit.
TEST_F(Cassette, CopyThatRunsOutOfSpaceKeepsTheOldDestination) {
    const Bytes target = {0xAA, 0xBB};
    const Bytes game(70000, 0x5A);
    dir.write("GAME.K7", game);
    dir.write("TARGET.K7", target);
    // The listing is taken before the copy, so that a temporary file left over would make the
    // lists differ.
    const std::vector<std::string> names = dir.names();
    K7CopyStatus status;
    {
        // The limit of 4096 bytes stops the 70000-byte copy partway. The inner block lifts it
        // before the checks.
        FileSizeLimit full_disk(4096);
        status = CopyK7("GAME.K7", "TARGET.K7");
    }
    EXPECT_EQ(status, K7CopyStatus::DestinationUnwritable);
    EXPECT_EQ(dir.read("TARGET.K7"), target);
    EXPECT_EQ(dir.read("GAME.K7"), game);
    EXPECT_EQ(dir.names(), names) << "no half copy left behind";
}

TEST_F(Cassette, InsertCopiesTheChosenFileAndStartsAtItsBeginning) {
    insert({0x11, 0x22});
    dir.write("GAME.K7", {0xC3, 0x5A});
    // The first tape is left in the middle of its second byte and then of a signal step, so that a
    // wrong starting place or a reset signal would be noticed after the insertion.
    EXPECT_EQ(deliver_byte(), 0x11);
    deliver_bit();
    set_protected_k7();
    readbitstrict();
    const uint16_t phase = phaseK7, level = bitK7, val = valK7;
    // This byte goes to the output before the insertion and is flushed after it, so it would be
    // lost if inserting a tape emptied OUT.K7.
    A = 0x3C;
    PC = TRAP_WRITE_BYTE + 1;
    perif();

    EXPECT_EQ(insert_k7("GAME.K7"), K7CopyStatus::Copied);
    EXPECT_EQ(dir.read("IN.K7"), (Bytes{0xC3, 0x5A}));
    EXPECT_EQ(dir.read("GAME.K7"), (Bytes{0xC3, 0x5A}));
    EXPECT_EQ(K7bit, 0);
    EXPECT_EQ(phaseK7, phase) << "the signal's state is not the menu's business";
    EXPECT_EQ(bitK7, level);
    EXPECT_EQ(valK7, val);
    flush_cassette_output();
    EXPECT_EQ(dir.read("OUT.K7"), Bytes{0x3C}) << "OUT.K7 is not touched";
    // Bytes are delivered through the trap, which protected mode had taken out of the ROM.
    set_normal_k7();
    EXPECT_EQ(deliver_byte(), 0xC3);
    EXPECT_EQ(deliver_byte(), 0x5A);
}

TEST_F(Cassette, InsertThatCannotCopyKeepsTheTapeReadableFromItsStart) {
    const Bytes tape = {0x96, 0x69, 0x0F};
    std::filesystem::create_directory("folder.k7");
    struct Case {
        const char* name;
        const char* chosen;
        K7CopyStatus status;
    };
    // A null choice and the input tape itself need no copy and count as Copied; the last two rows
    // fail. In all of them the tape must stay open and start again.
    const Case cases[] = {
        {"cancelled choice", nullptr, K7CopyStatus::Copied},
        {"the input cassette itself", "IN.K7", K7CopyStatus::Copied},
        {"the input cassette by another path", "./IN.K7", K7CopyStatus::Copied},
        {"a file that has vanished", "GONE.K7", K7CopyStatus::SourceUnreadable},
        {"a directory", "folder.k7", K7CopyStatus::SourceUnreadable},
    };
    insert(tape);
    for (const Case& c : cases) {
        // One bit is taken first, so that without the rewind the next byte would not read 0x96.
        deliver_bit();
        EXPECT_EQ(insert_k7(c.chosen), c.status) << c.name;
        EXPECT_EQ(dir.read("IN.K7"), tape) << c.name;
        ASSERT_NE(K7in, nullptr) << c.name;
        EXPECT_EQ(deliver_byte(), 0x96) << c.name << ": rewound";
        EXPECT_EQ(deliver_byte(), 0x69) << c.name;
    }
}

TEST_F(Cassette, InsertWhoseTapeCannotBeReopenedReadsAsEmpty) {
    insert({0x00});
    // Removes the file while it is still open, so the failure comes when insert_k7 opens it again.
    // The status is still Copied, because with a null choice no copy was tried.
    std::filesystem::remove("IN.K7");
    EXPECT_EQ(insert_k7(nullptr), K7CopyStatus::Copied);
    EXPECT_EQ(K7in, nullptr);
    EXPECT_EQ(deliver_byte(), 0xFF);
    // A rewind with no tape must neither fail nor change what is read: still ones.
    rewind_k7();
    EXPECT_EQ(deliver_byte(), 0xFF);
    // A later insertion that works brings a tape back.
    dir.write("GAME.K7", {0x24});
    EXPECT_EQ(insert_k7("GAME.K7"), K7CopyStatus::Copied);
    EXPECT_EQ(deliver_byte(), 0x24);
}

// The title names the tape by the file last inserted; a cancelled choice or
// a copy that failed leaves the name as it was.
// The name, and the folder the file selector opens in next.
TEST_F(Cassette, TapeGoesByTheNameAndFolderOfTheFileLastInserted) {
    insert({0x00});
    EXPECT_EQ(tape_name(), "IN.K7");
    EXPECT_EQ(last_tape_folder(), "") << "none inserted yet";
    std::filesystem::create_directory("tapes");
    dir.write("tapes/Jeu.K7", {0x24});
    // The folder is expected in its canonical form, with symbolic links resolved, since the
    // temporary directory's own path may go through one.
    const std::string here = std::filesystem::canonical(dir.path()).string();
    const std::string absolute = here + "/tapes/Jeu.K7";
    struct Case {
        const char* name;
        const char* chosen;
        const char* tape;
        std::string folder;
    };
    // The order of the rows matters, as each starts from what the one before left: the second and
    // third expect the name and folder set by the first, and the last has to bring them back after
    // IN.K7 changed both.
    const Case cases[] = {
        {"a file in a folder", "tapes/Jeu.K7", "Jeu.K7", here + "/tapes"},
        {"a cancelled choice", nullptr, "Jeu.K7", here + "/tapes"},
        {"a file that cannot be read", "GONE.K7", "Jeu.K7", here + "/tapes"},
        {"the player's own file", "IN.K7", "IN.K7", here},
        {"an absolute path (a drop, the command line)", absolute.c_str(), "Jeu.K7",
         here + "/tapes"},
    };
    for (const Case& c : cases) {
        insert_k7(c.chosen);
        EXPECT_EQ(tape_name(), c.tape) << c.name;
        EXPECT_EQ(last_tape_folder(), c.folder) << c.name;
    }
    reset_cassette();
    EXPECT_EQ(tape_name(), "IN.K7") << "as at program start";
    EXPECT_EQ(last_tape_folder(), "");
}
