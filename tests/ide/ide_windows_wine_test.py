"""TAVROW32 under Wine: where its windows open, the files it may not
replace, and the folder the file choosers leave behind.

Uses the test folder of ide_wine_test.py (the IDE with a stand-in under the
name of every program it starts, each logging NAME|COMMAND LINE|FOLDER).

    ide_windows_wine_test.py CASE     CASE: position, read_only, chooser_folder
Environment: TAVRO_WIN32_BIN, TAVRO_WINE_WORK, TAVRO_SOURCE_DIR.
"""

import os
import shutil
import stat
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ide_wine_test import ID, MAIN, Bench, check, check_equal, near, shorten_path  # noqa: E402
from ide_wine_test import main as run_case  # noqa: E402
from wine_harness import parse_probe_output  # noqa: E402

VK_RETURN, VK_ESCAPE = 0x0D, 0x1B
CHOOSER_NAME_BOX = 1148  # the file name box of the open and save choosers


def base_units(window):
    """Pixels per dialog unit of the main window (45 x 135 units)."""
    return window.client.width / 45, window.client.height / 135


def stored_position(bench):
    items = bench.items("TAVROW32.INI")
    return items["MAIN_DIALOG_POS_X"], items["MAIN_DIALOG_POS_Y"]


def position(s):
    bench = Bench(s)
    bench.start()
    base_x, base_y = base_units(bench.main_window())
    bench.close()

    # Far off to the left (a second monitor that is gone): back at (1, 1).
    for x, y in (("-5000", "50"), ("50", "-5000")):
        bench.edit_items("TAVROW32.INI", {"MAIN_DIALOG_POS_X": x, "MAIN_DIALOG_POS_Y": y})
        bench.start()
        window = bench.main_window()
        near(window.rect.left, base_x, "left edge after x = %s" % x)
        near(window.rect.top, base_y, "top edge after y = %s" % y)
        check_equal(stored_position(bench), ("1", "1"), "position written after (%s, %s)" % (x, y))
        bench.close()

    # Partly off the left edge: part of the window is still on the screen,
    # so it stays where it was put.
    bench.edit_items("TAVROW32.INI", {"MAIN_DIALOG_POS_X": "-20", "MAIN_DIALOG_POS_Y": "30"})
    bench.start()
    window = bench.main_window()
    near(window.rect.left, -20 * base_x, "left edge at x = -20")
    near(window.rect.top, 30 * base_y, "top edge at y = 30")
    s.screenshot("partly-off-the-left-edge")
    bench.close()
    check_equal(stored_position(bench), ("-20", "30"), "position stored after x = -20")


def make_read_only(path):
    os.chmod(path, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)


def check_read_only(bench, name, contents):
    check_equal(bench.read(name), contents, name + " after the refused write")
    check(not os.stat(bench.path(name)).st_mode & 0o222, name + " lost its read-only mark")
    check(not os.path.exists(bench.path(name) + ".tmp~"), "temporary file of " + name + " left")


def answer_boxes(s, caption, text, count):
    """Answers `count` message boxes of one caption and text that follow each
    other (told apart by their window handles), then sees that no more come."""
    answered = set()
    deadline = time.monotonic() + 30
    while len(answered) < count:
        check(time.monotonic() < deadline, "%d of %d boxes %r" % (len(answered), count, caption))
        listing = s.probe("list")
        box = parse_probe_output(listing.stdout).find(caption) if listing.returncode == 0 else None
        if box is None or box.hwnd in answered:
            time.sleep(0.1)
            continue
        texts = [c.text for c in box.controls if c.cls == "Static" and c.text]
        check(text in texts, "box %r shows %r, expected %r" % (caption, texts, text))
        answered.add(box.hwnd)
        s.click(caption, 1)
    s.wait_gone(caption, 10)


def read_only(s):
    # The tests run as root, who may write any file: the mark alone counts.
    bench = Bench(s)
    ide = bench.win_ide
    setup_file = bench.path("DEFAULT.SET")
    setup_text = bench.read("DEFAULT.SET")
    make_read_only(setup_file)
    bench.start()
    bench.main_window()

    # OK in the setup window would copy the working copy over the setup file.
    s.click(MAIN, ID["SETUP"])
    window = s.wait_window("SETUP*", 20)
    s.set_text(window.caption, 1205, "CHANGED")
    bench.wait_items("TEMP.SET", {"PASSWORD": "CHANGED"})
    s.click(window.caption, 1)
    text = "File %s\\DEFAULT.SET could not be written" % ide
    s.wait_window("Error", 20)
    s.screenshot("read-only-setup-file-refused")
    bench.message_box("Error", text)
    check_read_only(bench, "DEFAULT.SET", setup_text)
    # The window stays open with the edits, so nothing is lost; CANCEL closes it.
    s.wait_window(window.caption, 10)
    s.click(window.caption, 2)
    s.wait_gone("SETUP*", 10)
    check_read_only(bench, "DEFAULT.SET", setup_text)

    # Closing the main window stores its position into the INI file: one
    # refusal for both keys.
    ini_text = bench.read("TAVROW32.INI")
    make_read_only(bench.path("TAVROW32.INI"))
    s.close_window(MAIN)
    text = "File %s\\TAVROW32.INI could not be written" % ide
    s.wait_window("Configuration write", 20)
    s.screenshot("read-only-ini-refused")
    answer_boxes(s, "Configuration write", text, 1)
    check_equal(bench.process.wait(20), 0, "exit code of TAVROW32")
    check_read_only(bench, "TAVROW32.INI", ini_text)
    check_read_only(bench, "DEFAULT.SET", setup_text)

    # An opening that falls back to DEFAULT.SET and resets the position
    # writes three keys: one refusal before the window opens, one at its close.
    os.chmod(bench.path("TAVROW32.INI"), 0o644)
    bench.edit_items("TAVROW32.INI", {"SETUP": ide + "\\GONE.SET", "MAIN_DIALOG_POS_X": "5000"})
    ini_text = bench.read("TAVROW32.INI")
    make_read_only(bench.path("TAVROW32.INI"))
    bench.start()
    bench.message_box("Startup verify", "Setup file %s\\GONE.SET not existing. Used DEFAULT.SET" % ide)
    s.wait_window("Configuration write", 20)
    s.screenshot("read-only-ini-refused-at-opening")
    answer_boxes(s, "Configuration write", text, 1)
    bench.main_window()
    check(not s.windows().find("Configuration write"), "a second refusal at the opening")
    s.close_window(MAIN)
    answer_boxes(s, "Configuration write", text, 1)
    check_equal(bench.process.wait(20), 0, "exit code of TAVROW32")
    check_read_only(bench, "TAVROW32.INI", ini_text)


def browse(s, title, folder):
    """Makes the chooser `title` show `folder`, as a user typing it would:
    the name box takes the folder and Enter opens it. The chooser is found by
    poking it, since listing windows can hang while it is open."""
    deadline = time.monotonic() + 20
    while s.probe("settext", title, CHOOSER_NAME_BOX, folder).returncode != 0:
        check(time.monotonic() < deadline, "no chooser %r" % title)
        time.sleep(0.2)
    s.key(title, CHOOSER_NAME_BOX, VK_RETURN)
    time.sleep(1)  # the chooser reads the folder


def chooser_folder(s):
    bench = Bench(s)
    ide = bench.win_ide
    elsewhere = os.path.join(bench.root, "elsewhere")
    shutil.rmtree(elsewhere, ignore_errors=True)
    os.makedirs(elsewhere)
    shutil.copy(os.path.join(s.win32_bin, "ide_stand_in.exe"), os.path.join(elsewhere, "EDITOR.EXE"))
    win_elsewhere = s.windows_path(elsewhere)
    bench.start()
    bench.main_window()

    def edit_starts_in(folder, what):
        (name, _, current), = bench.press(MAIN, "EDIT", 1)
        check_equal((name, current), ("EDITOR.EXE", folder), "folder EDIT started in " + what)

    # The EDITOR chooser browsed to C:\windows and cancelled with Esc.
    s.click(MAIN, ID["SETUP"])
    window = s.wait_window("SETUP*", 20)
    s.click(window.caption, 1210)
    browse(s, "Select editor program", "C:\\windows")
    s.screenshot("editor-chooser-in-windows")
    s.key("Select editor program", CHOOSER_NAME_BOX, VK_ESCAPE)
    s.wait_gone("Select editor program", 10)
    s.click(window.caption, 2)
    s.wait_gone("SETUP*", 10)
    edit_starts_in(ide, "after a cancelled chooser")

    # An editor picked in another folder, and the save chooser browsed away
    # and cancelled.
    s.click(MAIN, ID["SETUP"])
    window = s.wait_window("SETUP*", 20)
    s.click(window.caption, 1210)
    browse(s, "Select editor program", win_elsewhere)
    s.probe("settext", "Select editor program", CHOOSER_NAME_BOX, "EDITOR.EXE")
    s.key("Select editor program", CHOOSER_NAME_BOX, VK_RETURN)
    s.wait_gone("Select editor program", 10)
    s.wait_text(window.caption, 1211, shorten_path(win_elsewhere + "\\EDITOR.EXE"))
    s.click(window.caption, 1219)
    browse(s, "Save as setup file", "C:\\windows")
    s.key("Save as setup file", CHOOSER_NAME_BOX, VK_ESCAPE)
    s.wait_gone("Save as setup file", 10)
    s.click(window.caption, 1)
    s.wait_gone("SETUP*", 10)
    check_equal(bench.items("DEFAULT.SET")["EDITOR"], win_elsewhere + "\\EDITOR.EXE", "EDITOR after OK")
    edit_starts_in(ide, "after a file picked elsewhere")
    bench.close()


CASES = {"position": position, "read_only": read_only, "chooser_folder": chooser_folder}


if __name__ == "__main__":
    run_case(CASES)
