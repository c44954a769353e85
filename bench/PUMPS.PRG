' Benchmark program: a pump station of eight pumps, each kept between two
' levels. In each scan one pump has its turn: its level against the set
' points, the pump, starts and run time (M.1.0 ... M.1.7 say whose turn it is); once a second it also computes
' flow, percent, display, trend and totals
TICK = M.2.0        ' one scan in every second
TLAST = M.2.1       ' T.1000 in the scan before
NEXT0 = M.2.2       ' pump 0's turn in the next scan
STATION = M.4       ' pumps running (2 bytes)
LEVEL0 = M.100
LOW0 = M.102
HIGH0 = M.104
STARTS0 = M.106
RUNS0 = M.108
DIFF0 = M.112
PCT0 = M.114
SHOW0 = M.116
LAST0 = M.118
TREND0 = M.120
FLOW0 = M.122
TOTAL0 = M.124
RUN0 = M.10.0
BELOW0 = M.10.1
ABOVE0 = M.10.2
WAS0 = M.10.3
NEARFULL0 = M.10.4
FAULT0 = M.10.5
RISING0 = M.10.6
DRY0 = M.10.7
LEVEL1 = M.140
LOW1 = M.142
HIGH1 = M.144
STARTS1 = M.146
RUNS1 = M.148
DIFF1 = M.152
PCT1 = M.154
SHOW1 = M.156
LAST1 = M.158
TREND1 = M.160
FLOW1 = M.162
TOTAL1 = M.164
RUN1 = M.11.0
BELOW1 = M.11.1
ABOVE1 = M.11.2
WAS1 = M.11.3
NEARFULL1 = M.11.4
FAULT1 = M.11.5
RISING1 = M.11.6
DRY1 = M.11.7
LEVEL2 = M.180
LOW2 = M.182
HIGH2 = M.184
STARTS2 = M.186
RUNS2 = M.188
DIFF2 = M.192
PCT2 = M.194
SHOW2 = M.196
LAST2 = M.198
TREND2 = M.200
FLOW2 = M.202
TOTAL2 = M.204
RUN2 = M.12.0
BELOW2 = M.12.1
ABOVE2 = M.12.2
WAS2 = M.12.3
NEARFULL2 = M.12.4
FAULT2 = M.12.5
RISING2 = M.12.6
DRY2 = M.12.7
LEVEL3 = M.220
LOW3 = M.222
HIGH3 = M.224
STARTS3 = M.226
RUNS3 = M.228
DIFF3 = M.232
PCT3 = M.234
SHOW3 = M.236
LAST3 = M.238
TREND3 = M.240
FLOW3 = M.242
TOTAL3 = M.244
RUN3 = M.13.0
BELOW3 = M.13.1
ABOVE3 = M.13.2
WAS3 = M.13.3
NEARFULL3 = M.13.4
FAULT3 = M.13.5
RISING3 = M.13.6
DRY3 = M.13.7
LEVEL4 = M.260
LOW4 = M.262
HIGH4 = M.264
STARTS4 = M.266
RUNS4 = M.268
DIFF4 = M.272
PCT4 = M.274
SHOW4 = M.276
LAST4 = M.278
TREND4 = M.280
FLOW4 = M.282
TOTAL4 = M.284
RUN4 = M.14.0
BELOW4 = M.14.1
ABOVE4 = M.14.2
WAS4 = M.14.3
NEARFULL4 = M.14.4
FAULT4 = M.14.5
RISING4 = M.14.6
DRY4 = M.14.7
LEVEL5 = M.300
LOW5 = M.302
HIGH5 = M.304
STARTS5 = M.306
RUNS5 = M.308
DIFF5 = M.312
PCT5 = M.314
SHOW5 = M.316
LAST5 = M.318
TREND5 = M.320
FLOW5 = M.322
TOTAL5 = M.324
RUN5 = M.15.0
BELOW5 = M.15.1
ABOVE5 = M.15.2
WAS5 = M.15.3
NEARFULL5 = M.15.4
FAULT5 = M.15.5
RISING5 = M.15.6
DRY5 = M.15.7
LEVEL6 = M.340
LOW6 = M.342
HIGH6 = M.344
STARTS6 = M.346
RUNS6 = M.348
DIFF6 = M.352
PCT6 = M.354
SHOW6 = M.356
LAST6 = M.358
TREND6 = M.360
FLOW6 = M.362
TOTAL6 = M.364
RUN6 = M.16.0
BELOW6 = M.16.1
ABOVE6 = M.16.2
WAS6 = M.16.3
NEARFULL6 = M.16.4
FAULT6 = M.16.5
RISING6 = M.16.6
DRY6 = M.16.7
LEVEL7 = M.380
LOW7 = M.382
HIGH7 = M.384
STARTS7 = M.386
RUNS7 = M.388
DIFF7 = M.392
PCT7 = M.394
SHOW7 = M.396
LAST7 = M.398
TREND7 = M.400
FLOW7 = M.402
TOTAL7 = M.404
RUN7 = M.17.0
BELOW7 = M.17.1
ABOVE7 = M.17.2
WAS7 = M.17.3
NEARFULL7 = M.17.4
FAULT7 = M.17.5
RISING7 = M.17.6
DRY7 = M.17.7
"PUMP STATION

ldnot F.P          ' first scan only: the set points
jmp
ld F.P
mov2 LOW0 K.30
mov2 HIGH0 K.80
mov2 LOW1 K.31
mov2 HIGH1 K.81
mov2 LOW2 K.32
mov2 HIGH2 K.82
mov2 LOW3 K.33
mov2 HIGH3 K.83
mov2 LOW4 K.34
mov2 HIGH4 K.84
mov2 LOW5 K.35
mov2 HIGH5 K.85
mov2 LOW6 K.36
mov2 HIGH6 K.86
mov2 LOW7 K.37
mov2 HIGH7 K.87
jme
ldnot M.1.0        ' every scan: the next pump's turn, round the ring of eight
andnot M.1.1
andnot M.1.2
andnot M.1.3
andnot M.1.4
andnot M.1.5
andnot M.1.6
out NEXT0
ld M.1.6
out M.1.7
ld M.1.5
out M.1.6
ld M.1.4
out M.1.5
ld M.1.3
out M.1.4
ld M.1.2
out M.1.3
ld M.1.1
out M.1.2
ld M.1.0
out M.1.1
ld NEXT0
out M.1.0
ld T.1000         ' the second's tick
andnot TLAST
out TICK
ld T.1000
out TLAST

' pump 0: its turn in every eighth scan
ldnot M.1.0
jmp
ld F.1
cmp2 LEVEL0 LOW0
ld F.<
out BELOW0
ld F.1
cmp2 LEVEL0 HIGH0
ld F.>
out ABOVE0
ld BELOW0
or RUN0
andnot ABOVE0
andnot FAULT0
out RUN0
ld RUN0
andnot WAS0
inc2 STARTS0
inc2 STATION
ldnot RUN0
and WAS0
dec2 STATION
ld RUN0
out WAS0
inc2 RUNS0
ld RUN0
and BELOW0
and ABOVE0
out FAULT0
ld TICK
gosub SECOND0
jme

' pump 1: its turn in every eighth scan
ldnot M.1.1
jmp
ld F.1
cmp2 LEVEL1 LOW1
ld F.<
out BELOW1
ld F.1
cmp2 LEVEL1 HIGH1
ld F.>
out ABOVE1
ld BELOW1
or RUN1
andnot ABOVE1
andnot FAULT1
out RUN1
ld RUN1
andnot WAS1
inc2 STARTS1
inc2 STATION
ldnot RUN1
and WAS1
dec2 STATION
ld RUN1
out WAS1
inc2 RUNS1
ld RUN1
and BELOW1
and ABOVE1
out FAULT1
ld TICK
gosub SECOND1
jme

' pump 2: its turn in every eighth scan
ldnot M.1.2
jmp
ld F.1
cmp2 LEVEL2 LOW2
ld F.<
out BELOW2
ld F.1
cmp2 LEVEL2 HIGH2
ld F.>
out ABOVE2
ld BELOW2
or RUN2
andnot ABOVE2
andnot FAULT2
out RUN2
ld RUN2
andnot WAS2
inc2 STARTS2
inc2 STATION
ldnot RUN2
and WAS2
dec2 STATION
ld RUN2
out WAS2
inc2 RUNS2
ld RUN2
and BELOW2
and ABOVE2
out FAULT2
ld TICK
gosub SECOND2
jme

' pump 3: its turn in every eighth scan
ldnot M.1.3
jmp
ld F.1
cmp2 LEVEL3 LOW3
ld F.<
out BELOW3
ld F.1
cmp2 LEVEL3 HIGH3
ld F.>
out ABOVE3
ld BELOW3
or RUN3
andnot ABOVE3
andnot FAULT3
out RUN3
ld RUN3
andnot WAS3
inc2 STARTS3
inc2 STATION
ldnot RUN3
and WAS3
dec2 STATION
ld RUN3
out WAS3
inc2 RUNS3
ld RUN3
and BELOW3
and ABOVE3
out FAULT3
ld TICK
gosub SECOND3
jme

' pump 4: its turn in every eighth scan
ldnot M.1.4
jmp
ld F.1
cmp2 LEVEL4 LOW4
ld F.<
out BELOW4
ld F.1
cmp2 LEVEL4 HIGH4
ld F.>
out ABOVE4
ld BELOW4
or RUN4
andnot ABOVE4
andnot FAULT4
out RUN4
ld RUN4
andnot WAS4
inc2 STARTS4
inc2 STATION
ldnot RUN4
and WAS4
dec2 STATION
ld RUN4
out WAS4
inc2 RUNS4
ld RUN4
and BELOW4
and ABOVE4
out FAULT4
ld TICK
gosub SECOND4
jme

' pump 5: its turn in every eighth scan
ldnot M.1.5
jmp
ld F.1
cmp2 LEVEL5 LOW5
ld F.<
out BELOW5
ld F.1
cmp2 LEVEL5 HIGH5
ld F.>
out ABOVE5
ld BELOW5
or RUN5
andnot ABOVE5
andnot FAULT5
out RUN5
ld RUN5
andnot WAS5
inc2 STARTS5
inc2 STATION
ldnot RUN5
and WAS5
dec2 STATION
ld RUN5
out WAS5
inc2 RUNS5
ld RUN5
and BELOW5
and ABOVE5
out FAULT5
ld TICK
gosub SECOND5
jme

' pump 6: its turn in every eighth scan
ldnot M.1.6
jmp
ld F.1
cmp2 LEVEL6 LOW6
ld F.<
out BELOW6
ld F.1
cmp2 LEVEL6 HIGH6
ld F.>
out ABOVE6
ld BELOW6
or RUN6
andnot ABOVE6
andnot FAULT6
out RUN6
ld RUN6
andnot WAS6
inc2 STARTS6
inc2 STATION
ldnot RUN6
and WAS6
dec2 STATION
ld RUN6
out WAS6
inc2 RUNS6
ld RUN6
and BELOW6
and ABOVE6
out FAULT6
ld TICK
gosub SECOND6
jme

' pump 7: its turn in every eighth scan
ldnot M.1.7
jmp
ld F.1
cmp2 LEVEL7 LOW7
ld F.<
out BELOW7
ld F.1
cmp2 LEVEL7 HIGH7
ld F.>
out ABOVE7
ld BELOW7
or RUN7
andnot ABOVE7
andnot FAULT7
out RUN7
ld RUN7
andnot WAS7
inc2 STARTS7
inc2 STATION
ldnot RUN7
and WAS7
dec2 STATION
ld RUN7
out WAS7
inc2 RUNS7
ld RUN7
and BELOW7
and ABOVE7
out FAULT7
ld TICK
gosub SECOND7
jme

END

SECOND0:          ' once a second: flow, percent, display, trend and totals
ld RUN0
add2 FLOW0 FLOW0 K.300
ld F.1
sub2 DIFF0 HIGH0 LEVEL0
mul2 PCT0 LEVEL0 K.100
div2 PCT0 PCT0 HIGH0
binbcd2 SHOW0 PCT0
sub2 TREND0 LEVEL0 LAST0
mov2 LAST0 LEVEL0
add4 TOTAL0 TOTAL0 FLOW0
mov2 FLOW0 K.0
cmp2 PCT0 K.95
ld F.>
out NEARFULL0
ld F.1
cmp2 LEVEL0 K.5
ld F.<
out DRY0
ld F.1
cmp2 TREND0 K.0
ld F.>
out RISING0
RET

SECOND1:          ' once a second: flow, percent, display, trend and totals
ld RUN1
add2 FLOW1 FLOW1 K.300
ld F.1
sub2 DIFF1 HIGH1 LEVEL1
mul2 PCT1 LEVEL1 K.100
div2 PCT1 PCT1 HIGH1
binbcd2 SHOW1 PCT1
sub2 TREND1 LEVEL1 LAST1
mov2 LAST1 LEVEL1
add4 TOTAL1 TOTAL1 FLOW1
mov2 FLOW1 K.0
cmp2 PCT1 K.95
ld F.>
out NEARFULL1
ld F.1
cmp2 LEVEL1 K.5
ld F.<
out DRY1
ld F.1
cmp2 TREND1 K.0
ld F.>
out RISING1
RET

SECOND2:          ' once a second: flow, percent, display, trend and totals
ld RUN2
add2 FLOW2 FLOW2 K.300
ld F.1
sub2 DIFF2 HIGH2 LEVEL2
mul2 PCT2 LEVEL2 K.100
div2 PCT2 PCT2 HIGH2
binbcd2 SHOW2 PCT2
sub2 TREND2 LEVEL2 LAST2
mov2 LAST2 LEVEL2
add4 TOTAL2 TOTAL2 FLOW2
mov2 FLOW2 K.0
cmp2 PCT2 K.95
ld F.>
out NEARFULL2
ld F.1
cmp2 LEVEL2 K.5
ld F.<
out DRY2
ld F.1
cmp2 TREND2 K.0
ld F.>
out RISING2
RET

SECOND3:          ' once a second: flow, percent, display, trend and totals
ld RUN3
add2 FLOW3 FLOW3 K.300
ld F.1
sub2 DIFF3 HIGH3 LEVEL3
mul2 PCT3 LEVEL3 K.100
div2 PCT3 PCT3 HIGH3
binbcd2 SHOW3 PCT3
sub2 TREND3 LEVEL3 LAST3
mov2 LAST3 LEVEL3
add4 TOTAL3 TOTAL3 FLOW3
mov2 FLOW3 K.0
cmp2 PCT3 K.95
ld F.>
out NEARFULL3
ld F.1
cmp2 LEVEL3 K.5
ld F.<
out DRY3
ld F.1
cmp2 TREND3 K.0
ld F.>
out RISING3
RET

SECOND4:          ' once a second: flow, percent, display, trend and totals
ld RUN4
add2 FLOW4 FLOW4 K.300
ld F.1
sub2 DIFF4 HIGH4 LEVEL4
mul2 PCT4 LEVEL4 K.100
div2 PCT4 PCT4 HIGH4
binbcd2 SHOW4 PCT4
sub2 TREND4 LEVEL4 LAST4
mov2 LAST4 LEVEL4
add4 TOTAL4 TOTAL4 FLOW4
mov2 FLOW4 K.0
cmp2 PCT4 K.95
ld F.>
out NEARFULL4
ld F.1
cmp2 LEVEL4 K.5
ld F.<
out DRY4
ld F.1
cmp2 TREND4 K.0
ld F.>
out RISING4
RET

SECOND5:          ' once a second: flow, percent, display, trend and totals
ld RUN5
add2 FLOW5 FLOW5 K.300
ld F.1
sub2 DIFF5 HIGH5 LEVEL5
mul2 PCT5 LEVEL5 K.100
div2 PCT5 PCT5 HIGH5
binbcd2 SHOW5 PCT5
sub2 TREND5 LEVEL5 LAST5
mov2 LAST5 LEVEL5
add4 TOTAL5 TOTAL5 FLOW5
mov2 FLOW5 K.0
cmp2 PCT5 K.95
ld F.>
out NEARFULL5
ld F.1
cmp2 LEVEL5 K.5
ld F.<
out DRY5
ld F.1
cmp2 TREND5 K.0
ld F.>
out RISING5
RET

SECOND6:          ' once a second: flow, percent, display, trend and totals
ld RUN6
add2 FLOW6 FLOW6 K.300
ld F.1
sub2 DIFF6 HIGH6 LEVEL6
mul2 PCT6 LEVEL6 K.100
div2 PCT6 PCT6 HIGH6
binbcd2 SHOW6 PCT6
sub2 TREND6 LEVEL6 LAST6
mov2 LAST6 LEVEL6
add4 TOTAL6 TOTAL6 FLOW6
mov2 FLOW6 K.0
cmp2 PCT6 K.95
ld F.>
out NEARFULL6
ld F.1
cmp2 LEVEL6 K.5
ld F.<
out DRY6
ld F.1
cmp2 TREND6 K.0
ld F.>
out RISING6
RET

SECOND7:          ' once a second: flow, percent, display, trend and totals
ld RUN7
add2 FLOW7 FLOW7 K.300
ld F.1
sub2 DIFF7 HIGH7 LEVEL7
mul2 PCT7 LEVEL7 K.100
div2 PCT7 PCT7 HIGH7
binbcd2 SHOW7 PCT7
sub2 TREND7 LEVEL7 LAST7
mov2 LAST7 LEVEL7
add4 TOTAL7 TOTAL7 FLOW7
mov2 FLOW7 K.0
cmp2 PCT7 K.95
ld F.>
out NEARFULL7
ld F.1
cmp2 LEVEL7 K.5
ld F.<
out DRY7
ld F.1
cmp2 TREND7 K.0
ld F.>
out RISING7
RET

