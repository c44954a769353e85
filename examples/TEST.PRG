' Example program: a start/stop rung with a latch, a start counter and a
' run timer
START = M.0.0      ' start button
STOP = M.0.2       ' stop button
MOTOR = M.0.1      ' motor contactor
LAMP = M.0.3       ' running lamp
STARTS = C.0.IN    ' counts the starts
RUNTIME = C.1.IN   ' running for 5 seconds
"MOTOR DEMO

ld START           ' start ...
or MOTOR           ' ... or already running
andnot STOP        ' ... and not stopped
out MOTOR
ld MOTOR
gosub SHOWLAMP
ld START
cnt STARTS START K.1000
ld MOTOR
tim RUNTIME K.50
ld C.1.OUT         ' after 5 seconds of running
mov2 M.10 M.12     ' keep the setpoint
END

SHOWLAMP:
ld MOTOR
out LAMP
RET
