START = M.0.0 ' the Start key
SPARE = M.0.1
         LD      START
         OUT     M.0.2
         MOV1    M.10 @K.5
         INCLUDE PART
         GOSUB   SUB1
         END
SUB1:
         LD      START
         OUT     M.0.3
         RET
