"""RUN, STOPPING and TIMESYNC (native builds) against `simulate --logic`.

    python3 virtual_logic_test.py BIN_DIR CASE     (ctest runs one case each)
    python3 virtual_logic_test.py BIN_DIR all
    python3 virtual_logic_test.py --list

The virtual logic runs logic/LIVE.PRG, which sets LIVE in every scan, and
watches the clock cells; its trace (CSV) and its log on stderr are what the
cases check.
"""
import calendar
import csv
import fcntl
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import threading
import time
import tty

from tool_checks import Failure, check, run_cases, wait_until

BIN = None
HERE = os.path.dirname(os.path.abspath(__file__))
TIOCVHANGUP = 0x5437


class VirtualLogic:
    """simulate --logic on WORKDIR/COM2, with the program copied beside it."""

    def __init__(self, workdir, *extra):
        for name in ("LIVE.PRG", "LIVE.SIM"):
            shutil.copy(os.path.join(HERE, "logic", name), workdir)
        self.workdir = workdir
        self.port = os.path.join(workdir, "COM2")
        self.env = dict(os.environ, TAVRO_COM2=self.port)
        self.process = subprocess.Popen(
            [os.path.join(BIN, "simulate"), "--logic=" + self.port, "--csv"] + list(extra) +
            [os.path.join(workdir, "LIVE")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.err = []
        self._reader = threading.Thread(target=self._read_err, daemon=True)
        self._reader.start()
        check(wait_until(lambda: any("listens on" in l for l in self.err), 10), "no listening: %r" % self.err)

    def _read_err(self):
        for line in self.process.stderr:
            self.err.append(line.decode())

    def log(self):
        return "".join(self.err)

    def wait_log(self, text, limit=5):
        check(wait_until(lambda: text in self.log(), limit), "no %r in the log:\n%s" % (text, self.log()))

    def tool(self, name, stdin_text=b"\n", timeout=15):
        process = subprocess.run([os.path.join(BIN, name), "/P2"], input=stdin_text, capture_output=True,
                                 env=self.env, timeout=timeout)
        return process.returncode

    def end(self):
        """SIGTERM; the exit code, stdout and the trace rows."""
        self.process.send_signal(signal.SIGTERM)
        # Not communicate(): it would read stderr too, beside the reader thread.
        out = self.process.stdout.read()
        self.process.wait(15)
        self._reader.join(5)
        with open(os.path.join(self.workdir, "LIVE.CSV")) as f:
            rows = list(csv.DictReader(f))
        return self.process.returncode, out.decode(), rows

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def scans_in_log(log, text):
    """The scan number of the log line holding `text`."""
    line = next((l for l in log.splitlines() if text in l), None)
    check(line, "no %r in the log:\n%s" % (text, log))
    return int(line.split("scan ")[1].split(":")[0])


def clock_of(row):
    """The clock cells of a trace row as seconds since the epoch (UTC)."""
    return calendar.timegm((2000 + int(row["W.YEAR"]), int(row["W.MTH"]), int(row["W.DATE"]),
                            int(row["W.HOUR"]), int(row["W.MIN"]), int(row["W.SEC"]), 0, 0, 0))


def case_run_starts_the_program(workdir):
    logic = VirtualLogic(workdir)
    try:
        time.sleep(0.5)
        check("scan 0: the logic is stopped" in logic.log(), logic.log())
        check(logic.tool("RUN") == 0, "RUN failed")
        logic.wait_log("run byte (0A): the logic starts scanning")
        time.sleep(0.8)
        code, out, rows = logic.end()
    finally:
        logic.kill()
    check(code == 0, "exit %d\n%s%s" % (code, out, logic.log()))
    check("1 of 1 expectations hold" in out, out)
    check(rows and rows[-1]["LIVE"] == "1", "LIVE never set: %r" % rows)
    check(scans_in_log(logic.log(), "the run ends after") >= 50, logic.log())


def timesync_case(workdir, faked):
    """TIMESYNC (at `faked` local time, or the real one) sets the clock cells, which then tick on."""
    logic = VirtualLogic(workdir, "--watch=W.SEC,W.MIN,W.HOUR,W.DATE,W.MTH,W.YEAR")
    try:
        check(logic.tool("RUN") == 0, "RUN failed")
        began = time.time()
        command = [os.path.join(BIN, "TIMESYNC"), "/P2"]
        env = dict(logic.env, TZ="UTC")
        if faked:
            command = ["faketime", faked] + command
            # In a sanitizer build the preloaded faketime library comes before the ASan runtime.
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        done = subprocess.run(command, input=b"\n", capture_output=True, env=env, timeout=15)
        code = done.returncode
        check(code == 0, "TIMESYNC: exit %d\n%s%s" % (code, done.stderr.decode(), logic.log()))
        logic.wait_log("clear bits frame at 0x9FF0")
        time.sleep(2.5)  # across the minute boundary when faked
        ended = time.time()
        code, out, rows = logic.end()
    finally:
        logic.kill()
    check(code == 0, "exit %d\n%s" % (code, logic.log()))
    start = calendar.timegm(time.strptime(faked, "%Y-%m-%d %H:%M:%S")) if faked else began
    want = start + (ended - began)
    got = clock_of(rows[-1])
    check(abs(got - want) <= 2, "clock cells %s, wanted %s\n%r\n%s" % (time.strftime("%F %T", time.gmtime(got)),
                                                              time.strftime("%F %T", time.gmtime(want)), rows[-6:], logic.log()))


def case_timesync_sets_the_pc_time(workdir):
    timesync_case(workdir, None)


def case_timesync_across_a_minute(workdir):
    timesync_case(workdir, "2025-12-31 09:05:58")


def case_stopping_and_a_power_cycle_stop_the_logic(workdir):
    # The power cycle by signal and by key.
    for cycle in ("signal", "key"):
        folder = os.path.join(workdir, cycle)
        os.mkdir(folder)
        logic = VirtualLogic(folder)
        try:
            check(logic.tool("RUN") == 0, "RUN failed")
            time.sleep(0.5)  # past the stimulus's expectation
            stopping = subprocess.Popen([os.path.join(BIN, "STOPPING"), "/P2"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=logic.env)
            logic.wait_log("the logic stops at its next power-up")
            if cycle == "signal":
                logic.process.send_signal(signal.SIGUSR1)
            else:
                logic.process.stdin.write(b"p")
                logic.process.stdin.flush()
            logic.wait_log("stop bytes still arrive")
            stopping.communicate(b"\n", timeout=10)
            check(stopping.returncode == 0, "STOPPING: exit %d" % stopping.returncode)
            time.sleep(0.5)
            code, out, rows = logic.end()
        finally:
            logic.kill()
        log = logic.log()
        check("power cycle: a stop request came, the logic is stopped" in log, log)
        stopped_at = scans_in_log(log, "power cycle:")
        check(scans_in_log(log, "the run ends after") == stopped_at, "scans after the power cycle:\n" + log)
        check(code == 0, "exit %d\n%s" % (code, log))


def case_bad_input_is_logged_and_survived(workdir):
    logic = VirtualLogic(workdir, "--watch=LIVE,NEWER,M.10,W.SEC")
    try:
        fd = os.open(logic.port, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        os.write(fd, bytes([0x0A, 0x42, 0x43]))
        logic.wait_log("skipped unknown byte 43")
        os.write(fd, bytes([0xD4, 0xF1, 0x9F, 0x07]))  # cut off
        logic.wait_log("dropped a frame cut off after D4 F1 9F 07")
        os.write(fd, bytes([0xD4, 0x00, 0x90, 1, 1, 1, 1, 0xD2, 0x0A, 0x90, 0x55]))  # program memory
        logic.wait_log("dropped write 1 frame at 0x900A")
        burst = bytes(random.Random(7).randrange(256) for _ in range(10000))
        os.write(fd, burst)
        logic.wait_log("more unknown bytes")
        # Hung up, and a tool that opens the line again gets its answer.
        fcntl.ioctl(fd, TIOCVHANGUP)
        os.close(fd)
        logic.wait_log("line: hung up")
        time.sleep(0.6)  # a frame the burst left open is cut off
        fd = os.open(logic.port, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        os.write(fd, bytes([0xC8, 0xF0, 0x9F]))
        ready, _, _ = select.select([fd], [], [], 3)
        check(ready, "no answer to the probe after the hang-up")
        os.close(fd)
        code, out, rows = logic.end()
    finally:
        logic.kill()
    check(code == 0, "exit %d\n%s" % (code, logic.log()))
    # Nothing on the line reached the program's memory: M.0.0 stays 0, so LIVE stays 1, M.10 0.
    check(all(r["M.10"] == "0" for r in rows) and rows[-1]["LIVE"] == "1", "memory written: %r" % rows[-3:])


def case_a_new_object_file_is_loaded_at_run(workdir):
    logic = VirtualLogic(workdir, "--watch=LIVE,NEWER")
    try:
        check(logic.tool("RUN") == 0, "RUN failed")
        time.sleep(0.3)
        source = os.path.join(workdir, "LIVE.PRG")
        with open(source) as f:
            text = f.read()
        with open(source, "w") as f:
            f.write(text.replace("out LIVE", "out LIVE\nout NEWER"))
        compiled = subprocess.run([os.path.join(BIN, "compile"), os.path.join(workdir, "LIVE")],
                                  capture_output=True, cwd=workdir)
        check(os.path.exists(os.path.join(workdir, "LIVE.OBJ")), "no object file: %r" % (compiled,))
        check(logic.tool("RUN") == 0, "RUN failed")
        logic.wait_log("changed: compiled again and loaded")
        time.sleep(0.5)
        code, out, rows = logic.end()
    finally:
        logic.kill()
    check(code == 0, "exit %d\n%s" % (code, logic.log()))
    check(rows[0]["NEWER"] == "0" and rows[-1]["NEWER"] == "1", "the new program did not run: %r" % rows)


def case_a_program_that_runs_away_ends_the_run(workdir):
    logic = VirtualLogic(workdir)
    try:
        # The new version loops for ever after its first rung; RUN loads it.
        source = os.path.join(workdir, "LIVE.PRG")
        with open(source) as f:
            text = f.read()
        with open(source, "w") as f:
            f.write(text.replace("out LIVE", "out LIVE\nAGAIN:\nldnot M.0.0\ngoto AGAIN"))
        subprocess.run([os.path.join(BIN, "compile"), os.path.join(workdir, "LIVE")], capture_output=True)
        check(logic.tool("RUN") == 0, "RUN failed")
        check(wait_until(lambda: logic.process.poll() is not None, 20), "still running:\n" + logic.log())
        out = logic.process.stdout.read().decode()
        logic._reader.join(5)
    finally:
        logic.kill()
    check(logic.process.returncode == 1, "exit %d\n%s" % (logic.process.returncode, logic.log()))
    check("the program did not return to the firmware" in logic.log(), logic.log())


def case_refuses_a_file_at_the_link(workdir):
    port = os.path.join(workdir, "COM2")
    with open(port, "w") as f:
        f.write("a file")
    shutil.copy(os.path.join(HERE, "logic", "LIVE.PRG"), workdir)
    done = subprocess.run([os.path.join(BIN, "simulate"), "--logic=" + port, os.path.join(workdir, "LIVE")],
                          capture_output=True, timeout=10, stdin=subprocess.DEVNULL)
    check(done.returncode == 2, "exit %d" % done.returncode)
    check(b"is not a link to a pseudo-terminal" in done.stderr, done.stderr)
    check(open(port).read() == "a file", "the file was replaced")


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, globals(), "vlogic-"))
