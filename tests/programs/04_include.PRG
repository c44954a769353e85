' OPTIONS: /K64 /L
' A main program with two included parts
LD M.0.0
INCLUDE OUTPUTS   ' outputs
INCLUDE MISSING
INCLUDE OUTPUTS.PRG
INCLUDE
LD M.0.3
OUT M.0.4
END