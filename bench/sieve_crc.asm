; The whole-program benchmark's workload, a ROM of its own: from reset, the
; sieve of Eratosthenes below 1000 and the CRC-16 of "123456789" for ever (the
; code of tests/asm/cpu_programs.asm). The frame interrupt is on, as under the
; MO5's ROM; its routine writes one byte to tape every 16th frame, so that a
; run watched from outside (OUT.K7 growing) shows how many frames went by.
; Each pass also changes a byte of the picture, so that a window has a new
; picture to show at every refresh, as with most programs.
; Run by the processor alone, nothing raises the interrupt: the same loop.

PORTA   EQU $A7C0
CRA     EQU $A7C2
CRB     EQU $A7C3
FRAMES  EQU $2000       ; frames, modulo 256
TAPES   EQU $2001       ; tape bytes written, the byte written
STEP    EQU $2002       ; sieve scratch
PRIMES  EQU $2004       ; word: primes below NPRIME
CRCOUT  EQU $2006       ; word: the CRC
FLAGS   EQU $4000       ; sieve: one byte per number, 1 = composite
NPRIME  EQU 1000
MARK    EQU 100*40+20   ; a byte of the picture, mid-screen

        ORG $C000
START   LDS #$8000
        LDA #$04        ; port A's data register
        STA CRA
        CLR PORTA       ; bit 0 = 0: the colour bank
        LDA #$70        ; the mark white on black
        STA MARK
        LDA #$01        ; back to the form bank
        STA PORTA
        LDA #$05        ; the data register, and the frame interrupt on
        STA CRB
        ANDCC #$EF
LOOP    JSR SIEVE
        JSR CRC
        INC MARK
        BRA LOOP

; ---- sieve of Eratosthenes below NPRIME; counts the primes ----
SIEVE   LDX #FLAGS
        LDD #0
SCLR    STD ,X++
        CMPX #FLAGS+NPRIME
        BCS SCLR
        LDY #0
        LDX #2
SLOOP   LDA FLAGS,X
        BNE SSKIP
        LEAY 1,Y
        TFR X,D
        STD STEP
        LEAU D,X
SMARK   CMPU #NPRIME
        BCC SSKIP
        LDA #1
        STA FLAGS,U
        TFR U,D
        ADDD STEP
        TFR D,U
        BRA SMARK
SSKIP   LEAX 1,X
        CMPX #NPRIME
        BCS SLOOP
        STY PRIMES
        RTS

; ---- CRC-16, polynomial $1021, most significant bit first ----
CRC     LDD #$FFFF
        LDX #STRING
CBYTE   EORA ,X+
        LDY #8
CBIT    ASLB
        ROLA
        BCC CNOX
        EORA #$10
        EORB #$21
CNOX    LEAY -1,Y
        BNE CBIT
        CMPX #STREND
        BNE CBYTE
        STD CRCOUT
        RTS
STRING  FCB $31,$32,$33,$34,$35,$36,$37,$38,$39
STREND:

; ---- the frame interrupt ----
IRQSVC  INC FRAMES
        LDA FRAMES
        ANDA #$0F
        BNE IDONE
        INC TAPES
        LDA TAPES
        JSR $F1AF
IDONE   RTI

NOINT   RTI

        ORG $F1AF
        RTS             ; the trap writes A to tape in its place
        RTS

        ORG $FFF2
        FDB NOINT,NOINT,NOINT,IRQSVC,NOINT,NOINT
        FDB START
