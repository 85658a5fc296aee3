; Whole-machine fixture: draws a known picture through both video banks, then
; scans the keyboard from the frame interrupt as the MO5's ROM does (key
; number in port B bits 1-6, answer in bit 7, 0 = pressed) and writes the
; number of every key newly pressed to tape.
; Picture: byte n of row y, column c (0-39) has the colours c AND 15 on
; (c + 5) AND 15, and the form $F0 on even rows, $0F on odd ones.

PORTA   EQU $A7C0
PORTB   EQU $A7C1
CRA     EQU $A7C2
CRB     EQU $A7C3
TMP     EQU $2000
FORM    EQU $2001
PREV    EQU $2100       ; last answer seen for each of the 64 keys

        ORG $C000
START   LDS #$8000
        LDA #$04        ; both data addresses reach the output registers
        STA CRA
        STA CRB

; ---- the colour bank ----
        CLR PORTA       ; bit 0 = 0: the colour bank
        LDX #0
        LDY #200
CROW    CLRB
CCOL    TFR B,A
        ANDA #$0F
        ASLA
        ASLA
        ASLA
        ASLA
        STA TMP
        TFR B,A
        ADDA #5
        ANDA #$0F
        ORA TMP
        STA ,X+
        INCB
        CMPB #40
        BNE CCOL
        LEAY -1,Y
        BNE CROW

; ---- the form bank ----
        LDA #$01
        STA PORTA
        LDA #$F0
        STA FORM
        LDX #0
        LDY #200
FROW    LDB #40
        LDA FORM
FCOL    STA ,X+
        DECB
        BNE FCOL
        COM FORM
        LEAY -1,Y
        BNE FROW

; ---- every key up, then the frame interrupt on ----
        LDX #PREV
        LDA #$80
        LDB #64
PINIT   STA ,X+
        DECB
        BNE PINIT
        LDA #$05
        STA CRB
        ANDCC #$EF
IDLE    BRA IDLE

; Once a frame: keys 0 to 63; a key whose answer went from up to down has
; its number written to tape.
IRQSVC  CLRB
        LDX #PREV
KLOOP   TFR B,A
        ASLA
        STA PORTB
        LDA PORTB
        ANDA #$80
        CMPA ,X
        BEQ KNEXT
        STA ,X
        TSTA
        BNE KNEXT
        TFR B,A
        JSR $F1AF
KNEXT   LEAX 1,X
        INCB
        CMPB #64
        BNE KLOOP
        RTI

NOINT   RTI

        ORG $F1AF
        RTS             ; the trap writes A to tape in its place
        RTS

        ORG $FFF2
        FDB NOINT,NOINT,NOINT,IRQSVC,NOINT,NOINT
        FDB START
