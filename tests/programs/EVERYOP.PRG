' Every instruction of the language once at least, with its short forms.
' Compiles without errors for /K32 and /K64, with and without /E.
START    = M.0.0
STOPKEY  = M.0.1
LIMIT    = K.100
TMR1     = C.5.IN
PTR      = M.200
"READY
PASSW SECRET
         INCLUDE EVERYINC
' Bit logic and the bit stack
         LD      START
         LDNOT   STOPKEY
         ORLD
         L       M.0.2
         LN      M.0.3
         ANDLD
         AND     M.0.4
         ANDNOT  M.0.5
         OR      M.0.6
         ORNOT   M.0.7
         A       1.0.0
         AN      31.127.7
         O       H.1023.7
         ON      T.100
         LD      F.1
         AL
         LD      W.CB.ADJ
         OL
' Outputs
         OUT     M.2.0
         OUTNOT  M.2.1
         =       M.2.2
         =N      M.2.3
         SET     M.2.4
         RES     M.2.5
         CPL     M.2.6
         S       M.2.7
         R       M.3.0
         C       M.3.1
         NOP
' Flow
         LD      M.3.2
         JMP
         LD      M.3.3
         OUT     M.3.4
         JME
         LD      M.3.5
         GOTO    FORWARD
         LD      M.3.6
         GOSUB   SUB1
FORWARD:
         LD      M.3.7
         SFR     M.4
         SFR     @PTR
' Byte and word operations
         LD      START
         ANDB    M.10 M.11 K.15
         ORB     M.10 M.11 M.12
         XORB    M.10 K.255 H.0
         CPLB    M.10
         SWAP    M.10
         MOV1    M.10 K.-1
         MOV2    M.20 K.1000
         MOV4    M.30 K.70000
         MOV2    C.0.FL C.1.CL
         MOV1    W.SEC SXS
         CMP1    M.10 M.11
         CMP2    M.20 LIMIT
         CMP4    M.30 @PTR
         BINBCD1 M.40 M.10
         BINBCD2 M.42 M.20
         BINBCD4 M.44 M.30
         BCDBIN1 M.48 M.40
         BCDBIN2 M.50 M.42
         BCDBIN4 M.52 M.44
         INC1    M.10
         INC2    M.20
         INC4    @PTR
         DEC1    M.10
         DEC2    M.20
         DEC4    M.30
         NEG1    M.10
         NEG2    M.20
         NEG4    M.30
         ABS1    M.10 M.11
         ABS2    M.20 M.22
         ABS4    M.30 A.9034H
' Arithmetic
         LDNOT   START
         ADD1    M.60 M.61 K.1
         ADD2    M.62 M.64 LIMIT
         ADD4    M.66 M.70 K.-5
         SUB1    M.60 M.61 K.1
         SUB2    M.62 M.64 K.2
         SUB4    M.66 M.70 M.74
         MUL1    M.60 M.61 K.3
         MUL2    M.62 M.64 K.4
         MUL4    M.66 M.70 K.5
         DIV1    M.60 M.61 K.0
         DIV2    M.62 M.64 K.6
         DIV4    M.66 M.70 K.7
         RCL1    M.60
         RCL2    K.1000
         RCL4    @PTR
         R1      M.61
         R2      M.62
         R4      M.66
         ADD
         SUB
         MUL
         DIV
         CMP
         +
         -
         *
         /
         ?
         STO1    M.80
         STO2    M.82
         STO4    M.84
         S1      M.80
         S2      M.82
         S4      M.84
' Blocks and strings
         LD      M.0.2
         MOVADD  PTR M.100
         MOVADD  M.202 C.3.FL
         MOVASC  M.100 |Hello, logic@\^|
         MOVBLK  M.120 M.100 K.16
         MOVBLK  M.120 @PTR M.10
         CMPBLK  M.120 M.100 K.16
         RESMEM  M.120 K.16
' Timers and counters
         LD      M.0.3
         TIM     TMR1 K.50
         TIM     C.6.IN M.20
         CNT     C.7.IN M.0.4 K.100
         CNT     C.8.IN T.1000 C.0.FL
' System
         LD      M.0.4
         RESWD
         IOREFR
         END
SUB1:
         LD      M.5.0
         OUT     M.5.1
         RET
