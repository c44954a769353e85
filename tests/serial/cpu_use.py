"""Processor time of a running program and of its Wine server, from /proc.

    before = cpu_seconds(pid)          user + system time so far, in seconds
    wineserver_pid(prefix) -> pid      the server of that Wine prefix
    share = cpu_share([pid, ...], seconds)   fraction of one core each used
"""
import os
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def wineserver_pid(prefix):
    wanted = ("WINEPREFIX=" + prefix).encode()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % name) as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open("/proc/%s/environ" % name, "rb") as f:
                if wanted in f.read().split(b"\0"):
                    return int(name)
        except OSError:
            continue
    return None


def cpu_share(pids, seconds):
    """The share of one core that each of `pids` used over the next `seconds`."""
    before = [cpu_seconds(pid) for pid in pids]
    began = time.monotonic()
    time.sleep(seconds)
    after = [cpu_seconds(pid) for pid in pids]
    wall = time.monotonic() - began
    return [(a - b) / wall for a, b in zip(after, before)]
