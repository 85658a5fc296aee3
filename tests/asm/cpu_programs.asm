; Whole programs for the processor tests and the processor benchmark. Each
; is a subroutine whose address is in the table at $C000; the caller sets S
; and pushes the address of HALT (the first entry) as the return address.
; Results are left in RAM from $6000.

RESULT  EQU $6000
PRIMES  EQU RESULT      ; word: primes below NPRIME
CRCOUT  EQU RESULT+2    ; word: CRC-16 (CCITT, start $FFFF) of "123456789"
BCDSUM1 EQU RESULT+4    ; 4 bytes and a carry byte: 12345678 + 87654329
BCDSUM2 EQU RESULT+9    ; 4 bytes and a carry byte: 00000008 + 00000008
FIBOUT  EQU RESULT+14   ; word: fib(18), computed recursively
PRODUCT EQU RESULT+16   ; 4 bytes: $1234 * $5678
SWIREGS EQU RESULT+20   ; A, B, X, Y, U, S and CC after SWI and RTI
SWICNT  EQU RESULT+31   ; SWI service entries
SWICC   EQU RESULT+32   ; the CC byte that SWI stacked
STEP    EQU RESULT+48   ; sieve scratch
FLAGS   EQU $4000       ; sieve: one byte per number, 1 = composite
NPRIME  EQU 1000

        ORG $C000
        FDB HALT, SIEVE, CRC, BCD, FIB, MULT, SWITEST, BENCH

HALT    BRA HALT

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

; ---- packed BCD addition with ADCA and DAA ----
BCD     LDX #BCDA+4
        LDU #BCDB+4
        LDY #BCDSUM1+4
        BSR BCDADD
        LDX #BCDC+4
        LDU #BCDD+4
        LDY #BCDSUM2+4
        BSR BCDADD
        RTS
; X, U, Y: one past the last byte of the two operands and of the sum; the
; carry out is stored after the sum.
BCDADD  PSHS Y
        ANDCC #$FE
        LDB #4
BLOOP   LDA ,-X
        ADCA ,-U
        DAA
        STA ,-Y
        DECB
        BNE BLOOP
        LDA #0
        ROLA
        PULS Y
        STA ,Y
        RTS
BCDA    FCB $12,$34,$56,$78
BCDB    FCB $87,$65,$43,$29
BCDC    FCB $00,$00,$00,$08
BCDD    FCB $00,$00,$00,$08

; ---- recursive Fibonacci on the stack ----
FIB     LDD #18
        JSR FIBR
        STD FIBOUT
        RTS
; D = fib(D)
FIBR    CMPD #2
        BCC FREC
        RTS
FREC    PSHS D
        SUBD #1
        BSR FIBR
        PSHS D
        LDD 2,S
        SUBD #2
        JSR FIBR
        ADDD ,S++
        PULS U
        RTS

; ---- 16 x 16 bit multiply from four MULs ----
MULT    LDX #PRODUCT
        CLR ,X
        CLR 1,X
        LDA MA+1
        LDB MB+1
        MUL
        STD 2,X
        LDA MA
        LDB MB+1
        MUL
        ADDD 1,X
        STD 1,X
        LDA MA+1
        LDB MB
        MUL
        ADDD 1,X
        STD 1,X
        ROL ,X
        LDA MA
        LDB MB
        MUL
        ADDD ,X
        STD ,X
        RTS
MA      FDB $1234
MB      FDB $5678

; ---- SWI and RTI: the service routine changes the stacked A ----
SWITEST LDA #$11
        LDB #$22
        LDX #$3333
        LDY #$4444
        LDU #$5555
        ORCC #$01
        SWI
        STA SWIREGS
        STB SWIREGS+1
        STX SWIREGS+2
        STY SWIREGS+4
        STU SWIREGS+6
        STS SWIREGS+8
        TFR CC,A
        STA SWIREGS+10
        RTS
SWISVC  INC SWICNT
        LDA ,S
        STA SWICC
        LDA #$99
        STA 1,S
        LDX #0
        LDY #0
        LDU #0
        ANDCC #$00
        RTI

; ---- the benchmark's mix, for ever ----
BENCH   JSR SIEVE
        JSR CRC
        JSR BCD
        JSR FIB
        JSR MULT
        BRA BENCH

        ORG $FFF8
        FDB HALT, SWISVC, HALT, HALT
