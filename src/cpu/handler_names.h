// The handlers the instruction table names (cpu/instructions.h), one per
// opcode and mode: each does its instruction's work and ends with retire.
#pragma once

#include "cpu/cpu.h"

// Each takes what its table entry hands it.
using HandlerFunction = void(Chain);

// --- Handlers of setup.cpp: the skip and the trap. ---

HandlerFunction OP01, TRAP;

// --- Handlers of mc6809_1.h: loads, stores, logic, compares, stack, transfers. ---

HandlerFunction LDAi, LDAd, LDAe, LDAx, LDBi, LDBd, LDBe, LDBx;
HandlerFunction LDDi, LDDd, LDDe, LDDx, LDXi, LDXd, LDXe, LDXx;
HandlerFunction LDYi, LDYd, LDYe, LDYx, LDUi, LDUd, LDUe, LDUx;
HandlerFunction LDSi, LDSd, LDSe, LDSx;
HandlerFunction STAd, STAe, STAx, STBd, STBe, STBx, STDd, STDe, STDx;
HandlerFunction STXd, STXe, STXx, STYd, STYe, STYx, STUd, STUe, STUx;
HandlerFunction STSd, STSe, STSx;
HandlerFunction LEAXx, LEAYx, LEASx, LEAUx;
HandlerFunction CLRA, CLRB, CLRd, CLRe, CLRx;
HandlerFunction INCA, INCB, INCd, INCe, INCx, DECA, DECB, DECd, DECe, DECx;
HandlerFunction TSTAi, TSTBi, TSTd, TSTe, TSTx;
HandlerFunction COMAi, COMBi, COMd, COMe, COMx, NEGAi, NEGBi, NEGd, NEGe, NEGx;
HandlerFunction BITAi, BITAd, BITAe, BITAx, BITBi, BITBd, BITBe, BITBx;
HandlerFunction ANDAi, ANDAd, ANDAe, ANDAx, ANDBi, ANDBd, ANDBe, ANDBx;
HandlerFunction ORAi, ORAd, ORAe, ORAx, ORBi, ORBd, ORBe, ORBx;
HandlerFunction EORAi, EORAd, EORAe, EORAx, EORBi, EORBd, EORBe, EORBx;
HandlerFunction ANDCCi, ORCCi;
HandlerFunction CMPAi, CMPAd, CMPAe, CMPAx, CMPBi, CMPBd, CMPBe, CMPBx;
HandlerFunction CMPDi, CMPDd, CMPDe, CMPDx, CMPXi, CMPXd, CMPXe, CMPXx;
HandlerFunction CMPYi, CMPYd, CMPYe, CMPYx, CMPUi, CMPUd, CMPUe, CMPUx;
HandlerFunction CMPSi, CMPSd, CMPSe, CMPSx;
HandlerFunction EXG, TFR, PSHS, PULS, PSHU, PULU;

// --- Handlers of mc6809_2.h: arithmetic, shifts, branches, jumps, interrupts. ---

HandlerFunction ADDAi, ADDAd, ADDAe, ADDAx, ADDBi, ADDBd, ADDBe, ADDBx;
HandlerFunction ADCAi, ADCAd, ADCAe, ADCAx, ADCBi, ADCBd, ADCBe, ADCBx;
HandlerFunction SUBAi, SUBAd, SUBAe, SUBAx, SUBBi, SUBBd, SUBBe, SUBBx;
HandlerFunction SBCAi, SBCAd, SBCAe, SBCAx, SBCBi, SBCBd, SBCBe, SBCBx;
HandlerFunction ADDDi, ADDDd, ADDDe, ADDDx, SUBDi, SUBDd, SUBDe, SUBDx;
HandlerFunction ABXi, MUL, SEX, DAA;
HandlerFunction LSRAi, LSRBi, LSRd, LSRe, LSRx, RORAi, RORBi, RORd, RORe, RORx;
HandlerFunction ASRAi, ASRBi, ASRd, ASRe, ASRx, ASLAi, ASLBi, ASLd, ASLe, ASLx;
HandlerFunction ROLAi, ROLBi, ROLd, ROLe, ROLx;
HandlerFunction BRA, BRN, BHI, BLS, BCC, BCS, BNE, BEQ;
HandlerFunction BVC, BVS, BPL, BMI, BGE, BLT, BGT, BLE;
HandlerFunction LBRA, LBRN, LBHI, LBLS, LBCC, LBCS, LBNE, LBEQ;
HandlerFunction LBVC, LBVS, LBPL, LBMI, LBGE, LBLT, LBGT, LBLE;
HandlerFunction JMPd, JMPe, JMPx, BSR, LBSR, JSRd, JSRe, JSRx, RTS;
HandlerFunction SWI, RTI, CWAI, NOP;
