; A second writing of the firmware model, by hand: each routine's address
; (entry with /E, direct address without) jumps to a body. With /E the
; bodies lie at 0x1100 and up; without it in three parts, each in a gap
; between two direct addresses (checked below). It does what the
; built-in model does (see the simulator's README), by other means where
; there are others: multiplication from the top bit down, division by
; comparing before subtracting, binary to BCD by dividing by ten, the
; register file the other way round.
;
; On entry DPTR points at byte1, WORK1 is 0x1C.., WORK2 0x18.., C = 1; the
; routine returns with C = 1. Scratch: R0-R7, B, 0x4E, 0x4F; the registers
; at 0x46 (Y) and 0x4A (X).

W1 = 0x1C
W2 = 0x18
REGY = 0x46
REGX = 0x4A
COUNT = 0x4E
SPARE = 0x4F
FLAGS = 0x9F10
F_LT = 0x08
F_EQ = 0x10
F_GT = 0x20
F_C = 0x40
F_E = 0x80

        .org ANDB
        ljmp h_andb
        .org ORB
        ljmp h_orb
        .org XORB
        ljmp h_xorb
        .org CPLB
        ljmp h_cplb
        .org MOV1
        ljmp h_mov1
        .org MOV2
        ljmp h_mov2
        .org MOV4
        ljmp h_mov4
        .org CMP1
        ljmp h_cmp1
        .org CMP2
        ljmp h_cmp2
        .org CMP4
        ljmp h_cmp4
        .org ADD1
        ljmp h_add1
        .org ADD2
        ljmp h_add2
        .org ADD4
        ljmp h_add4
        .org SUB1
        ljmp h_sub1
        .org SUB2
        ljmp h_sub2
        .org SUB4
        ljmp h_sub4
        .org MUL1
        ljmp h_mul1
        .org MUL2
        ljmp h_mul2
        .org MUL4
        ljmp h_mul4
        .org DIV1
        ljmp h_div1
        .org DIV2
        ljmp h_div2
        .org DIV4
        ljmp h_div4
        .org BINBCD1
        ljmp h_binbcd1
        .org BINBCD2
        ljmp h_binbcd2
        .org BINBCD4
        ljmp h_binbcd4
        .org BCDBIN1
        ljmp h_bcdbin1
        .org BCDBIN2
        ljmp h_bcdbin2
        .org BCDBIN4
        ljmp h_bcdbin4
        .org INC1
        ljmp h_inc1
        .org INC2
        ljmp h_inc2
        .org INC4
        ljmp h_inc4
        .org DEC1
        ljmp h_dec1
        .org DEC2
        ljmp h_dec2
        .org DEC4
        ljmp h_dec4
        .org NEG1
        ljmp h_neg1
        .org NEG2
        ljmp h_neg2
        .org NEG4
        ljmp h_neg4
        .org ABS1
        ljmp h_abs1
        .org ABS2
        ljmp h_abs2
        .org ABS4
        ljmp h_abs4
        .org MOVBLK
        ljmp h_movblk
        .org RESMEM
        ljmp h_resmem
        .org RCL1
        ljmp h_rcl1
        .org RCL2
        ljmp h_rcl2
        .org RCL4
        ljmp h_rcl4
        .org STO1
        ljmp h_sto1
        .org STO2
        ljmp h_sto2
        .org STO4
        ljmp h_sto4
        .org ADD
        ljmp h_radd
        .org SUB
        ljmp h_rsub
        .org MUL
        ljmp h_rmul
        .org DIV
        ljmp h_rdiv
        .org CMP
        ljmp h_rcmp
        .org CMPBLK
        ljmp h_cmpblk

        .ifeq MOV2 - MOV1 - 3   ; the entry table: the bodies behind it
        .org 0x1100
        .endif
        .ifne MOV2 - MOV1 - 3   ; direct addresses: the gap behind MUL4
        .org MUL4 + 3
        .endif
h_part1:

; ---- entries with a width: R7 := width --------------------------------
h_mov1: mov r7,#1
        sjmp h_mov
h_mov2: mov r7,#2
        sjmp h_mov
h_mov4: mov r7,#4
h_mov:  mov r0,#W1
h_put:  mov a,@r0               ; R7 bytes from @R0 to @DPTR
        movx @dptr,a
        inc r0
        inc dptr
        djnz r7,h_put
        setb c
        ret

h_sto1: mov r7,#1
        sjmp h_sto
h_sto2: mov r7,#2
        sjmp h_sto
h_sto4: mov r7,#4
h_sto:  mov r0,#REGX
        sjmp h_put

; A core leaves its result in WORK1 and C = 1 to store it.
h_out:  jc h_mov
        setb c
        ret

h_add1: mov r7,#1
        lcall h_add
        ljmp h_out
h_add2: mov r7,#2
        lcall h_add
        ljmp h_out
h_add4: mov r7,#4
        lcall h_add
        ljmp h_out
h_sub1: mov r7,#1
        lcall h_sub
        ljmp h_out
h_sub2: mov r7,#2
        lcall h_sub
        ljmp h_out
h_sub4: mov r7,#4
        lcall h_sub
        ljmp h_out
h_mul1: mov r7,#1
        lcall h_mul
        ljmp h_out
h_mul2: mov r7,#2
        lcall h_mul
        ljmp h_out
h_mul4: mov r7,#4
        lcall h_mul
        ljmp h_out
h_div1: mov r7,#1
        lcall h_div
        ljmp h_out
h_div2: mov r7,#2
        lcall h_div
        ljmp h_out
h_div4: mov r7,#4
        lcall h_div
        ljmp h_out
h_binbcd1:
        mov r7,#1
        lcall h_binbcd
        ljmp h_out
h_binbcd2:
        mov r7,#2
        lcall h_binbcd
        ljmp h_out
h_binbcd4:
        mov r7,#4
        lcall h_binbcd
        ljmp h_out
h_bcdbin1:
        mov r7,#1
        lcall h_bcdbin
        ljmp h_out
h_bcdbin2:
        mov r7,#2
        lcall h_bcdbin
        ljmp h_out
h_bcdbin4:
        mov r7,#4
        lcall h_bcdbin
        ljmp h_out

h_cmp1: mov r7,#1
        ljmp h_cmp
h_cmp2: mov r7,#2
        ljmp h_cmp
h_cmp4: mov r7,#4
        ljmp h_cmp

h_inc1: mov r7,#1
        sjmp h_inc
h_inc2: mov r7,#2
        sjmp h_inc
h_inc4: mov r7,#4
h_inc:  movx a,@dptr            ; up to the first byte that does not wrap
        inc a
        movx @dptr,a
        jnz h_inc9
        inc dptr
        djnz r7,h_inc
h_inc9: setb c
        ret

h_dec1: mov r7,#1
        sjmp h_dec
h_dec2: mov r7,#2
        sjmp h_dec
h_dec4: mov r7,#4
h_dec:  movx a,@dptr
        mov r6,a
        dec a
        movx @dptr,a
        mov a,r6
        jnz h_inc9
        inc dptr
        djnz r7,h_dec
        sjmp h_inc9

h_neg1: mov r7,#1
        sjmp h_neg
h_neg2: mov r7,#2
        sjmp h_neg
h_neg4: mov r7,#4
h_neg:  mov r2,dpl              ; -D = NOT D + 1
        mov r3,dph
        mov a,r7
        mov r5,a
h_neg3: movx a,@dptr
        cpl a
        movx @dptr,a
        inc dptr
        djnz r5,h_neg3
        mov dpl,r2
        mov dph,r3
        sjmp h_inc

h_abs1: mov r7,#1
        sjmp h_abs
h_abs2: mov r7,#2
        sjmp h_abs
h_abs4: mov r7,#4
h_abs:  mov a,#W1-1
        add a,r7
        mov r0,a
        mov a,@r0
        jnb acc.7,h_abs9
        mov r0,#W1              ; WORK1 := NOT WORK1 + 1
        mov a,r7
        mov r6,a
h_abs3: mov a,@r0
        cpl a
        mov @r0,a
        inc r0
        djnz r6,h_abs3
        mov r0,#W1
        mov a,r7
        mov r6,a
h_abs4b:
        inc @r0
        mov a,@r0
        jnz h_abs9
        inc r0
        djnz r6,h_abs4b
h_abs9: ljmp h_mov

; ---- flags ------------------------------------------------------------
; The bits B of the flag byte := those of A.
h_flags:
        push dpl
        push dph
        push acc
        mov dptr,#FLAGS
        movx a,@dptr
        orl a,b
        xrl a,b
        mov b,a
        pop acc
        orl a,b
        movx @dptr,a
        pop dph
        pop dpl
        ret

; F.C := C
h_fc:   mov a,#0
        jnc h_fc1
        mov a,#F_C
h_fc1:  mov b,#F_C
        sjmp h_flags

; F.E := 1, keep the destination (C = 0); F.E := 0, store it (C = 1).
h_bad:  mov a,#F_E
        mov b,#F_E
        lcall h_flags
        clr c
        ret
h_good: clr a
        mov b,#F_E
        lcall h_flags
        setb c
        ret

; ---- cores over R7 bytes ----------------------------------------------
h_add:  mov r0,#W1
        mov r1,#W2
        mov a,r7
        mov r6,a
        clr c
h_add3: mov a,@r0
        addc a,@r1
        mov @r0,a
        inc r0
        inc r1
        djnz r6,h_add3
        lcall h_fc
        setb c
        ret

h_part1_end:
        .ifne MOV2 - MOV1 - 3
        .ifgt (h_part1_end - h_part1) - (DIV1 - MUL4 - 3)
        .error          ; part 1 runs over DIV1
        .endif
        .endif

        .ifne MOV2 - MOV1 - 3   ; direct addresses: the gap behind MUL
        .org MUL + 3
        .endif
h_part2:

h_sub:  mov r0,#W1
        mov r1,#W2
        mov a,r7
        mov r6,a
        clr c
h_sub3: mov a,@r0
        subb a,@r1
        mov @r0,a
        inc r0
        inc r1
        djnz r6,h_sub3
        lcall h_fc
        setb c
        ret

; P (R2..) := 0, then for every bit of WORK2 from the top: P := 2P, and
; P := P + WORK1 when the bit is 1; a carry out of P is an overflow.
h_mul:  lcall h_clrp
        mov SPARE,#0
        mov a,#W2-1
        add a,r7
        mov r1,a
        mov b,r7
h_mul3: mov COUNT,#8
h_mulb: mov r0,#2               ; P := 2P
        mov a,r7
        mov r6,a
        clr c
h_mul5: mov a,@r0
        rlc a
        mov @r0,a
        inc r0
        djnz r6,h_mul5
        jnc h_mul6
        mov SPARE,#1
h_mul6: mov a,@r1               ; the next bit of WORK2
        rlc a
        mov @r1,a
        jnc h_mul8
        mov r0,#2
        push 1
        mov r1,#W1
        mov a,r7
        mov r6,a
        clr c
h_mul7: mov a,@r0
        addc a,@r1
        mov @r0,a
        inc r0
        inc r1
        djnz r6,h_mul7
        pop 1
        jnc h_mul8
        mov SPARE,#1
h_mul8: djnz COUNT,h_mulb
        dec r1
        djnz b,h_mul3
        lcall h_ptow1
        mov a,SPARE
        add a,#0xFF
        lcall h_fc
        setb c
        ret

; Remainder R (R2..) and quotient in WORK1: each step shifts the
; dividend's top bit into R and subtracts WORK2 where R is not below it.
h_div:  mov r0,#W2
        mov a,r7
        mov r6,a
        clr a
h_div1b:
        orl a,@r0
        inc r0
        djnz r6,h_div1b
        jnz h_div2b
        ljmp h_bad
h_div2b:
        lcall h_clrp
        mov a,r7
        rl a
        rl a
        rl a
        mov COUNT,a
h_div3: mov r0,#W1
        mov a,r7
        mov r6,a
        clr c
h_div4b:
        mov a,@r0
        rlc a
        mov @r0,a
        inc r0
        djnz r6,h_div4b
        mov r0,#2
        mov a,r7
        mov r6,a
h_div5: mov a,@r0
        rlc a
        mov @r0,a
        inc r0
        djnz r6,h_div5
        jc h_div8               ; R is wider than WORK2 now
        mov a,#1                ; compare R with WORK2 from the top
        add a,r7
        mov r0,a
        mov a,#W2-1
        add a,r7
        mov r1,a
        mov a,r7
        mov r6,a
h_div6: mov a,@r1
        mov b,a
        mov a,@r0
        cjne a,b,h_div7
        dec r0
        dec r1
        djnz r6,h_div6
        sjmp h_div8
h_div7: jc h_div9
h_div8: mov r0,#2
        mov r1,#W2
        mov a,r7
        mov r6,a
        clr c
h_div8b:
        mov a,@r0
        subb a,@r1
        mov @r0,a
        inc r0
        inc r1
        djnz r6,h_div8b
        orl W1,#1
h_div9: djnz COUNT,h_div3
        ljmp h_good

; F.<, F.=, F.> from WORK1 against WORK2, from the top byte down.
h_cmp:  mov a,#W1-1
        add a,r7
        mov r0,a
        mov a,#W2-1
        add a,r7
        mov r1,a
h_cmp3: mov a,@r1
        mov b,a
        mov a,@r0
        cjne a,b,h_cmp5
        dec r0
        dec r1
        djnz r7,h_cmp3
        mov a,#F_EQ
h_cmpf: mov b,#F_LT|F_EQ|F_GT
        lcall h_flags
        setb c
        ret
h_cmp5: mov a,#F_GT
        jnc h_cmpf
        mov a,#F_LT
        sjmp h_cmpf

; 2 x R7 digits by dividing WORK1 by ten that often; what is left over
; must be 0.
h_binbcd:
        lcall h_clrp
        mov a,r7
        rl a
        mov COUNT,a
        mov r1,#2
h_bb3:  mov a,#W1-1             ; WORK1 := WORK1 / 10, SPARE := the remainder
        add a,r7
        mov r0,a
        mov a,r7
        mov r6,a
        mov SPARE,#0
h_bb4:  mov a,@r0
        swap a
        anl a,#0x0F
        lcall h_ten
        swap a
        push acc
        mov a,@r0
        anl a,#0x0F
        lcall h_ten
        mov b,a
        pop acc
        orl a,b
        mov @r0,a
        dec r0
        djnz r6,h_bb4
        mov a,COUNT             ; odd counts fill low nibbles
        jnb acc.0,h_bb5
        mov a,SPARE
        swap a
        orl a,@r1
        mov @r1,a
        inc r1
        sjmp h_bb6
h_bb5:  mov a,SPARE
        mov @r1,a
h_bb6:  djnz COUNT,h_bb3
        mov r0,#W1
        mov a,r7
        mov r6,a
        clr a
h_bb7:  orl a,@r0
        inc r0
        djnz r6,h_bb7
        jz h_bb8
        ljmp h_bad
h_bb8:  lcall h_ptow1
        ljmp h_good

; A := (SPARE * 16 + A) / 10, SPARE := the remainder.
h_ten:  mov b,a
        mov a,SPARE
        swap a
        add a,b
        mov b,#10
        div ab
        mov SPARE,b
        ret

h_part2_end:
        .ifne MOV2 - MOV1 - 3
        .ifgt (h_part2_end - h_part2) - (DIV - MUL - 3)
        .error          ; part 2 runs over DIV
        .endif
        .endif

        .ifne MOV2 - MOV1 - 3   ; direct addresses: the gap behind DIV
        .org DIV + 3
        .endif
h_part3:

; Each byte's two digits, checked, then P := P * 100 + the byte's value
; from the top byte down.
h_bcdbin:
        mov r0,#W1
        mov a,r7
        mov r6,a
h_bd3:  mov a,@r0
        anl a,#0x0F
        add a,#6
        jb acc.4,h_bd9
        mov a,@r0
        swap a
        anl a,#0x0F
        add a,#6
        jb acc.4,h_bd9
        inc r0
        djnz r6,h_bd3
        lcall h_clrp
        mov a,#W1-1
        add a,r7
        mov r0,a
        mov COUNT,r7
h_bd4:  mov a,@r0
        swap a
        anl a,#0x0F
        mov b,#10
        mul ab
        mov b,a
        mov a,@r0
        anl a,#0x0F
        add a,b
        mov SPARE,a
        mov r1,#2
        mov a,r7
        mov r6,a
h_bd5:  mov a,@r1
        mov b,#100
        mul ab
        add a,SPARE
        mov @r1,a
        clr a
        addc a,b
        mov SPARE,a
        inc r1
        djnz r6,h_bd5
        dec r0
        djnz COUNT,h_bd4
        lcall h_ptow1
        ljmp h_good
h_bd9:  ljmp h_bad

; P (R2.., R7 bytes) := 0; WORK1 := P.
h_clrp: mov r0,#2
        mov a,r7
        mov r6,a
        clr a
h_clrp3:
        mov @r0,a
        inc r0
        djnz r6,h_clrp3
        ret
h_ptow1:
        mov r0,#2
        mov r1,#W1
        mov a,r7
        mov r6,a
h_ptow3:
        mov a,@r0
        mov @r1,a
        inc r0
        inc r1
        djnz r6,h_ptow3
        ret

; ---- bytes ------------------------------------------------------------
h_andb: mov a,W2
        anl a,W1
        sjmp h_byte
h_orb:  mov a,W2
        orl a,W1
        sjmp h_byte
h_xorb: mov a,W2
        xrl a,W1
        sjmp h_byte
h_cplb: movx a,@dptr
        xrl a,#0xFF
h_byte: movx @dptr,a
        setb c
        ret

; ---- blocks: byte1's block at DPTR, byte2's address in WORK1 ----------
h_resmem:
        mov a,W1
        jz h_blk9
        mov r7,a
        clr a
h_res3: movx @dptr,a
        inc dptr
        djnz r7,h_res3
h_blk9: setb c
        ret

h_movblk:
        mov a,W2
        jz h_blk9
        mov r7,a
        mov r2,dpl              ; R2:R3 the destination, R4:R5 the source
        mov r3,dph
        mov r4,W1
        mov r5,W1+1
h_mb3:  mov dpl,r4
        mov dph,r5
        movx a,@dptr
        inc dptr
        mov r4,dpl
        mov r5,dph
        mov dpl,r2
        mov dph,r3
        movx @dptr,a
        inc dptr
        mov r2,dpl
        mov r3,dph
        djnz r7,h_mb3
        sjmp h_blk9

h_cmpblk:
        mov a,#F_EQ
        mov SPARE,a
        mov a,W2
        jz h_cb8
        mov r7,a
        mov r2,dpl
        mov r3,dph
        mov r4,W1
        mov r5,W1+1
h_cb3:  mov dpl,r4
        mov dph,r5
        movx a,@dptr
        inc dptr
        mov r4,dpl
        mov r5,dph
        mov b,a
        mov dpl,r2
        mov dph,r3
        movx a,@dptr
        inc dptr
        mov r2,dpl
        mov r3,dph
        cjne a,b,h_cb5
        djnz r7,h_cb3
        sjmp h_cb8
h_cb5:  mov SPARE,#F_GT
        jnc h_cb8
        mov SPARE,#F_LT
h_cb8:  mov a,SPARE
        mov b,#F_LT|F_EQ|F_GT
        lcall h_flags
        setb c
        ret

; ---- the register file: X (0x4A) the last value, Y (0x46) the one before
h_rcl1: mov r7,#1
        sjmp h_rcl
h_rcl2: mov r7,#2
        sjmp h_rcl
h_rcl4: mov r7,#4
h_rcl:  mov REGY,REGX
        mov REGY+1,REGX+1
        mov REGY+2,REGX+2
        mov REGY+3,REGX+3
        clr a
        mov REGX,a
        mov REGX+1,a
        mov REGX+2,a
        mov REGX+3,a
        mov r0,#W1
        mov r1,#REGX
h_rcl3: mov a,@r0
        mov @r1,a
        inc r0
        inc r1
        djnz r7,h_rcl3
        setb c
        ret

; WORK1 := Y, WORK2 := X, R7 := 4
h_regs: mov W1,REGY
        mov W1+1,REGY+1
        mov W1+2,REGY+2
        mov W1+3,REGY+3
        mov W2,REGX
        mov W2+1,REGX+1
        mov W2+2,REGX+2
        mov W2+3,REGX+3
        mov r7,#4
        ret
h_rout: jnc h_rout9
        mov REGX,W1
        mov REGX+1,W1+1
        mov REGX+2,W1+2
        mov REGX+3,W1+3
h_rout9:
        setb c
        ret

h_radd: lcall h_regs
        lcall h_add
        sjmp h_rout
h_rsub: lcall h_regs
        lcall h_sub
        sjmp h_rout
h_rmul: lcall h_regs
        lcall h_mul
        sjmp h_rout
h_rdiv: lcall h_regs
        lcall h_div
        sjmp h_rout
h_rcmp: lcall h_regs
        ljmp h_cmp

h_part3_end:
        .ifne MOV2 - MOV1 - 3
        .ifgt (h_part3_end - h_part3) - (CMP - DIV - 3)
        .error          ; part 3 runs over CMP
        .endif
        .endif
