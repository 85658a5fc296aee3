// The three opcode tables, constants written in opcode order so that each row
// can be held against the MC6809 opcode map, and the dispatch handlers.
#include "cpu/cpu.h"
#include "cpu/handlers.h"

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

namespace {
constexpr Handler xx = unknown;
} // namespace

// One row per high nibble, as on the MC6809 opcode map. Empty cells (xx) are
// undefined on the chip or, for SYNC (0x13), not built: the MO5 never waits
// for an interrupt that way.
// clang-format off
constexpr std::array<Handler, 256> PFONCT = {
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

// After 0x10: the long conditional branches (LBRA has its own opcode, 0x16),
// and the Y and S forms. SWI2 (0x3F) is not built.
constexpr std::array<Handler, 256> PFONCTS = {
//  x0      x1      x2      x3      x4      x5      x6      x7      x8      x9      xA      xB      xC      xD      xE      xF
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 0x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 1x
    xx,     LBRN,   LBHI,   LBLS,   LBCC,   LBCS,   LBNE,   LBEQ,   LBVC,   LBVS,   LBPL,   LBMI,   LBGE,   LBLT,   LBGT,   LBLE,   // 2x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 3x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 4x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 5x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 6x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 7x
    xx,     xx,     xx,     CMPDi,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPYi,  xx,     LDYi,   xx,     // 8x
    xx,     xx,     xx,     CMPDd,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPYd,  xx,     LDYd,   STYd,   // 9x
    xx,     xx,     xx,     CMPDx,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPYx,  xx,     LDYx,   STYx,   // Ax
    xx,     xx,     xx,     CMPDe,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPYe,  xx,     LDYe,   STYe,   // Bx
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     LDSi,   xx,     // Cx
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     LDSd,   STSd,   // Dx
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     LDSx,   STSx,   // Ex
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     LDSe,   STSe,   // Fx
};

// After 0x11: the U and S compares. SWI3 (0x3F) is not built.
constexpr std::array<Handler, 256> PFONCTSS = {
//  x0      x1      x2      x3      x4      x5      x6      x7      x8      x9      xA      xB      xC      xD      xE      xF
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 0x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 1x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 2x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 3x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 4x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 5x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 6x
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // 7x
    xx,     xx,     xx,     CMPUi,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPSi,  xx,     xx,     xx,     // 8x
    xx,     xx,     xx,     CMPUd,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPSd,  xx,     xx,     xx,     // 9x
    xx,     xx,     xx,     CMPUx,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPSx,  xx,     xx,     xx,     // Ax
    xx,     xx,     xx,     CMPUe,  xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     CMPSe,  xx,     xx,     xx,     // Bx
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // Cx
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // Dx
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // Ex
    xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     xx,     // Fx
};
// clang-format on

void setup_6809() { cpu_host = CpuHost{}; }
