// The handlers the instruction table names (cpu/instructions.h): each does
// its instruction's work, the table's dispatch entry adds the base cycles.
#pragma once

// --- Handlers of setup.cpp: the undefined opcodes, the skip and the trap. ---

void unknown(), OP01(), TRAP();

// --- Handlers of mc6809_1.h: loads, stores, logic, compares, stack, transfers. ---

void LDAi(), LDAd(), LDAe(), LDAx(), LDBi(), LDBd(), LDBe(), LDBx();
void LDDi(), LDDd(), LDDe(), LDDx(), LDXi(), LDXd(), LDXe(), LDXx();
void LDYi(), LDYd(), LDYe(), LDYx(), LDUi(), LDUd(), LDUe(), LDUx();
void LDSi(), LDSd(), LDSe(), LDSx();
void STAd(), STAe(), STAx(), STBd(), STBe(), STBx(), STDd(), STDe(), STDx();
void STXd(), STXe(), STXx(), STYd(), STYe(), STYx(), STUd(), STUe(), STUx();
void STSd(), STSe(), STSx();
void LEAXx(), LEAYx(), LEASx(), LEAUx();
void CLRA(), CLRB(), CLRd(), CLRe(), CLRx();
void INCA(), INCB(), INCd(), INCe(), INCx(), DECA(), DECB(), DECd(), DECe(), DECx();
void TSTAi(), TSTBi(), TSTd(), TSTe(), TSTx();
void COMAi(), COMBi(), COMd(), COMe(), COMx(), NEGAi(), NEGBi(), NEGd(), NEGe(), NEGx();
void BITAi(), BITAd(), BITAe(), BITAx(), BITBi(), BITBd(), BITBe(), BITBx();
void ANDAi(), ANDAd(), ANDAe(), ANDAx(), ANDBi(), ANDBd(), ANDBe(), ANDBx();
void ORAi(), ORAd(), ORAe(), ORAx(), ORBi(), ORBd(), ORBe(), ORBx();
void EORAi(), EORAd(), EORAe(), EORAx(), EORBi(), EORBd(), EORBe(), EORBx();
void ANDCCi(), ORCCi();
void CMPAi(), CMPAd(), CMPAe(), CMPAx(), CMPBi(), CMPBd(), CMPBe(), CMPBx();
void CMPDi(), CMPDd(), CMPDe(), CMPDx(), CMPXi(), CMPXd(), CMPXe(), CMPXx();
void CMPYi(), CMPYd(), CMPYe(), CMPYx(), CMPUi(), CMPUd(), CMPUe(), CMPUx();
void CMPSi(), CMPSd(), CMPSe(), CMPSx();
void EXG(), TFR(), PSHS(), PULS(), PSHU(), PULU();

// --- Handlers of mc6809_2.h: arithmetic, shifts, branches, jumps, interrupts. ---

void ADDAi(), ADDAd(), ADDAe(), ADDAx(), ADDBi(), ADDBd(), ADDBe(), ADDBx();
void ADCAi(), ADCAd(), ADCAe(), ADCAx(), ADCBi(), ADCBd(), ADCBe(), ADCBx();
void SUBAi(), SUBAd(), SUBAe(), SUBAx(), SUBBi(), SUBBd(), SUBBe(), SUBBx();
void SBCAi(), SBCAd(), SBCAe(), SBCAx(), SBCBi(), SBCBd(), SBCBe(), SBCBx();
void ADDDi(), ADDDd(), ADDDe(), ADDDx(), SUBDi(), SUBDd(), SUBDe(), SUBDx();
void ABXi(), MUL(), SEX(), DAA();
void LSRAi(), LSRBi(), LSRd(), LSRe(), LSRx(), RORAi(), RORBi(), RORd(), RORe(), RORx();
void ASRAi(), ASRBi(), ASRd(), ASRe(), ASRx(), ASLAi(), ASLBi(), ASLd(), ASLe(), ASLx();
void ROLAi(), ROLBi(), ROLd(), ROLe(), ROLx();
void BRA(), BRN(), BHI(), BLS(), BCC(), BCS(), BNE(), BEQ();
void BVC(), BVS(), BPL(), BMI(), BGE(), BLT(), BGT(), BLE();
void LBRA(), LBRN(), LBHI(), LBLS(), LBCC(), LBCS(), LBNE(), LBEQ();
void LBVC(), LBVS(), LBPL(), LBMI(), LBGE(), LBLT(), LBGT(), LBLE();
void JMPd(), JMPe(), JMPx(), BSR(), LBSR(), JSRd(), JSRe(), JSRx(), RTS();
void SWI(), RTI(), CWAI(), NOP();
