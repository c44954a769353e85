' User instructions from .IOF files
LD M.0.0
BEEP
BEEP M.5
BEEP M.5.3
BEEP2 M.0 M.2 M.4
END