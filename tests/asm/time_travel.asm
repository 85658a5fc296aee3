; Whole-machine fixture for going back and ahead in time: a program whose
; every frame leaves its mark. The frame interrupt counts the frames (COUNT,
; high byte first), draws the count's low byte into the picture at a place
; that moves with it, reads one bit of tape through the ROM's trap, writes
; the count to tape every 16th frame, sounds the count's parity, and while
; key 0 (N) is down draws a bar and adds the count to SUM. Between interrupts a loop stirs a page of
; RAM with the count. The picture, the RAM, the sound, the tape's position
; and OUT.K7 thus all tell which frame the machine is at.

PORTA   EQU $A7C0
PORTB   EQU $A7C1
CRA     EQU $A7C2
CRB     EQU $A7C3
COUNT   EQU $2000       ; frames counted, 16 bits
SUM     EQU $2002       ; the counts of the frames key 0 was down, 16 bits
TAPE    EQU $2004       ; the tape's bits, shifted in
STIR    EQU $3000       ; 256 bytes stirred between interrupts
BAR     EQU $1E00       ; where key 0 draws

        ORG $C000
START   LDS #$8000
        LDA #$04        ; both data addresses reach the output registers
        STA CRA
        STA CRB
; White on black everywhere: the colour bank first.
        CLR PORTA
        LDX #0
        LDA #$70
CFILL   STA ,X+
        CMPX #8000
        BNE CFILL
        LDA #$01        ; the form bank from now on
        STA PORTA
        LDD #0
        STD COUNT
        STD SUM
        STA TAPE
        LDA #$05        ; the frame interrupt on
        STA CRB
        ANDCC #$EF
MAIN    LDX #STIR
STIRL   LDA ,X
        ADDA COUNT+1
        EORA #$5A
        STA ,X+
        CMPX #STIR+256
        BNE STIRL
        BRA MAIN

IRQSVC  LDD COUNT
        ADDD #1
        STD COUNT
; The count's low byte, drawn at COUNT AND $0FFF.
        ANDA #$0F
        TFR D,X
        LDA COUNT+1
        STA ,X
; A bit of tape a frame.
        JSR $F168
        LSLA
        ROL TAPE
; Every 16th frame, the count to tape.
        LDA COUNT+1
        BITA #$0F
        BNE KEY
        JSR $F1AF
; Key 0: its answer in bit 7 of port B, 0 while it is down. The same write
; sets the speaker to the count's parity: a square wave that tells the
; frames' sound apart.
KEY     LDA COUNT+1
        ANDA #$01
        STA PORTB
        LDA PORTB
        BMI DONE
        LDX #BAR
        LDB COUNT+1
        ABX
        LDA #$FF
        STA ,X
        LDD SUM
        ADDD COUNT
        STD SUM
DONE    RTI

NOINT   RTI

        ORG $F168
        RTS             ; the trap reads a bit in its place
        RTS

        ORG $F1AF
        RTS             ; the trap writes A to tape in its place
        RTS

        ORG $FFF2
        FDB NOINT,NOINT,NOINT,IRQSVC,NOINT,NOINT
        FDB START
