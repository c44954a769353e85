' Sets LIVE in every scan: a trace that shows LIVE = 1 shows that the logic runs.
LIVE = M.0.1
NEWER = M.0.2
ldnot M.0.0
out LIVE
END
