"""RUN, STOPPING and TIMESYNC (native builds) against a simulated logic.

    python3 native_tools_test.py BIN_DIR CASE     (ctest runs one case each)
    python3 native_tools_test.py BIN_DIR all
    python3 native_tools_test.py --list           (the case names)

COMn is mapped to the simulated logic's port through TAVRO_COMn.
"""
import fcntl
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import termios
import time

from sim_logic import PROBE, SimulatedLogic, StalledLine
from tool_checks import (Failure, blocked_in_write, check, check_clock_transfer, clock_frames, hexs,
                         line_settings, normal_user_open_error, run_cases, set_software_flow_control, wait_until)

BIN = None


def start(tool, args, env_extra, stdin=subprocess.PIPE, faketime=None):
    env = dict(os.environ)
    env.update(env_extra)
    command = [os.path.join(BIN, tool)] + args
    if faketime:
        env["TZ"] = "UTC"
        # In a sanitizer build the preloaded faketime library comes before the ASan runtime.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        command = ["faketime", faketime] + command
    process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    process.tool = tool
    return process


def finish(process, timeout=10, stdin_text=None):
    out, err = process.communicate(stdin_text, timeout=timeout)
    return process.returncode, out.decode(), err.decode()


def finish_in_time(process, timeout=10, stdin_text=None):
    """finish(), or a failure when the program hangs."""
    try:
        return finish(process, timeout, stdin_text)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise Failure("%s still running after %d s" % (process.tool, timeout)) from None


def missing_port(workdir):
    return {"TAVRO_COM1": os.path.join(workdir, "absent"), "TAVRO_COM2": os.path.join(workdir, "absent")}


# --- RUN ---------------------------------------------------------------------

def case_run_sends_run_byte(workdir):
    with SimulatedLogic(workdir) as logic:
        code, out, err = finish(start("RUN", ["/p2", "/b38400", "C:\\PRG\\TEST"], {"TAVRO_COM2": logic.port}))
        logic.relayed()
        check(code == 0, "exit %d, stderr %r" % (code, err))
        check(logic.data() == b"\x0a", "received %s" % hexs(logic.data()))
        # The line settings stay on the pty after the close: 38400 8N1, raw output.
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = line_settings(logic.port)
        check(ospeed == termios.B38400, "speed %r" % ospeed)
        check(cflag & termios.CSIZE == termios.CS8, "not 8 data bits")
        check(not cflag & (termios.PARENB | termios.CSTOPB), "parity or 2 stop bits")
        check(not oflag & termios.OPOST, "output processing left on")


def case_run_without_port(workdir):
    began = time.monotonic()
    code, out, err = finish(start("RUN", [], missing_port(workdir)))
    elapsed = time.monotonic() - began
    check(code == 1, "exit %d" % code)
    check("[Error] COM port not available" in err, "stderr %r" % err)
    check(2.5 <= elapsed <= 3.6, "gave up after %.2f s" % elapsed)


def case_port_held_by_another_program(workdir):
    with SimulatedLogic(workdir) as logic:
        holder = os.open(logic.port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        fcntl.flock(holder, fcntl.LOCK_EX)
        try:
            began = time.monotonic()
            code, out, err = finish(start("RUN", ["/P2"], {"TAVRO_COM2": logic.port}))
            elapsed = time.monotonic() - began
        finally:
            os.close(holder)
        logic.relayed()
        check(code == 1 and "COM port not available" in err, "exit %d, stderr %r" % (code, err))
        check(2.5 <= elapsed <= 3.6, "gave up after %.2f s" % elapsed)
        check(logic.data() == b"", "received %s" % hexs(logic.data()))


USAGE_CASES = [
    ("RUN", ["/P9"]), ("RUN", ["/P0"]), ("RUN", ["/P"]), ("RUN", ["/PX"]), ("RUN", ["/B19200"]),
    ("RUN", ["/P1", "/FILE"]), ("STOPPING", ["/B"]), ("TIMESYNC", ["/Q"]), ("TIMESYNC", ["/P1", "TEST"]),
]


def case_usage_errors(workdir):
    with SimulatedLogic(workdir) as logic:
        env = {"TAVRO_COM%d" % n: logic.port for n in range(1, 9)}
        runs = [(tool, args, start(tool, args, env)) for tool, args in USAGE_CASES]
        banners = {"RUN": "TAVROW32 - Run", "STOPPING": "TAVROW32 - Stop", "TIMESYNC": "TAVROW32 - Timesync"}
        for tool, args, process in runs:
            began = time.monotonic()
            code, out, err = finish(process)
            expected = ("[%s] Command line:\n%s /Pn /Br\n\nOptions:\nn=1-8 select serial port (default: 1)\n"
                        "r=9600/38400 select baudrate (default: 9600)\n" % (banners[tool], tool))
            check(code == 1, "%s %s: exit %d" % (tool, args, code))
            check(err == expected, "%s %s: stderr %r" % (tool, args, err))
            check(out == "", "%s %s: a window was shown: %r" % (tool, args, out))
            check(time.monotonic() - began < 2, "%s %s: slow, a port was tried" % (tool, args))
        logic.relayed()
        check(logic.data() == b"", "received %s" % hexs(logic.data()))


# --- STOPPING ----------------------------------------------------------------

def case_stopping_repeats_until_ok(workdir):
    with SimulatedLogic(workdir) as logic:
        process = start("STOPPING", ["/P3", "/B38400", "/B9600"], {"TAVRO_COM3": logic.port})
        # Counted from the first byte: a loaded machine may start the program late.
        check(wait_until(lambda: logic.data()), "STOPPING sent nothing")
        time.sleep(max(0, logic.arrivals()[0][1] + 1.5 - time.monotonic()))
        pressed = time.monotonic()
        process.stdin.write(b"\n")
        process.stdin.flush()
        code, out, err = finish(process)
        logic.relayed()
        check(code == 0, "exit %d, stderr %r" % (code, err))
        check(out.startswith("TAVROW32 - Stopping\nTurn OFF the logic and then turn it ON again. "
                             "Wait 5 seconds and click OK.\n"), "stdout %r" % out)
        data, arrivals = logic.data(), logic.arrivals()
        check(set(data) == {1}, "received %s" % hexs(data))
        check(12 <= len(data) <= 17, "%d stop bytes in 1.5 s" % len(data))
        # Each gap as long and as short as the arrival bounds allow.
        gaps = [(b[0] - a[1], b[1] - a[0]) for a, b in zip(arrivals, arrivals[1:])]
        check(all(longest >= 0.07 and shortest <= 0.2 for shortest, longest in gaps),
              "gaps %s" % ["%.3f-%.3f" % g for g in gaps])
        last = arrivals[-1][0]
        check(last - pressed < 0.25, "a byte came %.2f s after OK" % (last - pressed))


def case_stopping_closed_by_end_of_input(workdir):
    with SimulatedLogic(workdir) as logic:
        process = start("STOPPING", ["/P2"], {"TAVRO_COM2": logic.port})
        check(wait_until(lambda: len(logic.data()) >= 3), "STOPPING did not repeat: %s" % hexs(logic.data()))
        process.stdin.close()
        closed = time.monotonic()
        code = process.wait(10)
        logic.relayed()
        check(code == 0, "exit %d" % code)
        last = logic.arrivals()[-1][0]
        check(last - closed < 0.25, "a byte came %.2f s after the end of input" % (last - closed))


# --- TIMESYNC ----------------------------------------------------------------

def clock_run_on(began):
    """How many whole seconds a clock that faketime fixed to a whole second
    as the program started, after `began`, can have run on by now: range(0, n)."""
    return range(0, 1 + math.ceil(time.monotonic() - began))


def case_timesync_sends_clock(workdir):
    with SimulatedLogic(workdir, answer=b"\x00\x01\x02") as logic:
        began = time.monotonic()
        process = start("TIMESYNC", ["/P2", "/B38400"], {"TAVRO_COM2": logic.port},
                        faketime="2025-12-31 09:05:07")
        code, out, err = finish(process, stdin_text=b"\n")
        run_on = clock_run_on(began)
        logic.relayed()
        check(code == 0, "exit %d, stderr %r" % (code, err))
        check(out.startswith("TAVROW32 - Timesync\nTransfer to logic?\n"), "stdout %r" % out)
        # The clock runs on from the fixed start: the second may have moved on,
        # on a loaded machine even before the first display.
        shown = re.search(r"Computer Watch: 31/12/2025  Wednesday  09:05:(\d\d)\n", out)
        check(shown and int(shown[1]) - 7 in run_on, "stdout %r" % out)
        # Read after the display.
        seconds = range(int(shown[1]), 7 + run_on.stop)
        check_clock_transfer(logic, [clock_frames(s, 5, 9, 4, 31, 12, 25) for s in seconds])


def case_timesync_new_day_after_slow_answer(workdir):
    with SimulatedLogic(workdir, answer_delay=1.5) as logic:
        began = time.monotonic()
        process = start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port}, faketime="2025-12-31 23:59:59")
        code, out, err = finish(process, stdin_text=b"\n")
        run_on = clock_run_on(began)
        logic.relayed()
        check(code == 0, "exit %d, stderr %r" % (code, err))
        # Read after the answer: Thursday 1 January 2026.
        check_clock_transfer(logic, [clock_frames(s, 0, 0, 5, 1, 1, 26) for s in range(run_on.stop - 1)])


def case_timesync_silent_logic(workdir):
    with SimulatedLogic(workdir, answer=None) as logic:
        process = start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port})
        process.stdin.write(b"\n")
        process.stdin.flush()
        code, out, err = finish(process)
        ended = time.monotonic()
        logic.relayed()
        check(code == 1, "exit %d" % code)
        check(err == "[Error] Timeout: Logic not responding\n", "stderr %r" % err)
        check(logic.data() == PROBE, "received %s" % hexs(logic.data()))
        # The probe arrived between probe_earliest and probe_at.
        check(ended - logic.probe_earliest >= 2.9 and ended - logic.probe_at <= 3.6,
              "timed out %.2f-%.2f s after the probe" % (ended - logic.probe_at, ended - logic.probe_earliest))


def case_timesync_cancel(workdir):
    # End of input before OK is CANCEL; the port is missing, so trying it would show.
    began = time.monotonic()
    code, out, err = finish(start("TIMESYNC", [], missing_port(workdir), stdin=subprocess.DEVNULL))
    check(code == 1, "exit %d" % code)
    check(err == "", "stderr %r" % err)
    check(time.monotonic() - began < 1.5, "slow: a port was tried")


def case_timesync_interrupted_during_wait(workdir):
    with SimulatedLogic(workdir, answer=None) as logic:
        process = start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port})
        process.stdin.write(b"\n")
        process.stdin.flush()
        check(wait_until(lambda: logic.probe_at is not None), "no probe")
        process.send_signal(signal.SIGINT)
        code, out, err = finish(process)
        check(code == 1 and err == "", "exit %d, stderr %r" % (code, err))
        check(logic.data() == PROBE, "received %s" % hexs(logic.data()))


# --- the line under faults ----------------------------------------------------

XOFF, XON = b"\x13", b"\x11"


def case_flow_control_bytes_are_data(workdir):
    # The port comes with XON/XOFF on; the protocol is binary, so 11 and 13
    # from the logic are data and never stop the output.
    with SimulatedLogic(workdir) as logic:
        set_software_flow_control(logic.port)
        logic.send(XOFF)  # an earlier XOFF still holds the output
        check(wait_until(lambda: logic.output_stopped()), "the XOFF did not stop the port")
        code, out, err = finish_in_time(start("RUN", ["/P2"], {"TAVRO_COM2": logic.port}))
        logic.relayed()
        check(code == 0 and logic.data() == b"\x0a", "RUN: exit %d, received %s" % (code, hexs(logic.data())))
        iflag = line_settings(logic.port)[0]
        check(not iflag & (termios.IXON | termios.IXOFF | termios.IXANY), "XON/XOFF left on")

    with SimulatedLogic(workdir) as logic:
        set_software_flow_control(logic.port)
        process = start("STOPPING", ["/P2"], {"TAVRO_COM2": logic.port})
        check(wait_until(lambda: logic.data()), "STOPPING sent nothing")
        logic.send(XOFF)
        # Taken as data, it waits at the port unread.
        check(wait_until(lambda: logic.waiting_at_port() == 1), "the XOFF was not taken as data")
        sent = len(logic.data())
        more = wait_until(lambda: len(logic.data()) >= sent + 3)
        code, out, err = finish_in_time(process, stdin_text=b"\n")
        check(code == 0, "STOPPING: exit %d" % code)
        check(more, "STOPPING stopped at XOFF: %d bytes, then %d" % (sent, len(logic.data())))

    for answer in (XOFF, XON):
        with SimulatedLogic(workdir, answer=answer) as logic:
            set_software_flow_control(logic.port)
            began = time.monotonic()
            process = start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port}, faketime="2025-12-31 09:05:07")
            code, out, err = finish_in_time(process, stdin_text=b"\n")
            run_on = clock_run_on(began)
            logic.relayed()
            check(code == 0, "TIMESYNC answered %s: exit %d, stderr %r" % (hexs(answer), code, err))
            check_clock_transfer(logic, [clock_frames(7 + s, 5, 9, 4, 31, 12, 25) for s in run_on])


def case_stale_bytes_are_no_answer(workdir):
    # Bytes waiting before the probe: line noise before the port was opened,
    # and the rest of an answer that an earlier run left unread.
    with SimulatedLogic(workdir, answer=None) as logic:
        logic.send(b"\x55")
        # The noise must wait at the tool's end before the tool opens it;
        # otherwise the byte arrives after the probe, as an answer.
        check(wait_until(lambda: logic.waiting_at_port() == 1), "the noise did not reach the port")
        code, out, err = finish_in_time(start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port}), stdin_text=b"\n")
        logic.relayed()
        check(code == 1 and err == "[Error] Timeout: Logic not responding\n",
              "noise taken as the answer: exit %d, stderr %r" % (code, err))
        check(logic.data() == PROBE, "received %s" % hexs(logic.data()))

    with SimulatedLogic(workdir, answer=b"\x00\x01\x02") as logic:
        code, _, err = finish_in_time(start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port}), stdin_text=b"\n")
        check(code == 0, "first run: exit %d, stderr %r" % (code, err))
        logic.relayed()
        count = len(logic.data())
        logic.answer = None  # switched off now
        code, _, err = finish_in_time(start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port}), stdin_text=b"\n")
        logic.relayed()
        check(code == 1 and "Timeout: Logic not responding" in err,
              "an old answer taken as the answer: exit %d, stderr %r" % (code, err))
        check(logic.data()[count:] == PROBE, "second run sent %s" % hexs(logic.data()[count:]))


def case_exclusive_mode_ends_with_the_tool(workdir):
    # Root passes the exclusive mode, so a normal user tries the port after
    # each way a tool can end with it open.
    def signal_during_wait(number):
        def end(process, logic):
            process.stdin.write(b"\n")
            process.stdin.flush()
            check(wait_until(lambda: logic.probe_at is not None), "no probe")
            process.send_signal(number)
            return finish_in_time(process)
        return end

    def signal_while_stopping(number):
        # A closed terminal, `timeout` or `kill` while the stop byte repeats.
        def end(process, logic):
            check(wait_until(lambda: logic.data()), "no stop byte")
            process.send_signal(number)
            return finish_in_time(process)
        return end

    ways = [  # tool, logic, how it ends, exit code and stderr
        ("RUN", {}, lambda p, logic: finish_in_time(p), 0, ""),
        ("STOPPING", {}, lambda p, logic: finish_in_time(p, stdin_text=b""), 0, ""),
        ("TIMESYNC", {"answer": None}, lambda p, logic: finish_in_time(p, stdin_text=b"\n"),
         1, "[Error] Timeout: Logic not responding\n"),
        ("TIMESYNC", {"answer": None}, signal_during_wait(signal.SIGINT), 1, ""),
        # The other signals end the tool through the same close, with the
        # status the signal implies.
        ("STOPPING", {}, signal_while_stopping(signal.SIGHUP), -signal.SIGHUP, ""),
        ("STOPPING", {}, signal_while_stopping(signal.SIGTERM), -signal.SIGTERM, ""),
        ("STOPPING", {}, signal_while_stopping(signal.SIGQUIT), -signal.SIGQUIT, ""),
        ("TIMESYNC", {"answer": None}, signal_during_wait(signal.SIGHUP), -signal.SIGHUP, ""),
        ("TIMESYNC", {"answer": None}, signal_during_wait(signal.SIGTERM), -signal.SIGTERM, ""),
        ("TIMESYNC", {}, lambda p, logic: finish_in_time(p, stdin_text=b"\n"), 0, ""),
        # A failed write: the line is hung up under the tool after the first frame.
        ("TIMESYNC", {"hang_up_after": len(PROBE) + 4}, lambda p, logic: finish_in_time(p, stdin_text=b"\n"),
         1, "[Error] Transfer to logic failed\n"),
    ]
    for number, (tool, logic_options, end, expected_code, expected_err) in enumerate(ways):
        os.makedirs(os.path.join(workdir, str(number)))
        with SimulatedLogic(os.path.join(workdir, str(number)), **logic_options) as logic:
            error = normal_user_open_error(logic.port)
            check(error is None, "the fixture keeps a normal user out: %s" % error)
            code, out, err = end(start(tool, ["/P2"], {"TAVRO_COM2": logic.port}), logic)
            check((code, err) == (expected_code, expected_err), "way %d: %s exit %d, stderr %r" % (number, tool, code, err))
            error = normal_user_open_error(logic.port)
            check(error is None, "way %d: after %s a normal user cannot open the port: %s" % (number, tool, error))

    # The terminal in which STOPPING waits is closed: the kernel hangs it up.
    os.makedirs(os.path.join(workdir, "terminal"))
    with SimulatedLogic(os.path.join(workdir, "terminal")) as logic:
        master, slave = os.openpty()
        env = dict(os.environ, TAVRO_COM2=logic.port)
        process = subprocess.Popen([os.path.join(BIN, "STOPPING"), "/P2"], stdin=slave, stdout=slave,
                                   stderr=subprocess.DEVNULL, env=env, start_new_session=True,
                                   preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        check(wait_until(lambda: logic.data()), "STOPPING on a terminal sent nothing")
        os.close(master)
        try:
            code = process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            raise Failure("STOPPING still running after its terminal closed") from None
        check(code == -signal.SIGHUP, "STOPPING after its terminal closed: exit %d" % code)
        error = normal_user_open_error(logic.port)
        check(error is None, "after a closed terminal a normal user cannot open the port: %s" % error)


def case_vanished_port_fails_the_transfer(workdir):
    # socat ends after the probe and the first frame: the next frame fails.
    with SimulatedLogic(workdir, vanish_after=len(PROBE) + 4) as logic:
        code, out, err = finish_in_time(start("TIMESYNC", ["/P2"], {"TAVRO_COM2": logic.port}), stdin_text=b"\n")
        check(code == 1 and err == "[Error] Transfer to logic failed\n", "TIMESYNC: exit %d, stderr %r" % (code, err))
        check(len(logic.data()) == 7, "received %s" % hexs(logic.data()))

    # The port goes while the write waits for it; then Enter.
    for tool, ok, expected_code, expected_err in [
            ("RUN", False, 1, "[Error] Transfer to logic failed\n"),
            ("TIMESYNC", True, 1, "[Error] Transfer to logic failed\n"),
            ("STOPPING", False, 1, "")]:  # not one stop byte went out
        with tempfile.TemporaryDirectory(dir=workdir) as folder, StalledLine(folder) as line:
            process = waiting_on_stalled_line(tool, line, ok)
            line.vanish()
            # Enter only once the failed write has been seen.
            check(wait_until(lambda: not blocked_in_write(process.pid)), "%s still waits on a closed line" % tool)
            code, out, err = finish_in_time(process, stdin_text=b"\n")
            check((code, err) == (expected_code, expected_err), "%s: exit %d, stderr %r" % (tool, code, err))


def waiting_on_stalled_line(tool, line, ok):
    """`tool` started on `line` (with OK pressed when `ok`), once its write waits."""
    process = start(tool, ["/P2"], {"TAVRO_COM2": line.port})
    if ok:
        process.stdin.write(b"\n")
        process.stdin.flush()
    check(wait_until(lambda: blocked_in_write(process.pid)), "%s did not wait for the line" % tool)
    return process


def case_interrupt_ends_at_once(workdir):
    # Ctrl-C during the connection attempts of TIMESYNC: no more attempts.
    process = start("TIMESYNC", [], missing_port(workdir))
    process.stdin.write(b"\n")
    process.stdin.flush()
    time.sleep(0.7)
    process.send_signal(signal.SIGINT)
    code, out, err = finish_in_time(process)
    check(code == 1 and err == "", "TIMESYNC went on trying: exit %d, stderr %r" % (code, err))

    # A signal while a write waits for the line: each tool ends as Ctrl-C ends
    # it elsewhere (RUN as an uncaught Ctrl-C), or with the status of the
    # other signals, with no failure box, and the port is left free.
    for tool, ok, number, expected_code in [
            ("RUN", False, signal.SIGINT, -signal.SIGINT), ("STOPPING", False, signal.SIGINT, 0),
            ("TIMESYNC", True, signal.SIGINT, 1), ("RUN", False, signal.SIGHUP, -signal.SIGHUP),
            ("RUN", False, signal.SIGTERM, -signal.SIGTERM), ("STOPPING", False, signal.SIGQUIT, -signal.SIGQUIT)]:
        with tempfile.TemporaryDirectory(dir=workdir) as folder, StalledLine(folder) as line:
            process = waiting_on_stalled_line(tool, line, ok)
            process.send_signal(number)
            code, out, err = finish_in_time(process, timeout=5)
            check((code, err) == (expected_code, ""), "%s, signal %d: exit %d, stderr %r" % (tool, number, code, err))
            error = normal_user_open_error(line.port)
            check(error is None, "after signal %d of %s a normal user cannot open the port: %s" % (number, tool, error))


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, globals(), "serial-"))
