"""COMPILE.EXE under Wine: the usage box, the progress window and the exit codes.

    TAVRO_WIN32_BIN=... TAVRO_WINE_WORK=... python3 compile_wine_test.py CASE

Cases: pe_headers (every .EXE in TAVRO_WIN32_BIN is a 32-bit GUI program;
needs no Wine), usage (the usage box for each bad command line), run (the
progress window of a good compile, a missing source, a closed window).
Screenshots land in $TAVRO_WINE_WORK/screenshots.
"""
import os
import re
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wine_harness import WineSession  # noqa: E402

BANNER = "Morvel (R) - TAVRO Win32 Compiler release 6.0"
USAGE_LINES = [
    "Command line:",
    "COMPILE /Kb /E /X /Tnn /ZRV FileName",
    "",
    "Options:",
    "/Kb    b=32/64/256 select program Kbytes (default: 64)",
    "/E     enable Entry-point table for system instructions (default: disabled)",
    "/X     enable X memory (default: disabled)",
    "/Tnn   enable Terminal logic with nn=1-80 string length (default: disabled)",
    "/ZRV   enable ZRV logic with READ/WRITE instructions (default: disabled)",
]
PROGRESS = "TAVROW32 - Compile"
WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME = 0x80000000, 0x00C00000, 0x00080000, 0x80
WS_EX_TOPMOST = 0x8
SS_TYPEMASK, SS_ICON = 0x1F, 0x3
IMAGE_FILE_MACHINE_I386, IMAGE_SUBSYSTEM_WINDOWS_GUI = 0x14C, 2


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def box_text(window):
    """The message text of a message box: its static that is not the icon."""
    texts = [c.text for c in window.controls
             if c.cls.lower() == "static" and (c.style & SS_TYPEMASK) != SS_ICON and c.text]
    return "\r".join(texts)


def pe_kind(path):
    """(machine, optional-header magic, subsystem) of a PE file, or None."""
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ" or len(data) < 0x40:
        return None
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return None
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    optional = pe + 24
    magic, subsystem = struct.unpack_from("<H", data, optional)[0], struct.unpack_from("<H", data, optional + 68)[0]
    return machine, magic, subsystem


def case_pe_headers():
    folder = os.environ["TAVRO_WIN32_BIN"]
    # The programs of the tool set carry the upper-case suffix; test helpers
    # such as winprobe.exe keep the default one and may be console programs.
    programs = sorted(n for n in os.listdir(folder) if n.endswith(".EXE"))
    check("COMPILE.EXE" in programs, "no COMPILE.EXE in %s" % folder)
    for name in programs:
        kind = pe_kind(os.path.join(folder, name))
        check(kind == (IMAGE_FILE_MACHINE_I386, 0x10B, IMAGE_SUBSYSTEM_WINDOWS_GUI),
              "%s is not a PE32 GUI program for i386: %r" % (name, kind))
        print("%s: PE32 GUI i386" % name)


def case_usage():
    # Each bad word alone is enough; a good name beside it must not matter.
    bad_lines = [["/K128", "PROG"], ["/T0", "PROG"], ["/T81", "PROG"], ["/T", "PROG"], ["/Q", "PROG"],
                 ["/k32", "PROG"], ["/ZRVX", "PROG"], ["/K32", "/T20", "/Z", "PROG"]]
    with WineSession.from_environment() as s:
        folder = os.path.join(s.work_dir, "usage")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "PROG.PRG"), "wb") as f:
            f.write(b"END\r\n")
        for i, args in enumerate(bad_lines):
            compile_exe = s.start("COMPILE.EXE", args, cwd=folder)
            box = s.wait_window(BANNER, 30)
            where = "COMPILE %s" % " ".join(args)
            if i == 0:
                s.screenshot("usage-box")
                check(box.exstyle & WS_EX_TOPMOST, "%s: the usage box is not system-modal" % where)
                check(any(c.cls.lower() == "static" and (c.style & SS_TYPEMASK) == SS_ICON for c in box.controls),
                      "%s: the usage box has no icon" % where)
                buttons = [c.text.replace("&", "") for c in box.controls if c.cls.lower() == "button"]
                check(buttons == ["OK"], "%s: buttons %r, expected only OK" % (where, buttons))
            text = box_text(box)
            check(text == "\r".join(USAGE_LINES), "%s: usage text %r" % (where, text))
            check(s.windows().find(PROGRESS) is None, "%s: the progress window opened" % where)
            s.click(BANNER, "OK")
            code = compile_exe.wait(30)
            check(code == 4, "%s: exit code %d, expected 4" % (where, code))
            print("%s: usage box, exit 4" % where)
        left = sorted(n for n in os.listdir(folder) if n != "PROG.PRG")
        check(not left, "usage runs left files behind: %r" % left)


def check_progress_layout(desktop, window):
    check(window.style & WS_POPUP and window.style & WS_CAPTION == WS_CAPTION, "progress window: no popup caption")
    check(window.style & WS_SYSMENU, "progress window: no system menu")
    check(window.style & DS_MODALFRAME, "progress window: no modal frame")
    width, height = desktop.screen
    centre_x, centre_y = (window.rect.left + window.rect.right) / 2, (window.rect.top + window.rect.bottom) / 2
    check(abs(centre_x - width / 2) <= 2 and abs(centre_y - height / 2) <= 2,
          "progress window %r is not centred on the %dx%d screen" % (window.rect, width, height))
    # 200 x 60 dialog units of client area; the lines at (10,10) and (10,35), 180 x 15.
    sx, sy = window.client.width / 200, window.client.height / 60
    # Dialog units follow the dialog's font: the system font would give 2 px
    # per horizontal unit, the 14-point font of the window about 3.
    check(sx >= 2.5, "progress window: %.2f px per dialog unit, the 14-point font is not in use" % sx)
    for control_id, (x, y) in ((1001, (10, 10)), (1002, (10, 35))):
        c = window.control(control_id)
        check(c is not None and c.cls.lower() == "static", "progress window: no static %d" % control_id)
        got = (c.rect.left - window.client.left, c.rect.top - window.client.top, c.rect.width, c.rect.height)
        want = (x * sx, y * sy, 180 * sx, 15 * sy)
        check(all(abs(g - w) <= 2 for g, w in zip(got, want)),
              "control %d at %r, expected about %r (dialog units scaled %.2f x %.2f)" % (control_id, got, want, sx, sy))


def write_source(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def case_run():
    with WineSession.from_environment() as s:
        # A good compile, started from another folder with a full path: the
        # window opens with its first texts and ends on "OK" before the exit.
        folder = os.path.join(s.work_dir, "good")
        write_source(folder, "PROG.PRG", b"END\r\n")
        watch = s.watch_text(PROGRESS, 1002, "OK", 60)
        compile_exe = s.start("COMPILE.EXE", [s.windows_path(os.path.join(folder, "PROG"))], cwd=s.work_dir)
        ok = watch.result(on_match=lambda window: compile_exe.suspend())
        try:
            # Wine shows what was painted only when the program next waits or
            # after 50 ms, so the picture of so short a run may still show the
            # first texts; the texts checked are those the window holds.
            s.screenshot("progress-end")
            check_progress_layout(s.windows(), s.windows().find(PROGRESS))
        finally:
            compile_exe.resume()
        check(ok.text(1001) == "Step = 1", "line 1 at the end: %r, expected 'Step = 1'" % ok.text(1001))
        code = compile_exe.wait(30)
        check(code == 0, "COMPILE of a one-line END program: exit code %d, expected 0" % code)
        check(os.path.isfile(os.path.join(folder, "PROG.OBJ")), "no PROG.OBJ beside the source")
        print("good compile: progress window, OK, exit 0")

        # A full path with a Windows folder makes that folder the working
        # folder, where INCLUDE finds its file; the error list ends as the IDE
        # expects it (" 0" six bytes before its end).
        write_source(folder, "MAIN.PRG", b"INCLUDE PART2\r\nEND\r\n")
        write_source(folder, "PART2.PRG", b"LD M.0.0\r\nOUT M.0.1\r\n")
        code = s.run("COMPILE.EXE", ["/K32", s.windows_path(os.path.join(folder, "MAIN"))], cwd=s.work_dir, timeout=30)
        with open(os.path.join(folder, "MAIN.ERR"), "rb") as f:
            errors = f.read()
        check(code == 0, "INCLUDE from the program's folder: exit code %d, error list:\n%s" %
              (code, errors.decode("latin-1")))
        check(errors[-6:-4] == b" 0", "MAIN.ERR ends in %r" % errors[-12:])
        print("full path: INCLUDE found in the program's folder, exit 0")

        # A missing source, named or not: the window is up behind the error
        # box, exit 3.
        for args, message in ((["NOSUCH"], "Source file NOSUCH.PRG not found"), ([], "Source file .PRG not found")):
            where = "COMPILE %s" % " ".join(args)
            compile_exe = s.start("COMPILE.EXE", args, cwd=folder)
            box = s.wait_window("Error", 30)
            if args:
                s.screenshot("missing-source")
            check(box_text(box) == message, "%s: error box %r, expected %r" % (where, box_text(box), message))
            check(s.windows().find(PROGRESS) is not None, "%s: no progress window behind the box" % where)
            s.click("Error", "OK")
            code = compile_exe.wait(30)
            check(code == 3, "%s: exit code %d, expected 3" % (where, code))
            print("%s: error box, exit 3" % where)

        # A long compile: ten million empty lines leave the step count at 0,
        # so the window is serviced only by time, at most every 50 ms. They
        # take a fraction of a second, so the run is held to a twentieth of
        # the CPU from its window's first text on, to outlast the checks. It
        # keeps its keyboard focus while another window comes and goes, and
        # closing it ends the run.
        write_source(folder, "LONG.PRG", b"\r\n" * 10000000 + b"END\r\n")
        for stale in ("LONG.OBJ", "LONG.ERR"):  # of an earlier run
            if os.path.exists(os.path.join(folder, stale)):
                os.remove(os.path.join(folder, stale))
        watch = s.watch_text(PROGRESS, 1001, "Step = 0", 30)
        compile_exe = s.start("COMPILE.EXE", ["LONG"], cwd=folder)
        throttle = Throttle(compile_exe)
        try:
            shown = watch.result(on_match=lambda window: throttle.start())
            long_compile_checks(s, folder, compile_exe, shown)
        finally:
            throttle.stop()
        code = compile_exe.wait(60)
        check(code == 2, "closed window: exit code %d, expected 2" % code)
        check(not os.path.exists(os.path.join(folder, "LONG.OBJ")), "closed window: LONG.OBJ was written")
        check(os.path.exists(os.path.join(folder, "LONG.ERR")), "closed window: the error list is gone")
        print("long compile: keeps its focus; closed: exit 2, no object file")


class Throttle:
    """Lets a process run 5 ms out of every 100 ms, from a thread."""

    def __init__(self, process):
        self.process = process
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def start(self):
        self.thread.start()

    def run(self):
        while not self.stopped.is_set():
            self.process.resume()
            time.sleep(0.005)
            self.process.suspend()
            self.stopped.wait(0.095)
        self.process.resume()

    def stop(self):
        self.stopped.set()
        if self.thread.is_alive():
            self.thread.join()
        self.process.resume()


def long_compile_checks(s, folder, compile_exe, shown):
    """While the long compile runs: its window keeps the focus, then is closed."""
    s.screenshot("long-compile")
    check((shown.text(1001), shown.text(1002)) == ("Step = 0", "Compiling program: please wait..."),
          "progress window opened with %r / %r" % (shown.text(1001), shown.text(1002)))
    before = s.windows()
    check(before.focus == shown.hwnd, "the progress window is not in the foreground")
    usage_exe = s.start("COMPILE.EXE", ["/Q"], cwd=folder)
    s.wait_window(BANNER, 30)
    s.click(BANNER, "OK")
    check(usage_exe.wait(30) == 4, "usage box beside a running compile: exit code is not 4")
    s.wait_gone(BANNER, 10)
    after = s.windows()
    check(compile_exe.running(), "the long compile ended before the focus check")
    check((after.focus, after.focus_control) == (before.focus, before.focus_control),
          "focus after reactivation %r, before %r" % ((after.focus, after.focus_control),
                                                      (before.focus, before.focus_control)))
    s.close_window(PROGRESS)


CASES = {"pe_headers": case_pe_headers, "usage": case_usage, "run": case_run}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        sys.exit("usage: compile_wine_test.py %s" % "|".join(CASES))
    try:
        CASES[sys.argv[1]]()
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
