// The three opcode tables, filled in opcode order so that each row can be
// held against the MC6809 opcode map, and the dispatch handlers.
#include "cpu/cpu.h"
#include "cpu/handlers.h"

std::array<Handler, 256> PFONCT;
std::array<Handler, 256> PFONCTS;
std::array<Handler, 256> PFONCTSS;

// Undefined and unimplemented opcodes (SYNC, SWI2, SWI3 among them) do nothing
// and cost nothing: PC stays behind the bytes already fetched.
void unknown() {}

// The prefixed handler counts the whole instruction, prefix included.
void CODE10xx() {
    m = fetch8();
    PFONCTS[m]();
}
void CODE11xx() {
    m = fetch8();
    PFONCTSS[m]();
}

// 0x01 is undefined on the chip; here it skips the next byte unread.
void OP01() {
    ++PC;
    retire(2);
}

// 0x02 is the trap that the machine writes over ROM routines it takes over.
void TRAP() {
    if (cpu_host.trap) cpu_host.trap();
}

// One row per high nibble, as on the MC6809 opcode map. Empty cells (xx) are
// undefined on the chip or, for SYNC (0x13), not built: the MO5 never waits
// for an interrupt that way.
void setup_6809() {
    cpu_host = CpuHost{};
    const Handler xx = unknown;
    // clang-format off
    PFONCT = {
    //  x0        x1        x2      x3      x4      x5      x6      x7      x8      x9      xA      xB      xC      xD      xE      xF
        NEGd,     OP01,     TRAP,   COMd,   LSRd,   xx,     RORd,   ASRd,   ASLd,   ROLd,   DECd,   xx,     INCd,   TSTd,   JMPd,   CLRd,   // 0x
        CODE10xx, CODE11xx, NOP,    xx,     xx,     xx,     LBRA,   LBSR,   xx,     DAA,    ORCCi,  xx,     ANDCCi, SEX,    EXG,    TFR,    // 1x
        BRA,      BRN,      BHI,    BLS,    BCC,    BCS,    BNE,    BEQ,    BVC,    BVS,    BPL,    BMI,    BGE,    BLT,    BGT,    BLE,    // 2x
        LEAXx,    LEAYx,    LEASx,  LEAUx,  PSHS,   PULS,   PSHU,   PULU,   xx,     RTS,    ABXi,   RTI,    CWAI,   MUL,    xx,     SWI,    // 3x
        NEGAi,    xx,       xx,     COMAi,  LSRAi,  xx,     RORAi,  ASRAi,  ASLAi,  ROLAi,  DECA,   xx,     INCA,   TSTAi,  xx,     CLRA,   // 4x
        NEGBi,    xx,       xx,     COMBi,  LSRBi,  xx,     RORBi,  ASRBi,  ASLBi,  ROLBi,  DECB,   xx,     INCB,   TSTBi,  xx,     CLRB,   // 5x
        NEGx,     xx,       xx,     COMx,   LSRx,   xx,     RORx,   ASRx,   ASLx,   ROLx,   DECx,   xx,     INCx,   TSTx,   JMPx,   CLRx,   // 6x
        NEGe,     xx,       xx,     COMe,   LSRe,   xx,     RORe,   ASRe,   ASLe,   ROLe,   DECe,   xx,     INCe,   TSTe,   JMPe,   CLRe,   // 7x
        SUBAi,    CMPAi,    SBCAi,  SUBDi,  ANDAi,  BITAi,  LDAi,   xx,     EORAi,  ADCAi,  ORAi,   ADDAi,  CMPXi,  BSR,    LDXi,   xx,     // 8x
        SUBAd,    CMPAd,    SBCAd,  SUBDd,  ANDAd,  BITAd,  LDAd,   STAd,   EORAd,  ADCAd,  ORAd,   ADDAd,  CMPXd,  JSRd,   LDXd,   STXd,   // 9x
        SUBAx,    CMPAx,    SBCAx,  SUBDx,  ANDAx,  BITAx,  LDAx,   STAx,   EORAx,  ADCAx,  ORAx,   ADDAx,  CMPXx,  JSRx,   LDXx,   STXx,   // Ax
        SUBAe,    CMPAe,    SBCAe,  SUBDe,  ANDAe,  BITAe,  LDAe,   STAe,   EORAe,  ADCAe,  ORAe,   ADDAe,  CMPXe,  JSRe,   LDXe,   STXe,   // Bx
        SUBBi,    CMPBi,    SBCBi,  ADDDi,  ANDBi,  BITBi,  LDBi,   xx,     EORBi,  ADCBi,  ORBi,   ADDBi,  LDDi,   xx,     LDUi,   xx,     // Cx
        SUBBd,    CMPBd,    SBCBd,  ADDDd,  ANDBd,  BITBd,  LDBd,   STBd,   EORBd,  ADCBd,  ORBd,   ADDBd,  LDDd,   STDd,   LDUd,   STUd,   // Dx
        SUBBx,    CMPBx,    SBCBx,  ADDDx,  ANDBx,  BITBx,  LDBx,   STBx,   EORBx,  ADCBx,  ORBx,   ADDBx,  LDDx,   STDx,   LDUx,   STUx,   // Ex
        SUBBe,    CMPBe,    SBCBe,  ADDDe,  ANDBe,  BITBe,  LDBe,   STBe,   EORBe,  ADCBe,  ORBe,   ADDBe,  LDDe,   STDe,   LDUe,   STUe,   // Fx
    };

    // After 0x10: the long conditional branches (LBRA has its own opcode,
    // 0x16), and the Y and S forms. SWI2 (0x3F) is not built.
    PFONCTS.fill(xx);
    PFONCTS[0x21] = LBRN;  PFONCTS[0x22] = LBHI;  PFONCTS[0x23] = LBLS;  PFONCTS[0x24] = LBCC;
    PFONCTS[0x25] = LBCS;  PFONCTS[0x26] = LBNE;  PFONCTS[0x27] = LBEQ;  PFONCTS[0x28] = LBVC;
    PFONCTS[0x29] = LBVS;  PFONCTS[0x2A] = LBPL;  PFONCTS[0x2B] = LBMI;  PFONCTS[0x2C] = LBGE;
    PFONCTS[0x2D] = LBLT;  PFONCTS[0x2E] = LBGT;  PFONCTS[0x2F] = LBLE;
    PFONCTS[0x83] = CMPDi; PFONCTS[0x8C] = CMPYi; PFONCTS[0x8E] = LDYi;
    PFONCTS[0x93] = CMPDd; PFONCTS[0x9C] = CMPYd; PFONCTS[0x9E] = LDYd;  PFONCTS[0x9F] = STYd;
    PFONCTS[0xA3] = CMPDx; PFONCTS[0xAC] = CMPYx; PFONCTS[0xAE] = LDYx;  PFONCTS[0xAF] = STYx;
    PFONCTS[0xB3] = CMPDe; PFONCTS[0xBC] = CMPYe; PFONCTS[0xBE] = LDYe;  PFONCTS[0xBF] = STYe;
    PFONCTS[0xCE] = LDSi;
    PFONCTS[0xDE] = LDSd;  PFONCTS[0xDF] = STSd;
    PFONCTS[0xEE] = LDSx;  PFONCTS[0xEF] = STSx;
    PFONCTS[0xFE] = LDSe;  PFONCTS[0xFF] = STSe;

    // After 0x11: the U and S compares. SWI3 (0x3F) is not built.
    PFONCTSS.fill(xx);
    PFONCTSS[0x83] = CMPUi; PFONCTSS[0x8C] = CMPSi;
    PFONCTSS[0x93] = CMPUd; PFONCTSS[0x9C] = CMPSd;
    PFONCTSS[0xA3] = CMPUx; PFONCTSS[0xAC] = CMPSx;
    PFONCTSS[0xB3] = CMPUe; PFONCTSS[0xBC] = CMPSe;
    // clang-format on
}
