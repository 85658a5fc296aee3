; A cartridge for the tests: 16 KB at 0xB000-0xEFFF, entered by the
; monitor's reset through the address at 0xEFFE. It keeps what the reset
; left (A and S), prints "CARTOUCHE" through the monitor's PUTC, marks that
; it got there and waits.

PUTC    EQU $02
GOTA    EQU $6000       ; A as the reset left it
GOTS    EQU $6001       ; S on entry
DONE    EQU $6003       ; $CA once the text is printed

        ORG $B000
START   STA GOTA
        STS GOTS
        LDX #TEXT
NEXT    LDB ,X+
        BEQ PARK
        SWI
        FCB PUTC
        BRA NEXT
PARK    LDA #$CA
        STA DONE
WAIT    BRA WAIT
TEXT    FCB "CARTOUCHE",0

; In the ROM's place: a byte the tests read back through the window.
        ORG $C000
        FCB $C5

        ORG $EFFE
        FDB START
