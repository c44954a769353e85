' OPTIONS: /K32 /E /L
' The 32-KB model with the entry-point table
LD M.0.0
MOV1 M.1 K.5
ADD2 M.2 M.4 K.1000
CNT C.3.IN M.0.1 K.10
TIM C.4.IN K.50
LD 3.0.1
OUT M.0.2
END