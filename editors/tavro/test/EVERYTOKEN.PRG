' every kind of token the grammar knows
"TEXT LINE FOR THE DISPLAY
12 >Pump running
START    = M.0.0      ' a bit
LIMIT    = K.-70000
MASK     = K.0FH
BITS     = K.1010B
PTR      = M.200
PASSW SECRET
         INCLUDE PARTS
LOOP:
         LD      START
         LN      1.0.0
         A       H.1023.7
         AN      T.100
         O       F.1
         ON      F.<
         AL
         ON      P.3.IN
         TIM     C.5.IN K.50
         =       M.2.2
         =N      C.0.OUT
         S       W.CB.ADJ
         R       X.5.0
         C       A.9034H.1
         MOV1    W.SEC SXS
         ADD2    M.62 @PTR K.1
         MOVASC  M.100 |Hello@\^|  ' bars hold the text
         GOTO    LOOP
         GOSUB   SUB1
         BEEP    M.0.0
         JMP
         JME
         END
SUB1:
         +
         RET
