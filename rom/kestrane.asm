; Kestrane's free ROM for the Thomson MO5 (0xC000-0xFFFF), written so that the
; emulator runs out of the box and MO5 machine-code programs run without
; Thomson's ROM. The top 4 KB (0xF000-0xFFFF) are the monitor: reset, the
; 50 Hz interrupt, the tape routines at the MO5's addresses and the system
; calls (SWI and a code byte) with their variables in 0x2000-0x20FF, so that a
; cartridge over 0xB000-0xEFFF still has them. Below it, Kestrane's console,
; which the reset enters through 0xEFFE when no cartridge is in and which
; prints and reads the keyboard through those calls. Assembled with asm80 -m
; M6809 -t bin. rom/README.md lists every choice made where the MO5's own
; documentation is silent; each such value is an EQU or a table here.

; ---- Hardware ----
PRA:	EQU $A7C0	; port A: bit 0 video bank (1 form, 0 colour), bits 1-4 border, bit 6 tape out, bit 7 tape in
PRB:	EQU $A7C1	; port B: bit 0 sound, bits 1-6 key number, bit 7 key answer (0 = down)
CRA:	EQU $A7C2	; CA2 (bit 3 with bits 4-5 set): the tape motor, low = running
CRB:	EQU $A7C3	; bit 0 enables the frame interrupt, bit 7 its flag
PRA2:	EQU $A7CC	; joystick directions: bits 0-3 stick 0, bits 4-7 stick 1 (0 = closed)
PRB2:	EQU $A7CD	; fire buttons: bit 6 stick 0, bit 7 stick 1 (0 = closed)
CRA2:	EQU $A7CE
CRB2:	EQU $A7CF
CARTV:	EQU $EFFE	; where the reset goes on: a cartridge's address, or the console's

; ---- The monitor's variables ($2000-$20FF), at the MO5's addresses ----
TERMIN:	EQU $2000	; line ends of the BASIC editor: kept at 0
STATUS:	EQU $2019	; bit 0 scan done, 1 key repeat, 2 cursor shown, 3 no key click,
			; 4 transparent, 6 smooth scroll, 7 caps lock
TABPT:	EQU $201A
RANG:	EQU $201B	; cursor column
COLN:	EQU $201C	; cursor row
TOPTAB:	EQU $201D	; window: top row, left column, bottom row, right column
TOPRAN:	EQU $201E
BOTTAB:	EQU $201F
BOTRAN:	EQU $2020
SCRPT:	EQU $2021	; video address of the cursor's cell
STADR:	EQU $2023	; first and past-the-last video addresses of the window
ENDDR:	EQU $2025
BLOCZ:	EQU $2027	; always 0
FORME:	EQU $2029	; PLOT/DRAW colour: 0-15 sets the pixel, -16..-1 clears it
ATRANG:	EQU $202A	; bit 0 double height, 1 double width, 2 inverse, 3 semigraphics
COLOUR:	EQU $202B	; colours of new characters: foreground x 16 + background
PAGFLG:	EQU $202C	; 1 = page mode: the cursor wraps to the top instead of scrolling
SCROLS:	EQU $202D	; $FF = smooth scroll
CURSFL:	EQU $202E
COPCHR:	EQU $202F
EFCMPT:	EQU $2030	; frames to the next cursor blink
ITCMPT:	EQU $2031	; frame interrupts counted
PLOTX:	EQU $2032	; the last point PLOT or DRAW reached
PLOTY:	EQU $2034
CHDRAW:	EQU $2036	; 0: PLOT and DRAW set pixels; else the character they draw
KEY:	EQU $2037	; number of the key GETC returned last
CMPTKB:	EQU $2038	; frames to the next repeat of the held key
TEMPO:	EQU $203A	; NOTE: the length of a note is TEMPO x DUREE x 4 ms
DUREE:	EQU $203C
WAVE:	EQU $203D	; timbre 0-5: the share of the period the speaker is high
OCTAVE:	EQU $203E	; 16, 8, 4, 2 or 1 from low to high: a multiplier of the period
K7DATA:	EQU $2040	; tape: the byte being read or written
K7LENG:	EQU $2041	; tape: bytes of the block left (while hunting: bits since a zero byte)
PROPC:	EQU $2042
PRSTA:	EQU $2043	; printer status
TEMP:	EQU $2044
K7BYTE:	EQU $2045	; the byte the tape reader assembles, one bit at a time
SAVEST:	EQU $2046
DKOPC:	EQU $2048
DKSTA:	EQU $204E	; floppy status
SEQUCE:	EQU $2059	; PUTC: 1 after ESC, 2 after ESC $20
US1:	EQU $205A	; PUTC: $FF after US, then the byte that followed it
ACCENT:	EQU $205B	; PUTC: $FF after the accent prefix, then the accent
SS2GET:	EQU $205C	; GETS: accent and letter of the last accented character read
SS3GET:	EQU $205D
SWIPT:	EQU $205E	; where SWI goes: the monitor's dispatcher, or a program's
TIMEPT:	EQU $2061	; a program's routine for every frame interrupt (SEMIRQ not 0)
SEMIRQ:	EQU $2063	; not 0: TIMEPT and IRQPT are called
IRQPT:	EQU $2064	; a program's routine for every interrupt request (SEMIRQ not 0)
FIRQPT:	EQU $2067	; a program's routine for the fast interrupt
SIMUL:	EQU $206A	; the table of the system calls' routines
CHRPTR:	EQU $206D	; the keyboard's characters: 64 alone, then 64 with SHIFT
USERAF:	EQU $2070	; glyphs of the characters $80-$FF
GENPTR:	EQU $2073	; glyphs of the characters $20-$7F, bottom row first
LATCLV:	EQU $2076	; frames a key is held before it repeats
DKFLG:	EQU $2080	; $FF when a floppy controller is there: never here
SYSSTK:	EQU $20CD	; the system stack, $2081-$20CC, grows down from here
FSTRST:	EQU $20FE	; FSMARK once the monitor has started

; ---- The monitor's own work bytes, in places the MO5 leaves to the ----
; ---- floppy controller and to key names nobody documents ----
KHEAD:	EQU $2079	; key buffer: next slot the interrupt fills
KTAIL:	EQU $207A	; key buffer: next slot GETC takes
LASTK:	EQU $207B	; the key held at the last scan, $FF none
CURON:	EQU $207C	; $FF while the cursor is drawn
BUSY:	EQU $207D	; not 0 while a call draws: the interrupt leaves the cursor alone
KBUF:	EQU $20E5	; the keys typed and not yet read: number + $40 SHIFT + $80 CNT
GLYBUF:	EQU $20ED	; a glyph made on the spot: accented, semigraphic
CELBUF:	EQU $20F5	; the cell GETS reads
SAVBK:	EQU $20FD	; the bank the caller had selected, put back at the end of a call

; ---- The console's variables, stack and tape buffer ($2100-$2300) ----
LCOUNT:	EQU $2100	; line counter of the dump
DUMPAD:	EQU $2101	; next address of D
ARG1:	EQU $2103	; load address given to L
OVRFLG:	EQU $2105	; nonzero when L was given an address
BLKADR:	EQU $2106	; block address
BLKLEN:	EQU $2108	; block length
LPTR:	EQU $210A	; parse position in the line
HEXW:	EQU $210C	; number being parsed
HEXN:	EQU $210E	; digits parsed
JROW:	EQU $210F	; first row of the joystick display
JLAST:	EQU $2110	; last contacts shown: stick 1, stick 2
SUM:	EQU $2112	; checksum of a block of the earlier format
EXECAD:	EQU $2113	; run address of the file
CHSTAT:	EQU $2115	; where the loader stands in the file's chunks
CHLEN:	EQU $2116	; bytes of the chunk still to come
CHADR:	EQU $2118	; where its next byte goes
NCHUNK:	EQU $211A	; chunks loaded
DELTA:	EQU $211B	; what L aaaa adds to the file's addresses
FNAME:	EQU $211D	; the file's name (8) and extension (3)
FTYPE:	EQU $2128	; the file's type: 0 BASIC, 1 data, 2 machine code
SPOS:	EQU $2129	; bytes of the data block being filled by S
FIRST:	EQU $212A	; address and length of the first chunk loaded
FIRSTL:	EQU $212C
LINE:	EQU $2130	; typed line, 0-terminated (38 bytes)
STACK:	EQU $2200	; stack top: the stack grows down from $21FF
COLD:	EQU $2200	; cold-start byte: 0 means a cold start
MAGIC:	EQU $A5
K7BUF:	EQU $2201	; a tape block: length, up to 254 bytes, checksum (on $2300)
USER:	EQU $2300	; first byte of user RAM

; ---- Choices where the MO5's documentation is silent (rom/README.md) ----
FSMARK:	EQU $A55A	; FSTRST once the monitor has started: a warm start
INICOL:	EQU $70		; colours after a start: white on black
INIFOR:	EQU 7		; FORME after a start: white
INITMP:	EQU 5		; TEMPO after a start
INIDUR:	EQU 24		; DUREE after a start: 5 x 24 x 4 ms, about half a second
INIOCT:	EQU 4		; OCTAVE after a start: the octave of A 440 Hz
INILAT:	EQU 30		; frames before a held key repeats
REPEAT:	EQU 4		; frames between repeats
BLINKT:	EQU 25		; frames between two blinks of the cursor
LEADN:	EQU 150		; bytes of leader for the second K7MO waits before a writing
HUNTMAX: EQU 20000	; bits read while looking for a block before giving up
NOPRINT: EQU 8		; PRSTA: the printer is not ready
NODISKS: EQU $FF	; DKSTA when a floppy call finds no controller
MOTOFF:	EQU $3C		; CRA: CA2 an output held high, the data register reached
KBUFN:	EQU 8		; keys the buffer holds
NCALLS:	EQU $3C		; system calls $00-$3A
ACUTE:	EQU $42		; accents after the prefix $16
GRAVE:	EQU $41
STOPK:	EQU 55		; key numbers
CNTK:	EQU 53
SHIFTK:	EQU 56
BASICK:	EQU 57
ATDBLH:	EQU $01		; ATRANG bits
ATDBLW:	EQU $02
ATINV:	EQU $04
ATSEMI:	EQU $08
STREP:	EQU $02		; STATUS bits
STCURS:	EQU $04
STNOCK:	EQU $08
STTRAN:	EQU $10
STSMTH:	EQU $40
STCAPS:	EQU $80

; ---- The console's look ----
CONCOL:	EQU $74		; console: white on blue
HILITE:	EQU $03		; a closed joystick contact: black on yellow
LINEMAX: EQU 37		; characters of a typed line (after the 2-character prompt)

; ---- The system calls' codes ----
MENU_:	EQU $00
PUTC_:	EQU $02
FRM0_:	EQU $04
FRM1_:	EQU $06
BEEP_:	EQU $08
GETC_:	EQU $0A
KTST_:	EQU $0C
DRAW_:	EQU $0E
PLOT_:	EQU $10
CHPL_:	EQU $12
GETP_:	EQU $14
LPIN_:	EQU $16
GETL_:	EQU $18
GETS_:	EQU $1A
JOYS_:	EQU $1C
NOTE_:	EQU $1E
K7CO_:	EQU $20
K7MO_:	EQU $22
RSCO_:	EQU $24

; ==== The console ($C000-$EFFF) ====
	ORG $C000
; ---- Entry points for programs ----
	JMP CSTART	; $C000
	JMP PUTC	; $C003: writes the character in A at the cursor
	JMP GETKEY	; $C006: waits for a key, returns it in A
	JMP PUTS	; $C009: writes the string at X up to its 0
	JMP PUTHEX2	; $C00C: writes A in hexadecimal
	JMP CLS		; $C00F: clears the screen
	JMP CONRET	; $C012: the console's prompt again, on a stack of its own:
			; the address a program started from outside returns to

; ---- Start: the monitor comes here with A = 0 after a cold start ----
CSTART:	LDS #STACK
	PSHS A
	JSR NOCLK	; the console clicks the keys it echoes itself
	LDX #MSGLOOK
	JSR PUTS
	TST ,S+
	BNE WARM
	JSR BOOTSCR
	BRA MLOOP
WARM:	LDX #MSGWARM
	JSR PUTS

CONRET:	LDS #STACK
	CLRA
	TFR A,DP
	ANDCC #$AF
	JSR NOCLK
; ---- Monitor ----
MLOOP:	LDA RANG
	BEQ ML0
	JSR NEWLINE
ML0:	LDX #PROMPT
	JSR PUTS
	JSR GETLINE
	JSR SKIPSP
	BEQ MLOOP
	LEAX 1,X
	STX LPTR
	CMPA #$3F	; ?
	BEQ ML3
	ANDA #$DF	; commands in either case
	LDY #CMDTAB
ML1:	TST ,Y
	BEQ ML2
	CMPA ,Y
	BEQ ML4
	LEAY 3,Y
	BRA ML1
ML2:	LDX #MSGUNK
	JSR PUTS
	BRA MLOOP
ML3:	LDY #CMDHELP
ML4:	LDX 1,Y
	JSR ,X
	BRA MLOOP

CMDTAB:	FCB "D"
	FDB CMD_D
	FCB "M"
	FDB CMD_M
	FCB "S"
	FDB CMD_S
	FCB "L"
	FDB CMD_L
	FCB "G"
	FDB CMD_G
	FCB "B"
	FDB CMD_B
	FCB "J"
	FDB CMD_J
	FCB "C"
	FDB CLS
CMDHELP: FCB "H"
	FDB CMD_H
	FCB 0

; A syntax error leaves any command at once.
SYNERR:	LDX #MSGSYN
	LDS #STACK
	ANDCC #$AF
	JSR PUTS
	JMP MLOOP

; The rest of the line must be empty.
ENDCHK:	JSR SKIPSP
	LBNE SYNERR
	RTS

; D [aaaa]: eight lines of eight bytes, in hexadecimal and as characters.
CMD_D:	JSR GETHEX
	BCS CD1
	STD DUMPAD
CD1:	JSR ENDCHK
	LDA #8
	STA LCOUNT
CD2:	LDD DUMPAD
	JSR PUTHEX4
	JSR SPACE
	LDX DUMPAD
	LDB #8
CD3:	LDA ,X+
	JSR PUTHEX2
	JSR SPACE
	DECB
	BNE CD3
	LDX DUMPAD
	LDB #8
CD4:	LDA ,X+
	CMPA #$20
	BLO CD5
	CMPA #$7F
	BLO CD6
CD5:	LDA #$2E	; .
CD6:	JSR PUTC
	DECB
	BNE CD4
	STX DUMPAD
	JSR NEWLINE
	DEC LCOUNT
	BNE CD2
	RTS

; M aaaa xx ...: writes the bytes from aaaa on.
CMD_M:	JSR GETHEX
	LBCS SYNERR
	TFR D,Y
CM1:	JSR GETHEX
	BCS CM2
	STB ,Y+
	BRA CM1
CM2:	BRA ENDCHK

; G aaaa: calls the program at aaaa; its RTS comes back here.
CMD_G:	JSR GETHEX
	LBCS SYNERR
	PSHS D
	JSR ENDCHK
	PULS X
; A program finds the key click of GETC on, as after a start; the console
; takes its own echo's click back after.
RUN:	LDA STATUS
	ANDA #255-STNOCK
	STA STATUS
	JSR ,X
	CLRA
	TFR A,DP
	ANDCC #$AF
NOCLK:	LDA STATUS
	ORA #STNOCK
	STA STATUS
	RTS

; H: the commands.
CMD_H:	JSR ENDCHK
	LDX #MSGHELP
	JMP PUTS

; B: a scale of eight notes.
CMD_B:	JSR ENDCHK
	LDX #MSGSOUND
	JSR PUTS
	ORCC #$50	; the frame interrupt would bend the notes
	LDY #NOTES
CB1:	LDX ,Y++	; delay loops of a half-wave, 0 ends the tune
	BEQ CB4
	LDD ,Y++	; half-waves of the note
	STD BLKLEN
CB2:	LDA PRB
	EORA #$01
	STA PRB
	PSHS X
CB3:	LEAX -1,X
	BNE CB3
	PULS X
	LDD BLKLEN
	SUBD #1
	STD BLKLEN
	BNE CB2
	BRA CB1
CB4:	ANDCC #$AF
	RTS

; Half-wave of 8 x n + 50 cycles, and half-waves for a quarter of a second:
; C D E F G A B C from 262 Hz.
NOTES:	FDB 232,131
	FDB 206,147
	FDB 183,165
	FDB 173,175
	FDB 153,196
	FDB 136,220
	FDB 120,247
	FDB 113,262
	FDB 0

; J: the contacts of both joysticks, live, until a key is pressed.
CMD_J:	JSR ENDCHK
	LDX #MSGJOY
	JSR PUTS
	JSR NEWLINE
	JSR NEWLINE
	JSR NEWLINE
	LDA COLN
	SUBA #2
	STA JROW
	LDD #$FFFF	; nothing shown yet
	STD JLAST
CJ1:	LDA PRA2	; stick 1: contacts closed as bits 0-3, fire as bit 4
	COMA
	ANDA #$0F
	LDB PRB2
	COMB
	LSRB
	LSRB
	ANDB #$10
	PSHS B
	ORA ,S+
	CMPA JLAST
	BEQ CJ2
	STA JLAST
	LDB JROW
	STB COLN
	LDB #$31	; 1
	BSR JSHOW
CJ2:	LDA PRA2	; stick 2: directions in bits 4-7, fire in bit 7
	COMA
	LSRA
	LSRA
	LSRA
	LSRA
	LDB PRB2
	COMB
	LSRB
	LSRB
	LSRB
	ANDB #$10
	PSHS B
	ORA ,S+
	CMPA JLAST+1
	BEQ CJ3
	STA JLAST+1
	LDB JROW
	INCB
	STB COLN
	LDB #$32	; 2
	BSR JSHOW
CJ3:	LDA ITCMPT	; once a frame
CJ4:	CMPA ITCMPT
	BEQ CJ4
	JSR KGET
	BCC CJ1
	LDA JROW
	ADDA #2
	STA COLN
	CLR RANG
	RTS

; One joystick line: B the stick's digit, A its closed contacts (bit 0 up,
; 1 down, 2 left, 3 right, 4 fire), each shown highlighted while closed.
JSHOW:	CLR RANG
	PSHS A
	TFR B,A
	JSR PUTC
	JSR SPACE
	LDX #JLABELS
	LDB #5
JS1:	LDA #CONCOL
	LSR ,S
	BCC JS2
	LDA #HILITE
JS2:	STA COLOUR
	JSR PUTS
	LDA #CONCOL
	STA COLOUR
	JSR SPACE
	DECB
	BNE JS1
	PULS A,PC

; ---- Line input ----
; Reads a line into LINE with echo and key click; Enter ends it, STOP
; abandons it, the keys that erase (EFF, ACC, the left arrow) erase.
; Leaves LPTR at its start.
GETLINE: LDX #LINE
GL1:	JSR GETKEY
	CMPA #$0D
	BEQ GL4
	CMPA #$08
	BEQ GL3
	CMPA #$1D
	BEQ GL3
	CMPA #$16
	BEQ GL3
	CMPA #$02
	BEQ GL2
	CMPA #$03
	BEQ GL2
	CMPA #$20
	BLO GL1
	CMPX #LINE+LINEMAX
	BHS GL1
	STA ,X+
	JSR PUTC
	JSR CLICK
	BRA GL1
GL2:	LDX #LINE	; STOP: the line is dropped
	BRA GL4
GL3:	CMPX #LINE
	BEQ GL1
	LEAX -1,X
	PSHS X
	LDX #MSGBACK
	JSR PUTS
	PULS X
	JSR CLICK
	BRA GL1
GL4:	CLR ,X
	JSR NEWLINE
	LDX #LINE
	STX LPTR
	RTS

; Skips blanks at LPTR; returns X at the next character, A that character
; and Z set at the end of the line.
SKIPSP:	LDX LPTR
SS1:	LDA ,X
	CMPA #$20
	BNE SS2
	LEAX 1,X
	BRA SS1
SS2:	STX LPTR
	TSTA
	RTS

; Reads a hexadecimal number at LPTR: D the value and C clear, or C set when
; there is none.
GETHEX:	BSR SKIPSP
	CLR HEXN
	CLR HEXW
	CLR HEXW+1
GH1:	LDA ,X
	BSR HEXVAL
	BCS GH2
	PSHS A
	LDD HEXW
	LSLB
	ROLA
	LSLB
	ROLA
	LSLB
	ROLA
	LSLB
	ROLA
	ORB ,S+
	STD HEXW
	INC HEXN
	LEAX 1,X
	BRA GH1
GH2:	STX LPTR
	TST HEXN
	BEQ GH3
	LDD HEXW
	ANDCC #$FE
	RTS
GH3:	ORCC #$01
	RTS

; A hexadecimal digit in A to its value, C set when it is none.
HEXVAL:	CMPA #$30
	BLO HV2
	CMPA #$39
	BLS HV1
	ANDA #$DF
	CMPA #$41
	BLO HV2
	CMPA #$46
	BHI HV2
	SUBA #$07
HV1:	SUBA #$30
	ANDCC #$FE
	RTS
HV2:	ORCC #$01
	RTS

; ---- Keyboard and screen, through the monitor ----
; Takes a key: C set and its character in A, or C clear.
KGET:	PSHS B
	SWI
	FCB GETC_
	BEQ KG1
	TFR B,A
	ORCC #$01
	PULS B,PC
KG1:	ANDCC #$FE
	PULS B,PC

; Waits for a key with the cursor shown; returns it in A.
GETKEY:	LDA #$11	; cursor on
	BSR PUTC
GK1:	BSR KGET
	BCC GK1
	PSHS A
	LDA #$14	; cursor off
	BSR PUTC
	PULS A,PC

; A short click on the speaker: twelve half-waves of about 330 cycles.
CLICK:	PSHS A,B,X
	LDB #12
CK1:	LDA PRB
	EORA #$01
	STA PRB
	LDX #40
CK2:	LEAX -1,X
	BNE CK2
	DECB
	BNE CK1
	PULS A,B,X,PC

; Writes A at the cursor, control codes and sequences as PUTC takes them.
PUTC:	PSHS B
	TFR A,B
	SWI
	FCB PUTC_
	PULS B,PC

NEWLINE: PSHS A
	LDA #$0D
	BRA PCHR1
SPACE:	PSHS A
	LDA #$20
PCHR1:	BSR PUTC
	PULS A,PC

; Clears the screen, cursor home.
CLS:	PSHS A
	LDA #$0C
	BRA PCHR1

PUTS:	PSHS A
PS1:	LDA ,X+
	BEQ PS2
	BSR PUTC
	BRA PS1
PS2:	PULS A,PC

PUTHEX4: PSHS B
	BSR PUTHEX2
	PULS A
PUTHEX2: PSHS A
	LSRA
	LSRA
	LSRA
	LSRA
	BSR PUTNIB
	PULS A
	PSHS A
	ANDA #$0F
	BSR PUTNIB
	PULS A,PC
PUTNIB:	ADDA #$30
	CMPA #$3A
	BLO PN1
	ADDA #$07
PN1:	BRA PUTC

; ---- Boot screen ----
; A black title band with the name in double size, the sixteen colours in a
; row, then the console, all through the monitor's PUTC.
BOOTSCR: LDX #MSGBAND
	JSR PUTS
	LDB #240	; rows 0-5: the band
BT1:	JSR SPACE
	DECB
	BNE BT1
	LDX #MSGTITL
	JSR PUTS
	LDA #$1F	; row 7 from column 4: two cells of each colour
	JSR PUTC
	LDA #$47
	JSR PUTC
	LDA #$44
	JSR PUTC
	LDB #$50
BT2:	LDA #$1B
	JSR PUTC
	TFR B,A
	JSR PUTC
	JSR SPACE
	JSR SPACE
	INCB
	CMPB #$60
	BNE BT2
	LDX #MSGCOLD
	JMP PUTS

; ---- Tape: MO5 files ----
; S aaaa llll [eeee] ["NOM.EXT"]: writes the llll bytes at aaaa as an MO5
; machine-code file: a header block with the name, data blocks holding one
; LOADM chunk (00, length, address, the bytes) and the end mark (FF 00 00 and
; the run address, 0000 when none is given), then an end block.
CMD_S:	JSR GETHEX
	LBCS SYNERR
	STD BLKADR
	JSR GETHEX
	LBCS SYNERR
	STD BLKLEN
	LDD #0
	STD EXECAD
	JSR GETHEX
	BCS CS1
	STD EXECAD
CS1:	JSR GETNAME
	JSR ENDCHK
	LDA #$03	; motor on, and the second the recorder needs
	SWI
	FCB K7MO_
	LDX #FNAME	; the header: name, extension, type 2, binary, binary
	LDY #K7BUF+1
	LDB #11
CS2:	LDA ,X+
	STA ,Y+
	DECB
	BNE CS2
	LDD #$0200
	STD ,Y++
	CLR ,Y
	LDA #16
	STA K7BUF
	CLRB		; type 0: a header
	BSR K7PUT
	CLR SPOS
	CLRA		; the chunk: 00, length, address
	BSR SBYTE
	LDD BLKLEN
	BSR SWORD
	LDD BLKADR
	BSR SWORD
	LDX BLKADR
	LDY BLKLEN
	BEQ CS4
CS3:	LDA ,X+
	BSR SBYTE
	LEAY -1,Y
	BNE CS3
CS4:	LDA #$FF	; the end of the chunks: FF 00 00 and the run address
	BSR SBYTE
	LDD #0
	BSR SWORD
	LDD EXECAD
	BSR SWORD
	BSR SFLUSH
	LDA #2		; the end block
	STA K7BUF
	LDB #$FF
	BSR K7PUT
	CLRA		; motor off
	SWI
	FCB K7MO_
	LDX #MSGSAVED
	JSR PUTS
	JMP PUTBLK

; Writes the block in K7BUF, of type B.
K7PUT:	PSHS A,Y
	LDA #1
	LDY #K7BUF
	SWI
	FCB K7CO_
	PULS A,Y,PC

; Adds D, then A, to the data block being filled; a full block goes to tape.
SWORD:	PSHS B
	BSR SBYTE
	PULS A
SBYTE:	PSHS B,X
	LDX #K7BUF+1
	LDB SPOS
	ABX
	STA ,X
	INCB
	STB SPOS
	CMPB #254
	BNE SB1
	BSR SFLUSH
SB1:	PULS B,X,PC

; Writes the data block being filled, if it holds anything.
SFLUSH:	PSHS B
	LDB SPOS
	BEQ SF1
	ADDB #2
	STB K7BUF
	LDB #1
	BSR K7PUT
	CLR SPOS
SF1:	PULS B,PC

; An optional "NOM.EXT" into FNAME, space-padded; KESTRANE.BIN when none.
GETNAME: JSR SKIPSP
	LDY #FNAME
	LDB #11
GN1:	LDA #$20
	STA ,Y+
	DECB
	BNE GN1
	LDY #FNAME
	LDA ,X
	CMPA #$22	; "
	BEQ GN2
	LDX #DEFNAME
	LDB #11
GN0:	LDA ,X+
	STA ,Y+
	DECB
	BNE GN0
	RTS
GN2:	LEAX 1,X
	LDB #8		; the name, then after a dot the extension
GN3:	LDA ,X+
	BEQ GN6
	CMPA #$22
	BEQ GN7
	CMPA #$2E	; .
	BEQ GN5
	TSTB
	BEQ GN3		; past 8 characters: dropped
	STA ,Y+
	DECB
	BRA GN3
GN5:	LDY #FNAME+8
	LDB #3
	BRA GN3
GN6:	LEAX -1,X
GN7:	STX LPTR
	LDA FNAME+8	; no extension: BIN
	CMPA #$20
	BNE GN8
	LDD #$4249	; BI
	STD FNAME+8
	LDA #$4E	; N
	STA FNAME+10
GN8:	RTS

; L [aaaa]: loads the next file of the tape: an MO5 machine-code file at its
; chunks' addresses (all moved so that the first lands at aaaa when it is
; given), then runs it at its run address unless that is 0000 or aaaa was
; given. A block of Kestrane's earlier format loads at its own address or at
; aaaa. Nothing is shown until the reading is over: in protected mode the next
; block may follow closely, and the interrupt stays masked throughout.
CMD_L:	CLR OVRFLG
	JSR GETHEX
	BCS CL1
	STD ARG1
	INC OVRFLG
CL1:	JSR ENDCHK
	LDX #MSGLOAD
	JSR PUTS
	ORCC #$50
	LDA #$01	; motor on
	SWI
	FCB K7MO_
	BSR LOADF
	PSHS A
	CLRA		; motor off
	SWI
	FCB K7MO_
	ANDCC #$AF
	PULS A
	LDB FTYPE	; an MO5 file: its name first
	CMPB #$FF
	BEQ CL2
	PSHS A
	JSR PUTNAME
	PULS A
CL2:	PSHS A
	LDX #MSGLDERR
	LSLA
	LDX A,X
	JSR PUTS
	PULS A
	TSTA
	BNE CL4
	LDB FTYPE
	CMPB #$FF
	BEQ PUTBLK	; a block of the earlier format
	LDD FIRST
	STD BLKADR
	LDD FIRSTL
	STD BLKLEN
	BSR PUTBLK
	LDA NCHUNK
	DECA
	BEQ CL3
	LDX #MSGMORE	; " + n"
	JSR PUTS
	JSR PUTHEX2
CL3:	LDX EXECAD
	BEQ CL4
	TST OVRFLG
	BNE CL4
	JSR NEWLINE
	JMP RUN
PUTBLK:	LDD BLKADR	; "aaaa llll" of the block
	JSR PUTHEX4
	JSR SPACE
	LDD BLKLEN
	JSR PUTHEX4
CL4:	RTS

; Reads a file from tape. Returns A: 0 loaded, 1 no block found, 2 damaged,
; 3 refused (it would overwrite the system RAM, the I/O page or the ROM),
; 4 stopped with STOP, 5 a BASIC file, 6 a data file. FTYPE is the file's
; type, $FF for a block of the earlier format. The system area is never
; written.
LOADF:	CLR NCHUNK
	CLR CHSTAT
	LDD #0
	STD DELTA
	STD EXECAD
	LDA #$FF
	STA FTYPE
LF1:	BSR RDBLK	; a header first: other blocks are passed over
	BCS LF5
	TSTB
	BNE LF1
	TSTA
	BNE LF9
	LDX #K7BUF+1	; name, extension and type
	LDY #FNAME
	LDB #12
LF2:	LDA ,X+
	STA ,Y+
	DECB
	BNE LF2
	LDA FTYPE
	CMPA #2
	BEQ LF3
	LDA #5		; BASIC
	TST FTYPE
	BEQ LF6
	INCA		; data, or anything else
	RTS
LF3:	BSR RDBLK	; the data blocks, then the end block
	BCS LF8
	TSTA
	BNE LF9
	CMPB #$FF
	BEQ LF7
	CMPB #1
	BNE LF9
	LDX #K7BUF+1
	LDB K7BUF
	SUBB #2		; the bytes of the block
	BEQ LF3
LF4:	LDA ,X+
	JSR FEED
	TSTA
	BNE LF6
	DECB
	BNE LF4
	BRA LF3
LF5:	CMPA #3		; a block of the earlier format
	LBEQ OLDLD
	CMPA #2
	BNE LF6
	LDA #4		; STOP
LF6:	RTS
LF7:	LDA CHSTAT	; the end block after the end of the chunks
	CMPA #CHDONE
	BNE LF9
	CLRA
	RTS
LF8:	CMPA #2		; STOP, or the rest of the file missing
	BEQ LF5
LF9:	LDA #2
	RTS

; The next block of the tape into K7BUF: C set when none came (A = 1 none, 2
; STOP, 3 a block of the earlier format, the tape just past its sync), else A
; the checksum's difference and B the block's type. The byte a full block's
; checksum lands on, $2300, is put back.
RDBLK:	LDA USER
	PSHS A
	CLRA
	LDY #K7BUF
	SWI
	FCB K7CO_
	PSHS A
	LDA 1,S
	STA USER
	PULS A
	LEAS 1,S
	RTS

; Takes the next byte A of the file's chunks. Returns A: 0 to go on, 2 when
; the bytes are no LOADM chunks, 3 when a chunk would land in the system
; area, the I/O page or the ROM. B and X kept.
CHDONE:	EQU 10		; CHSTAT once the run address is in
FEED:	PSHS B,X
	LDB CHSTAT
	LSLB
	LDX #FEEDT
	JMP [B,X]
FEEDT:	FDB FD0,FD1,FD2,FD3,FD4,FD5,FD6,FD6,FD8,FD9,FDX
FD0:	INC CHSTAT	; a chunk (00) or the end (FF)
	TSTA
	LBEQ FDX
	CMPA #$FF
	LBNE FDBAD
	LDA #6
	STA CHSTAT
	LBRA FDX
FD1:	STA CHLEN
	LBRA FDNEXT
FD2:	STA CHLEN+1
	LBRA FDNEXT
FD3:	STA CHADR
	BRA FDNEXT
FD4:	STA CHADR+1
	TST NCHUNK
	BNE FD41
	TST OVRFLG	; L aaaa: the first chunk at aaaa, the others as far
	BEQ FD40
	LDD ARG1
	SUBD CHADR
	STD DELTA
FD40:	LDD CHADR
	ADDD DELTA
	STD FIRST
	LDD CHLEN
	STD FIRSTL
FD41:	INC NCHUNK
	LDD CHADR
	ADDD DELTA
	STD CHADR
	LDD #$A000	; below the I/O page ...
	SUBD CHADR
	BCS FDREF
	CMPD CHLEN
	BLO FDREF
	LDD CHADR	; ... and clear of $2000-$22FF
	CMPD #USER
	BHS FD42
	ADDD CHLEN
	CMPD #$2000
	BHI FDREF
FD42:	LDX CHLEN
	BEQ FDEND
	BRA FDNEXT
FD5:	LDX CHADR
	STA ,X+
	STX CHADR
	LDX CHLEN
	LEAX -1,X
	STX CHLEN
	BNE FDX
FDEND:	CLR CHSTAT
	BRA FDX
FD6:	INC CHSTAT	; FF 00 00: the two zeros
	BRA FDX
FD8:	STA EXECAD
	BRA FDNEXT
FD9:	STA EXECAD+1
FDNEXT:	INC CHSTAT
FDX:	CLRA
	PULS B,X,PC
FDBAD:	LDA #2
	PULS B,X,PC
FDREF:	LDA #3
	PULS B,X,PC

; The block of the earlier format whose sync was just read: address and
; length (high byte first), the data, a checksum that brings the sum of all
; of them to 0. Returns A as LOADF does, and BLKADR, BLKLEN.
OLDLD:	LDU #PRA
	CLR SUM
	BSR GETSUM
	STA BLKADR
	BSR GETSUM
	STA BLKADR+1
	BSR GETSUM
	STA BLKLEN
	BSR GETSUM
	STA BLKLEN+1
	TST OVRFLG
	BEQ OL1
	LDX ARG1
	STX BLKADR
OL1:	LDX BLKADR
	LDY BLKLEN
	BEQ OL3
OL2:	CMPX #USER	; each byte checked before it is stored
	BHS OL21
	CMPX #$2000
	BHS OL5
OL21:	BSR GETSUM
	STA ,X+
	LEAY -1,Y
	BNE OL2
OL3:	BSR GETSUM	; the checksum
	LDA SUM
	BEQ OL4
	LDA #2
OL4:	RTS
OL5:	LDA #3
	RTS
GETSUM:	JSR TAPEBYTE
	PSHS A
	ADDA SUM
	STA SUM
	PULS A,PC

; The file's name as NOM.EXT, and a new line.
PUTNAME: LDX #FNAME
	LDB #8
	BSR PUTTRIM
	LDA #$2E
	JSR PUTC
	LDB #3
	BSR PUTTRIM
	JMP NEWLINE
; B characters from X without their spaces; what PUTC would take for a
; control shows as ?.
PUTTRIM: LDA ,X+
	CMPA #$20
	BEQ PT2
	BLO PT1
	CMPA #$7F
	BLO PT3
PT1:	LDA #$3F
PT3:	JSR PUTC
PT2:	DECB
	BNE PUTTRIM
	RTS

; ---- Messages ----
PROMPT:	FCB "> ",0
MSGLOOK: FCB $14,$1B,$47,$1B,$54,$1B,$70,$0C,0	; white on blue, normal size, cleared
MSGBAND: FCB $1B,$43,$1B,$50,0			; yellow on black
MSGTITL: FCB $1F,$42,$4C,$1B,$73,"Kestrane",$1B,$70	; double size at row 2, column 12
	FCB $1B,$46,$1F,$44,$43,"Thomson MO5 - ROM de d",$16,ACUTE,"emonstration"
	FCB $1B,$47,0
MSGCOLD: FCB $1B,$54,$1F,$49,$40,"D",$16,ACUTE,"emarrage ",$16,GRAVE,"a froid",$0D
	FCB "M",$16,ACUTE,"emoire utilisateur : 2300-9FFF",$0D
	FCB "Tapez H pour l'aide.",$0D,0
MSGWARM: FCB "Kestrane : red",$16,ACUTE,"emarrage ",$16,GRAVE,"a chaud",$0D
	FCB "Tapez H pour l'aide.",$0D,0
MSGBACK: FCB $08," ",$08,0
MSGUNK:	FCB "Commande inconnue (H : aide)",0
MSGSYN:	FCB "Erreur de syntaxe",0
MSGSAVED: FCB "Bloc ",$16,ACUTE,"ecrit : ",0
MSGLOAD: FCB "Lecture de la bande...",$0D,0
MSGSOUND: FCB "Essai du son",0
MSGJOY:	FCB "Manettes (une touche pour finir)",0
MSGLDERR: FDB MSGOK,MSGNONE,MSGBAD,MSGREF,MSGSTOP,MSGBASIC,MSGDATA
MSGOK:	FCB "Bloc charg",$16,ACUTE,"e : ",0
MSGNONE: FCB "Pas de bloc sur la bande",0
MSGBAD:	FCB "Bande endommag",$16,ACUTE,"ee",0
MSGREF:	FCB "Bloc refus",$16,ACUTE,"e : zone syst",$16,GRAVE,"eme",0
MSGSTOP: FCB "Lecture interrompue",0
MSGBASIC: FCB "Programme BASIC : pas de BASIC ici",0
MSGDATA: FCB "Fichier de donn",$16,ACUTE,"ees : refus",$16,ACUTE,"e",0
MSGMORE: FCB " + ",0
DEFNAME: FCB "KESTRANEBIN"
JLABELS: FCB "HAUT",0,"BAS",0,"GAUCHE",0,"DROITE",0,"TIR",0
MSGHELP: FCB "D [aaaa]       affiche la m",$16,ACUTE,"emoire",$0D
	FCB "M aaaa xx ...  modifie la m",$16,ACUTE,"emoire",$0D
	FCB "S aaaa llll [eeee] [",$22,"NOM",$22,"]",$0D
	FCB "               ",$16,ACUTE,"ecrit un fichier",$0D
	FCB "L [aaaa]       charge un fichier",$0D
	FCB "G aaaa         lance un programme",$0D
	FCB "B              essai du son",$0D
	FCB "J              essai des manettes",$0D
	FCB "C              efface l'",$16,ACUTE,"ecran",$0D,0

; The console is what the monitor's reset enters when no cartridge is in.
	ORG CARTV
	FDB CSTART

; ==== The monitor ($F000-$FFFF) ====
	ORG $F000
; ---- Reset: the machine set up, then on through $EFFE ----
; A cold start (the byte at $2200 is 0, or FSTRST is not marked: power on,
; F8) clears the RAM $2000-$9FFF; both starts set every variable of the
; monitor, the hooks cleared, and clear the screen. The program entered finds
; A = 0 after a cold start, 1 after a warm one, interrupts on.
RESET:	ORCC #$50	; a reset may come at any point, even inside an interrupt
	LDS #SYSSTK
	CLRA
	TFR A,DP
	LDX #PIATAB	; the PIAs: register (from $A7C0), value
	LDU #PRA
RS0:	LDD ,X++
	BMI RS01
	STB A,U
	BRA RS0
RS01:
	LDU #1
	LDA COLD
	BEQ RS1
	LDD FSTRST
	CMPD #FSMARK
	BEQ RS3
RS1:	LEAU -1,U
	LDX #$2000	; cold start: all of the RAM cleared
	LDD #0
RS2:	STD ,X++
	CMPX #$A000
	BNE RS2
	LDA #MAGIC
	STA COLD
; Every variable 0 but FSTRST, then the values of INITAB (nothing is on the
; stack yet); the window is the whole screen, cleared.
RS3:	LDX #$2000
IV1:	CLR ,X+
	CMPX #FSTRST
	BNE IV1
	LDX #INITAB
	LDY #$2000
IV2:	LDB ,X+
	CMPB #$FF
	BEQ IV3
	LDA ,X+
	STA B,Y
	BRA IV2
IV3:	LDD #FSMARK
	STD FSTRST
	JSR WINSET
	JSR CLEAR
	JSR FORMB
	LDA #$05
	STA CRB		; frame interrupt on
	TFR U,D
	TFR B,A
	ANDCC #$AF
	JMP [CARTV]

; $22 K7MO: A bit 0 starts (1) or stops (0) the motor, bit 1 waits a second
; after the start, which writes a second of leader, as the recorder would
; have recorded while the MO5 waited; C set when no recorder answers. The
; routine at $F18B drives the motor on the machine; Kestrane's trap there
; leaves the recorder ready at once.
; The call stays on an even page: the trap clears bit 0 of the byte its RTS
; pulls first.
K7MO:	PSHS D
	ANDCC #$FE
	JSR MOTOR
	PSHS CC
	LDA 1,S		; a start with the wait: a second of leader for the writing
	ANDA #$03
	CMPA #$03
	BNE KM1
	LDB #LEADN
	JSR LEADER
KM1:	PULS CC,D,PC

; The variables' start values: offset from $2000, value.
INITAB:	FCB STATUS-$2000,STCAPS+STREP
	FCB BOTTAB-$2000,24
	FCB BOTRAN-$2000,39
	FCB COLOUR-$2000,INICOL
	FCB FORME-$2000,INIFOR
	FCB TEMPO-$2000,INITMP
	FCB DUREE-$2000,INIDUR
	FCB OCTAVE+1-$2000,INIOCT
	FCB LATCLV-$2000,INILAT
	FCB PRSTA-$2000,NOPRINT
	FCB LASTK-$2000,$FF
	FCB EFCMPT-$2000,BLINKT
	FCB SWIPT-$2000,SWIDSP/256,SWIPT+1-$2000,SWIDSP&255
	FCB SIMUL-$2000,CALLTAB/256,SIMUL+1-$2000,CALLTAB&255
	FCB CHRPTR-$2000,KEYTAB/256,CHRPTR+1-$2000,KEYTAB&255
	FCB USERAF-$2000,FONT/256,USERAF+1-$2000,FONT&255
	FCB GENPTR-$2000,FONT/256,GENPTR+1-$2000,FONT&255
	FCB $FF
; Port A: bits 0-4 and 6 outputs, 7 (tape in) and 5 inputs; the form bank,
; a black border, the motor stopped. Port B: bits 0-6 outputs, bit 7 (key
; answer) input; the frame interrupt still off. The joystick ports stay
; inputs: only their data registers reached.
PIATAB:	FCB CRA-PRA,0,PRA-PRA,$5F,CRA-PRA,MOTOFF,PRA-PRA,$01
	FCB CRB-PRA,0,PRB-PRA,$7F,CRB-PRA,$04,CRA2-PRA,$04,CRB2-PRA,$04,$FF

; ---- System calls ----
SWIV:	JMP [SWIPT]
; SWI and a code byte: the routine of the table at SIMUL runs with the
; caller's registers and returns to it past the code. Code + $80 enters the
; routine by a jump instead, so that its RTS returns to the caller's caller.
; Odd codes and codes past the table come back at once with C set.
SWIDSP:	LDX 10,S	; the code byte
	LDB ,X+
	STX 10,S
	TFR B,A
	ANDB #$7F
	LDX #SETC
	BITB #$01
	BNE SD1
	CMPB #NCALLS
	BHS SD1
	LDX SIMUL
	ABX
	LDX ,X
SD1:	TSTA
	BMI SD2
	LEAS -2,S	; the routine's address goes under the return address
	LDD 2,S
	STD ,S
	LDD 4,S
	STD 2,S
	LDD 6,S
	STD 4,S
	LDD 8,S
	STD 6,S
	LDD 10,S
	STD 8,S
SD2:	STX 10,S
	RTI

; $16 LPIN: no light pen, its button never down. $18 GETL: no pen facing the
; screen. $24 RSCO: no printer. $26-$3A: no floppy controller.
LPIN:	ANDCC #$FE
	RTS
RSCO:	PSHS A
	LDA #NOPRINT
	STA PRSTA
	PULS A
	BRA SETC
NODISK:	PSHS A
	LDA #NODISKS
	STA DKSTA
	PULS A
GETL:
SETC:	ORCC #$01
	RTS

; ---- Interrupts ----
; The frame interrupt: counted, the keyboard scanned, the cursor blinked.
; With SEMIRQ not 0, IRQPT's routine first and TIMEPT's last, each called
; with the stacked registers free to change and ending with RTS.
IRQV:	LDA CRB		; read first: the flag lasts only a few hundred cycles
	PSHS A
	LDX #IRQPT
	BSR HOOK
	TST ,S+
	BPL IQ1		; not the frame's
	INC ITCMPT
	JSR KSCAN
	JSR BLINK
	LDX #TIMEPT
	BSR HOOK
IQ1:	RTI
HOOK:	TST SEMIRQ
	BEQ HK1
	LDX ,X
	BEQ HK1
	JMP ,X
HK1:	RTS

NOINT:	RTI

; $08 BEEP: 1 kHz for a tenth of a second.
BEEP:	PSHS U
	LDU #BEEPW
TN4:	JSR TONE
	PULS U,PC
; The key click of GETC.
CLICKM:	PSHS U
	LDU #CLICKW
	BRA TN4


; The modifiers RAWSCN reads: key number x 2, its bit.
MODTAB:	FCB BASICK*2,$01,CNTK*2,$02,SHIFTK*2,$04,0


; ---- The cassette routines at the MO5's addresses ----
; Kestrane traps the first two bytes of $F168 (read one bit), $F18B (the
; motor) and $F1AF (write one byte) in normal mode; in protected mode it puts
; LDA ,U back at $F168 and the code below times the tape signal itself.

; Reads one bit from tape: shifted into K7BYTE and returned in A as $00 or
; $FF. U = $A7C0. A bit starts with a level change of bit 7 of port A and
; changes once more in its middle when it is a 1 (832 cycles a bit): wait for
; the change that starts the bit, then look about 600 cycles later whether
; the level has changed again. The caller has about 170 cycles between two
; calls before the next bit starts.
	ORG $F168
TAPEBIT: LDA ,U		; the level now
	PSHS B,X
	ANDA #$80
TP1:	TFR A,B		; wait for the level to change: the bit starts
	EORB ,U
	BPL TP1
	LDA ,U
	LDX #72
TP2:	LEAX -1,X
	BNE TP2
	EORA ,U		; bit 7 set: the level changed in the middle, a 1
	LSLA
	LDA #0
	SBCA #0		; $FF for a 1, $00 for a 0; C kept
	ROL K7BYTE
	PULS B,X,PC

; The motor (CA2, low = running) as K7MO asks: A bit 0 on or off; a stop
; waits half a second first. C set when the recorder does not hold its data
; line high.
	ORG $F18B
MOTOR:	PSHS D,X
	LDB CRA
	ORB #$08	; stopped
	LSRA
	BCS MO1
	BSR HALFS
	BRA MO2
MO1:	ANDB #$F7	; running
MO2:	STB CRA
	LDA PRA
	COMA
	LSLA
	PULS D,X,PC
; B bytes $01 of leader.
LEADER:	LDA #$01
	BSR TAPEOUT
	DECB
	BNE LEADER
	RTS

; Writes A as one byte to tape, most significant bit first, in the code the
; reader above expects: a level change on bit 6 of port A at the start of each
; bit, and one more in its middle for a 1. The other bits of port A stay.
	ORG $F1AF
TAPEOUT: PSHS A,B,X
	LDB #8
TO1:	BSR TOTOG	; every bit starts with a level change
	BSR TOWAIT
	TSTA
	BMI TO2
	BSR TOSAME	; a 0 keeps its level: the same time spent
	BRA TO3
TO2:	BSR TOTOG	; a 1 changes again in its middle
TO3:	BSR TOWAIT
	LSLA
	DECB
	BNE TO1
	PULS A,B,X,PC
TOSAME:	PSHS A
	CLRA
	BRA TOT1
TOTOG:	PSHS A
	LDA #$40
TOT1:	EORA PRA
	STA PRA
	PULS A,PC
TOWAIT:	LDX #45
TW1:	LEAX -1,X
	BNE TW1
	RTS
; Half a second.
HALFS:	LDX #0
HS1:	LEAX -1,X
	BNE HS1
	RTS
; Writes a block: 16 bytes $01 of leader, the sync $3C $5A, the type B, then
; the buffer at Y: its length, the data and the checksum that brings the sum
; of the data to 0 (the buffer's own last byte is not read).
K7WR:	PSHS D
	LDB #16
	BSR LEADER
	LDA #$3C
	BSR TAPEOUT
	LDA #$5A
	BSR TAPEOUT
	LDA 1,S		; the type
	BSR TAPEOUT
	LDA ,Y
	BSR TAPEOUT
	SUBA #2
	STA K7LENG
	CLRB
	LEAX 1,Y
KW2:	TST K7LENG
	BEQ KW3
	LDA ,X+
	STA K7DATA
	BSR TAPEOUT
	ADDB K7DATA
	DEC K7LENG
	BRA KW2
KW3:	NEGB
	TFR B,A
	BSR TAPEOUT
	PULS D
	ANDCC #$FE
	RTS

; ---- Tape ----
; $20 K7CO: A = 0 reads a block, 1 writes one; Y the buffer: the length first
; (data + 2, 0 = 256), the data, the checksum. Writing: B the type (0 header,
; 1 data, $FF end), the checksum computed. Reading: the next block whose sync
; comes within 20 000 bits; B its type, A its checksum's difference (0 good),
; C clear. C set when none came (A = 1), when STOP was held (A = 2) or when it
; is a block of Kestrane's earlier format (A = 3, the tape just past its
; sync). Interrupts are masked while a block goes by.
K7CO:	PSHS CC,X,Y,U
	ORCC #$50
	TSTA
	BNE KC1
	BSR K7RD
	BRA KC2
KC1:	BSR K7WR
KC2:	PSHS A		; C into the caller's condition codes
	LDA 1,S
	ANDA #$FE
	ADCA #0
	STA 1,S
	PULS A
	PULS CC,X,Y,U,PC

K7RD:	LDU #PRA	; the bit reader times bit 7 of port A
	LDX #HUNTMAX
	CLR K7LENG
KR1:	JSR TAPEBIT	; bit by bit until the last 8 bits read $3C
	LDA K7BYTE
	BNE KR2
	CLR K7LENG	; a byte of 0 in the last bits: the earlier format's leader
	BRA KR3
KR2:	INC K7LENG
	BNE KR21
	DEC K7LENG
KR21:	CMPA #$3C
	BEQ KR5
KR3:	LEAX -1,X
	BEQ KR8
	TFR X,D
	TSTB
	BNE KR1
	LDA PRB		; every 256 bits: STOP
	ANDA #$01
	ORA #STOPK*2
	STA PRB
	LDA PRB
	BMI KR1
	LDA #2
	BRA KR9
KR5:	BSR TAPEBYTE
	CMPA #$5A
	BNE KR3
	LDA K7LENG
	CMPA #16
	BHS KR6
	LDA #3		; the sync right after a zero byte
	BRA KR9
KR6:	BSR TAPEBYTE	; type
	PSHS A
	BSR TAPEBYTE	; length
	STA ,Y
	SUBA #2
	STA K7LENG
	CLRB		; the sum of the data
	LEAX 1,Y
KR7:	TST K7LENG
	BEQ KR71
	BSR TAPEBYTE
	STA ,X+
	ADDB K7DATA
	DEC K7LENG
	BRA KR7
KR71:	BSR TAPEBYTE	; the checksum
	STA ,X
	ADDB K7DATA
	TFR B,A
	PULS B
	ANDCC #$FE
	RTS
KR8:	LDA #1
KR9:	ORCC #$01
	RTS

; Reads one byte from tape into A (and K7BYTE, K7DATA), most significant bit
; first. U must hold $A7C0.
TAPEBYTE: PSHS B
	LDB #8
TB1:	JSR TAPEBIT
	DECB
	BNE TB1
	LDA K7BYTE
	STA K7DATA
	PULS B,PC

; ---- Sound ----
; Plays a square wave on port B bit 0 with the interrupt masked. U points at
; its description: high and low phases in loops of 8 cycles (words, 1 or
; more), the period for the count (word), the length in units of 500 loops
; (4 ms; word), and a byte: 1 sounds the speaker, 0 keeps it still (a rest).
TONE:	PSHS CC,D,X,Y
	ORCC #$50
	LDX 6,U
	PSHS X		; units left
	LDY #0		; loops played toward the next unit
TN1:	LDA PRB
	ORA 8,U
	STA PRB
	LDX ,U
	BSR TDELAY
	LDA PRB
	ANDA #$FE
	STA PRB
	LDX 2,U
	BSR TDELAY
	TFR Y,D
	ADDD 4,U
TN2:	CMPD #500
	BLO TN3
	SUBD #500
	LDX ,S
	LEAX -1,X
	STX ,S
	BNE TN2
	PULS X
	PULS CC,D,X,Y,PC
TN3:	TFR D,Y
	BRA TN1
TDELAY:	LEAX -1,X
	BNE TDELAY
	RTS

; $1E NOTE: B = 0 a rest, 1-12 C, C#, D ... B, 13 the next C, in the octave
; that OCTAVE gives, for TEMPO x DUREE units of 4 ms, the speaker high for
; half of each period, or a quarter, an eighth ... as WAVE goes from 0 to 5.
; Other values of B play nothing.
NOTE:	PSHS D,X,U
	CMPB #13
	BHI NT9
	LEAS -9,S
	TFR S,U
	LDA TEMPO	; the length; TEMPO and OCTAVE taken as a byte or a word
	BNE NT1
	LDA TEMPO+1
NT1:	PSHS B
	LDB DUREE
	MUL
	STD 6,U
	PULS B
	BEQ NT8		; nothing to play
NTR:	CLR 8,U
	LDX #500	; a rest: any period will do
	TSTB
	BEQ NT2
	INC 8,U
	DECB
	LDX #NOTETAB
	LDA B,X		; the period in units of 4 cycles, times OCTAVE
	LDB OCTAVE+1
	BNE NT11
	LDB OCTAVE
NT11:	MUL
	BEQ NTR		; an OCTAVE of 0: a rest
	LSRA		; in loops of 8 cycles
	RORB
	TFR D,X
NT2:	STX 4,U		; the period, and its high part: a half, a quarter ...
	LDB WAVE	; 6 and 7 shorter still, the other bits not read
	ANDB #7
	INCB
	PSHS B
	TFR X,D
NT4:	LSRA
	RORB
	DEC ,S
	BNE NT4
	LEAS 1,S
	STD ,U
	LDD 4,U
	SUBD ,U
	STD 2,U		; low phase
	LDD ,U		; each less the loop's own time, at least 1
	BSR TRIM4
	STD ,U
	LDD 2,U
	BSR TRIM8
	STD 2,U
	JSR TONE
NT8:	LEAS 9,S
NT9:	PULS D,X,U,PC
TRIM8:	SUBD #4
TRIM4:	SUBD #4
	BGT TR1
	LDD #1
TR1:	RTS

; ---- Keyboard ----
; Scans the keyboard through port B, the sound level kept in bit 0: Z set
; when no key is down but the modifiers, else B the number of the first key
; found from STOP down. A the modifiers: bit 0 BASIC, bit 1 CNT, bit 2
; SHIFT. X kept.
RAWSCN:	PSHS X
	LDA PRB
	ANDA #$01
	PSHS A
	CLR ,-S		; the modifiers
	LDX #MODTAB
RW1:	LDB ,X+		; a modifier's key number x 2, 0 ends
	BEQ RW3
	ORB 1,S
	STB PRB
	LDB ,X+		; its bit
	TST PRB
	BMI RW1
	ORB ,S
	STB ,S
	BRA RW1
RW3:	LDB 1,S
	ORB #STOPK*2
RW4:	STB PRB
	TST PRB
	BPL RW6
RW5:	SUBB #2
	BPL RW4
	PULS D
	CLRB
	ORCC #$04
	PULS X,PC
RW6:	TFR B,A
	ANDA #$7E
	CMPA #CNTK*2
	BEQ RW5		; CNT is a modifier
	LSRB
	PULS A
	LEAS 1,S
	ANDCC #$FB
	PULS X,PC

; $0C KTST: the keyboard as it is now: Z set when no key is down, else B the
; key's number; A the modifiers (bit 0 BASIC, bit 1 CNT, bit 2 SHIFT).
KTST:	PSHS CC
	ORCC #$50	; the interrupt scans the same port
	BSR RAWSCN
	BEQ KT1
	PULS CC
	ANDCC #$FB
	RTS
KT1:	PULS CC
	ORCC #$04
	RTS

; Every frame: a new key goes into the buffer (its number, $40 with SHIFT or
; BASIC, $80 with CNT); a held one repeats after LATCLV frames, then every
; REPEAT, while STATUS allows it.
KSCAN:	BSR RAWSCN
	BNE KS1
	LDA #$FF
	STA LASTK
	BRA KS9
KS1:	BITA #$05
	BEQ KS2
	ORB #$40
KS2:	BITA #$02
	BEQ KS3
	ORB #$80
KS3:	TFR B,A
	ANDA #$3F
	CMPA LASTK
	BEQ KS5
	STA LASTK
	LDA LATCLV
	STA CMPTKB
KS4:	LDX #KBUF	; a full buffer drops the key
	LDA KHEAD
	STB A,X
	INCA
	ANDA #KBUFN-1
	CMPA KTAIL
	BEQ KS9
	STA KHEAD
	BRA KS9
KS5:	LDA STATUS
	BITA #STREP
	BEQ KS9
	DEC CMPTKB
	BNE KS9
	LDA #REPEAT
	STA CMPTKB
	BRA KS4
KS9:	RTS

; $0A GETC: the next key typed: Z set when there is none (B = 0), else B its
; character from the table at CHRPTR (56 keys alone, then the 56 with
; SHIFT) and KEY its number. Letters change case
; when STATUS has caps lock off; CNT with a key of $40-$7F gives $00-$1F. A
; click unless STATUS says no.
GETC:	PSHS A,X
	LDX #KBUF
	LDA KTAIL
	CMPA KHEAD
	BEQ GC2
	LDB A,X
	INCA
	ANDA #KBUFN-1
	STA KTAIL
	TFR B,A
	ANDB #$3F	; the table's index: the number, 56 further on with SHIFT
	STB KEY
	LDX CHRPTR
	BITA #$40
	BEQ GC0
	ADDB #56
GC0:	ABX
	LDB ,X
	TSTA		; CNT
	BPL GC01
	CMPB #$40
	BLO GC01
	ANDB #$1F
GC01:	TST STATUS	; caps lock off: letters the other way round
	BMI GC1
	TFR B,A
	ANDA #$DF
	SUBA #$41
	CMPA #25
	BHI GC1
	EORB #$20
GC1:	LDA STATUS
	BITA #STNOCK
	BNE GC11
	JSR CLICKM
GC11:	ANDCC #$FB
	PULS A,X,PC
GC2:	CLRB
	ORCC #$04
	PULS A,X,PC

; ---- Screen ----
; X := video address of the top line of the cell at row A, column B.
CELLXY:	PSHS D
	LDB #40
	MUL
	LSLB
	ROLA
	LSLB
	ROLA
	LSLB
	ROLA
	ADDB 1,S
	ADCA #0
	TFR D,X
	PULS D,PC

; A call that draws: the cursor off the screen while it works, the caller's
; video bank put back at the end, the cursor shown again if it is to be.
SCRIN:	PSHS A
	INC BUSY
	LDA PRA
	ANDA #$01
	STA SAVBK
	TST CURON
	BEQ SI1
	BSR CURTOG
SI1:	PULS A,PC
SCROUT:	PSHS D,X
	LDA STATUS
	BITA #STCURS
	BEQ SO1
	TST CURON
	BNE SO1
	BSR CURTOG
	LDA #BLINKT
	STA EFCMPT
SO1:	LDA COLN
	LDB RANG
	BSR CELLXY
	STX SCRPT
	JSR FORMB
	TST SAVBK
	BNE SO2
	JSR COLB
SO2:	DEC BUSY
	PULS D,X,PC

; Inverts the cell under the cursor, in the form bank.
CURTOG:	PSHS D,X
	JSR FORMB
	LDA COLN
	LDB RANG
	BSR CELLXY
	LDB #8
CT1:	COM ,X
	LEAX 40,X
	DECB
	BNE CT1
	COM CURON
	PULS D,X,PC

; From the frame interrupt: the cursor blinks when it is shown and no call
; is drawing.
BLINK:	LDA STATUS
	BITA #STCURS
	BEQ BL1
	TST BUSY
	BNE BL1
	DEC EFCMPT
	BNE BL1
	LDA #BLINKT
	STA EFCMPT
	LDA PRA
	PSHS A
	BSR CURTOG
	PULS A
	STA PRA
BL1:	RTS

; The window's addresses from its rows and columns.
WINSET:	PSHS D,X
	LDD TOPTAB	; A top row, B left column
	JSR CELLXY
	STX STADR
	LDA BOTTAB
	LDB BOTRAN
	JSR CELLXY
	LEAX 281,X	; past its last byte
	STX ENDDR
	PULS D,X,PC

; The window as a box: X its first byte, A the bytes of a line, B its lines.
WINDIM:	LDA BOTTAB
	SUBA TOPTAB
	INCA
	LDB #8
	MUL
	LDA BOTRAN
	SUBA TOPRAN
	INCA
	LDX STADR
	RTS

; Calls the routine at Y once for each run of a box of the bank selected: X
; the run's first byte, D its length; U is the routine's. X is the box's
; first byte, A the bytes of a line, B its lines; a box as wide as the screen
; is one run. Every register kept.
RUNBOX:	PSHS D,X,Y,U
	CMPA #40
	BNE RB1
	MUL
	JSR ,Y
	BRA RB3
RB1:	PSHS B		; lines left
RB2:	PSHS X
	LDB 3,S
	CLRA
	LDY 7,S
	JSR ,Y
	PULS X
	LEAX 40,X
	DEC ,S
	BNE RB2
	LEAS 1,S
RB3:	PULS D,X,Y,U,PC
; Fills D bytes from X with the low byte of U.
FILRUN:	LSRA
	RORB		; in words, C the odd byte
	TFR D,Y
	TFR U,D
	TFR B,A
	BCC FR1
	STB ,X+
FR1:	LEAY ,Y
	BEQ FR3
FR2:	STD ,X++
	LEAY -1,Y
	BNE FR2
FR3:	RTS
; Copies D bytes to X from U bytes further on.
CPYRUN:	PSHS D,U
	TFR X,D
	LEAU D,U
	PULS D
	LSRA
	RORB
	TFR D,Y
	BCC CR1
	LDA ,U+
	STA ,X+
CR1:	LEAY ,Y
	BEQ CR3
CR2:	LDD ,U++
	STD ,X++
	LEAY -1,Y
	BNE CR2
CR3:	PULS U,PC

; Blanks a box (X, A, B): form 0, colours COLOUR. Ends on the form bank.
FILLBX:	PSHS Y,U
	LDY #FILRUN
	LDU #0
	JSR FORMB
	BSR RUNBOX
	PULS Y,U
; The colours of a box (X, A bytes a line, B lines) := COLOUR, a byte at a
; time: most boxes are a character's cell. Ends on the form bank.
FILCOL:	PSHS D,X,U
	JSR COLB
	TFR X,U
FC1:	LEAX ,U
	LDA ,S
	LDB COLOUR
FC2:	STB ,X+
	DECA
	BNE FC2
	LEAU 40,U
	DEC 1,S
	BNE FC1
	JSR FORMB
	PULS D,X,U,PC
; Moves a box (X, A, B) of both banks from U bytes further on.
COPYBX:	PSHS Y
	LDY #CPYRUN
	JSR FORMB
	JSR RUNBOX
	JSR COLB
	JSR RUNBOX
	JSR FORMB
	PULS Y,PC

; $0C: the window cleared, the cursor at its top left.
CLEAR:	JSR WINDIM
	BSR FILLBX
HOME:	LDD TOPTAB
	EXG A,B
	STD RANG
	RTS
; $18: the line cleared from the cursor to the window's right edge.
EOL:	LDA COLN
	LDB RANG
	JSR CELLXY
	LDA BOTRAN
	SUBA RANG
	INCA
	LDB #8
	BRA FILLBX

; The window up by a row: at once, or a scan line at a time with the smooth
; scroll. The new bottom row is blank.
SCROLL:	LDD #$0801	; one step of eight scan lines
	TST SCROLS
	BEQ SC1
	LDD #$0108	; eight steps of one
SC1:	PSHS D
SC2:	JSR WINDIM
	SUBB ,S		; the scan lines that move
	BEQ SC3
	PSHS D
	LDA #40
	LDB 2,S
	MUL
	TFR D,U
	PULS D
	BSR COPYBX
	PSHS D		; the lines left behind, cleared
	LDA #40
	MUL
	LEAX D,X
	PULS D
SC3:	LDB ,S
	JSR FILLBX
	DEC 1,S
	BNE SC2
	PULS D,PC

; A new line: the start of the next one, the window scrolled (or the cursor
; back at its top in page mode) from its last line.
NEWLN:	LDA TOPRAN
	STA RANG
LF:	LDA COLN
	CMPA BOTTAB
	BHS LN1
	INC COLN
	RTS
LN1:	TST PAGFLG
	BEQ SCROLL
	LDA TOPTAB
	STA COLN
	RTS
; $08, $09, $0B: the cursor left (onto the end of the line above), right
; (onto the next line), up.
CLEFT:	LDA RANG
	CMPA TOPRAN
	BLS CLF1
	DEC RANG
	RTS
CLF1:	LDA COLN
	CMPA TOPTAB
	BLS CL9
	DEC COLN
	LDA BOTRAN
	STA RANG
CL9:	RTS
CRIGHT:	INC RANG
	LDA RANG
	CMPA BOTRAN
	BLS CL9
	BRA NEWLN
CUP:	LDA COLN
	CMPA TOPTAB
	BLS CL9
	DEC COLN
	RTS

; $04 FRM0 and $06 FRM1: the colour bank or the form bank at $0000-$1FFF.
COLB:	PSHS A
	LDA PRA
	ANDA #$FE
	BRA BK1
FORMB:	PSHS A
	LDA PRA
	ORA #$01
BK1:	STA PRA
	PULS A,PC

; $02 PUTC: B at the cursor: a character, a control code, or part of an
; escape (ESC), cursor (US) or accent ($16) sequence.
PUTCH:	PSHS D,X,Y,U
	JSR SCRIN
	BSR PUTC1
	JSR SCROUT
	PULS D,X,Y,U,PC
PUTC1:	LDA ACCENT
	BNE PACC
	LDA US1
	LBNE PUS
	LDA SEQUCE
	LBNE PESC
	CMPB #$20
	BHS PCHAR
	LDX #CTLTAB
PC1:	LDA ,X
	BMI PC9
	CMPB ,X
	BEQ PC2
	LEAX 3,X
	BRA PC1
PC2:	LDX 1,X
	JMP ,X
PC9:	LBRA FLAGS

; $16, the accent, the letter: the letter with the accent drawn over it (or
; under it, the cedilla).
PACC:	CMPA #$FF
	BNE PAC1
	STB ACCENT	; the accent
	RTS
PAC1:	CLR ACCENT
	CMPB #$20
	BLO PUTC1	; a control code ends the sequence
	JSR COMPOS
	LDY #GLYBUF
	BRA PUTG
ACCON:	LDA #$FF
	STA ACCENT
	RTS

; A character: its glyph at the cursor, the cursor past it (onto the next
; line past the window's right edge).
PCHAR:	BSR CHGLY
PUTG:	BSR CWID
	DECB		; a double width that does not fit goes to the next line
	BEQ PG1
	LDA RANG
	CMPA BOTRAN
	BLO PG1
	JSR NEWLN
PG1:	JSR DRAWG
	BSR CWID
	ADDB RANG
	STB RANG
	CMPB BOTRAN
	BLS PG2
	JMP NEWLN
; B := the width of a character, 1 or 2 cells.
CWID:	LDB ATRANG
	ANDB #ATDBLW
	LSRB
	INCB
PG2:	RTS

; Y := the glyph of character B: from GENPTR for $20-$7F, USERAF for $80-$FF,
; made in GLYBUF in semigraphic mode.
CHGLY:	LDA ATRANG
	BITA #ATSEMI
	BEQ GLYPH
	CMPB #$80
	BHS GLYPH
; The semigraphic cell of B = 0 F 1 E D C B A: A and B the top third, C and
; D the middle, E and F the bottom; left and right halves.
SEMIG:	PSHS D,X
	ANDB #$5F	; A-F in bits 0-5: F copied into bit 5, which is always 1
	BITB #$40
	BEQ SG0
	ORB #$20
SG0:
	LDX #GLYBUF+8
	LDY #SGROWS
SG1:	CLRA
	LSRB
	BCC SG2
	ORA #$F0
SG2:	LSRB
	BCC SG3
	ORA #$0F
SG3:	PSHS B
	LDB ,Y+
SG4:	STA ,-X
	DECB
	BNE SG4
	PULS B
	CMPX #GLYBUF
	BNE SG1
	LDY #GLYBUF
	PULS D,X,PC
GLYPH:	PSHS D
	LDY GENPTR
	SUBB #$20
	CMPB #$60
	BLO GY1
	LDY USERAF
	SUBB #$60
GY1:	LDA #8
	MUL
	LEAY D,Y
	PULS D,PC

; GLYBUF := letter B with accent A ($41 grave, $42 acute, $43 circumflex,
; $48 diaeresis, $4B cedilla; any other: the plain letter).
COMPOS:	PSHS D,X,Y
	BSR GLYPH
	LDX #GLYBUF
	LDB #8
CP1:	LDA ,Y+
	STA ,X+
	DECB
	BNE CP1
	LDX #ACCTAB
CP2:	LDA ,X+
	BEQ CP4
	CMPA ,S
	BNE CP3
	LDB ,X
	LDY #GLYBUF
	LDA 1,X
	STA B,Y
CP3:	LEAX 2,X
	BRA CP2
CP4:	PULS D,X,Y,PC

; Draws the glyph at Y (bottom row first) in the cursor's cell, as ATRANG
; and STATUS say: double height (over the row above), double width, inverse,
; and the colours COLOUR unless transparent. The cursor stays.
DRAWG:	PSHS D,X,Y
	LDA COLN
	LDB ATRANG
	LSRB		; bit 0: double height
	BCC DG1
	DECA
	BPL DG1
	CLRA
DG1:	LDB RANG
	JSR CELLXY
	PSHS X
	JSR FORMB
	LEAY 8,Y	; the top row first
	LDB #8
	PSHS B
	LDB ATRANG	; normal size, by far the most common: a short loop
	BITB #ATDBLH+ATDBLW
	BNE DG2
DGN:	LDA ,-Y
	BITB #ATINV
	BEQ DGN1
	COMA
DGN1:	STA ,X
	LEAX 40,X
	DEC ,S
	BNE DGN
	BRA DG51
DG2:	LDA ,-Y
	LDB ATRANG
	BITB #ATINV
	BEQ DG3
	COMA
DG3:	BITB #ATDBLW
	BEQ DG4
	BSR WIDEN
DG4:	BSR PUTROW
	PSHS B
	LDB ATRANG
	LSRB		; double height
	PULS B
	BCC DG5
	BSR PUTROW
DG5:	DEC ,S
	BNE DG2
DG51:	LEAS 1,S
	PULS X
	LDA STATUS
	BITA #STTRAN
	BNE DG9
	JSR CWID	; the colours: a box of the cell's size
	PSHS B
	LDB #8
	LDA ATRANG
	LSRA		; double height
	BCC DG6
	LDB #16
DG6:	PULS A
	JSR FILCOL
DG9:	PULS D,X,Y,PC
; A row of the glyph at X (and X + 1 when wide, B); X on to the next line.
PUTROW:	STA ,X
	PSHS A
	LDA ATRANG
	BITA #ATDBLW
	BEQ PR1
	STB 1,X
PR1:	LEAX 40,X
	PULS A,PC
; Each bit of A doubled: A the left half, B the right.
WIDEN:	PSHS A
	PSHS A
	LDB #8
	PSHS B
	CLRA
	CLRB
WD1:	LSL 1,S		; each bit taken twice, once from each copy
	ROLB
	ROLA
	LSL 2,S
	ROLB
	ROLA
	DEC ,S
	BNE WD1
	LEAS 3,S
	RTS

; ESC then: $4x foreground x, $5x background x, $20 and either for the whole
; screen, $6x the border, $70-$73 normal, double height, double width, double
; size, $74 opaque, $75 transparent, $78 fast scroll, $79 smooth scroll, $7A
; page mode, $7B inverse video, $7C normal video.
ESCON:	LDA #1
	STA SEQUCE
	RTS
PESC:	CLR SEQUCE
	CMPA #2
	BEQ PES2
	CMPB #$20
	BNE PES1
	LDA #2
	STA SEQUCE
	RTS
PES1:	TFR B,A
	ANDA #$F0
	ANDB #$0F
	CMPA #$60
	BEQ BORDER
	BHI MODES
	BSR COLMV
	BCS PES9
SETCOL:	ANDA COLOUR
	PSHS B
	ORA ,S+
	STA COLOUR
PES9:	RTS
PES2:	TFR B,A		; the whole screen's colours too
	ANDA #$F0
	ANDB #$0F
	BSR COLMV
	BCS PES9
	BSR SETCOL
	PSHS D
	JSR COLB
	LDX #0
PES3:	LDA ,X
	ANDA ,S
	ORA 1,S
	STA ,X+
	CMPX #8000
	BNE PES3
	PULS D,PC
; A = $40 or $50, B a colour: A the mask of the nibble kept, B the new one;
; C set for anything else.
COLMV:	CMPA #$40
	BNE CV1
	LSLB
	LSLB
	LSLB
	LSLB
	LDA #$0F
	RTS
CV1:	CMPA #$50
	BNE CV2
	LDA #$F0
	RTS
CV2:	ORCC #$01
	RTS
BORDER:	LSLB		; port A bits 1-4
	PSHS B
	LDA PRA
	ANDA #$E1
	ORA ,S+
	STA PRA
	RTS
MODES:	CMPA #$70
	BNE PES9
	CMPB #$03
	BHI MD1
	LDA ATRANG	; the sizes
	ANDA #$FC
	PSHS B
	ORA ,S+
	STA ATRANG
	RTS
MD1:	ORB #$70
; Control codes and ESC $74-$7C that set bits: every entry of FLAGTAB for
; code B changes its variable.
FLAGS:	LDX #FLAGTAB
FL1:	LDA ,X
	BMI PES9
	CMPB ,X
	BNE FL2
	LDA 1,X		; the variable, the bits kept, the bits set
	LDY #$2000
	LEAY A,Y
	LDA ,Y
	ANDA 2,X
	ORA 3,X
	STA ,Y
FL2:	LEAX 4,X
	BRA FL1

; US then two bytes: $40 + row, $40 + column moves the cursor; $2t, $2u the
; window's top row (tens t, units u), $1t, $1u its bottom row; the cursor
; then at the window's top left.
USON:	LDA #$FF
	STA US1
	RTS
PUS:	CMPA #$FF
	BNE PUS1
	STB US1		; the first byte
	RTS
PUS1:	CLR US1
	CMPA #$40
	BLO PUS3
	SUBA #$40
	SUBB #$40
	CMPA #24
	BHI PUS2
	CMPB #39
	BHI PUS2
	EXG A,B
	STD RANG
PUS2:	RTS
PUS3:	PSHS A
	ANDB #$0F
	ANDA #$0F
	PSHS B
	LDB #10
	MUL
	ADDB ,S+	; the row
	PULS A
	CMPB #24
	BHI PUS2
	CMPA #$20
	BLO PUS4
	CMPA #$2F
	BHI PUS2
	CMPB BOTTAB
	BHI PUS2
	STB TOPTAB
	BRA PUS5
PUS4:	CMPA #$10
	BLO PUS2
	CMPB TOPTAB
	BLO PUS2
	STB BOTTAB
PUS5:	JSR WINSET
	JMP HOME

; ---- Graphics ----
; X (0-319), Y (0-199) := X the video address of the pixel, A its bit.
PIXAD:	PSHS B,Y
	TFR X,D
	ANDB #7
	PSHS B
	TFR X,D
	LSRA
	RORB
	LSRA
	RORB
	LSRA
	RORB
	PSHS D
	TFR Y,D
	LDA #40
	MUL
	ADDD ,S++
	TFR D,X
	LDB ,S+
	LDA #$80
PA1:	DECB
	BMI PA2
	LSRA
	BRA PA1
PA2:	PULS B,Y,PC

; One point of PLOT or DRAW at X, Y: the character CHDRAW in the cell of
; column X, row Y when it is not 0, else the pixel in the colour FORME.
; Nothing is written outside the screen: a cell past column 39 or row 24 is
; left out, and so is a pixel past row 199 (one past column 319 lands on the
; rows below, as X / 8 runs on).
POINT:	TST CHDRAW
	BEQ PIXEL
CHCELL:	CMPX #40	; off the screen: nothing
	BHS CH9
	CMPY #25
	BHS CH9
	PSHS D,X,Y
	LDD RANG
	PSHS D
	TFR X,D
	STB RANG
	TFR Y,D
	STB COLN
	LDB CHDRAW
	JSR CHGLY
	JSR DRAWG
	PULS D
	STD RANG
	PULS D,X,Y
CH9:	RTS
PIXEL:	PSHS D,X
	BSR PIXAD
	CMPX #8000	; off the screen: nothing
	BHS PX9
	JSR FORMB
	TST FORME
	BMI PX1
	ORA ,X
	BRA PX2
PX1:	COMA
	ANDA ,X
PX2:	STA ,X
	LDA STATUS
	BITA #STTRAN
	BNE PX9
	JSR COLB	; set: the foreground, cleared: the background
	LDB FORME
	LDA #$40
	TSTB
	BPL PX3
	LDA #$50
PX3:	ANDB #$0F
	JSR COLMV
	ANDA ,X
	PSHS B
	ORA ,S+
	STA ,X
PX9:	PULS D,X,PC

; $10 PLOT: the point at X, Y, which PLOTX, PLOTY then hold.
PLOT:	JSR SCRIN
	STX PLOTX
	STY PLOTY
	BSR POINT
	JMP SCROUT
; $12 CHPL: the character CHDRAW at column X, row Y, the cursor where it was.
CHPL:	JSR SCRIN
	BSR CHCELL
	JMP SCROUT

; $0E DRAW: a line of points from PLOTX, PLOTY to X, Y, which PLOTX, PLOTY
; then hold.
DRAW:	PSHS D,X,Y,U
	JSR SCRIN
	LEAS -18,S	; x0 y0 x1 y1 dx dy sx sy err
	TFR S,U
	LDD PLOTX
	STD ,U
	LDD PLOTY
	STD 2,U
	STX 4,U
	STY 6,U
	LDD 4,U		; dx = |x1 - x0|, sx its sign
	SUBD ,U
	BSR ABSD
	STD 8,U
	STX 12,U
	LDD 6,U		; dy = -|y1 - y0|, sy its sign
	SUBD 2,U
	BSR ABSD
	BSR NEGD
	STD 10,U
	STX 14,U
	ADDD 8,U
	STD 16,U	; err = dx + dy
DW5:	LDX ,U
	LDY 2,U
	JSR POINT
	LDD ,U
	CMPD 4,U
	BNE DW6
	LDD 2,U
	CMPD 6,U
	BEQ DW9
DW6:	LDD 16,U	; e2 = 2 err
	LSLB
	ROLA
	PSHS D
	CMPD 10,U
	BLT DW7
	LDD 16,U	; e2 >= dy: a step in x
	ADDD 10,U
	STD 16,U
	LDD ,U
	ADDD 12,U
	STD ,U
DW7:	PULS D
	CMPD 8,U
	BGT DW5
	LDD 16,U	; e2 <= dx: a step in y
	ADDD 8,U
	STD 16,U
	LDD 2,U
	ADDD 14,U
	STD 2,U
	BRA DW5
DW9:	LDD 4,U
	STD PLOTX
	LDD 6,U
	STD PLOTY
	LEAS 18,S
	JSR SCROUT
	PULS D,X,Y,U,PC
; D := |D|, X its sign (1 or -1).
ABSD:	LDX #1
	TSTA
	BPL AB1
	LDX #-1
NEGD:	COMA
	COMB
	ADDD #1
AB1:	RTS

; $14 GETP: B the colour of the pixel at X, Y: its cell's foreground when it
; is set, its background when not.
GETP:	PSHS A,X
	JSR SCRIN
	JSR PIXAD
	JSR FORMB
	ANDA ,X
	PSHS A
	JSR COLB
	LDB ,X
	TST ,S+
	BEQ GP1
	LSRB
	LSRB
	LSRB
	LSRB
GP1:	ANDB #$0F
	JSR SCROUT
	PULS A,X,PC

; $1A GETS: B the character in the cell at column X, row A, read back through
; the glyphs at GENPTR (plain or inverse): 0 when none matches; $16 for an
; accented letter, whose accent and letter are then in SS2GET, SS3GET.
GETS:	PSHS A,X,Y
	JSR SCRIN
	TFR X,D
	LDA ,S
	JSR CELLXY
	JSR FORMB
	LDY #CELBUF+8	; its lines, bottom first as the glyphs
	LDB #8
GS2:	LDA ,X
	STA ,-Y
	LEAX 40,X
	DECB
	BNE GS2
	LDB #$20
GS3:	JSR GLYPH
	BSR SAME8
	BEQ GS8
	INCB
	CMPB #$80
	BNE GS3
	LDX #ACCTAB	; then the accented letters
GS4:	LDA ,X
	BEQ GS7
	LEAX 3,X
	LDB #$41
GS5:	JSR COMPOS
	LDY #GLYBUF
	BSR SAME8
	BEQ GS6
	INCB
	CMPB #$7B
	BNE GS5
	BRA GS4
GS6:	STA SS2GET
	STB SS3GET
	LDB #$16
	BRA GS8
GS7:	CLRB
GS8:	JSR SCROUT
	PULS A,X,Y,PC
; Z set when CELBUF holds the glyph at Y, plain or inverse.
SAME8:	PSHS D,X,Y
	CLRA
SM1:	LDX #CELBUF
	LDY 4,S
	LDB #8
SM2:	PSHS A
	EORA ,X+
	CMPA ,Y+
	PULS A
	BNE SM3
	DECB
	BNE SM2
	PULS D,X,Y,PC
SM3:	COMA
	BNE SM1		; inverse: try again
	ANDCC #$FB
	PULS D,X,Y,PC


; $1C JOYS: A = stick 0 or 1. B the direction, 0 centre, 1 up and on
; clockwise to 8 up-left; C set while fire is down.
JOYS:	PSHS A,X
	LDB PRA2
	TSTA
	BEQ JY1
	LSRB
	LSRB
	LSRB
	LSRB
JY1:	COMB		; closed contacts as 1: up, down, left, right
	ANDB #$0F
	LDX #JOYTAB
	LDB B,X
	LDA PRB2	; fire: bit 6 stick 0, bit 7 stick 1, 0 = down
	COMA
	TST ,S
	BNE JY2
	LSLA
JY2:	LSLA
	PULS A,X,PC


; The fast interrupt: FIRQPT's routine when it is set, every register kept.
FIRQV:	PSHS D,DP,X,Y,U
	LDX FIRQPT
	BEQ FQ1
	JSR ,X
FQ1:	PULS D,DP,X,Y,U
	RTI
; ---- Tables ----
; PUTC's control codes: code, routine.
CTLTAB:	FCB $07
	FDB BEEP
	FCB $08
	FDB CLEFT
	FCB $09
	FDB CRIGHT
	FCB $0A
	FDB LF
	FCB $0B
	FDB CUP
	FCB $0C
	FDB CLEAR
	FCB $0D
	FDB NEWLN
	FCB $16
	FDB ACCON
	FCB $18
	FDB EOL
	FCB $1B
	FDB ESCON
	FCB $1E
	FDB HOME
	FCB $1F
	FDB USON
	FCB $FF

; Control codes and ESC codes that set bits (FLAGS): code, variable, bits
; kept, bits set (the variable as its offset from $2000).
FLAGTAB: FCB $0E	; semigraphics
	FCB ATRANG-$2000,$FF,ATSEMI
	FCB $0F		; alphanumerics
	FCB ATRANG-$2000,255-ATSEMI,0
	FCB $11		; the cursor shown
	FCB STATUS-$2000,$FF,STCURS
	FCB $14		; the cursor hidden
	FCB STATUS-$2000,255-STCURS,0
	FCB $74		; opaque
	FCB STATUS-$2000,255-STTRAN,0
	FCB $75		; transparent
	FCB STATUS-$2000,$FF,STTRAN
	FCB $78		; fast scroll
	FCB STATUS-$2000,255-STSMTH,0
	FCB $78
	FCB SCROLS-$2000,0,0
	FCB $78
	FCB PAGFLG-$2000,0,0
	FCB $79		; smooth scroll
	FCB STATUS-$2000,$FF,STSMTH
	FCB $79
	FCB SCROLS-$2000,0,$FF
	FCB $79
	FCB PAGFLG-$2000,0,0
	FCB $7A		; page mode
	FCB PAGFLG-$2000,0,1
	FCB $7B		; inverse video
	FCB ATRANG-$2000,$FF,ATINV
	FCB $7C		; normal video
	FCB ATRANG-$2000,255-ATINV,0
	FCB $FF
; NOTE: the period in units of 4 cycles of C, C# ... B, C in the octave
; OCTAVE = 1 (A = 1760 Hz); OCTAVE multiplies it.
NOTETAB: FCB 239,225,213,201,190,179,169,159,150,142,134,127,119

; ---- Font: 8 x 8, characters $20-$7F, each glyph bottom row first as GENPTR
; has it ----
	ORG $FC00
FONT:
; $20 space
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
; $21 !
	FCB %00000000
	FCB %00010000
	FCB %00000000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
; $22 "
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00101000
	FCB %00101000
	FCB %00101000
; $23 #
	FCB %00000000
	FCB %00101000
	FCB %00101000
	FCB %01111100
	FCB %00101000
	FCB %01111100
	FCB %00101000
	FCB %00101000
; $24 $
	FCB %00000000
	FCB %00010000
	FCB %01111000
	FCB %00010100
	FCB %00111000
	FCB %01010000
	FCB %00111100
	FCB %00010000
; $25 %
	FCB %00000000
	FCB %00001100
	FCB %01001100
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %01100100
	FCB %01100000
; $26 &
	FCB %00000000
	FCB %00110100
	FCB %01001000
	FCB %01010100
	FCB %00100000
	FCB %01010000
	FCB %01001000
	FCB %00110000
; $27 '
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00100000
	FCB %00010000
	FCB %00010000
; $28 (
	FCB %00000000
	FCB %00001000
	FCB %00010000
	FCB %00100000
	FCB %00100000
	FCB %00100000
	FCB %00010000
	FCB %00001000
; $29 )
	FCB %00000000
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %00001000
	FCB %00001000
	FCB %00010000
	FCB %00100000
; $2A *
	FCB %00000000
	FCB %00000000
	FCB %00010000
	FCB %01010100
	FCB %00111000
	FCB %01010100
	FCB %00010000
	FCB %00000000
; $2B +
	FCB %00000000
	FCB %00000000
	FCB %00010000
	FCB %00010000
	FCB %01111100
	FCB %00010000
	FCB %00010000
	FCB %00000000
; $2C ,
	FCB %00100000
	FCB %00010000
	FCB %00010000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
; $2D -
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %01111100
	FCB %00000000
	FCB %00000000
	FCB %00000000
; $2E .
	FCB %00000000
	FCB %00110000
	FCB %00110000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
; $2F /
	FCB %00000000
	FCB %00000000
	FCB %01000000
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %00000100
	FCB %00000000
; $30 0
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01100100
	FCB %01010100
	FCB %01001100
	FCB %01000100
	FCB %00111000
; $31 1
	FCB %00000000
	FCB %00111000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00110000
	FCB %00010000
; $32 2
	FCB %00000000
	FCB %01111100
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %00000100
	FCB %01000100
	FCB %00111000
; $33 3
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %00000100
	FCB %00001000
	FCB %00010000
	FCB %00001000
	FCB %01111100
; $34 4
	FCB %00000000
	FCB %00001000
	FCB %00001000
	FCB %01111100
	FCB %01001000
	FCB %00101000
	FCB %00011000
	FCB %00001000
; $35 5
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %00000100
	FCB %00000100
	FCB %01111000
	FCB %01000000
	FCB %01111100
; $36 6
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01000100
	FCB %01111000
	FCB %01000000
	FCB %00100000
	FCB %00011000
; $37 7
	FCB %00000000
	FCB %00100000
	FCB %00100000
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %00000100
	FCB %01111100
; $38 8
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01000100
	FCB %00111000
	FCB %01000100
	FCB %01000100
	FCB %00111000
; $39 9
	FCB %00000000
	FCB %00110000
	FCB %00001000
	FCB %00000100
	FCB %00111100
	FCB %01000100
	FCB %01000100
	FCB %00111000
; $3A :
	FCB %00000000
	FCB %00000000
	FCB %00110000
	FCB %00110000
	FCB %00000000
	FCB %00110000
	FCB %00110000
	FCB %00000000
; $3B ;
	FCB %00000000
	FCB %00100000
	FCB %00010000
	FCB %00110000
	FCB %00000000
	FCB %00110000
	FCB %00110000
	FCB %00000000
; $3C <
	FCB %00000000
	FCB %00001000
	FCB %00010000
	FCB %00100000
	FCB %01000000
	FCB %00100000
	FCB %00010000
	FCB %00001000
; $3D =
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %01111100
	FCB %00000000
	FCB %01111100
	FCB %00000000
	FCB %00000000
; $3E >
	FCB %00000000
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %00000100
	FCB %00001000
	FCB %00010000
	FCB %00100000
; $3F ?
	FCB %00000000
	FCB %00010000
	FCB %00000000
	FCB %00010000
	FCB %00001000
	FCB %00000100
	FCB %01000100
	FCB %00111000
; $40 @
	FCB %00000000
	FCB %00111000
	FCB %01010100
	FCB %01010100
	FCB %00110100
	FCB %00000100
	FCB %01000100
	FCB %00111000
; $41 A
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %01111100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %00111000
; $42 B
	FCB %00000000
	FCB %01111000
	FCB %01000100
	FCB %01000100
	FCB %01111000
	FCB %01000100
	FCB %01000100
	FCB %01111000
; $43 C
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01000000
	FCB %01000000
	FCB %01000000
	FCB %01000100
	FCB %00111000
; $44 D
	FCB %00000000
	FCB %01110000
	FCB %01001000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01001000
	FCB %01110000
; $45 E
	FCB %00000000
	FCB %01111100
	FCB %01000000
	FCB %01000000
	FCB %01111000
	FCB %01000000
	FCB %01000000
	FCB %01111100
; $46 F
	FCB %00000000
	FCB %01000000
	FCB %01000000
	FCB %01000000
	FCB %01111000
	FCB %01000000
	FCB %01000000
	FCB %01111100
; $47 G
	FCB %00000000
	FCB %00111100
	FCB %01000100
	FCB %01000100
	FCB %01011100
	FCB %01000000
	FCB %01000100
	FCB %00111000
; $48 H
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01111100
	FCB %01000100
	FCB %01000100
	FCB %01000100
; $49 I
	FCB %00000000
	FCB %00111000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00111000
; $4A J
	FCB %00000000
	FCB %00110000
	FCB %01001000
	FCB %00001000
	FCB %00001000
	FCB %00001000
	FCB %00001000
	FCB %00011100
; $4B K
	FCB %00000000
	FCB %01000100
	FCB %01001000
	FCB %01010000
	FCB %01100000
	FCB %01010000
	FCB %01001000
	FCB %01000100
; $4C L
	FCB %00000000
	FCB %01111100
	FCB %01000000
	FCB %01000000
	FCB %01000000
	FCB %01000000
	FCB %01000000
	FCB %01000000
; $4D M
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01010100
	FCB %01010100
	FCB %01101100
	FCB %01000100
; $4E N
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %01001100
	FCB %01010100
	FCB %01100100
	FCB %01000100
	FCB %01000100
; $4F O
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %00111000
; $50 P
	FCB %00000000
	FCB %01000000
	FCB %01000000
	FCB %01000000
	FCB %01111000
	FCB %01000100
	FCB %01000100
	FCB %01111000
; $51 Q
	FCB %00000000
	FCB %00110100
	FCB %01001000
	FCB %01010100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %00111000
; $52 R
	FCB %00000000
	FCB %01000100
	FCB %01001000
	FCB %01010000
	FCB %01111000
	FCB %01000100
	FCB %01000100
	FCB %01111000
; $53 S
	FCB %00000000
	FCB %01111000
	FCB %00000100
	FCB %00000100
	FCB %00111000
	FCB %01000000
	FCB %01000000
	FCB %00111100
; $54 T
	FCB %00000000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %01111100
; $55 U
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01000100
; $56 V
	FCB %00000000
	FCB %00010000
	FCB %00101000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01000100
; $57 W
	FCB %00000000
	FCB %00101000
	FCB %01010100
	FCB %01010100
	FCB %01010100
	FCB %01000100
	FCB %01000100
	FCB %01000100
; $58 X
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %00101000
	FCB %00010000
	FCB %00101000
	FCB %01000100
	FCB %01000100
; $59 Y
	FCB %00000000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00101000
	FCB %01000100
	FCB %01000100
; $5A Z
	FCB %00000000
	FCB %01111100
	FCB %01000000
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %00000100
	FCB %01111100
; $5B [
	FCB %00000000
	FCB %00111000
	FCB %00100000
	FCB %00100000
	FCB %00100000
	FCB %00100000
	FCB %00100000
	FCB %00111000
; $5C \
	FCB %00000000
	FCB %00000000
	FCB %00000100
	FCB %00001000
	FCB %00010000
	FCB %00100000
	FCB %01000000
	FCB %00000000
; $5D ]
	FCB %00000000
	FCB %00111000
	FCB %00001000
	FCB %00001000
	FCB %00001000
	FCB %00001000
	FCB %00001000
	FCB %00111000
; $5E ^
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %01000100
	FCB %00101000
	FCB %00010000
; $5F _
	FCB %11111110
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
; $60 `
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00001000
	FCB %00010000
	FCB %00100000
; $61 a
	FCB %00000000
	FCB %00111100
	FCB %01000100
	FCB %00111100
	FCB %00000100
	FCB %00111000
	FCB %00000000
	FCB %00000000
; $62 b
	FCB %00000000
	FCB %01111000
	FCB %01000100
	FCB %01000100
	FCB %01100100
	FCB %01011000
	FCB %01000000
	FCB %01000000
; $63 c
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01000000
	FCB %01000000
	FCB %00111000
	FCB %00000000
	FCB %00000000
; $64 d
	FCB %00000000
	FCB %00111100
	FCB %01000100
	FCB %01000100
	FCB %01001100
	FCB %00110100
	FCB %00000100
	FCB %00000100
; $65 e
	FCB %00000000
	FCB %00111000
	FCB %01000000
	FCB %01111100
	FCB %01000100
	FCB %00111000
	FCB %00000000
	FCB %00000000
; $66 f
	FCB %00000000
	FCB %00100000
	FCB %00100000
	FCB %00100000
	FCB %01110000
	FCB %00100000
	FCB %00100100
	FCB %00011000
; $67 g
	FCB %00111000
	FCB %00000100
	FCB %00111100
	FCB %01000100
	FCB %01000100
	FCB %00111100
	FCB %00000000
	FCB %00000000
; $68 h
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01100100
	FCB %01011000
	FCB %01000000
	FCB %01000000
; $69 i
	FCB %00000000
	FCB %00111000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00110000
	FCB %00000000
	FCB %00010000
; $6A j
	FCB %00110000
	FCB %01001000
	FCB %00001000
	FCB %00001000
	FCB %00001000
	FCB %00011000
	FCB %00000000
	FCB %00001000
; $6B k
	FCB %00000000
	FCB %01001000
	FCB %01010000
	FCB %01100000
	FCB %01010000
	FCB %01001000
	FCB %01000000
	FCB %01000000
; $6C l
	FCB %00000000
	FCB %00111000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00110000
; $6D m
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %01010100
	FCB %01010100
	FCB %01101000
	FCB %00000000
	FCB %00000000
; $6E n
	FCB %00000000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %01100100
	FCB %01011000
	FCB %00000000
	FCB %00000000
; $6F o
	FCB %00000000
	FCB %00111000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %00111000
	FCB %00000000
	FCB %00000000
; $70 p
	FCB %01000000
	FCB %01000000
	FCB %01111000
	FCB %01000100
	FCB %01000100
	FCB %01111000
	FCB %00000000
	FCB %00000000
; $71 q
	FCB %00000100
	FCB %00000100
	FCB %00111100
	FCB %01000100
	FCB %01000100
	FCB %00111100
	FCB %00000000
	FCB %00000000
; $72 r
	FCB %00000000
	FCB %01000000
	FCB %01000000
	FCB %01000000
	FCB %01100100
	FCB %01011000
	FCB %00000000
	FCB %00000000
; $73 s
	FCB %00000000
	FCB %01111000
	FCB %00000100
	FCB %00111000
	FCB %01000000
	FCB %00111100
	FCB %00000000
	FCB %00000000
; $74 t
	FCB %00000000
	FCB %00011000
	FCB %00100100
	FCB %00100000
	FCB %00100000
	FCB %01110000
	FCB %00100000
	FCB %00100000
; $75 u
	FCB %00000000
	FCB %00110100
	FCB %01001100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %00000000
	FCB %00000000
; $76 v
	FCB %00000000
	FCB %00010000
	FCB %00101000
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %00000000
	FCB %00000000
; $77 w
	FCB %00000000
	FCB %00101000
	FCB %01010100
	FCB %01010100
	FCB %01000100
	FCB %01000100
	FCB %00000000
	FCB %00000000
; $78 x
	FCB %00000000
	FCB %01000100
	FCB %00101000
	FCB %00010000
	FCB %00101000
	FCB %01000100
	FCB %00000000
	FCB %00000000
; $79 y
	FCB %00111000
	FCB %00000100
	FCB %00111100
	FCB %01000100
	FCB %01000100
	FCB %01000100
	FCB %00000000
	FCB %00000000
; $7A z
	FCB %00000000
	FCB %01111100
	FCB %00100000
	FCB %00010000
	FCB %00001000
	FCB %01111100
	FCB %00000000
	FCB %00000000
; $7B {
	FCB %00000000
	FCB %00001000
	FCB %00010000
	FCB %00010000
	FCB %00100000
	FCB %00010000
	FCB %00010000
	FCB %00001000
; $7C |
	FCB %00000000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
	FCB %00010000
; $7D }
	FCB %00000000
	FCB %00100000
	FCB %00010000
	FCB %00010000
	FCB %00001000
	FCB %00010000
	FCB %00010000
	FCB %00100000
; $7E ~
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %00000000
	FCB %01011000
	FCB %00100100
	FCB %00000000
	FCB %00000000
; $7F block
	FCB %11111111
	FCB %11111111
	FCB %11111111
	FCB %11111111
	FCB %11111111
	FCB %11111111
	FCB %11111111
	FCB %11111111


; ---- The tables that fill the space above the font ----
; The system calls' routines, $00-$3A, where SIMUL points after a start.
; $00 MENU is the reset: a warm start.
CALLTAB: FDB RESET,PUTCH,COLB,FORMB,BEEP,GETC,KTST,DRAW
	FDB PLOT,CHPL,GETP,LPIN,GETL,GETS,JOYS,NOTE
	FDB K7CO,K7MO,RSCO
	FDB NODISK,NODISK,NODISK,NODISK,NODISK,NODISK
	FDB NODISK,NODISK,NODISK,NODISK,NODISK

; The character of each key number (CHRPTR), alone then with SHIFT. Letters
; come as capitals, as marked on the MO5; SHIFT gives small letters and the
; signs above the digits. EFF $1D, INS $1C, the home key $1E, the arrows $08
; to $0B, RAZ $0C, ENT $0D, ACC $16, STOP $02; CNT is a modifier.
KEYTAB:	FCB "N",$1D,"J","H","U","Y","7","6"
	FCB ",",$1C,"K","G","I","T","8","5"
	FCB ".",$1E,"L","F","O","R","9","4"
	FCB "@",$09,"M","D","P","E","0","3"
	FCB " ",$0A,"B","S","*","Z","-","2"
	FCB "X",$08,"V","Q","/","A","+","1"
	FCB "W",$0B,"C",$0C,$0D,0,$16,$02
	FCB "n",$1D,"j","h","u","y",$27,"&"
	FCB "<",$1C,"k","g","i","t","(","%"
	FCB ">",$1E,"l","f","o","r",")","$"
	FCB "^",$09,"m","d","p","e","_","#"
	FCB " ",$0A,"b","s",":","z","=",$22
	FCB "x",$08,"v","q","?","a",";","!"
	FCB "w",$0B,"c",$0C,$0D,0,$16,$02

; The accents COMPOS knows: code, glyph row (0 the bottom), the row's byte.
ACCTAB:	FCB $41,7,$20,$41,6,$10	; grave
	FCB $42,7,$08,$42,6,$10	; acute
	FCB $43,7,$10,$43,6,$28	; circumflex
	FCB $48,7,$00,$48,6,$28	; diaeresis
	FCB $4B,0,$10		; cedilla
	FCB 0
; Rows of the semigraphic thirds, top first.
SGROWS:	FCB 3,2,3
; JOYS: the direction of each set of closed contacts (up, down, left, right).
JOYTAB:	FCB 0,1,5,0,7,8,6,7,3,2,4,3,0,1,5,0
; BEEP and the key click, as TONE takes them.
BEEPW:	FDB 58,55,125,25
	FCB 1
CLICKW:	FDB 37,33,82,1
	FCB 1

; ---- Vectors ----
	ORG $FFF2
	FDB NOINT	; SWI3
	FDB NOINT	; SWI2
	FDB FIRQV	; FIRQ: FIRQPT
	FDB IRQV	; IRQ: the frame interrupt
	FDB SWIV	; SWI: the system calls
	FDB NOINT	; NMI
	FDB RESET
