"""TAVROW32 under Wine, driven through the window probe.

The test folder holds the IDE folder (TAVROW32.EXE, the example TAVROW32.INI
and DEFAULT.SET, and a stand-in .EXE under the name of every program the IDE
starts) and a project folder with TEST.PRG. Each stand-in appends
NAME|COMMAND LINE|CURRENT FOLDER to ide/STARTS.LOG, so a button press is
checked against the line it logged; the COMPILE stand-in writes the error
list that set_compile_result prepared.

    ide_wine_test.py CASE     CASE: main_window, utility_window, setup_window
Environment: TAVRO_WIN32_BIN, TAVRO_WINE_WORK, TAVRO_SOURCE_DIR.
"""

import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
SOURCE = os.environ.get("TAVRO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "wine"))
from wine_harness import WineSession, parse_probe_output  # noqa: E402

MAIN = " TAVRO"
UTILITY = " UTILITY"
MAIN_BUTTONS = ["EDIT", "COMPILE", "DOWNLOAD", "RUN", "MONITOR", "AUTO", "UTILITY", "SETUP", "HELP"]
UTILITY_BUTTONS = ["UPLOAD", "COMPARE", "BACKUP", "RESTORE", "TIME SYNC", "STOPPING", "USER 1", "USER 2"]
ID = {name: 1001 + i for i, name in enumerate(MAIN_BUTTONS)}
ID.update({name: 1101 + i for i, name in enumerate(UTILITY_BUTTONS)})
STAND_INS = ["COMPILE", "DOWNLOAD", "STOP", "RUN", "UPLOAD", "COMPARE", "BACKUP", "RESTORE",
             "TIMESYNC", "STOPPING", "MONITOR", "USER_2", "HELPVIEW"]
TOOL_BOX = "TOOL BOX"  # a folder with a blank, for the quoting of configured programs
CLEAN_TAIL = "TOTAL ERRORS.............. 0\r\n\r\n"
FAILED_TAIL = "TOTAL ERRORS.............. 3\r\n\r\n"

# Setup window controls: id -> (x, y, width, height) in dialog units.
SETUP_LAYOUT = {
    1201: (10, 10, 40, 10), 1202: (55, 10, 280, 10), 1203: (10, 40, 65, 100),
    1204: (100, 40, 65, 100), 1205: (190, 40, 65, 10), 1206: (280, 40, 55, 10),
    1207: (280, 65, 55, 10), 1208: (280, 105, 55, 10), 1209: (280, 130, 55, 10),
    1210: (10, 150, 40, 10), 1211: (55, 150, 280, 10), 1212: (10, 170, 40, 10),
    1213: (55, 170, 280, 10), 1214: (10, 190, 40, 10), 1215: (55, 190, 280, 10),
    1216: (10, 210, 40, 10), 1217: (55, 210, 280, 10), 1220: (10, 230, 325, 1),
    1218: (10, 240, 45, 15), 1219: (65, 240, 45, 15), 2: (235, 240, 45, 15), 1: (290, 240, 45, 15),
}
SETUP_LABELS = {"Logic type": (10, 30), "Serial port": (100, 30), "PC password": (190, 30),
                "Start of H memory": (280, 30), "End of H memory": (280, 55),
                "Start of X memory": (280, 95), "End of X memory": (280, 120)}
ES_RIGHT, ES_PASSWORD = 0x2, 0x20
WS_EX_TOPMOST, WS_EX_TOOLWINDOW = 0x8, 0x80


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError("%s:\n  expected %r\n  actual   %r" % (what, expected, actual))


def shorten_path(path):
    """The setup window's display form of a path."""
    n = len(path)
    if n <= 60:
        return path
    a = path.find("\\", 24)
    b = path.rfind("\\", 2, n - 25)
    if a < 0 or b < 0 or a >= b:
        return path
    return path[:a + 1] + "..." + path[b:]


class Bench:
    """The test folder and the running IDE."""

    def __init__(self, session, keep_example_setup=False, logic=None):
        self.s = session
        self.root = session.work_dir
        self.ide = os.path.join(self.root, "ide")
        self.project = os.path.join(self.root, "project")
        shutil.rmtree(self.ide, ignore_errors=True)
        shutil.rmtree(self.project, ignore_errors=True)
        os.makedirs(os.path.join(self.ide, TOOL_BOX))
        os.makedirs(self.project)
        self.win_ide = session.windows_path(self.ide)
        self.win_project = session.windows_path(self.project)
        bin_dir = session.win32_bin
        shutil.copy(os.path.join(bin_dir, "TAVROW32.EXE"), self.ide)
        stand_in = os.path.join(bin_dir, "ide_stand_in.exe")
        for name in STAND_INS:
            shutil.copy(stand_in, os.path.join(self.ide, name + ".EXE"))
        for name in ["EDITOR", "USER_1"]:
            shutil.copy(stand_in, os.path.join(self.ide, TOOL_BOX, name + ".EXE"))
        examples = os.path.join(SOURCE, "examples")
        for name in ["TAVROW32.INI", "DEFAULT.SET"]:
            shutil.copy(os.path.join(examples, name), self.ide)
        shutil.copy(os.path.join(examples, "TEST.PRG"), self.project)
        with open(os.path.join(self.ide, "TAVROW32.PDF"), "wb") as f:
            f.write(b"%PDF-1.4\n")
        self.setup_values = {
            "PROGRAM": self.win_project + "\\TEST.PRG",
            "EDITOR": self.win_ide + "\\" + TOOL_BOX + "\\EDITOR.EXE",
            "MONITOR": self.win_ide + "\\MONITOR.EXE",
            "USER_1": self.win_ide + "\\" + TOOL_BOX + "\\USER_1.EXE",
            "USER_2": self.win_ide + "\\USER_2.EXE",
        }
        if logic:
            self.setup_values["LOGIC"] = logic
        self.edit_items("DEFAULT.SET", self.setup_values)
        if not keep_example_setup:
            self.edit_items("TAVROW32.INI", {"SETUP": self.win_ide + "\\DEFAULT.SET"})
        self.register_manual_viewer()
        session.env["STAND_IN_LOG"] = self.win_ide + "\\STARTS.LOG"
        self.process = None
        self.log_lines = 0

    def path(self, name):
        return os.path.join(self.ide, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read().decode("latin-1")

    def items(self, name):
        result = {}
        for line in self.read(name).split("\r\n"):
            if "=" in line and not line.startswith("[") and line.split("=", 1)[0] not in result:
                key, value = line.split("=", 1)
                result[key] = value
        return result

    def wait_items(self, name, expected, timeout=10):
        """Waits until the file holds the expected values (the probe's list
        selections arrive as posted messages)."""
        deadline = time.monotonic() + timeout
        while True:
            items = self.items(name) if os.path.exists(self.path(name)) else {}
            got = {key: items.get(key) for key in expected}
            if got == expected or time.monotonic() > deadline:
                check_equal(got, expected, "items of " + name)
                return
            time.sleep(0.1)

    def edit_items(self, name, values):
        lines = self.read(name).split("\r\n")
        for i, line in enumerate(lines):
            key = line.split("=", 1)[0]
            if "=" in line and key in values:
                lines[i] = key + "=" + values[key]
        with open(self.path(name), "wb") as f:
            f.write("\r\n".join(lines).encode("latin-1"))

    def register_manual_viewer(self):
        viewer = self.win_ide + "\\HELPVIEW.EXE"
        reg = os.path.join(self.root, "manual.reg")
        command = '\\"%s\\" \\"%%1\\"' % viewer.replace("\\", "\\\\")
        with open(reg, "w", newline="\r\n") as f:
            f.write("REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.pdf]\n@=\"tavro.manual\"\n\n"
                    "[HKEY_CLASSES_ROOT\\tavro.manual\\shell\\open\\command]\n@=\"%s\"\n\n" % command)
        # The probe first: it brings up the prefix's wineserver and desktop
        # before two programs race to do it.
        self.s.probe("list")
        subprocess.run(["wine", "regedit", "/S", self.s.windows_path(reg)], env=self.s.env,
                       cwd=self.root, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # -- the IDE ---------------------------------------------------------

    def start(self):
        self.process = self.s.start(self.path("TAVROW32.EXE"), cwd=self.ide)

    def main_window(self):
        return self.s.wait_window(MAIN, 30)

    def close(self):
        self.s.close_window(MAIN)
        check_equal(self.process.wait(20), 0, "exit code of TAVROW32 after its window closed")

    def starts(self):
        """Stand-in starts logged since the last call, as (name, line, folder)."""
        if not os.path.exists(self.path("STARTS.LOG")):
            return []
        lines = [l for l in self.read("STARTS.LOG").split("\r\n") if l]
        new = lines[self.log_lines:]
        self.log_lines = len(lines)
        return [tuple(l.split("|")) for l in new]

    def press(self, caption, name, expected_starts, timeout=20):
        """Clicks a button and returns the starts it caused once there are
        `expected_starts` of them."""
        self.s.click(caption, ID[name])
        deadline = time.monotonic() + timeout
        got = []
        while time.monotonic() < deadline:
            got += self.starts()
            if len(got) >= expected_starts:
                break
            time.sleep(0.1)
        time.sleep(0.3)
        got += self.starts()
        check_equal(len(got), expected_starts, "programs started by %s: %r" % (name, got))
        return got

    def message_box(self, caption, text, button=1, timeout=20):
        """Answers the message box `caption` that shows `text`; several boxes
        of one caption may follow each other."""
        def showing():
            # A chooser still closing can make a listing fail: look again.
            listing = self.s.probe("list")
            if listing.returncode != 0:
                return []
            box = parse_probe_output(listing.stdout).find(caption)
            texts = [c.text for c in box.controls if c.cls == "Static" and c.text] if box else []
            return texts
        deadline = time.monotonic() + timeout
        while text not in showing():
            check(time.monotonic() < deadline, "no message box %r with %r: %r" % (caption, text, showing()))
            time.sleep(0.1)
        self.s.click(caption, button)
        while text in showing():
            check(time.monotonic() < deadline, "message box %r stays" % caption)
            time.sleep(0.1)

    def set_error_list(self, tail):
        """The project's TEST.ERR ends in `tail`; None: there is none."""
        write_error_list(os.path.join(self.project, "TEST.ERR"), tail)

    def set_compile_result(self, tail):
        """The error list that the COMPILE stand-in writes at its next start
        (the IDE deletes the old one first); None: it writes none."""
        write_error_list(self.path("COMPILE.ERR"), tail)

    def answer_chooser(self, title, path, box_follows=False):
        # The chooser's file name box is control 1148; the chooser is looked
        # for by poking it, since its list view is not listed reliably.
        deadline = time.monotonic() + 20
        while True:
            if self.s.probe("settext", title, 1148, path).returncode == 0:
                break
            check(time.monotonic() < deadline, "no chooser %r" % title)
            time.sleep(0.2)
        self.s.command(title, 1)
        if not box_follows:  # a message box of the same caption would count as the chooser
            self.s.wait_gone(title, 10)


def write_error_list(path, tail):
    if tail is None:
        if os.path.exists(path):
            os.remove(path)
        return
    with open(path, "wb") as f:
        f.write(("ERROR LIST\r\n\r\n" + tail).encode())


def near(a, b, what, slack=2):
    check(abs(a - b) <= slack, "%s: %s, expected about %s" % (what, a, b))


# -- cases -----------------------------------------------------------------

def main_window(s):
    bench = Bench(s, keep_example_setup=True)
    ide, project = bench.win_ide, bench.win_project
    program = project + "\\TEST"
    bench.start()
    # The example INI names a setup file that is not on this machine.
    bench.message_box("Startup verify",
                      "Setup file C:\\TAVROW32\\EXAMPLE\\DEFAULT.SET not existing. Used DEFAULT.SET")
    check_equal(bench.items("TAVROW32.INI")["SETUP"], ide + "\\DEFAULT.SET", "SETUP after the fallback")

    window = bench.main_window()
    check(window.exstyle & WS_EX_TOPMOST and window.exstyle & WS_EX_TOOLWINDOW,
          "main window is not a topmost tool window: %x" % window.exstyle)
    buttons = [c for c in window.controls if c.cls == "Button"]
    check_equal([b.text for b in buttons], MAIN_BUTTONS, "main buttons")
    check_equal([b.id for b in buttons], [ID[n] for n in MAIN_BUTTONS], "main button ids")
    for upper, lower in zip(buttons, buttons[1:]):
        check_equal(lower.rect.left, upper.rect.left, "buttons in one column")
        near(lower.rect.top, upper.rect.bottom, "button %s under %s" % (lower.text, upper.text), 1)
    check_equal(buttons[0].rect.width, window.client.width, "buttons as wide as the window")
    near(buttons[0].rect.top, window.client.top, "first button at the top", 1)
    near(buttons[-1].rect.bottom, window.client.bottom, "last button at the bottom", 1)
    base_x, base_y = window.client.width / 45, window.client.height / 135
    near(buttons[0].rect.height, 15 * base_y, "button height", 1)
    s.screenshot("main-window")

    bench.set_compile_result(FAILED_TAIL)
    unchanged = ide
    check_equal(bench.press(MAIN, "EDIT", 1),
                [("EDITOR.EXE", '"%s\\%s\\EDITOR.EXE" %s\\TEST.PRG' % (ide, TOOL_BOX, project), unchanged)],
                "EDIT")
    check_equal(bench.press(MAIN, "COMPILE", 1),
                [("COMPILE.EXE", "COMPILE /K64 /E /T20 " + program, project)], "COMPILE")
    bench.press(MAIN, "DOWNLOAD", 0, timeout=0)
    bench.message_box("Verify error", "Found compiler error: view error file")
    bench.set_error_list(None)
    bench.press(MAIN, "DOWNLOAD", 0, timeout=0)
    bench.message_box("Verify error", "Error file %s.ERR not found." % program)
    bench.message_box("Verify error", "Found compiler error: view error file")

    check_equal(bench.press(MAIN, "RUN", 1), [("RUN.EXE", "RUN /P2 /B38400 ", project)], "RUN")
    s.wait_text(MAIN, ID["RUN"], "STOP")
    bench.set_error_list(CLEAN_TAIL)
    check_equal(bench.press(MAIN, "DOWNLOAD", 1),
                [("DOWNLOAD.EXE", "DOWNLOAD /P2 /B38400 /K64 " + program, project)], "DOWNLOAD")
    s.wait_text(MAIN, ID["RUN"], "RUN")
    check_equal(bench.press(MAIN, "RUN", 1), [("RUN.EXE", "RUN /P2 /B38400 ", project)], "RUN")
    s.wait_text(MAIN, ID["RUN"], "STOP")
    check_equal(bench.press(MAIN, "RUN", 1), [("STOP.EXE", "STOP /P2 /B38400 ", project)], "STOP")
    s.wait_text(MAIN, ID["RUN"], "RUN")

    check_equal(bench.press(MAIN, "MONITOR", 1),
                [("MONITOR.EXE", "%s\\MONITOR.EXE /P2 /B38400 %s" % (ide, program), ide)], "MONITOR")

    bench.set_compile_result(FAILED_TAIL)
    check_equal(bench.press(MAIN, "AUTO", 1),
                [("COMPILE.EXE", "COMPILE /K64 /E /T20 " + program, project)], "AUTO after errors")
    check_equal(s.windows().find(MAIN).text(ID["RUN"]), "RUN", "RUN caption after a failed AUTO")
    bench.set_compile_result(CLEAN_TAIL)
    check_equal(bench.press(MAIN, "AUTO", 3),
                [("COMPILE.EXE", "COMPILE /K64 /E /T20 " + program, project),
                 ("DOWNLOAD.EXE", "DOWNLOAD /P2 /B38400 /K64 " + program, project),
                 ("RUN.EXE", "RUN /P2 /B38400 ", project)], "AUTO")
    s.wait_text(MAIN, ID["RUN"], "STOP")

    (name, line, _), = bench.press(MAIN, "HELP", 1)
    check_equal(name, "HELPVIEW.EXE", "program that opened the manual")
    check(line.endswith('"%s\\TAVROW32.PDF"' % ide), "manual opened: %r" % line)
    bench.close()

    # The position is stored on closing, and a stored position beyond the
    # screen puts the window at (1, 1).
    bench.edit_items("TAVROW32.INI", {"MAIN_DIALOG_POS_X": "100", "MAIN_DIALOG_POS_Y": "50"})
    bench.start()
    window = bench.main_window()
    near(window.rect.left, 100 * base_x, "left edge at x = 100")
    near(window.rect.top, 50 * base_y, "top edge at y = 50")
    bench.close()
    items = bench.items("TAVROW32.INI")
    check_equal((items["MAIN_DIALOG_POS_X"], items["MAIN_DIALOG_POS_Y"]), ("100", "50"), "stored position")

    bench.edit_items("TAVROW32.INI", {"MAIN_DIALOG_POS_X": "5000", "MAIN_DIALOG_POS_Y": "50"})
    bench.start()
    window = bench.main_window()
    near(window.rect.left, base_x, "left edge after an off-screen position")
    near(window.rect.top, base_y, "top edge after an off-screen position")
    items = bench.items("TAVROW32.INI")
    check_equal((items["MAIN_DIALOG_POS_X"], items["MAIN_DIALOG_POS_Y"]), ("1", "1"), "reset position")
    s.key(MAIN, ID["EDIT"], 0x1B)  # Esc ends the IDE
    check_equal(bench.process.wait(20), 0, "exit code after Esc")


def utility_window(s):
    bench = Bench(s, logic="T64X")
    ide, program = bench.win_ide, bench.win_project + "\\TEST"
    bench.start()
    main = bench.main_window()
    s.click(MAIN, ID["UTILITY"])
    window = s.wait_window(UTILITY, 20)
    check(window.exstyle & WS_EX_TOPMOST and window.exstyle & WS_EX_TOOLWINDOW,
          "utility window is not a topmost tool window: %x" % window.exstyle)
    buttons = [c for c in window.controls if c.cls == "Button"]
    check_equal([b.text for b in buttons], UTILITY_BUTTONS, "utility buttons")
    base_x, base_y = main.client.width / 45, main.client.height / 135
    near(window.rect.left, main.client.left - 2 * base_x, "utility window left of the main column")
    near(window.rect.top, main.client.top + 136 * base_y, "utility window under the main column")
    near(window.client.height, 120 * base_y, "utility window height")
    s.screenshot("utility-window")

    memory = "/SH0 /EH1023 /SX0 /EX8191 "
    expected = {
        "UPLOAD": ("UPLOAD.EXE", "UPLOAD /P2 /B38400 /K64 /W1234 " + program, ide),
        "COMPARE": ("COMPARE.EXE", "COMPARE /P2 /B38400 /K64 /W1234 " + program, ide),
        "BACKUP": ("BACKUP.EXE", "BACKUP /P2 /B38400 /X " + memory + program, ide),
        "RESTORE": ("RESTORE.EXE", "RESTORE /P2 /B38400 /X " + memory + program, ide),
        "TIME SYNC": ("TIMESYNC.EXE", "TIMESYNC /P2 /B38400 ", ide),
        "STOPPING": ("STOPPING.EXE", "STOPPING /P2 /B38400 ", ide),
        "USER 1": ("USER_1.EXE", '"%s\\%s\\USER_1.EXE"' % (ide, TOOL_BOX), "%s\\%s" % (ide, TOOL_BOX)),
        "USER 2": ("USER_2.EXE", "%s\\USER_2.EXE" % ide, ide),
    }
    for name in UTILITY_BUTTONS:
        check_equal(bench.press(UTILITY, name, 1), [expected[name]], name)
    s.key(UTILITY, ID["UPLOAD"], 0x1B)  # Esc closes the utility window only
    s.wait_gone(UTILITY, 10)
    check(bench.process.running(), "the IDE ended with the utility window")
    bench.close()


def setup_window(s):
    bench = Bench(s)
    ide, project = bench.win_ide, bench.win_project
    default_set = ide + "\\DEFAULT.SET"
    original = bench.read("DEFAULT.SET")
    bench.start()
    bench.main_window()

    def open_setup(setup_file):
        s.click(MAIN, ID["SETUP"])
        window = s.wait_window("SETUP - " + shorten_path(setup_file), 20)
        check(os.path.exists(bench.path("TEMP.SET")), "no working copy while the window is open")
        return window

    window = open_setup(default_set)
    origin = window.client
    first, last = window.control(1201).rect, window.control(1).rect
    base_x = (last.left - first.left) / (290 - 10)
    base_y = (last.top - first.top) / (240 - 10)
    for control_id, (x, y, w, h) in SETUP_LAYOUT.items():
        rect = window.control(control_id).rect
        where = "control %d" % control_id
        near(rect.left - origin.left, x * base_x, where + " x")
        near(rect.top - origin.top, y * base_y, where + " y")
        near(rect.width, w * base_x, where + " width", 3)
        if control_id != 1220:
            near(rect.height, h * base_y, where + " height", 3)
    for text, (x, y) in SETUP_LABELS.items():
        rect = window.control(text).rect
        near(rect.left - origin.left, x * base_x, "label %r x" % text)
        near(rect.top - origin.top, y * base_y, "label %r y" % text)
    check(window.control(1205).style & ES_PASSWORD, "the password box is not masked")
    for control_id in (1206, 1207, 1208, 1209):
        check(window.control(control_id).style & ES_RIGHT, "memory box %d not right-aligned" % control_id)
    check_equal(window.text(1202), shorten_path(bench.setup_values["PROGRAM"]), "program text")
    check_equal(window.text(1211), shorten_path(bench.setup_values["EDITOR"]), "editor text")
    check_equal(window.text(1205), "1234", "password box")
    check_equal([window.text(i) for i in (1206, 1207, 1208, 1209)], ["0", "1023", "0", "8191"], "memory boxes")
    check_equal(len(window.control(1203).items), 4, "logic types listed")
    check_equal(len(window.control(1204).items), 8, "serial ports listed")
    check_equal(bench.read("TEMP.SET"), original, "working copy")
    s.screenshot("setup-window")

    # Edits go to the working copy at once; CANCEL drops them.
    caption = window.caption
    s.set_text(caption, 1205, "SECRET")
    s.select(caption, 1204, 4)
    bench.wait_items("TEMP.SET", {"PASSWORD": "SECRET", "PORT": "COM5"})
    check_equal(bench.read("DEFAULT.SET"), original, "setup file while editing")
    s.click(caption, 2)
    s.wait_gone("SETUP*", 10)
    check(not os.path.exists(bench.path("TEMP.SET")), "working copy left after CANCEL")
    check_equal(bench.read("DEFAULT.SET"), original, "setup file after CANCEL")

    # A chosen program and OK.
    other = project + "\\OTHER.PRG"
    window = open_setup(default_set)
    s.set_text(caption, 1206, "100")
    s.select(caption, 1203, 0)
    bench.wait_items("TEMP.SET", {"START_H": "100", "LOGIC": "T32"})
    s.click(caption, 1201)
    bench.answer_chooser("Select source program", other)
    s.wait_text(caption, 1202, shorten_path(other))
    s.click(caption, 1210)
    bench.answer_chooser("Select editor program", ide + "\\EDITOR2.EXE")
    s.click(caption, 1)
    s.wait_gone("SETUP*", 10)
    check(not os.path.exists(bench.path("TEMP.SET")), "working copy left after OK")
    saved = bench.items("DEFAULT.SET")
    check_equal((saved["START_H"], saved["LOGIC"], saved["PROGRAM"], saved["EDITOR"]),
                ("100", "T32", other, ide + "\\EDITOR2.EXE"), "setup file after OK")
    check_equal(bench.process.running(), True, "IDE running")
    committed = bench.read("DEFAULT.SET")

    # LOAD of a new name creates it from DEFAULT.SET.
    new_set = ide + "\\NEW.SET"
    window = open_setup(default_set)
    s.set_text(caption, 1205, "DROPPED")
    s.click(caption, 1218)
    bench.answer_chooser("Load setup file", new_set, box_follows=True)
    bench.message_box("Load setup file", new_set + " not existing. Create new from DEFAULT.SET?")
    window = s.wait_window("SETUP - " + shorten_path(new_set), 20)
    check_equal(bench.read("NEW.SET"), committed, "new setup file")
    check_equal(bench.read("TEMP.SET"), committed, "working copy after LOAD")
    check_equal(bench.items("TAVROW32.INI")["SETUP"], new_set, "SETUP after LOAD")
    check_equal(len(window.control(1203).items), 4, "logic types after LOAD")
    check_equal(window.text(1205), "1234", "password after LOAD")

    # SAVE AS asks before replacing; a new name is written with the edits.
    caption = window.caption
    s.set_text(caption, 1205, "NEWPW")
    s.click(caption, 1219)
    bench.answer_chooser("Save as setup file", default_set, box_follows=True)
    bench.message_box("Save as setup file", "Replace existing copy of %s?" % default_set, button=2)
    check_equal(bench.read("DEFAULT.SET"), committed, "DEFAULT.SET after a refused replace")
    saved_set = ide + "\\SAVED.SET"
    s.click(caption, 1219)
    bench.answer_chooser("Save as setup file", saved_set)
    s.wait_window("SETUP - " + shorten_path(saved_set), 20)
    check_equal(bench.items("SAVED.SET")["PASSWORD"], "NEWPW", "password in the saved file")
    check_equal(bench.items("TAVROW32.INI")["SETUP"], saved_set, "SETUP after SAVE AS")
    s.screenshot("setup-after-save-as")
    s.close_window("SETUP*")
    s.wait_gone("SETUP*", 10)
    check(not os.path.exists(bench.path("TEMP.SET")), "working copy left after the close box")
    check_equal(bench.items("NEW.SET")["PASSWORD"], "1234", "NEW.SET untouched by SAVE AS")

    # Tool starts now read the saved setup file.
    check_equal(bench.press(MAIN, "RUN", 1),
                [("RUN.EXE", "RUN /P2 /B9600 ", ide)], "RUN with the T32 setup")
    bench.close()


CASES = {"main_window": main_window, "utility_window": utility_window, "setup_window": setup_window}


def main(cases=None):
    """Runs the case named on the command line, out of `cases` (these of this
    file when None), with a Wine prefix and display of its own."""
    cases = cases or CASES
    if len(sys.argv) != 2 or sys.argv[1] not in cases:
        sys.exit("usage: %s %s" % (os.path.basename(sys.argv[0]), "|".join(cases)))
    session = WineSession.from_environment()
    shutil.rmtree(session.screenshot_dir, ignore_errors=True)  # no shots of an earlier run
    with session:
        try:
            cases[sys.argv[1]](session)
        except BaseException:
            session.screenshot("failure")
            raise
    print("ok")


if __name__ == "__main__":
    main()
