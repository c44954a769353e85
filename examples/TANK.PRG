' Example program: a tank kept between two levels by a pump, with a low
' level alarm, a count of pump starts and the level in percent for a panel
LEVEL = M.20       ' measured level in cm (2 bytes, from the analog input)
LOWSET = M.22      ' the pump starts below this level
HIGHSET = M.24     ' and stops above this one
STARTS = M.26      ' pump starts (2 bytes)
PERCENT = M.28     ' the level in percent of HIGHSET (2 bytes)
SHOWN = M.30       ' PERCENT as BCD digits for the panel (2 bytes)
PUMP = M.0.0       ' pump contactor
ALARM = M.0.1      ' level below 10 cm
BELOW = M.0.2      ' level below LOWSET
ABOVE = M.0.3      ' level above HIGHSET
WASON = M.0.4      ' PUMP in the scan before
"TANK DEMO

ld F.P             ' first scan: the set points
mov2 LOWSET K.30
mov2 HIGHSET K.80
ld F.1             ' every scan: the level against the set points
cmp2 LEVEL LOWSET
ld F.<
out BELOW
ld F.1
cmp2 LEVEL HIGHSET
ld F.>
out ABOVE
ld F.1
cmp2 LEVEL K.10
ld F.<
out ALARM
ld BELOW           ' pump on below the low set point ...
or PUMP            ' ... and on ...
andnot ABOVE       ' ... until the level passes the high one
out PUMP
ld PUMP            ' count the starts
andnot WASON
inc2 STARTS
ld PUMP
out WASON
ld F.1             ' the level in percent, for the panel
mul2 PERCENT LEVEL K.100
div2 PERCENT PERCENT HIGHSET
binbcd2 SHOWN PERCENT
END
