"""RUN.EXE, STOPPING.EXE and TIMESYNC.EXE under Wine against a simulated logic.

    TAVRO_WIN32_BIN=... TAVRO_WINE_WORK=... python3 wine_tools_test.py CASE
    python3 wine_tools_test.py --list

Each case has its own Wine prefix and Xvfb, so ctest runs them in
parallel. COM2 or COM3 is mapped to a simulated logic; COM7 is left unmapped,
so that it does not exist (a mapping to a missing path opens a plain file). Screenshots land in $TAVRO_WINE_WORK/screenshots.
"""
import contextlib
import datetime
import os
import re
import sys
import time
import termios

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wine"))

from sim_logic import PROBE, SimulatedLogic  # noqa: E402
from tool_checks import (Failure, check, check_clock_transfer, clock_frames, hexs, line_settings,  # noqa: E402
                         set_software_flow_control, wait_until)
from cpu_use import cpu_share, wineserver_pid  # noqa: E402
from wine_harness import WineSession  # noqa: E402

VK_TAB, VK_RETURN, VK_ESCAPE = 0x09, 0x0D, 0x1B
WS_SYSMENU = 0x00080000
BS_TYPEMASK, BS_DEFPUSHBUTTON = 0x0F, 0x01
STOP_CAPTION = "TAVROW32 - Stopping"
CLOCK_CAPTION = "TAVROW32 - Timesync"
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def wine_with_ports(logics):
    return WineSession.from_environment(com_ports={number: logic.port for number, logic in logics.items()})


def message_box(s, caption, timeout=20):
    """The text of a message box with `caption`, once it is shown."""
    box = s.wait_window(caption, timeout)
    texts = [c.text for c in box.controls if c.cls.lower() == "static" and c.text]
    return box, "\r".join(texts)


def check_layout(desktop, window, size_dlu, controls_dlu):
    """Controls at their dialog-unit places, the window centred, a close box."""
    check(window.style & WS_SYSMENU, "%s has no close box" % window.caption)
    sx = window.client.width / size_dlu[0]
    sy = window.client.height / size_dlu[1]
    for control_id, (x, y, w, h) in controls_dlu.items():
        c = window.control(control_id)
        check(c is not None, "%s: no control %d" % (window.caption, control_id))
        got = ((c.rect.left - window.client.left) / sx, (c.rect.top - window.client.top) / sy,
               c.rect.width / sx, c.rect.height / sy)
        check(all(abs(g - e) <= 1.0 for g, e in zip(got, (x, y, w, h))),
              "%s: control %d at %s dialog units, not %s" % (window.caption, control_id,
                                                            tuple(round(g, 1) for g in got), (x, y, w, h)))
    sw, sh = desktop.screen
    check(abs(window.rect.left + window.rect.width / 2 - sw / 2) <= 2 and
          abs(window.rect.top + window.rect.height / 2 - sh / 2) <= 2,
          "%s not centred: %s on %s" % (window.caption, window.rect, desktop.screen))
    return sx, sy


def check_default_ok(window):
    ok = window.control(1)
    check(ok is not None and ok.text == "OK", "no OK button")
    check(ok.style & BS_TYPEMASK == BS_DEFPUSHBUTTON, "OK is not the default button")


# --- RUN ---------------------------------------------------------------------

def case_run(workdir):
    with SimulatedLogic(workdir) as logic, wine_with_ports({2: logic}) as s:
        check(s.run("RUN.EXE", ["/p2", "/b38400", "C:\\PRG\\TEST"], timeout=30) == 0, "RUN /P2 did not end with 0")
        logic.relayed()
        check(logic.data() == b"\x0a", "RUN sent %s" % hexs(logic.data()))
        _, _, cflag, _, _, ospeed, _ = line_settings(logic.port)
        check(ospeed == termios.B38400 and cflag & termios.CSIZE == termios.CS8 and
              not cflag & (termios.PARENB | termios.CSTOPB), "line not 38400 8N1")

        process = s.start("RUN.EXE", ["/P9"])
        box, text = message_box(s, "TAVROW32 - Run")
        check(text == "Command line:\rRUN /Pn /Br\r\rOptions:\rn=1-8 select serial port (default: 1)\r"
                      "r=9600/38400 select baudrate (default: 9600)", "usage box %r" % text)
        s.screenshot("run-usage")
        s.click("TAVROW32 - Run", "OK")
        check(process.wait(20) == 1, "usage did not end with 1")

        began = time.monotonic()
        process = s.start("RUN.EXE", ["/P7"])
        box, text = message_box(s, "Error")
        waited = time.monotonic() - began
        check(text == "COM port not available", "box %r" % text)
        check(2.6 <= waited <= 8, "box after %.1f s" % waited)
        s.screenshot("run-no-port")
        s.click("Error", "OK")
        check(process.wait(20) == 1, "missing port did not end with 1")
        logic.relayed()
        check(logic.data() == b"\x0a", "more was sent: %s" % hexs(logic.data()))


# --- STOPPING ----------------------------------------------------------------

def case_stopping(workdir):
    with SimulatedLogic(workdir) as logic, wine_with_ports({2: logic}) as s:
        process = s.start("STOPPING.EXE", ["/P2", "/B38400", "/B9600"])
        window = s.wait_window(STOP_CAPTION)
        desktop = s.windows()
        window = desktop.find(STOP_CAPTION)
        check(window.text(1001) == "Turn OFF the logic and then turn it ON again. Wait 5 seconds and click OK.",
              "stop text %r" % window.text(1001))
        check_default_ok(window)
        check_layout(desktop, window, (266, 60), {1001: (10, 10, 245, 15), 1: (105, 35, 50, 15)})
        s.screenshot("stopping")

        time.sleep(1.5)
        s.click(STOP_CAPTION, "OK")
        clicked = time.monotonic()
        check(process.wait(20) == 0, "STOPPING did not end with 0 after OK")
        logic.relayed()
        data, times = logic.data(), logic.times()
        # The rate is checked below; the count only has to show a repeated byte,
        # since a loaded machine may start the program late.
        check(set(data) == {1} and len(data) >= 8, "received %s" % hexs(data[:40]))
        gaps = [b - a for a, b in zip(times, times[1:])]
        check(sum(gaps) / len(gaps) < 0.13 and max(gaps) < 0.4,
              "stop bytes %.3f s apart on average, longest gap %.3f s" % (sum(gaps) / len(gaps), max(gaps)))
        check(times[-1] - clicked < 0.4, "a stop byte %.2f s after OK" % (times[-1] - clicked))

        for how in ("Esc", "close box", "Enter"):
            process = s.start("STOPPING.EXE", ["/P2"])
            s.wait_window(STOP_CAPTION)
            if how == "Esc":
                s.key(STOP_CAPTION, 1, VK_ESCAPE)
            elif how == "Enter":
                s.key(STOP_CAPTION, 1, VK_RETURN)
            else:
                s.close_window(STOP_CAPTION)
            check(process.wait(20) == 0, "STOPPING closed with %s did not end with 0" % how)


# --- TIMESYNC ----------------------------------------------------------------

def displayed_clock(window):
    date, clock = window.text(1002), window.text(1003)
    m = re.fullmatch(r"(\d\d)/(\d\d)/(\d{4})  (\w+)", date or "")
    t = re.fullmatch(r"(\d\d):(\d\d):(\d\d)", clock or "")
    check(m and t, "clock texts %r %r" % (date, clock))
    shown = datetime.datetime(int(m[3]), int(m[2]), int(m[1]), int(t[1]), int(t[2]), int(t[3]))
    check(m[4] == WEEKDAYS[shown.weekday()], "%r is not a %s" % (date, m[4]))
    return shown


def frames_for(t):
    """The clock frames of the datetime `t`."""
    wd = (t.weekday() + 1) % 7 + 1  # 1 = Sunday
    return clock_frames(t.second, t.minute, t.hour, wd, t.day, t.month, t.year % 100)


def case_timesync_transfer(workdir):
    with SimulatedLogic(workdir, answer=b"\x00\x01", answer_delay=0.3) as logic, wine_with_ports({2: logic}) as s:
        process = s.start("TIMESYNC.EXE", ["/p2", "/b38400"])
        s.wait_window(CLOCK_CAPTION)
        desktop = s.windows()
        window = desktop.find(CLOCK_CAPTION)
        texts = {1001: "Computer Watch:", 1004: "Transfer to logic?", 2: "CANCEL", 1: "OK"}
        for control_id, text in texts.items():
            check(window.text(control_id) == text, "control %d shows %r" % (control_id, window.text(control_id)))
        check_default_ok(window)
        check_layout(desktop, window, (271, 106), {1001: (10, 15, 75, 15), 1002: (85, 15, 110, 15),
                                                  1003: (205, 15, 45, 15), 1004: (10, 45, 115, 20),
                                                  2: (50, 75, 60, 20), 1: (160, 75, 60, 20)})
        first = displayed_clock(window)
        time.sleep(1.2)
        window = s.windows().find(CLOCK_CAPTION)
        shown = displayed_clock(window)
        check(shown > first, "the clock did not run on: %s then %s" % (first, shown))
        s.screenshot("timesync")
        s.click(CLOCK_CAPTION, "OK")
        check(process.wait(30) == 0, "TIMESYNC did not end with 0")
        logic.relayed()

        # Taken from the PC clock after the answer: a few seconds after the display.
        choices = [frames_for(shown + datetime.timedelta(seconds=d)) for d in range(0, 5)]
        check_clock_transfer(logic, choices, max_gap=0.25, max_delay=0.2, note=", display %s" % shown)


def case_timesync_refusals(workdir):
    with SimulatedLogic(workdir, answer=None) as silent, wine_with_ports({3: silent}) as s:
        # No answer: only the probe, then the time-out box after 3 s.
        process = s.start("TIMESYNC.EXE", ["/P3"])
        s.wait_window(CLOCK_CAPTION)
        s.click(CLOCK_CAPTION, "OK")
        clicked = time.monotonic()
        _, text = message_box(s, "Error")
        boxed = time.monotonic()
        check(text == "Timeout: Logic not responding", "box %r" % text)
        check(silent.probe_at is not None and boxed - silent.probe_at >= 3.0 and boxed - clicked < 6,
              "box %.1f s after the click" % (boxed - clicked))
        window = s.windows().find(CLOCK_CAPTION)
        check(window is not None, "the clock window went away during the transfer")
        s.screenshot("timesync-timeout")
        s.click("Error", "OK")
        check(process.wait(20) == 1, "time-out did not end with 1")
        silent.relayed()
        check(silent.data() == PROBE, "sent %s" % hexs(silent.data()))

        # Closed during the wait: no box, exit 1, still only the probe.
        count = len(silent.data())
        process = s.start("TIMESYNC.EXE", ["/P3"])
        s.wait_window(CLOCK_CAPTION)
        s.click(CLOCK_CAPTION, "OK")
        check(wait_until(lambda: len(silent.data()) >= count + 3, 20), "no probe")
        s.close_window(CLOCK_CAPTION)
        check(process.wait(20) == 1, "closing during the wait did not end with 1")
        silent.relayed()
        check(s.windows().find("Error") is None, "a box was shown")
        check(silent.data()[count:] == PROBE, "sent %s" % hexs(silent.data()[count:]))

        # CANCEL, Esc and the close box before OK: exit 1, nothing sent.
        count = len(silent.data())
        for how in ("CANCEL", "Esc", "close box", "Tab Enter after reactivation"):
            process = s.start("TIMESYNC.EXE", ["/P3"])
            window = s.wait_window(CLOCK_CAPTION)
            if how == "CANCEL":
                s.click(CLOCK_CAPTION, "CANCEL")
            elif how == "Esc":
                s.key(CLOCK_CAPTION, 1, VK_ESCAPE)
            elif how == "close box":
                s.close_window(CLOCK_CAPTION)
            else:
                # Another window takes the activation and gives it back. OK
                # keeps the focus, so Tab moves it on to CANCEL and Enter
                # presses CANCEL; a focus lost to the first control (CANCEL)
                # would make Tab land on OK and start a transfer.
                other = s.start("RUN.EXE", ["/P0"])
                s.wait_window("TAVROW32 - Run")
                check(s.windows().focus != window.hwnd, "the usage box did not take the activation")
                s.click("TAVROW32 - Run", "OK")
                check(other.wait(20) == 1, "RUN /P0 did not end with 1")
                s.activate(CLOCK_CAPTION)
                deadline = time.monotonic() + 5
                while s.windows().focus != window.hwnd and time.monotonic() < deadline:
                    time.sleep(0.05)
                time.sleep(0.2)  # the activation is handled before the keys arrive
                s.key(CLOCK_CAPTION, 0, VK_TAB)
                s.key(CLOCK_CAPTION, 0, VK_RETURN)
            check(process.wait(20) == 1, "%s did not end with 1" % how)
        silent.relayed()
        check(silent.data()[count:] == b"", "sent %s" % hexs(silent.data()[count:]))

        process = s.start("TIMESYNC.EXE", ["/P1", "TEST"])
        _, text = message_box(s, "TAVROW32 - Timesync")
        check(text.startswith("Command line:\rTIMESYNC /Pn /Br\r\rOptions:\r"), "usage box %r" % text)
        s.click("TAVROW32 - Timesync", "OK")
        check(process.wait(20) == 1, "usage did not end with 1")


# --- the line under faults ----------------------------------------------------

XOFF = b"\x13"
# A loose bound: a window that spins takes about three quarters of a core
# together with Wine's server, one that waits for its messages about 1 %.
CPU_BOUND = 0.25


def check_waits_without_spinning(s, process, phase):
    program, server = cpu_share([process.pid, wineserver_pid(s.prefix)], 2.0)
    check(program + server < CPU_BOUND, "TIMESYNC.EXE took %.0f %% of a core and Wine's server %.0f %% %s" %
          (100 * program, 100 * server, phase))


def case_line_faults(workdir):
    options = {2: {"answer": XOFF}, 3: {"answer": None}, 4: {"vanish_after": len(PROBE) + 4}, 5: {}}
    with contextlib.ExitStack() as stack:
        logics = {}
        for number, logic_options in options.items():
            folder = os.path.join(workdir, "logic%d" % number)
            os.makedirs(folder, exist_ok=True)
            logics[number] = stack.enter_context(SimulatedLogic(folder, **logic_options))
        for number in (2, 5):
            set_software_flow_control(logics[number].port)
        s = stack.enter_context(wine_with_ports(logics))
        try:
            line_faults_in(s, logics)
        except Failure as failure:
            raise Failure("%s; the logics received: %s" % (failure, "; ".join(
                "COM%d %s" % (n, hexs(logic.data()[:40])) for n, logic in logics.items()))) from None


def line_faults_in(s, logics):
    """The faults of case_line_faults, with COM2 to COM5 mapped to `logics`."""
    # XON/XOFF on in the driver: an answer of 13 is an answer, and stops nothing.
    process = s.start("TIMESYNC.EXE", ["/P2"])
    s.wait_window(CLOCK_CAPTION)
    check_waits_without_spinning(s, process, "while the clock was shown")
    s.click(CLOCK_CAPTION, "OK")
    check(process.wait(30) == 0, "an answer of 13 was not taken")
    logics[2].relayed()
    check(len(logics[2].data()) == len(PROBE) + 24, "sent %s" % hexs(logics[2].data()))

    # A byte waiting before the probe is no answer.
    logics[3].send(b"\x55")
    check(wait_until(lambda: logics[3].waiting_at_port() == 1), "the noise did not reach the port")
    process = s.start("TIMESYNC.EXE", ["/P3"])
    s.wait_window(CLOCK_CAPTION)
    s.click(CLOCK_CAPTION, "OK")
    check(wait_until(lambda: logics[3].probe_at is not None, 20), "no probe")
    check_waits_without_spinning(s, process, "while it waited for the answer")
    _, text = message_box(s, "Error")
    check(text == "Timeout: Logic not responding", "box %r" % text)
    s.click("Error", "OK")
    check(process.wait(20) == 1, "time-out did not end with 1")

    # The port goes away after the first frame.
    process = s.start("TIMESYNC.EXE", ["/P4"])
    s.wait_window(CLOCK_CAPTION)
    s.click(CLOCK_CAPTION, "OK")
    _, text = message_box(s, "Error")
    check(text == "Transfer to logic failed", "box %r" % text)
    s.screenshot("timesync-transfer-failed")
    s.click("Error", "OK")
    check(process.wait(20) == 1, "a failed transfer did not end with 1")

    # STOPPING goes on sending after an XOFF.
    logic = logics[5]
    process = s.start("STOPPING.EXE", ["/P5"])
    s.wait_window(STOP_CAPTION)
    check(wait_until(lambda: logic.data()), "STOPPING sent nothing")
    logic.send(XOFF)
    sent = len(logic.data())
    check(wait_until(lambda: len(logic.data()) >= sent + 3), "STOPPING stopped at XOFF: %d bytes, then %d" % (sent, len(logic.data())))
    s.click(STOP_CAPTION, "OK")
    check(process.wait(20) == 0, "STOPPING did not end with 0")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    if sys.argv[1] == "--list":
        print(";".join(CASES))
        return 0
    workdir = os.environ["TAVRO_WINE_WORK"]
    os.makedirs(workdir, exist_ok=True)
    name = sys.argv[1]
    needed = ["winprobe.exe", "RUN.EXE", "STOPPING.EXE", "TIMESYNC.EXE"]
    missing = [n for n in needed if not os.path.isfile(os.path.join(os.environ["TAVRO_WIN32_BIN"], n))]
    if missing:
        print("SKIP", name, "- not built in TAVRO_WIN32_BIN:", " ".join(missing))
        return 77
    try:
        CASES[name](workdir)
    except (Failure, RuntimeError) as failure:
        print("FAIL", name, "-", failure)
        return 1
    print("PASS", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
