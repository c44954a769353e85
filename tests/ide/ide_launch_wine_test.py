"""How TAVROW32 starts programs, under Wine: paths with blanks and in quotes,
programs that cannot be started or have no path, and the error list of a
compile that failed early or cannot be removed.

The test folder is the one of ide_wine_test.py (its Bench: the IDE folder
with a stand-in under the name of every program the IDE starts, each logging
its command line); the cases that compile put the real COMPILE.EXE in place
of its stand-in.

    ide_launch_wine_test.py CASE   CASE: blank_folder, quoted_values, missing_program,
                                         empty_program, stale_error_list, read_only_error_list
Environment: TAVRO_WIN32_BIN, TAVRO_WINE_WORK, TAVRO_SOURCE_DIR.
"""

import os
import shutil
import stat
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_harness import parse_probe_output  # noqa: E402
from ide_wine_test import (CLEAN_TAIL, ID, MAIN, SOURCE, UTILITY, Bench, check, check_equal, main,  # noqa: E402
                           shorten_path)

PROGRESS = "TAVROW32 - Compile"


def use_real_compiler(bench):
    shutil.copy(bench.s.exe("COMPILE.EXE"), bench.path("COMPILE.EXE"))


def compile_and_wait(bench, boxes=()):
    """Clicks COMPILE, answers the compiler's boxes (caption, text), and waits
    until the IDE is free again: a MONITOR click queued behind the compile
    starts only then."""
    bench.s.click(MAIN, ID["COMPILE"])
    for caption, text in boxes:
        bench.message_box(caption, text, timeout=60)
    (name, _, _), = bench.press(MAIN, "MONITOR", 1, timeout=60)
    check_equal(name, "MONITOR.EXE", "the start after the compile")


def check_no_box(s, captions, seconds=1.5):
    """No window of any of `captions` comes up within `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        shown = [c for c in captions if s.windows().find(c)]
        check(not shown, "a box came up: %r" % shown)
        time.sleep(0.2)


def chooser_name(s, title):
    """The text of the name box (the edit inside control 1148) of chooser `title`."""
    # While a chooser is open a listing may end with an error after it has
    # printed the chooser's controls: what it printed counts.
    chooser = parse_probe_output(s.probe("list").stdout).find(title)
    edits = [c.text for c in chooser.controls if c.id == 1148 and c.cls == "Edit"] if chooser else []
    return edits[0] if edits else None


def bytes_of(path):
    with open(path, "rb") as f:
        return f.read()


def tail_of(path):
    return bytes_of(path)[-6:]


def blank_folder(s):
    """A program under C:\\WORK A\\ is compiled there and downloaded by its
    quoted name; the editor gets the quoted source path."""
    bench = Bench(s)
    use_real_compiler(bench)
    folder = os.path.join(s.prefix, "drive_c", "WORK A")
    os.makedirs(folder)
    shutil.copy(os.path.join(SOURCE, "examples", "TEST.PRG"), os.path.join(folder, "PROG 1.PRG"))
    bench.edit_items("DEFAULT.SET", {"PROGRAM": "C:\\WORK A\\PROG 1.PRG"})
    program = '"C:\\WORK A\\PROG 1"'
    bench.start()
    bench.main_window()

    compile_and_wait(bench)
    check_equal(tail_of(os.path.join(folder, "PROG 1.ERR")), b" 0\r\n\r\n", "end of PROG 1.ERR")
    check(os.path.getsize(os.path.join(folder, "PROG 1.OBJ")) == 65536, "PROG 1.OBJ not written whole")
    check_equal([start[:2] for start in bench.press(MAIN, "DOWNLOAD", 1)],
                [("DOWNLOAD.EXE", "DOWNLOAD /P2 /B38400 /K64 " + program)], "DOWNLOAD")
    check_equal([start[:2] for start in bench.press(MAIN, "EDIT", 1)],
                [("EDITOR.EXE", '"%s\\TOOL BOX\\EDITOR.EXE" "C:\\WORK A\\PROG 1.PRG"' % bench.win_ide)],
                "EDIT")
    os.remove(os.path.join(folder, "PROG 1.OBJ"))
    check_equal(bench.press(MAIN, "AUTO", 2, timeout=60),
                [("DOWNLOAD.EXE", "DOWNLOAD /P2 /B38400 /K64 " + program, "C:\\WORK A"),
                 ("RUN.EXE", "RUN /P2 /B38400 ", "C:\\WORK A")], "AUTO")
    check(os.path.exists(os.path.join(folder, "PROG 1.OBJ")), "AUTO compiled no PROG 1.OBJ")
    bench.close()


def quoted_values(s):
    """Values typed with quotes round them mean the path inside them: the
    compile runs in its folder and gets one word, DOWNLOAD finds the error
    list, USER 1 starts in its folder; the setup window shows and keeps the
    values as they are written."""
    bench = Bench(s)
    use_real_compiler(bench)
    folder = os.path.join(s.prefix, "drive_c", "WORK A")
    os.makedirs(folder)
    shutil.copy(os.path.join(SOURCE, "examples", "TEST.PRG"), os.path.join(folder, "PROG 1.PRG"))
    ide = bench.win_ide
    user_1 = '"%s\\TOOL BOX\\USER_1.EXE"' % ide
    bench.edit_items("DEFAULT.SET", {"PROGRAM": '"C:\\WORK A\\PROG 1.PRG"', "USER_1": user_1,
                                     "EDITOR": '"%s\\TOOL BOX\\EDITOR.EXE"' % ide})
    setup_text = bench.read("DEFAULT.SET")
    program = '"C:\\WORK A\\PROG 1"'
    bench.start()
    bench.main_window()

    compile_and_wait(bench)
    check_equal(tail_of(os.path.join(folder, "PROG 1.ERR")), b" 0\r\n\r\n", "end of PROG 1.ERR")
    check(os.path.getsize(os.path.join(folder, "PROG 1.OBJ")) == 65536, "PROG 1.OBJ not written whole")
    check_equal([start[:2] for start in bench.press(MAIN, "DOWNLOAD", 1)],
                [("DOWNLOAD.EXE", "DOWNLOAD /P2 /B38400 /K64 " + program)], "DOWNLOAD")
    check_equal([start[:2] for start in bench.press(MAIN, "EDIT", 1)],
                [("EDITOR.EXE", '"%s\\TOOL BOX\\EDITOR.EXE" "C:\\WORK A\\PROG 1.PRG"' % ide)], "EDIT")
    os.remove(os.path.join(folder, "PROG 1.OBJ"))
    check_equal(bench.press(MAIN, "AUTO", 2, timeout=60),
                [("DOWNLOAD.EXE", "DOWNLOAD /P2 /B38400 /K64 " + program, "C:\\WORK A"),
                 ("RUN.EXE", "RUN /P2 /B38400 ", "C:\\WORK A")], "AUTO")
    check(os.path.exists(os.path.join(folder, "PROG 1.OBJ")), "AUTO compiled no PROG 1.OBJ")
    s.click(MAIN, ID["UTILITY"])
    s.wait_window(UTILITY, 20)
    check_equal(bench.press(UTILITY, "USER 1", 1), [("USER_1.EXE", user_1, ide + "\\TOOL BOX")], "USER 1")
    s.key(UTILITY, ID["UPLOAD"], 0x1B)
    s.wait_gone(UTILITY, 10)

    s.click(MAIN, ID["SETUP"])
    window = s.wait_window("SETUP*", 20)
    check_equal((window.text(1202), window.text(1215)), ('"C:\\WORK A\\PROG 1.PRG"', shorten_path(user_1)),
                "program and user 1 texts")
    s.screenshot("setup-window-quoted-values")
    # The program chooser proposes the path inside the quotes: it opens in
    # C:\WORK A with the name PROG 1.PRG (with the quotes: PROG 1.PRG" in
    # the current folder).
    s.click(window.caption, 1201)
    deadline = time.monotonic() + 20
    while chooser_name(s, "Select source program") != "PROG 1.PRG":
        check(time.monotonic() < deadline, "chooser name: %r" % chooser_name(s, "Select source program"))
        time.sleep(0.2)
    s.screenshot("program-chooser-of-a-quoted-value")
    s.key("Select source program", 1148, 0x1B)
    s.wait_gone("Select source program", 10)
    s.click(window.caption, 1)
    s.wait_gone("SETUP*", 10)
    check_equal(bench.read("DEFAULT.SET"), setup_text, "setup file after OK")
    bench.close()


def missing_program(s):
    """A program that cannot be started, or a batch file, shows a box and
    changes neither the RUN caption nor what AUTO does next."""
    bench = Bench(s)
    batch = bench.win_ide + "\\EDIT & GO.BAT"
    with open(bench.path("EDIT & GO.BAT"), "w") as f:
        f.write("@echo off\r\n")
    bench.edit_items("DEFAULT.SET", {"EDITOR": batch})
    os.rename(bench.path("RUN.EXE"), bench.path("RUN.KEPT"))
    bench.start()
    bench.main_window()

    bench.press(MAIN, "EDIT", 0, timeout=0)
    bench.s.wait_window("Error", 20)
    s.screenshot("batch-file-refused")
    bench.message_box("Error", "Program %s could not be started" % batch)

    bench.press(MAIN, "RUN", 0, timeout=0)
    s.wait_text(MAIN, ID["RUN"], "RUN", timeout=5)  # STOP while it starts, back before the box
    bench.message_box("Error", "Program RUN could not be started")
    check_equal(s.windows().find(MAIN).text(ID["RUN"]), "RUN", "RUN caption after RUN could not start")

    os.rename(bench.path("RUN.KEPT"), bench.path("RUN.EXE"))
    os.remove(bench.path("DOWNLOAD.EXE"))
    bench.press(MAIN, "RUN", 1)
    s.wait_text(MAIN, ID["RUN"], "STOP")
    bench.set_error_list(CLEAN_TAIL)
    bench.press(MAIN, "DOWNLOAD", 0, timeout=0)
    bench.s.wait_window("Error", 20)
    s.screenshot("download-missing")
    bench.message_box("Error", "Program DOWNLOAD could not be started")
    check_equal(s.windows().find(MAIN).text(ID["RUN"]), "STOP", "caption after DOWNLOAD could not start")
    bench.press(MAIN, "RUN", 1)  # STOP
    s.wait_text(MAIN, ID["RUN"], "RUN")

    bench.set_compile_result(CLEAN_TAIL)
    check_equal([n for n, _, _ in bench.press(MAIN, "AUTO", 1)], ["COMPILE.EXE"], "AUTO before the box")
    bench.message_box("Error", "Program DOWNLOAD could not be started")
    time.sleep(1)
    check_equal(bench.starts(), [], "starts after the box: AUTO must end there")
    check_equal(s.windows().find(MAIN).text(ID["RUN"]), "RUN", "RUN caption after the AUTO")
    bench.close()


def empty_program(s):
    """A missing program path starts nothing: the box of the missing item is
    the only one, and no command line that begins with a data value runs."""
    bench = Bench(s)
    lines = [l for l in bench.read("DEFAULT.SET").split("\r\n")
             if l.split("=", 1)[0] not in ("EDITOR", "MONITOR", "USER_1", "USER_2")]
    with open(bench.path("DEFAULT.SET"), "wb") as f:
        f.write("\r\n".join(lines).encode("latin-1"))
    bench.start()
    bench.main_window()
    shot = True
    for caption, button, key in [(MAIN, "EDIT", "EDITOR"), (MAIN, "MONITOR", "MONITOR"),
                                 (UTILITY, "USER 1", "USER_1"), (UTILITY, "USER 2", "USER_2")]:
        if caption == UTILITY and not s.windows().find(UTILITY):
            s.click(MAIN, ID["UTILITY"])
            s.wait_window(UTILITY, 20)
        bench.press(caption, button, 0, timeout=0)
        if shot:
            s.wait_window("Configuration read", 20)
            s.screenshot("missing-editor-item")
            shot = False
        bench.message_box("Configuration read", "Item %s not found" % key)
        check_no_box(s, ["Error", "Configuration read"])
        check_equal(bench.starts(), [], "starts after %s without its item" % button)
    s.key(UTILITY, ID["UPLOAD"], 0x1B)
    s.wait_gone(UTILITY, 10)
    bench.close()


def stale_error_list(s):
    """After a good compile, one that fails before writing its error list
    leaves none, so neither DOWNLOAD nor AUTO sends the old object, also
    after the IDE was restarted in between."""
    bench = Bench(s)
    use_real_compiler(bench)
    program = bench.win_project + "\\TEST"
    source = os.path.join(bench.project, "TEST.PRG")
    error_list = os.path.join(bench.project, "TEST.ERR")
    missing_source = [("Error", "Source file %s.PRG not found" % program)]
    no_error_list = [("Verify error", "Error file %s.ERR not found." % program),
                     ("Verify error", "Found compiler error: view error file")]
    bench.start()
    bench.main_window()

    compile_and_wait(bench)
    check_equal(tail_of(error_list), b" 0\r\n\r\n", "end of TEST.ERR after the good compile")
    os.rename(source, source + ".AWAY")
    compile_and_wait(bench, missing_source)
    check(not os.path.exists(error_list), "the old error list outlived a compile that failed early")
    bench.press(MAIN, "DOWNLOAD", 0, timeout=0)
    for caption, text in no_error_list:
        bench.message_box(caption, text)
    check_equal(bench.starts(), [], "starts after DOWNLOAD")

    os.rename(source + ".AWAY", source)
    compile_and_wait(bench)
    check_equal(tail_of(error_list), b" 0\r\n\r\n", "end of TEST.ERR after the second good compile")
    bench.close()

    bench.start()
    bench.main_window()
    os.rename(source, source + ".AWAY")
    s.click(MAIN, ID["AUTO"])
    bench.message_box(*missing_source[0], timeout=60)
    (name, _, _), = bench.press(MAIN, "MONITOR", 1, timeout=60)
    check_equal(name, "MONITOR.EXE", "the only start after the AUTO")
    check(not os.path.exists(error_list), "the old error list outlived AUTO's failed compile")
    bench.press(MAIN, "DOWNLOAD", 0, timeout=0)
    for caption, text in no_error_list:
        bench.message_box(caption, text)
    check_equal(bench.starts(), [], "starts after DOWNLOAD")
    bench.close()


def read_only_error_list(s):
    """An old error list that cannot be removed stops COMPILE and AUTO before
    the compiler starts, so that it never passes for the list of the compile
    that was asked for."""
    bench = Bench(s)
    use_real_compiler(bench)
    program = bench.win_project + "\\TEST"
    source = os.path.join(bench.project, "TEST.PRG")
    error_list = os.path.join(bench.project, "TEST.ERR")
    refused = ("Error", "File %s.ERR could not be written" % program)
    bench.start()
    bench.main_window()

    compile_and_wait(bench)
    old = bytes_of(error_list)
    check_equal(old[-6:], b" 0\r\n\r\n", "end of TEST.ERR after the good compile")
    os.chmod(error_list, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
    os.rename(source, source + ".AWAY")
    s.click(MAIN, ID["COMPILE"])
    s.wait_window("Error", 20)
    s.screenshot("old-error-list-not-removed")
    bench.message_box(*refused)
    # The compiler never ran: it would have said that the source is missing.
    (name, _, _), = bench.press(MAIN, "MONITOR", 1)
    check_equal(name, "MONITOR.EXE", "the start after the refused compile")
    check_no_box(s, ["Error"], 0.5)
    bench.press(MAIN, "DOWNLOAD", 0, timeout=0)
    bench.message_box("Verify error", "Found compiler error: view error file")

    s.click(MAIN, ID["AUTO"])
    bench.message_box(*refused)
    (name, _, _), = bench.press(MAIN, "MONITOR", 1)
    check_equal(name, "MONITOR.EXE", "the only start after AUTO")
    check_no_box(s, ["Error", "Verify error"], 0.5)
    check_equal(bytes_of(error_list), old, "the old error list")
    check_equal(s.windows().find(MAIN).text(ID["RUN"]), "RUN", "RUN caption after AUTO")
    bench.close()


CASES = {"blank_folder": blank_folder, "quoted_values": quoted_values, "missing_program": missing_program,
         "empty_program": empty_program, "stale_error_list": stale_error_list,
         "read_only_error_list": read_only_error_list}


if __name__ == "__main__":
    main(CASES)
