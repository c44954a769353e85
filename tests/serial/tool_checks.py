"""Checks shared by the native and the Wine tests of the serial tools."""
import os
import subprocess
import sys
import tempfile
import termios
import time

from sim_logic import PROBE


class Failure(Exception):
    pass


def run_cases(cases, namespace, prefix):
    """The command line of a case file: `--list`, or BIN then `all` or case
    names; BIN goes into the case file's namespace. Each case runs in a
    fresh folder; the exit code is 1 when any failed."""
    if sys.argv[1] == "--list":
        print(";".join(cases))
        return 0
    namespace["BIN"] = sys.argv[1]
    names = list(cases) if sys.argv[2] == "all" else sys.argv[2:]
    failed = 0
    for name in names:
        with tempfile.TemporaryDirectory(prefix=prefix) as workdir:
            try:
                cases[name](workdir)
                print("PASS", name)
            except (Failure, RuntimeError) as failure:
                failed += 1
                print("FAIL", name, "-", failure)
    return 1 if failed else 0


def check(condition, message):
    if not condition:
        raise Failure(message)


def hexs(data):
    return " ".join("%02X" % b for b in data)


def wait_until(condition, limit=10.0):
    """Polls `condition` until it holds or `limit` seconds have passed; its last value."""
    deadline = time.monotonic() + limit
    while not condition() and time.monotonic() < deadline:
        time.sleep(0.01)
    return condition()


def line_settings(port):
    """termios.tcgetattr of `port`: the settings a tool left on the line."""
    fd = os.open(port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return termios.tcgetattr(fd)
    finally:
        os.close(fd)


def set_software_flow_control(port):
    """Switches XON/XOFF on, as a fresh pty, /dev/ttyS* and Wine's ports have it."""
    fd = os.open(port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        attrs = termios.tcgetattr(fd)
        attrs[0] |= termios.IXON | termios.IXOFF
        termios.tcsetattr(fd, termios.TCSANOW, attrs)
    finally:
        os.close(fd)


def normal_user_open_error(port):
    """None when a user other than root can open `port`, else the error. Root
    passes the exclusive mode of a tty, so only another user sees it."""
    device = os.path.realpath(port)
    os.chmod(device, 0o666)
    result = subprocess.run(
        ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "python3", "-c",
         "import os, sys; os.close(os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK))", device],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=30)
    return None if result.returncode == 0 else result.stdout.strip().splitlines()[-1]


def clock_frames(ss, mm, hh, wd, dd, mo, yy):
    """The five frames TIMESYNC sends for one clock reading (wd 1 = Sunday)."""
    return [bytes([0xDD, 0x01, 0xF0, 0x9F]), bytes([0xD4, 0xF1, 0x9F, ss, mm, hh, wd]),
            bytes([0xD3, 0xF5, 0x9F, dd, mo]), bytes([0xD2, 0xF7, 0x9F, yy]), bytes([0xDC, 0x01, 0xF0, 0x9F])]


def check_clock_transfer(logic, expected_choices, max_gap=0.2, max_delay=0.1, note=""):
    """Only the probe before the answer; after it one of `expected_choices`
    (lists of frames), the frames 0.09 s to `max_gap` apart and the first
    within `max_delay` of the answer. A frame's time is the arrival of its
    first byte, known to lie between the logic's earliest and latest bound:
    a gap fails only when no arrival within those bounds fits."""
    check(logic.answered_at is not None, "no probe: %s" % hexs(logic.data()))
    arrivals = logic.arrivals()
    before = bytes(b for _, t, b in arrivals if t <= logic.probe_at)
    check(before == PROBE, "before the answer: %s" % hexs(before))
    after = [(e, t) for e, t, _ in arrivals if t > logic.probe_at]
    data = bytes(b for _, t, b in arrivals if t > logic.probe_at)
    # Split as the frames are laid out, not by the pauses, which a late
    # listener may not see.
    starts, offset = [], 0
    for frame in expected_choices[0]:
        starts.append(offset)
        offset += len(frame)
    sent = [data[a:b] for a, b in zip(starts, starts[1:] + [len(data)])]
    check(sent in expected_choices, "frames %s%s" % ("; ".join(hexs(f) for f in sent), note))
    firsts = [after[i] for i in starts]
    longest = [later[1] - earlier[0] for earlier, later in zip(firsts, firsts[1:])]
    shortest = [later[0] - earlier[1] for earlier, later in zip(firsts, firsts[1:])]
    check(all(g >= 0.09 for g in longest) and all(g <= max_gap for g in shortest),
          "gaps %s" % ["%.3f-%.3f" % g for g in zip(shortest, longest)])
    check(firsts[0][0] - logic.answered_at < max_delay,
          "first frame %.3f s after the answer" % (firsts[0][0] - logic.answered_at))


WRITE_SYSCALL = {"x86_64": 1, "aarch64": 64, "i686": 4}[os.uname().machine]


def blocked_in_write(pid):
    """Whether process `pid` waits inside a write()."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return False
    return state in "SD" and fields[:1] == [str(WRITE_SYSCALL)]
