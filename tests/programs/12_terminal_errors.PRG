' OPTIONS: /T80 /X
399 >HELLO
400 >HELLO
5 >
6 >This message is far longer than eighty characters, which the terminal cannot show at all
7 >fine
LD X.0.0
OUT M.0.1
END