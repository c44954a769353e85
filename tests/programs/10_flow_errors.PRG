' Unclosed JMP, labels not found, missing END of a subroutine
LD M.0.0
GOTO NOWHERE
JMP
OUT M.0.1
END
SUB1:
LD M.0.1
OUT M.0.2