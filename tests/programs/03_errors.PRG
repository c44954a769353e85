' Statement errors: one bad statement per line
LOAD M.0.0
ld
LD M.0.0 M.0.1
OUT M.0.1
LD M.99.9
AND
ANDB M.0 M.1
MOV1 M.0
X = Y
TOOLONGLABELNAMEFORTHISCOMPILER123 = M.0.0
SPEED = M.10
SPEED = M.11
GOTO
GOSUB NOWHERE
JME
PASSW TOOLONGPW
5 >not a terminal message
BEEP M.5 M.6
ÈND
READ1 M.0 M.1
END