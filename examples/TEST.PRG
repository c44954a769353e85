' Example program: a start/stop rung with a latch
ld m.0.0   ' start
out m.0.1
END
