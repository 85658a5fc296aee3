; Cassette round trip: writes a block to tape through the ROM's byte-writing
; routine at $F1AF, then reads a block back through the bit-reading routine
; at $F168 and checks it. The block is a leader of $01 bytes, the sync bytes
; $3C $5A, a length, the data and their sum.
; In normal mode $F168 and $F1AF are traps. In protected mode $F168 is the
; reader below: it times the half-waves of the tape signal on bit 7 of port A.

STATUS  EQU $6000       ; 0 while running, 1 block read and sum right, 2 sum wrong
SUM     EQU $6001
LEN     EQU $6002
COUNT   EQU $6003
LEVEL   EQU $6004
BUFFER  EQU $6100       ; the bytes read back
TAPEBYTE EQU $2045      ; where each bit is shifted in
PORTA   EQU $A7C0

; A 0 is one half-wave of 832 cycles, a 1 two of 416: a second level change
; within about 560 cycles of the first (33 turns of the timing loop, 17
; cycles each) is a 1.
HALFCOUNT EQU 33

        ORG $C000
START   LDS #$8000
        LDU #PORTA
        CLR STATUS

; ---- write the block ----
        LDB #16
LEADER  LDA #$01
        JSR $F1AF
        DECB
        BNE LEADER
        LDA #$3C
        JSR $F1AF
        LDA #$5A
        JSR $F1AF
        LDA #DATAEND-DATA
        JSR $F1AF
        CLR SUM
        LDX #DATA
WLOOP   LDA ,X+
        JSR $F1AF
        ADDA SUM
        STA SUM
        CMPX #DATAEND
        BNE WLOOP
        LDA SUM
        JSR $F1AF

; ---- a pause of about four frames, time enough to press F6 ----
        LDX #10000
PAUSE   LEAX -1,X
        BNE PAUSE

; ---- read a block back ----
HUNT    JSR $F168       ; one bit at a time until the sync byte lines up
        LDA TAPEBYTE
        CMPA #$3C
        BNE HUNT
        BSR RBYTE
        CMPA #$5A
        BNE HUNT
        BSR RBYTE
        STA LEN
        CLR SUM
        LDX #BUFFER
RLOOP   BSR RBYTE
        STA ,X+
        ADDA SUM
        STA SUM
        DEC LEN
        BNE RLOOP
        BSR RBYTE
        CMPA SUM
        BNE BADSUM
        LDA #1
        STA STATUS
DONE    BRA DONE
BADSUM  LDA #2
        STA STATUS
        BRA DONE

; Eight bits: the byte in A. B is not kept (the protected reader uses it).
RBYTE   LDA #8
        STA COUNT
RBITS   JSR $F168
        DEC COUNT
        BNE RBITS
        LDA TAPEBYTE
        RTS

; The rest of the protected-mode bit reader, entered from $F168 with the
; level of the tape in A and U pointing at port A.
RBODY   ANDA #$80
        STA LEVEL
RWAIT   LDA ,U          ; the change that starts the bit
        ANDA #$80
        CMPA LEVEL
        BEQ RWAIT
        STA LEVEL
        LDB #HALFCOUNT
RHALF   LDA ,U
        EORA LEVEL
        BMI RONE        ; changed again within the bit: a 1
        DECB
        BNE RHALF
        CLRA            ; one long half-wave: a 0 (CLRA clears the carry)
        ROL TAPEBYTE
        RTS
RONE    LDA #$FF
        ORCC #$01
        ROL TAPEBYTE
        RTS

DATA    FCB $00,$FF,$55,$AA,$01,$80,$3C,$5A,$0F,$F0,$12,$34,$56,$78,$9A,$BC
        FCB $DE,$F1,$7E,$81,$C3,$A5,$5A,$3C,$01,$01,$FE,$7F,$10,$08,$E7,$18
DATAEND:

IRQSVC  RTI

; ---- the ROM's tape routines ----
        ORG $F168
READBIT LDA ,U          ; the trap replaces this in normal mode
        JMP RBODY

        ORG $F18B
        RTS
        RTS

        ORG $F1AF
        RTS             ; the trap writes A to tape in its place
        RTS

        ORG $FFF2
        FDB IRQSVC,IRQSVC,IRQSVC,IRQSVC,IRQSVC,IRQSVC
        FDB START
