' OPTIONS: /K64 /T20 /L
"First text line
"  second, with 'apostrophe'
PASSW SECRET
0 >Hello
2 >Motor running
2 >Motor on
5 >Last one
LD M.0.0
OUT M.0.1
END