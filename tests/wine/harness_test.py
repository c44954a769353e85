"""How the Wine harness waits for its probe, with a stand-in for `wine`.

The stand-in answers as the probe would, and may leave a child behind that
holds the probe's output (as a process Wine starts on the way does) or hang.
A probe counts as answered when it has ended, whoever still holds its output;
a query that hangs is asked once more, an action never.
"""

import os
import stat
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness  # noqa: E402
from wine_harness import WineSession, WineTimeout  # noqa: E402

WINDOW = "window\t10020\t32\t#32770\t94c80000\t88\t0,0,90,240\t3,20,87,237\tMAIN\n"

# Argument 1 is the probe's path, 2 its command. MODE: answer, holder (answers
# and leaves a child with the output open), hang_once (hangs at its first
# start), hang (always).
FAKE_WINE = r'''#!/usr/bin/env python3
import os, subprocess, sys, time
mode, starts = os.environ["FAKE_MODE"], os.environ["FAKE_STARTS"]
with open(starts, "a") as f:
    f.write(" ".join(sys.argv[2:]) + "\n")
if mode == "hang" or (mode == "hang_once" and open(starts).read().count("\n") == 1):
    time.sleep(60)
sys.stdout.write(%r + ("end\n" if sys.argv[2] == "waittext" else ""))
sys.stdout.flush()
if mode == "holder":
    subprocess.Popen(["sleep", "8"], start_new_session=True)
''' % WINDOW


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def session_with(folder, mode):
    bin_dir = os.path.join(folder, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    wine = os.path.join(bin_dir, "wine")
    with open(wine, "w") as f:
        f.write(FAKE_WINE)
    os.chmod(wine, os.stat(wine).st_mode | stat.S_IXUSR)
    work = os.path.join(folder, mode)
    os.makedirs(work)
    s = WineSession(work, bin_dir)
    s.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], FAKE_MODE=mode,
                 FAKE_STARTS=os.path.join(work, "starts"))
    return s


def starts(s):
    with open(s.env["FAKE_STARTS"]) as f:
        return f.read().splitlines()


def timed(call):
    began = time.monotonic()
    try:
        return call(), time.monotonic() - began
    except WineTimeout as e:
        return e, time.monotonic() - began


def main():
    wine_harness._PROBE_SLACK = 2
    with tempfile.TemporaryDirectory() as folder:
        # A child that keeps the output open does not hold up the answer.
        s = session_with(folder, "holder")
        (window, took) = timed(lambda: s.wait_window("MAIN", 5))
        check(not isinstance(window, Exception) and window.caption == "MAIN", "wait: %r" % window)
        check(took < 3, "wait took %.1f s with the output held open" % took)
        (window, took) = timed(lambda: s.wait_text("MAIN", 1001, "OK", 5))
        check(not isinstance(window, Exception) and window.caption == "MAIN", "waittext: %r" % window)
        check(took < 3, "waittext took %.1f s with the output held open" % took)

        # A query that hangs once is asked again; an action is not repeated;
        # a watch that hangs fails at its deadline.
        s = session_with(folder, "hang_once")
        (window, _) = timed(lambda: s.wait_window("MAIN", 1))
        check(not isinstance(window, Exception), "wait after a hung probe: %r" % window)
        check(starts(s) == ["wait MAIN 1000"] * 2, "probe starts: %r" % starts(s))
        s = session_with(folder, "hang")
        (error, took) = timed(lambda: s.probe("click", "MAIN", 1001, timeout=2))
        check(isinstance(error, WineTimeout) and starts(s) == ["click MAIN 1001"],
              "hung click: %r, %r" % (error, starts(s)))
        (error, took) = timed(lambda: s.wait_text("MAIN", 1001, "OK", 1))
        check(isinstance(error, WineTimeout) and took < 10, "hung waittext: %r after %.1f s" % (error, took))
    print("ok")


if __name__ == "__main__":
    main()
