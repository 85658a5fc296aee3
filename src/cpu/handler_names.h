// The handlers the instruction table names (cpu/instructions.h), one per
// opcode and mode: each does its instruction's work and ends with retire.
#pragma once

#include "cpu/cpu.h"

// --- Handlers of setup.cpp: the skip and the trap. ---

void OP01(Chain), TRAP(Chain);

// --- Handlers of mc6809_1.h: loads, stores, logic, compares, stack, transfers. ---

void LDAi(Chain), LDAd(Chain), LDAe(Chain), LDAx(Chain), LDBi(Chain), LDBd(Chain), LDBe(Chain),
    LDBx(Chain);
void LDDi(Chain), LDDd(Chain), LDDe(Chain), LDDx(Chain), LDXi(Chain), LDXd(Chain), LDXe(Chain),
    LDXx(Chain);
void LDYi(Chain), LDYd(Chain), LDYe(Chain), LDYx(Chain), LDUi(Chain), LDUd(Chain), LDUe(Chain),
    LDUx(Chain);
void LDSi(Chain), LDSd(Chain), LDSe(Chain), LDSx(Chain);
void STAd(Chain), STAe(Chain), STAx(Chain), STBd(Chain), STBe(Chain), STBx(Chain), STDd(Chain),
    STDe(Chain), STDx(Chain);
void STXd(Chain), STXe(Chain), STXx(Chain), STYd(Chain), STYe(Chain), STYx(Chain), STUd(Chain),
    STUe(Chain), STUx(Chain);
void STSd(Chain), STSe(Chain), STSx(Chain);
void LEAXx(Chain), LEAYx(Chain), LEASx(Chain), LEAUx(Chain);
void CLRA(Chain), CLRB(Chain), CLRd(Chain), CLRe(Chain), CLRx(Chain);
void INCA(Chain), INCB(Chain), INCd(Chain), INCe(Chain), INCx(Chain), DECA(Chain), DECB(Chain),
    DECd(Chain), DECe(Chain), DECx(Chain);
void TSTAi(Chain), TSTBi(Chain), TSTd(Chain), TSTe(Chain), TSTx(Chain);
void COMAi(Chain), COMBi(Chain), COMd(Chain), COMe(Chain), COMx(Chain), NEGAi(Chain), NEGBi(Chain),
    NEGd(Chain), NEGe(Chain), NEGx(Chain);
void BITAi(Chain), BITAd(Chain), BITAe(Chain), BITAx(Chain), BITBi(Chain), BITBd(Chain),
    BITBe(Chain), BITBx(Chain);
void ANDAi(Chain), ANDAd(Chain), ANDAe(Chain), ANDAx(Chain), ANDBi(Chain), ANDBd(Chain),
    ANDBe(Chain), ANDBx(Chain);
void ORAi(Chain), ORAd(Chain), ORAe(Chain), ORAx(Chain), ORBi(Chain), ORBd(Chain), ORBe(Chain),
    ORBx(Chain);
void EORAi(Chain), EORAd(Chain), EORAe(Chain), EORAx(Chain), EORBi(Chain), EORBd(Chain),
    EORBe(Chain), EORBx(Chain);
void ANDCCi(Chain), ORCCi(Chain);
void CMPAi(Chain), CMPAd(Chain), CMPAe(Chain), CMPAx(Chain), CMPBi(Chain), CMPBd(Chain),
    CMPBe(Chain), CMPBx(Chain);
void CMPDi(Chain), CMPDd(Chain), CMPDe(Chain), CMPDx(Chain), CMPXi(Chain), CMPXd(Chain),
    CMPXe(Chain), CMPXx(Chain);
void CMPYi(Chain), CMPYd(Chain), CMPYe(Chain), CMPYx(Chain), CMPUi(Chain), CMPUd(Chain),
    CMPUe(Chain), CMPUx(Chain);
void CMPSi(Chain), CMPSd(Chain), CMPSe(Chain), CMPSx(Chain);
void EXG(Chain), TFR(Chain), PSHS(Chain), PULS(Chain), PSHU(Chain), PULU(Chain);

// --- Handlers of mc6809_2.h: arithmetic, shifts, branches, jumps, interrupts. ---

void ADDAi(Chain), ADDAd(Chain), ADDAe(Chain), ADDAx(Chain), ADDBi(Chain), ADDBd(Chain),
    ADDBe(Chain), ADDBx(Chain);
void ADCAi(Chain), ADCAd(Chain), ADCAe(Chain), ADCAx(Chain), ADCBi(Chain), ADCBd(Chain),
    ADCBe(Chain), ADCBx(Chain);
void SUBAi(Chain), SUBAd(Chain), SUBAe(Chain), SUBAx(Chain), SUBBi(Chain), SUBBd(Chain),
    SUBBe(Chain), SUBBx(Chain);
void SBCAi(Chain), SBCAd(Chain), SBCAe(Chain), SBCAx(Chain), SBCBi(Chain), SBCBd(Chain),
    SBCBe(Chain), SBCBx(Chain);
void ADDDi(Chain), ADDDd(Chain), ADDDe(Chain), ADDDx(Chain), SUBDi(Chain), SUBDd(Chain),
    SUBDe(Chain), SUBDx(Chain);
void ABXi(Chain), MUL(Chain), SEX(Chain), DAA(Chain);
void LSRAi(Chain), LSRBi(Chain), LSRd(Chain), LSRe(Chain), LSRx(Chain), RORAi(Chain), RORBi(Chain),
    RORd(Chain), RORe(Chain), RORx(Chain);
void ASRAi(Chain), ASRBi(Chain), ASRd(Chain), ASRe(Chain), ASRx(Chain), ASLAi(Chain), ASLBi(Chain),
    ASLd(Chain), ASLe(Chain), ASLx(Chain);
void ROLAi(Chain), ROLBi(Chain), ROLd(Chain), ROLe(Chain), ROLx(Chain);
void BRA(Chain), BRN(Chain), BHI(Chain), BLS(Chain), BCC(Chain), BCS(Chain), BNE(Chain), BEQ(Chain);
void BVC(Chain), BVS(Chain), BPL(Chain), BMI(Chain), BGE(Chain), BLT(Chain), BGT(Chain), BLE(Chain);
void LBRA(Chain), LBRN(Chain), LBHI(Chain), LBLS(Chain), LBCC(Chain), LBCS(Chain), LBNE(Chain),
    LBEQ(Chain);
void LBVC(Chain), LBVS(Chain), LBPL(Chain), LBMI(Chain), LBGE(Chain), LBLT(Chain), LBGT(Chain),
    LBLE(Chain);
void JMPd(Chain), JMPe(Chain), JMPx(Chain), BSR(Chain), LBSR(Chain), JSRd(Chain), JSRe(Chain),
    JSRx(Chain), RTS(Chain);
void SWI(Chain), RTI(Chain), CWAI(Chain), NOP(Chain);
