' Example program: a start/stop rung with a latch
START = M.0.0      ' start button
STOP = M.0.2       ' stop button
MOTOR = M.0.1      ' motor contactor
LAMP = M.0.3       ' running lamp

ld START           ' start ...
or MOTOR           ' ... or already running
andnot STOP        ' ... and not stopped
out MOTOR
ld MOTOR
gosub SHOWLAMP
END

SHOWLAMP:
ld MOTOR
out LAMP
RET
