; Whole-machine fixture: flips the speaker bit (port B bit 0) every 500
; cycles, a square wave of 1000 cycles: 1002.7 Hz at the MO5's exact speed.

PORTB   EQU $A7C1
CRB     EQU $A7C3

        ORG $C000
START   LDS #$8000
        LDA #$04        ; port B's data address reaches the output register
        STA CRB
; 2 + 96 x 5 + 4 x 2 + 7 + 3 = 500 cycles a turn.
LOOP    LDB #96
DELAY   DECB
        BNE DELAY
        NOP
        NOP
        NOP
        NOP
        COM PORTB
        BRA LOOP

NOINT   RTI

        ORG $FFF2
        FDB NOINT,NOINT,NOINT,NOINT,NOINT,NOINT
        FDB START
