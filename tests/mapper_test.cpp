// The address space and the PIA registers: what a write does, what reads see.
#include <gtest/gtest.h>

#include "cpu/cpu.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "support/machine_fixture.h"

// Drives the memory map by writes to addresses, then checks what a read gives back and what the
// register variables hold. Bit 2 of a port's control register decides whether a write to its data
// address reaches the direction or the output register, so the order of control and data writes
// matters. Port A's bit 0 also picks the video bank that pages 0 and 1 of MAPPER show. A port B
// output write both asks about a key and stores a sound sample. The registers are globals, so
// earlier writes in a test carry over to its later steps.
class Mapper : public MachineTest {};

TEST_F(Mapper, StartState) {
    EXPECT_EQ(DDRA, 0x5F);
    EXPECT_EQ(DDRB, 0x7F);
    EXPECT_EQ(CRA | CRB | ORB | GA3, 0);
    EXPECT_EQ(ORA, 0x01) << "the drawing's bank is the page table's: the form bank";
    for (uint16_t a = 0xA7C0; a <= 0xA7C3; ++a) EXPECT_EQ(read8(a), 0) << std::hex << a;
    for (uint16_t a = 0xA7CC; a <= 0xA7CF; ++a) EXPECT_EQ(read8(a), 0xFF) << std::hex << a;
    EXPECT_EQ(read8(0xA7E7), 0);
    EXPECT_EQ(MAPPER[0], POINT.data());
    EXPECT_EQ(MAPPER[1], POINT.data() + 4096);
    // The counter is 32 bits wide because a 16-bit one would wrap before 0x10000 and the loop
    // would not end. The PIA cells are left out since half of them start at 0xFF.
    for (uint32_t a = 0; a < 0x10000; a += 0x123)
        if (a < 0xA7C0 || a > 0xA7CF) { EXPECT_EQ(read8(a), 0) << std::hex << a; }
}

TEST_F(Mapper, PortAWriteSwitchesVideoBankOnlyThroughOutputRegister) {
    COULEUR[5] = 0xC5;
    POINT[5] = 0x50;
    map8(0xA7C0, 0x00); // CRA bit 2 = 0: the direction register
    EXPECT_EQ(DDRA, 0x00);
    EXPECT_EQ(read8(0xA7C0), 0x00);
    EXPECT_EQ(read8(0x0005), 0x50) << "writing DDRA must not switch the bank";

    // CRA bit 2 is still 0, so this lands in DDRA and makes bit 0 an output again. After the
    // control write below, the same address reaches ORA instead.
    map8(0xA7C0, 0x5F);
    map8(0xA7C2, 0x04);
    EXPECT_EQ(read8(0xA7C0), 0x5F) << "a control write does not refresh the data cell";
    map8(0xA7C0, 0x00);
    EXPECT_EQ(read8(0x0005), 0xC5);
    EXPECT_EQ(MAPPER[1], COULEUR.data() + 4096);
    map8(0xA7C0, 0x01);
    EXPECT_EQ(read8(0x0005), 0x50);
    EXPECT_EQ(ORA, 0x01);
}

TEST_F(Mapper, ReadSeesWhatTheProcessorStoredInVideoMemory) {
    struct Case {
        const char* name;
        void (*prepare)();
    };
    const Case cases[] = {
        {"start state, before any port A write", [] {}},
        {"port A selects the colour bank",
         [] {
             map8(0xA7C2, 0x04);
             map8(0xA7C0, 0x00);
         }},
        {"port A selects the form bank",
         [] {
             map8(0xA7C2, 0x04);
             map8(0xA7C0, 0x01);
         }},
        {"colour bank, then the start state again",
         [] {
             map8(0xA7C2, 0x04);
             map8(0xA7C0, 0x00);
             reset_mem();
         }},
    };
    for (const Case& c : cases) {
        reset_mem();
        c.prepare();
        // LDA #$5A; STA $1000; LDA $1000
        poke(0x3000, {0x86, 0x5A, 0xB7, 0x10, 0x00, 0xB6, 0x10, 0x00});
        PC = 0x3000;
        for (int i = 0; i < 3; ++i) instruction_step();
        // A holds 0x5A from the first instruction already, so this shows that the final load did
        // not replace it with a byte from the other bank.
        EXPECT_EQ(A, 0x5A) << c.name;
        // Address 0x1000 lies in page 1 (0x1000 / 4096), so MAPPER[1] tells which bank took the
        // store.
        const auto& shown = MAPPER[1] == POINT.data() + 4096 ? POINT : COULEUR;
        EXPECT_EQ(shown[0x1000], 0x5A) << c.name << ": stored in the bank the page table shows";
    }
}

TEST_F(Mapper, BankFollowsWrittenBitEvenWhenDirectionMasksIt) {
    map8(0xA7C0, 0x00); // DDRA = 0: no output bit
    map8(0xA7C2, 0x04);
    map8(0xA7C0, 0x00);
    EXPECT_EQ(MAPPER[0], COULEUR.data());
    EXPECT_EQ(ORA, 0x01) << "ORA keeps its bits where DDRA is 0";
    map8(0xA7C0, 0x01);
    EXPECT_EQ(MAPPER[0], POINT.data());
    map8(0xA7C0, 0x00);
    EXPECT_EQ(ORA, 0x01);
}

TEST_F(Mapper, ControlRegistersKeepBits6And7) {
    struct Case {
        uint16_t address;
        uint16_t* reg;
    };
    const Case cases[] = {{0xA7C2, &CRA}, {0xA7C3, &CRB}, {0xA7CE, &CRA2}, {0xA7CF, &CRB2}};
    for (const Case& c : cases) {
        map8(c.address, 0xFF);
        EXPECT_EQ(*c.reg, 0x3F) << std::hex << c.address;
        map8(c.address, 0x00);
        EXPECT_EQ(*c.reg, 0x00) << std::hex << c.address;
        *c.reg = 0x80; // the frame loop's interrupt flag
        // Only the low six bits are taken from the write: 0x80 stays and 0x05 is added, giving
        // 0x85 in the register and in the cell.
        map8(c.address, 0x05);
        EXPECT_EQ(*c.reg, 0x85) << std::hex << c.address;
        EXPECT_EQ(read8(c.address), 0x85) << std::hex << c.address;
    }
}

TEST_F(Mapper, DataAddressesChooseOutputOrDirectionRegister) {
    struct Case {
        uint16_t data, control;
        uint16_t *out, *ddr;
    };
    const Case cases[] = {
        {0xA7C0, 0xA7C2, &ORA, &DDRA},
        {0xA7C1, 0xA7C3, &ORB, &DDRB},
        {0xA7CC, 0xA7CE, &ORA2, &DDRA2},
        {0xA7CD, 0xA7CF, &ORB2, &DDRB2},
    };
    // With every key held, bit 7 stays 0 whichever key the number stands for, so port B can share
    // the expected values of the other ports.
    KEYstate.fill(1); // port B's answer bit 7 then reads 0
    for (const Case& c : cases) {
        map8(c.control, 0x00);
        map8(c.data, 0x0F); // direction: low nibble output
        EXPECT_EQ(*c.ddr, 0x0F) << std::hex << c.data;
        EXPECT_EQ(read8(c.data), 0x0F) << std::hex << c.data;
        map8(c.control, 0x04);
        *c.out = 0x30;
        // DDR 0x0F lets only the low nibble through: 0x30 keeps its high nibble and takes 5 from
        // the write, giving 0x35.
        map8(c.data, 0x05);
        EXPECT_EQ(*c.out, 0x35) << std::hex << c.data << ": input bits keep their value";
        EXPECT_EQ(read8(c.data), 0x35) << std::hex << c.data;
        EXPECT_EQ(*c.ddr, 0x0F) << std::hex << c.data;
    }
}

TEST_F(Mapper, ProtectedAddressesIgnoreWrites) {
    const uint16_t addresses[] = {0xA000, 0xA7BF, 0xA7C4, 0xA7CB, 0xA7D0, 0xA7E7,
                                  0xAFFF, 0xB000, 0xBFFF, 0xC000, 0xF168, 0xFFFF};
    // Non-zero bytes at both ends of the ROM range, so that a write which cleared them would show
    // too.
    poke(0xC000, {0x12});
    poke(0xFFFF, {0x34});
    for (uint16_t a : addresses) {
        const uint16_t before = read8(a);
        write8(a, 0x5A);
        EXPECT_EQ(read8(a), before) << std::hex << a;
    }
    EXPECT_EQ(GA3, 0);
}

TEST_F(Mapper, RamAndVideoTailStoreWithoutHardware) {
    write8(0x2000, 0x11);
    write8(0x9FFF, 0x22);
    // 0x1F40 is 8000, the first byte after the 320 x 200 / 8 bytes of the picture; the bank goes
    // on to 8191.
    write8(0x1F40, 0x33);
    write8(0x1FFF, 0x44);
    EXPECT_EQ(RAM1[0], 0x11);
    EXPECT_EQ(RAM2[16383], 0x22);
    EXPECT_EQ(POINT[8000], 0x33);
    EXPECT_EQ(POINT[8191], 0x44);
}

TEST_F(Mapper, PortBAnswersWhetherTheNumberedKeyIsHeld) {
    ftable[0x0E] = 0x1E;
    map8(0xA7C3, 0x04);
    KEYstate[0x1E] = 1;
    map8(0xA7C1, 0x0E);
    EXPECT_EQ(read8(0xA7C1), 0x0E);
    KEYstate[0x1E] = 0;
    // The number is written again after the key's state changes: 0x0E with bit 7 set for a key not
    // held is 0x8E.
    map8(0xA7C1, 0x0E);
    EXPECT_EQ(read8(0xA7C1), 0x8E);
    EXPECT_EQ(ORB, 0x8E);
}

TEST_F(Mapper, PortBStoresSoundSampleAtCycleSlot) {
    uint8_t* const buffer = BSTORE();
    map8(0xA7C3, 0x04);
    rtsound = -1;
    buffer[12] = 0x10;
    // A slot is 100 cycles: 1299 and 1200 both fall in slot 12, and 1300 below opens slot 13. The
    // filler 0x10 differs from both stored samples, 0x02 and 0x00, so an untouched slot can be
    // told apart.
    cl = 1299;
    map8(0xA7C1, 0x01);
    EXPECT_EQ(buffer[12], 0x02);
    cl = 1200;
    map8(0xA7C1, 0x00);
    EXPECT_EQ(buffer[12], 0x00);

    rtsound = 0;
    buffer[13] = 0x10;
    cl = 1300;
    map8(0xA7C1, 0x01);
    EXPECT_EQ(buffer[13], 0x10) << "no sample while sound is off";

    rtsound = -1;
    map8(0xA7C3, 0x00);
    map8(0xA7C1, 0x01);
    EXPECT_EQ(buffer[13], 0x10) << "a direction write is no sample";
    rtsound = 0;
}
