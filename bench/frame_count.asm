; Benchmark fixture: one byte to tape at each frame interrupt, so that the
; length of OUT.K7 counts the frames the MO5 saw, whatever the host did.

CRB     EQU $A7C3
K7WRITE EQU $F1AF       ; the tape trap: register A appended to OUT.K7

        ORG $C000
START   LDS #$8000
        LDA #$05        ; the frame interrupt on; port B's data register
        STA CRB
        ANDCC #$EF      ; interrupts unmasked
IDLE    BRA IDLE

FRAME   LDA #$55
        JSR K7WRITE
NOINT   RTI

        ORG $FFF2
        FDB NOINT,NOINT,NOINT,FRAME,NOINT,NOINT
        FDB START
