' Line ends of every kind, TABs, bytes above 0x7F in a comment
LD	M.0.0
OUT M.0.1
out		m.0.2   ' café
END