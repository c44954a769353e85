"""COMPILE.EXE's options for editors, CI and debugging under Wine, against
the native compile of the same programs.

    TAVRO_WIN32_BIN=... TAVRO_WINE_WORK=... python3 tool_options_wine_test.py CASE NATIVE_COMPILE

Cases: files (every file a run writes, and what it writes to its standard
error handle, equal to the native run's; --check writes nothing), boxes
(--help and --version in a box captioned with the banner, exit 0; an
unknown long option gives the usage box, exit 4).
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from compile_wine_test import BANNER, Failure, box_text, check  # noqa: E402
from wine_harness import WineSession  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "..", "programs")


def without_version(data):
    """The two trees may be built from different commits: the build's version is left out, and
    so is the folder each run started in (a SARIF log's base of relative names)."""
    if isinstance(data, str):
        return re.sub(r"\nbuild \S+", "\nbuild ", data)
    data = re.sub(rb'"semanticVersion":"[^"]*"', b'"semanticVersion":""', data)
    return re.sub(rb'("workingDirectory"|"STARTFOLDER"):\{"uri":"[^"]*"\}', rb'\1:{"uri":""}', data)


def fill(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for source in (PROGRAMS, os.path.join(PROGRAMS, "lib")):
        for name in os.listdir(source):
            if name.endswith((".PRG", ".IOF")):
                shutil.copy(os.path.join(source, name), folder)


def contents(folder):
    """Every file but the sources, the error list without its DATE line."""
    files = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith((".PRG", ".IOF")) or name == "stderr.txt":
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if name.endswith(".ERR"):
            data = b"".join(line for line in data.splitlines(True) if not line.startswith(b"DATE "))
        files[name] = data
    return files


# (program, options): good programs write every file; a program with errors
# is run with --check, so that no box waits for a click.
RUNS = [
    ("02_latch", ["/K64", "/L", "--hex", "--xref", "--asm"]),
    ("07_terminal", ["/K64", "/T20", "--hex=code", "--xref=json", "--asm"]),
    ("08_banked", ["/K256", "/L", "--hex=code", "--asm", "--xref"]),
    ("EVERYOP", ["/K32", "/E", "--hex", "--asm", "--xref=json", "-Wno-unused-label"]),
    ("10_flow_errors", ["--check", "--asm", "--hex"]),
    ("10_flow_errors", ["--check", "--diagnostics-format=sarif"]),
    ("04_include", ["-Werror", "--check"]),
]


def case_files(native):
    with WineSession.from_environment() as s:
        for i, (program, options) in enumerate(RUNS):
            what = "COMPILE %s %s" % (" ".join(options), program)
            native_dir = os.path.join(s.work_dir, "native%d" % i)
            wine_dir = os.path.join(s.work_dir, "wine%d" % i)
            fill(native_dir)
            fill(wine_dir)
            with open(os.path.join(native_dir, "stderr.txt"), "wb") as err:
                expected_code = subprocess.run([native] + options + [program], cwd=native_dir, stdin=subprocess.DEVNULL,
                                               stdout=subprocess.DEVNULL, stderr=err, timeout=60).returncode
            code = s.run("COMPILE.EXE", options + [program], cwd=wine_dir, timeout=60,
                         stderr_path=os.path.join(wine_dir, "stderr.txt"))
            check(code == expected_code, "%s: exit %d under Wine, %d natively" % (what, code, expected_code))
            theirs, ours = contents(native_dir), contents(wine_dir)
            check(sorted(theirs) == sorted(ours), "%s: files %r under Wine, %r natively" % (what, sorted(ours), sorted(theirs)))
            for name in theirs:
                check(ours[name] == theirs[name], "%s: %s differs from the native one" % (what, name))
            with open(os.path.join(native_dir, "stderr.txt"), "rb") as f:
                native_err = f.read()
            with open(os.path.join(wine_dir, "stderr.txt"), "rb") as f:
                wine_err = f.read()
            if "--check" in options:
                check(native_err and without_version(wine_err) == without_version(native_err),
                      "%s: standard error under Wine %r, natively %r" % (what, wine_err[:300], native_err[:300]))
                check(not theirs, "%s: --check wrote %r" % (what, sorted(theirs)))
            print("%s: exit %d, %d files equal to the native ones" % (what, code, len(theirs)))


def case_boxes(native):
    with WineSession.from_environment() as s:
        for option in ("--version", "--help"):
            shown = subprocess.run([native, option], capture_output=True, timeout=30).stdout.decode("latin-1")
            process = s.start("COMPILE.EXE", [option, "PROG"])
            box = s.wait_window(BANNER, 30)
            s.screenshot(option.strip("-") + "-box")
            text = box_text(box)
            check(without_version(text.replace("\r", "\n") + "\n") == without_version(shown),
                  "%s: box %r, native stdout %r" % (option, text, shown))
            s.click(BANNER, "OK")
            code = process.wait(30)
            check(code == 0, "%s: exit %d" % (option, code))
            print("%s: box captioned with the banner, as natively on stdout, exit 0" % option)
        process = s.start("COMPILE.EXE", ["--frobnicate", "PROG"])
        box = s.wait_window(BANNER, 30)
        check(box_text(box).startswith("Command line:"), "--frobnicate: box %r" % box_text(box))
        s.click(BANNER, "OK")
        check(process.wait(30) == 4, "--frobnicate: exit code is not 4")
        print("--frobnicate: usage box, exit 4")


CASES = {"files": case_files, "boxes": case_boxes}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit("usage: tool_options_wine_test.py %s NATIVE_COMPILE" % "|".join(CASES))
    try:
        CASES[sys.argv[1]](sys.argv[2])
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
