; A stand-in for the logic's firmware, enough to run compiled programs: it
; puts the stack above the bit stack (bits 0x70..0x77 in byte 0x2E) and the
; work registers (0x18..0x1F), calls the program at 0x2000 and stops at
; 0x0060, where the runner's breakpoint waits. Every run starts at 0x0000.
;
; The routine at 0x1000 (SFR; entry 0x1006 with the entry-point table) adds
; one to the byte that DPTR points at, so a test sees whether and where it ran.

        .area CODE (ABS)

        .org 0x0000
        ljmp start

        .org 0x0040
start:  mov sp,#0x4F
        mov psw,#0x00
        clr a
        mov b,a
        mov dptr,#0x0000
        clr c
        lcall 0x2000
        ljmp stop

        .org 0x0060
stop:   sjmp stop

        .org 0x1000
sfr:    movx a,@dptr
        inc a
        movx @dptr,a
        ret

        .org 0x1006
        ljmp sfr
