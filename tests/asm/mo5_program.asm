; An MO5 machine-code program written as MO5 programmers write them, to the
; monitor's documented interface alone: SWI and a code byte for the system
; calls, the monitor's variables and hooks at their MO5 addresses. It hooks
; the 50 Hz interrupt, clears the screen and prints in colour at places it
; chooses, waits for a key and prints it, plays a tune, waits for the hook
; to count ten more frames, unhooks and returns with RTS. Loaded from tape
; at its own address, run at START; its bytes are 6000-60FF.

PUTC    EQU $02         ; system calls
GETC    EQU $0A
NOTE    EQU $1E
RANG    EQU $201B       ; the monitor's variables
COLN    EQU $201C
TEMPO   EQU $203A
DUREE   EQU $203C
OCTAVE  EQU $203E
TIMEPT  EQU $2061
SEMIRQ  EQU $2063

        ORG $6000
START   LDX #TICK       ; the 50 Hz hook
        STX TIMEPT
        LDA #$FF
        STA SEMIRQ
        LDX #TITLE
        BSR PRINT
WAIT    SWI             ; a key
        FCB GETC
        BEQ WAIT
        STB KEYGOT
        LDX #SAID
        BSR PRINT
        LDB KEYGOT
        SWI
        FCB PUTC
        LDA RANG        ; where the monitor says the cursor is
        STA WHERE
        LDA COLN
        STA WHERE+1
        LDA #1          ; the tune: a tenth of a second a note
        STA TEMPO
        LDA #25
        STA DUREE
        LDD #4
        STD OCTAVE
        LDX #TUNE
PLAY    LDB ,X+
        BMI PLAYED
        SWI
        FCB NOTE
        BRA PLAY
PLAYED  LDA TICKS       ; ten more frames counted by the hook
        ADDA #10
TEN     CMPA TICKS
        BNE TEN
        CLR SEMIRQ
        LDX #DONE
        BSR PRINT
        RTS

TICK    INC TICKS
        RTS

; The string at X up to its 0, through PUTC.
PRINT   LDB ,X+
        BEQ PRINTED
        SWI
        FCB PUTC
        BRA PRINT
PRINTED RTS

TITLE   FCB $0C                 ; clear the screen
        FCB $1B,$41,$1B,$56     ; red on cyan
        FCB $1F,$42,$45         ; row 2, column 5
        FCC "BONJOUR"
        FCB $1B,$47,$1B,$50     ; white on black
        FCB $1F,$44,$40         ; row 4
        FCC "UNE TOUCHE"
        FCB $08,$08             ; the cursor back over HE
        FCB $18                 ; and the line erased from there
        FCB 0
SAID    FCB $0D,$0A             ; two lines down: row 6
        FCC "TOUCHE "
        FCB 0
DONE    FCB $1B,$43,$0D
        FCC "FIN"
        FCB $0D,0
TUNE    FCB 1,5,8,13,$FF        ; C E G and the next C

; What it saw, where the test finds it.
        ORG $60F0
KEYGOT  FCB 0                   ; the key's character
WHERE   FDB 0                   ; RANG and COLN after printing it
TICKS   FCB 0                   ; frames counted by the hook
