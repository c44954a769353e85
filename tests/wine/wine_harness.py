"""Runs the Windows programs of the tool set under Wine for tests.

A WineSession owns everything it starts: one Xvfb on a display number that
Xvfb picks itself (-displayfd), one fresh Wine prefix inside the test's work
folder, and the Windows processes started through it. Teardown ends exactly
those: the started processes by pid, the prefix's own wineserver
(wineserver -k with that prefix) and its Xvfb. Nothing outside the session is
touched, so sessions may run in parallel. Should the test process be killed
outright (a ctest time-out), a small reaper process does the same.

Environment (set by tavro_wine_test() in tests/wine/wine_test.cmake):
    TAVRO_WIN32_BIN   folder of the cross-built .EXE files and winprobe.exe
    TAVRO_WINE_WORK   the test's own work folder in the build tree
    TAVRO_WINE_KEEP   if set to 1, the prefix is kept after the test

API
    session = WineSession.from_environment(com_ports=None)
    session = WineSession(work_dir, win32_bin, com_ports=None, screen=(1024, 768))
        with session: ...            starts in __enter__ (or start_session()),
                                     tears down in __exit__ (or stop())
        com_ports={2: "/path/pty"}   maps COMn to a device in the prefix's
                                     registry (HKLM\\Software\\Wine\\Ports)
                                     before any program starts
    session.work_dir, .prefix, .display, .env, .win32_bin, .screenshot_dir
    session.exe(name) -> path        a program in TAVRO_WIN32_BIN ("COMPILE.EXE")
    session.windows_path(path) -> str   Z:\\... form of a Unix path
    session.start(exe, args=(), cwd=None) -> WineProcess
        starts a program without waiting; exe is a name in TAVRO_WIN32_BIN
        or a path; cwd (default work_dir) becomes the program's current folder
    session.run(exe, args=(), cwd=None, timeout=60) -> int   start and wait
    process.wait(timeout) -> exit code (raises WineTimeout), process.pid,
    process.returncode, process.running(), process.kill(),
    process.suspend() / process.resume()   (SIGSTOP/SIGCONT: freezes a
        window's state for a screenshot)
    session.windows() -> Desktop            one snapshot: .screen (w, h),
        .windows [Window], .focus (foreground hwnd), .focus_control (hwnd
        with the keyboard focus in that window's thread, or 0);
        desktop.find(caption) -> Window|None
    Window: .hwnd .pid .cls .style .exstyle .rect .client .caption .controls
        window.control(id_or_text) -> Control|None; window.text(id) -> str
    Control: .hwnd .id .cls .style .rect .text .items (list box entries)
    Rect: .left .top .right .bottom .width .height
    session.wait_window(caption, timeout=20) -> Window   (raises WineTimeout)
    session.wait_gone(caption, timeout=20)
    session.wait_text(caption, id, text, timeout=20, on_match=None) -> Window
        polls inside the probe every 10 ms, so short-lived texts are caught;
        on_match(window) runs at once, e.g. to suspend the program for a shot
    watch = session.watch_text(caption, id, text, timeout=20)
        the same, with the probe started now (before the program, so that
        Wine's start-up time is not lost); watch.result(on_match=None) ->
        Window, watch.cancel()
    session.click(caption, id_or_text)      BM_CLICK, also for message boxes
    session.command(caption, id)            WM_COMMAND(id, BN_CLICKED)
    session.close_window(caption)           WM_CLOSE
    session.set_text(caption, id, text)     WM_SETTEXT
    session.select(caption, id, index)      list/combo box selection + notify
    session.key(caption, id, *vks)          WM_KEYDOWN/UP (id 0: the window)
    session.activate(caption)               SetForegroundWindow
    session.probe(*args, timeout=30) -> CompletedProcess   any probe command
    session.screenshot(name) -> path        PNG of the whole screen in
                                            screenshot_dir (work_dir/screenshots)
    session.log(text)                       a line in work_dir/session.log

A caption matches exactly, or as a prefix when it ends in "*". Only visible
top-level windows are seen. Texts come back as the window holds them (message
box lines separated by "\\r"); captions, statics and buttons are read without
a message, so even a busy program that does not service its windows can be
looked at, while edit texts and list box entries need the program to service
them. The programs run on a Wine virtual desktop of the Xvfb screen's size.
Wine pushes what a program painted to the screen when the program next waits
for messages (or 50 ms after it last did), so a screenshot of a busy program
may lag its texts.

Registering a test (CMake, native tree):
    include(${PROJECT_SOURCE_DIR}/tests/wine/wine_test.cmake)
    tavro_wine_test(NAME SCRIPT script.py [ARGS ...] [TIMEOUT s])
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import time

__all__ = ["PROBE", "WineSession", "WineProcess", "WineTimeout", "TextWatch", "Desktop", "Window", "Control", "Rect"]

PROBE = "winprobe.exe"
# What a probe may take beyond its own wait: the start of a Wine process on a
# loaded machine. Only a hung probe ever uses it up.
_PROBE_SLACK = 30


_REAPER = """
import os, signal, subprocess, sys
fd, xvfb, prefix = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
if not os.read(fd, 1):
    env = dict(os.environ, WINEPREFIX=prefix)
    subprocess.run(["wineserver", "-k"], env=env, timeout=30)
    try:
        os.kill(xvfb, signal.SIGTERM)
    except ProcessLookupError:
        pass
"""


def _ended_within(process, timeout):
    """Waits for the process's exit as an event (a pidfd), not by polling
    as Popen.wait(timeout) does, which lags each probe by up to 50 ms."""
    try:
        pidfd = os.pidfd_open(process.pid)
    except (AttributeError, OSError):
        try:
            process.wait(timeout=timeout)
            return True
        except subprocess.TimeoutExpired:
            return False
    try:
        if not select.select([pidfd], [], [], timeout)[0]:
            return False
    finally:
        os.close(pidfd)
    process.wait()
    return True


class WineTimeout(AssertionError):
    """A wait of the session ran out of time."""


class Rect:
    def __init__(self, text):
        self.left, self.top, self.right, self.bottom = (int(v) for v in text.split(","))

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def __repr__(self):
        return "Rect(%d,%d,%d,%d)" % (self.left, self.top, self.right, self.bottom)


def _unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Control:
    def __init__(self, fields):
        self.hwnd = int(fields[0], 16)
        self.id = int(fields[1])
        self.cls = fields[2]
        self.style = int(fields[3], 16)
        self.rect = Rect(fields[4])
        self.text = _unescape(fields[5]) if len(fields) > 5 else ""
        self.items = []

    def __repr__(self):
        return "Control(%d %s %r)" % (self.id, self.cls, self.text)


class Window:
    def __init__(self, fields):
        self.hwnd = int(fields[0], 16)
        self.pid = int(fields[1])
        self.cls = fields[2]
        self.style = int(fields[3], 16)
        self.exstyle = int(fields[4], 16)
        self.rect = Rect(fields[5])
        self.client = Rect(fields[6])
        self.caption = _unescape(fields[7]) if len(fields) > 7 else ""
        self.controls = []

    def control(self, id_or_text):
        for c in self.controls:
            if (isinstance(id_or_text, int) and c.id == id_or_text) or \
               (isinstance(id_or_text, str) and c.text.replace("&", "") == id_or_text):
                return c
        return None

    def text(self, control_id):
        c = self.control(control_id)
        return None if c is None else c.text

    def __repr__(self):
        return "Window(%r %s %r)" % (self.caption, self.cls, self.controls)


class Desktop:
    def __init__(self, screen, windows, focus, focus_control=None):
        self.screen, self.windows, self.focus, self.focus_control = screen, windows, focus, focus_control

    def find(self, caption):
        for w in self.windows:
            if _caption_matches(w.caption, caption):
                return w
        return None


def _caption_matches(caption, pattern):
    if pattern.endswith("*"):
        return caption.startswith(pattern[:-1])
    return caption == pattern


def parse_probe_output(text):
    """Reads the records of `winprobe list` (or wait) into a Desktop."""
    screen, windows, focus, focus_control = None, [], None, None
    control = None
    for line in text.splitlines():
        fields = line.rstrip("\r").split("\t")
        kind, rest = fields[0], fields[1:]
        if kind == "screen":
            screen = (int(rest[0]), int(rest[1]))
        elif kind == "window":
            windows.append(Window(rest))
        elif kind == "control" and windows:
            control = Control(rest)
            windows[-1].controls.append(control)
        elif kind == "item" and control is not None:
            control.items.append(_unescape(rest[2]) if len(rest) > 2 else "")
        elif kind == "focus":
            focus = int(rest[0], 16)
            if len(rest) > 1:
                focus_control = int(rest[1], 16)
    return Desktop(screen, windows, focus, focus_control)


class WineProcess:
    """A Windows program started by a session; the Unix pid is the program's."""

    def __init__(self, popen, name, log_path):
        self._popen = popen
        self.name = name
        self.log_path = log_path

    @property
    def pid(self):
        return self._popen.pid

    @property
    def returncode(self):
        return self._popen.returncode

    def running(self):
        return self._popen.poll() is None

    def wait(self, timeout=60):
        try:
            return self._popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise WineTimeout("%s still running after %s s" % (self.name, timeout)) from None

    def suspend(self):
        if self.running():
            os.kill(self.pid, signal.SIGSTOP)

    def resume(self):
        if self.running():
            os.kill(self.pid, signal.SIGCONT)

    def kill(self):
        if self.running():
            os.kill(self.pid, signal.SIGCONT)
            self._popen.kill()
            self._popen.wait()


class TextWatch:
    """A running `winprobe waittext`; see WineSession.watch_text."""

    def __init__(self, session, process, what, timeout, err_path):
        self._session, self._process, self._what, self._timeout = session, process, what, timeout
        self._err_path = err_path

    def result(self, on_match=None):
        """The window at the moment the text showed (raises WineTimeout).
        on_match(window) runs as soon as the probe has read the window, before
        the probe itself has ended: the place to suspend a program."""
        process, (caption, control_id, text) = self._process, self._what
        deadline = time.monotonic() + self._timeout + _PROBE_SLACK
        # The lines are read as they come, against the deadline, so that a
        # probe that hangs cannot hold the test; the end awaited is then the
        # probe's exit, not the end of its pipe (see WineSession.probe).
        pending, lines, answered = b"", [], False
        while not answered:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([process.stdout], [], [], remaining)[0]:
                break
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                line = line.decode("utf-8", "replace").rstrip("\r")
                if line == "end":
                    answered = True
                    break
                lines.append(line + "\n")
        window = None
        desktop = parse_probe_output("".join(lines)) if answered else None
        if desktop and desktop.windows:
            window = desktop.windows[0]
            if on_match is not None:
                on_match(window)
        ended = _ended_within(process, max(1, deadline - time.monotonic()))
        process.stdout.close()
        if not ended:
            self.cancel()
            raise WineTimeout("probe waittext did not answer")
        with open(self._err_path, "rb") as f:
            errors = f.read().decode("utf-8", "replace")
        self._session.log("probe waittext %r %s %r -> %d" % (caption, control_id, text, process.returncode))
        if process.returncode != 0 or window is None:
            raise WineTimeout("control %s of %r never showed %r in %s s: %s" %
                              (control_id, caption, text, self._timeout, errors.strip()))
        return window

    def cancel(self):
        if self._process.poll() is None:
            self._process.kill()
        self._process.wait()


class WineSession:
    def __init__(self, work_dir, win32_bin, com_ports=None, screen=(1024, 768)):
        self.work_dir = os.path.abspath(work_dir)
        self.win32_bin = os.path.abspath(win32_bin)
        self.prefix = os.path.join(self.work_dir, "prefix")
        self.screenshot_dir = os.path.join(self.work_dir, "screenshots")
        self.com_ports = dict(com_ports or {})
        self.screen = screen
        self.display = None
        self.env = None
        self._xvfb = None
        self._processes = []
        self._shots = 0
        self._watches = 0
        self._log = None
        self._reaper = None
        self._reaper_pipe = None

    @classmethod
    def from_environment(cls, **kwargs):
        win32_bin = os.environ.get("TAVRO_WIN32_BIN")
        work_dir = os.environ.get("TAVRO_WINE_WORK")
        if not win32_bin or not work_dir:
            raise RuntimeError("TAVRO_WIN32_BIN and TAVRO_WINE_WORK must be set (see wine_test.cmake)")
        return cls(work_dir, win32_bin, **kwargs)

    # -- lifetime ---------------------------------------------------------

    def __enter__(self):
        self.start_session()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start_session(self):
        os.makedirs(self.work_dir, exist_ok=True)
        if not os.path.isfile(self.exe(PROBE)):
            raise RuntimeError("%s not found in %s: build the Windows tree first" % (PROBE, self.win32_bin))
        self._log = open(os.path.join(self.work_dir, "session.log"), "a", buffering=1)
        shutil.rmtree(self.prefix, ignore_errors=True)
        os.makedirs(self.screenshot_dir, exist_ok=True)
        try:
            self._start_xvfb()
            self.env = dict(os.environ)
            self.env.update({
                "DISPLAY": ":%d" % self.display,
                "WINEPREFIX": self.prefix,
                "WINEDEBUG": "-all",
                "WINEDLLOVERRIDES": "mscoree,mshtml=",
                "WINEARCH": "win32",
            })
            self.env.pop("WAYLAND_DISPLAY", None)
            self._start_reaper()
            began = time.monotonic()
            self._wine_tool(["wineboot", "-i"], timeout=180)
            self._configure_prefix()
            self.log("prefix ready in %.1f s" % (time.monotonic() - began))
        except BaseException:
            self.stop()
            raise

    def _start_reaper(self):
        # If this test process is killed outright (a ctest time-out), nothing
        # of the session may stay behind: a small process in its own session
        # waits for the end of a pipe and then ends the prefix and the Xvfb.
        read_end, write_end = os.pipe()
        self._reaper = subprocess.Popen(
            [sys.executable, "-c", _REAPER, str(read_end), str(self._xvfb.pid), self.prefix],
            pass_fds=(read_end,), start_new_session=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(read_end)
        self._reaper_pipe = write_end

    def _stop_reaper(self):
        if self._reaper is None:
            return
        os.write(self._reaper_pipe, b"x")  # an orderly end: the reaper just leaves
        os.close(self._reaper_pipe)
        try:
            self._reaper.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._reaper.kill()
            self._reaper.wait()
        self._reaper = None

    def stop(self):
        self._stop_reaper()
        for process in self._processes:
            try:
                process.kill()
            except (ProcessLookupError, OSError):
                pass
        self._processes = []
        if self.env is not None and os.path.isdir(self.prefix):
            try:
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                subprocess.run(["wineserver", "-w"], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except subprocess.TimeoutExpired:
                self.log("wineserver did not end in time")
        if self._xvfb is not None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
                self._xvfb.wait()
            self._xvfb = None
        if os.environ.get("TAVRO_WINE_KEEP") != "1":
            shutil.rmtree(self.prefix, ignore_errors=True)
        if self._log:
            self._log.close()
            self._log = None

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            width, height = self.screen
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(self.work_dir, "xvfb.log"), "w"))
            os.close(write_end)
            write_end = None
            data = b""
            deadline = time.monotonic() + 30
            while not data.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    raise RuntimeError("Xvfb did not report its display")
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise RuntimeError("Xvfb ended before reporting its display")
                data += chunk
            self.display = int(data.strip())
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _configure_prefix(self):
        # A virtual desktop: Wine draws the frames itself (there is no window
        # manager), so the screenshots look like the real thing, and the
        # screen the programs see is exactly the Xvfb screen.
        lines = ["REGEDIT4", "",
                 "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]",
                 '"Desktop"="Default"', "",
                 "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]",
                 '"Default"="%dx%d"' % self.screen, ""]
        if self.com_ports:
            lines += ["[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]"]
            for number, device in sorted(self.com_ports.items()):
                lines.append('"COM%d"="%s"' % (int(number), device.replace("\\", "\\\\")))
            lines.append("")
        reg = os.path.join(self.work_dir, "session.reg")
        with open(reg, "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        self._wine_tool(["wine", "regedit", "/S", self.windows_path(reg)], timeout=60)
        # The settings take effect in a new wineserver; this one is ours.
        self._wine_tool(["wineserver", "-k"], timeout=30)
        self._wine_tool(["wineserver", "-w"], timeout=30)
        # A persistent server and the desktop started here, by the session,
        # so that no later program or probe becomes their parent.
        self._wine_tool(["wineserver", "-p"], timeout=30)
        self._wine_tool(["wine", self.exe(PROBE), "list"], timeout=60)

    def _wine_tool(self, argv, timeout):
        # Output goes to a file, never a pipe: a wineserver or a service that
        # a Wine process starts inherits the descriptors and keeps a pipe open.
        self.log("$ " + " ".join(argv))
        with open(os.path.join(self.work_dir, "wine-tools.log"), "a") as out:
            return subprocess.run(argv, env=self.env, cwd=self.work_dir, timeout=timeout,
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)

    def log(self, text):
        if self._log:
            self._log.write("[%s] %s\n" % (time.strftime("%H:%M:%S"), text))

    # -- programs ---------------------------------------------------------

    def exe(self, name):
        return name if os.path.isabs(name) else os.path.join(self.win32_bin, name)

    @staticmethod
    def windows_path(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def start(self, exe, args=(), cwd=None, stderr_path=None):
        """Starts a program; its stdout and stderr go to a log, or its stderr
        alone to `stderr_path` when given (the program's standard error handle)."""
        path = self.exe(exe)
        if not os.path.isfile(path):
            raise FileNotFoundError(path)
        name = os.path.basename(path)
        log_path = os.path.join(self.work_dir, "%s.%d.log" % (name, len(self._processes)))
        self.log("start %s %s in %s" % (name, " ".join(args), cwd or self.work_dir))
        with open(log_path, "w") as log:
            err = open(stderr_path, "wb") if stderr_path else subprocess.STDOUT
            try:
                popen = subprocess.Popen(["wine", path] + list(args), env=self.env, cwd=cwd or self.work_dir,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=err)
            finally:
                if stderr_path:
                    err.close()
        process = WineProcess(popen, name, log_path)
        self._processes.append(process)
        return process

    def run(self, exe, args=(), cwd=None, timeout=60, stderr_path=None):
        return self.start(exe, args, cwd, stderr_path).wait(timeout)

    # -- the probe --------------------------------------------------------

    # Probes that only look are asked once more when one hangs: under load a
    # Wine process started beside another one now and then never gets going.
    _QUERIES = ("list", "wait", "gone")

    def probe(self, *args, timeout=30):
        """Runs the probe and waits for it to end. Its output goes to files,
        never pipes, and the end awaited is the probe's own exit: a process
        that Wine starts on the way inherits the probe's descriptors and can
        keep a pipe open long after the probe has answered."""
        what = " ".join(map(str, args))
        attempts = 2 if args and args[0] in self._QUERIES else 1
        for attempt in range(attempts):
            result = self._probe_once(args, timeout)
            if result is not None:
                break
            self.log("probe %s did not answer in %s s%s" % (what, timeout, "; again" if attempt + 1 < attempts else ""))
        else:
            raise WineTimeout("probe %s did not answer in %s s" % (what, timeout))
        self.log("probe %s -> %d%s" % (what, result.returncode,
                                       (" " + result.stderr.strip()) if result.stderr.strip() else ""))
        return result

    def _probe_once(self, args, timeout):
        argv = ["wine", self.exe(PROBE)] + [str(a) for a in args]
        out_path, err_path = (os.path.join(self.work_dir, "probe.%s" % n) for n in ("out", "err"))
        with open(out_path, "w+b") as out, open(err_path, "w+b") as err:
            process = subprocess.Popen(argv, env=self.env, cwd=self.work_dir, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=err)
            if not _ended_within(process, timeout):
                process.kill()
                process.wait()
                return None
            texts = []
            for f in (out, err):
                f.seek(0)
                texts.append(f.read().decode("utf-8", "replace"))
        return subprocess.CompletedProcess(argv, process.returncode, *texts)

    def _probe_ok(self, *args):
        result = self.probe(*args)
        if result.returncode != 0:
            raise AssertionError("probe %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
        return result

    def windows(self):
        return parse_probe_output(self._probe_ok("list").stdout)

    def wait_window(self, caption, timeout=20):
        result = self.probe("wait", caption, int(timeout * 1000), timeout=timeout + _PROBE_SLACK)
        if result.returncode != 0:
            raise WineTimeout("no window %r after %s s; visible: %r" %
                              (caption, timeout, [w.caption for w in self.windows().windows]))
        return parse_probe_output(result.stdout).windows[0]

    def wait_gone(self, caption, timeout=20):
        result = self.probe("gone", caption, int(timeout * 1000), timeout=timeout + _PROBE_SLACK)
        if result.returncode != 0:
            raise WineTimeout("window %r still there after %s s" % (caption, timeout))

    def watch_text(self, caption, control_id, text, timeout=20):
        """Starts a probe that waits for control `control_id` of `caption` to
        show `text`; start it before the program, then call .result()."""
        argv = ["wine", self.exe(PROBE), "waittext", caption, str(control_id), text, str(int(timeout * 1000))]
        self._watches += 1
        err_path = os.path.join(self.work_dir, "waittext.%d.err" % self._watches)
        with open(err_path, "wb") as err:
            process = subprocess.Popen(argv, env=self.env, cwd=self.work_dir, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=err)
        return TextWatch(self, process, (caption, control_id, text), timeout, err_path)

    def wait_text(self, caption, control_id, text, timeout=20, on_match=None):
        return self.watch_text(caption, control_id, text, timeout).result(on_match)

    def click(self, caption, id_or_text):
        self._probe_ok("click", caption, id_or_text)

    def command(self, caption, control_id):
        self._probe_ok("command", caption, control_id)

    def close_window(self, caption):
        self._probe_ok("close", caption)

    def set_text(self, caption, control_id, text):
        self._probe_ok("settext", caption, control_id, text)

    def select(self, caption, control_id, index):
        self._probe_ok("select", caption, control_id, index)

    def key(self, caption, control_id, *vks):
        self._probe_ok("key", caption, control_id, *vks)

    def activate(self, caption):
        self._probe_ok("activate", caption)

    # -- screenshots ------------------------------------------------------

    def screenshot(self, name):
        self._shots += 1
        path = os.path.join(self.screenshot_dir, "%02d-%s.png" % (self._shots, name))
        result = subprocess.run(["import", "-window", "root", path], env=self.env, timeout=30,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            self.log("screenshot %s failed: %s" % (path, result.stderr.strip()))
        return path


if __name__ == "__main__":
    # A quick look at a program: wine_harness.py WORK_DIR WIN32_BIN PROGRAM [ARGS...]
    if len(sys.argv) < 4:
        sys.exit("usage: wine_harness.py WORK_DIR WIN32_BIN PROGRAM [ARGS...]")
    with WineSession(sys.argv[1], sys.argv[2]) as s:
        p = s.start(sys.argv[3], sys.argv[4:])
        time.sleep(3)
        for w in s.windows().windows:
            print(w)
        print(s.screenshot("look"))
        p.kill()
