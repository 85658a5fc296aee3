; Debugger fixture: a main loop that waits for the frame interrupt, and an
; interrupt routine that counts the frames, samples the keyboard port and
; writes the sound bit, so that breakpoints and watchpoints have a read, a
; write, a read-modify-write, an I/O access and a stacking to stop on.

PORTB   EQU $A7C1
CRB     EQU $A7C3
FRAMES  EQU $2000       ; frames counted by the interrupt, 16 bits
FLAG    EQU $2002       ; raised by the interrupt, lowered by the main loop
SEEN    EQU $2003       ; port B as the interrupt last read it
LOOPS   EQU $2004       ; frames the main loop has seen

        ORG $C000
START   LDS #$8000
        CLR FLAG
        LDA #$05        ; port B's output register, the frame interrupt on
        STA CRB
        ANDCC #$EF
WAIT    TST FLAG
        BEQ WAIT
        CLR FLAG
        INC LOOPS
        BRA WAIT

IRQ     LDD FRAMES
        ADDD #1
        STD FRAMES
        LDA PORTB
        STA SEEN
        LDA #$41        ; sound bit 1, key number $20
        STA PORTB
        INC FLAG
        RTI

NOINT   RTI

        ORG $FFF2
        FDB NOINT,NOINT,NOINT,IRQ,NOINT,NOINT
        FDB START
