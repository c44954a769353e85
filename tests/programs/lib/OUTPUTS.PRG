' part 2: the outputs
OUT M.0.1
BADWORD
OUT M.0.2
LD M.0.2 M.0.3