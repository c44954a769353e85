' OPTIONS: /K64 /L
' The highest counter, impulse counter and slave numbers stand only in statements
' that fail after their operands were read: the statistics still count them.
LD M.0.0
TIM C.5.IN K.10
MOV1 M.1 C.40.CL M.2
LD P.9.IN M.0.0
OUT 20.5.1 M.0.1
TIM C.7.IN
END
