"""The IDE under Wine against the virtual logic (`simulate --logic`).

COM2 of the Wine prefix is the virtual logic's link; the IDE folder holds the
real RUN.EXE, TIMESYNC.EXE and COMPILE.EXE and stand-ins for the outside
programs (DOWNLOAD among them). The program is tests/serial/logic/LIVE.PRG:
RUN must start it, TIME SYNC must set its clock cells to the PC's time, and
AUTO of a changed source must leave the new version running (NEWER, which
only the new version sets, is 1 at the end).

    ide_logic_wine_test.py virtual_logic
Environment: TAVRO_WIN32_BIN, TAVRO_WINE_WORK, TAVRO_NATIVE_BIN, TAVRO_SOURCE_DIR.
"""
import calendar
import csv
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ide_wine_test import ID, MAIN, SOURCE, UTILITY, Bench, check, check_equal  # noqa: E402
from wine_harness import WineSession  # noqa: E402

CLOCK = "TAVROW32 - Timesync"


class Logic:
    """simulate --logic in the test's folder, its log gathered."""

    def __init__(self, work, program):
        self.link = os.path.join(work, "COM2")
        native = os.environ["TAVRO_NATIVE_BIN"]
        self.process = subprocess.Popen(
            [os.path.join(native, "simulate"), "--logic=" + self.link, "--csv", "--watch=LIVE,NEWER,W.SEC,"
             "W.MIN,W.HOUR,W.DATE,W.MTH,W.YEAR", program],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.err = []
        self.reader = threading.Thread(target=lambda: self.err.extend(l.decode() for l in self.process.stderr),
                                       daemon=True)
        self.reader.start()
        self.wait("listens on", 20)

    def log(self):
        return "".join(self.err)

    def wait(self, text, limit=30):
        deadline = time.monotonic() + limit
        while text not in self.log():
            check(time.monotonic() < deadline and self.process.poll() is None,
                  "no %r from the virtual logic:\n%s" % (text, self.log()))
            time.sleep(0.05)

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        out = self.process.stdout.read().decode()
        code = self.process.wait(20)
        self.reader.join(5)
        return code, out


def virtual_logic(work):
    project_files = [os.path.join(SOURCE, "tests", "serial", "logic", n) for n in ("LIVE.PRG", "LIVE.SIM")]
    os.makedirs(work, exist_ok=True)
    staging = os.path.join(work, "logic")
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    for f in project_files:
        shutil.copy(f, staging)
    logic = Logic(work, os.path.join(staging, "LIVE"))
    try:
        session = WineSession.from_environment(com_ports={2: logic.link})
        with session:
            try:
                drive(session, logic, staging)
            except BaseException:
                session.screenshot("failure")
                raise
        code, out = logic.end()
    except BaseException:
        logic.process.kill()
        raise
    return code, out, logic


def drive(s, logic, staging):
    bench = Bench(s)
    for name in ("RUN.EXE", "TIMESYNC.EXE", "COMPILE.EXE"):
        shutil.copy(s.exe(name), bench.path(name))
    # The IDE's program is the virtual logic's source, seen from Wine.
    bench.edit_items("DEFAULT.SET", {"PROGRAM": s.windows_path(os.path.join(staging, "LIVE.PRG"))})
    bench.start()
    bench.main_window()

    s.click(MAIN, ID["RUN"])
    logic.wait("run byte (0A): the logic starts scanning")

    s.click(MAIN, ID["UTILITY"])
    s.wait_window(UTILITY)
    s.click(UTILITY, ID["TIME SYNC"])
    s.wait_window(CLOCK, 30)
    time.sleep(1)
    s.screenshot("timesync-window")
    s.click(CLOCK, "OK")
    logic.wait("clear bits frame at 0x9FF0")
    s.wait_gone(CLOCK, 30)
    s.close_window(UTILITY)

    # A new version: AUTO compiles it (COMPILE.EXE writes LIVE.OBJ), the
    # DOWNLOAD stand-in runs, RUN sends its byte and the logic loads it.
    source = os.path.join(staging, "LIVE.PRG")
    with open(source) as f:
        text = f.read()
    with open(source, "w", newline="\r\n") as f:
        f.write(text.replace("out LIVE", "out LIVE\nout NEWER"))
    s.click(MAIN, ID["AUTO"])
    logic.wait("changed: compiled again and loaded", 60)
    time.sleep(1)
    s.screenshot("after-auto")
    bench.close()


def main():
    if len(sys.argv) != 2 or sys.argv[1] != "virtual_logic":
        sys.exit("usage: ide_logic_wine_test.py virtual_logic")
    work = os.environ["TAVRO_WINE_WORK"]
    code, out, logic = virtual_logic(work)
    check_equal(code, 0, "exit code of the virtual logic\n" + logic.log())
    with open(os.path.join(work, "logic", "LIVE.CSV")) as f:
        rows = list(csv.DictReader(f))
    last = rows[-1]
    check(last["LIVE"] == "1" and last["NEWER"] == "1", "the new program does not run: %r" % rows[-3:])
    cells = calendar.timegm((2000 + int(last["W.YEAR"]), int(last["W.MTH"]), int(last["W.DATE"]),
                             int(last["W.HOUR"]), int(last["W.MIN"]), int(last["W.SEC"]), 0, 0, 0))
    now = calendar.timegm(time.localtime())
    check(abs(cells - now) <= 2, "clock cells %s, PC %s" % (time.strftime("%F %T", time.gmtime(cells)),
                                                           time.strftime("%F %T", time.gmtime(now))))
    print("ok")


if __name__ == "__main__":
    main()
