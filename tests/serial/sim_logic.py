"""A simulated logic on one end of a socat pseudo-terminal pair.

The program under test opens the other end (`port`). Every byte that arrives
is recorded with its arrival time (time.monotonic()). The clock probe C8 F0 9F
is answered after `answer_delay` seconds with `answer` (None: never). With
`vanish_after` set, socat is killed once that many bytes have arrived, as
when a USB adapter is pulled: the port goes away under the program. With
`hang_up_after`, the port is hung up instead (TIOCVHANGUP): the program's
descriptor fails from then on, but the port stays.

    with SimulatedLogic(tmpdir) as logic:
        run_tool(..., env={"TAVRO_COM2": logic.port})
        logic.wait_quiet(0.3)
        logic.received   # [(time, byte), ...]
"""
import fcntl
import os
import select
import subprocess
import threading
import time
import tty

PROBE = bytes([0xC8, 0xF0, 0x9F])
TIOCVHANGUP = 0x5437


class SimulatedLogic:
    def __init__(self, workdir, answer=b"\x55", answer_delay=0.0, vanish_after=None, hang_up_after=None):
        self.workdir = workdir
        self.port = os.path.join(workdir, "COM")
        self.far_end = os.path.join(workdir, "LOGIC")
        self.answer = answer
        self.answer_delay = answer_delay
        self.vanish_after = vanish_after
        self.hang_up_after = hang_up_after
        self.received = []
        self.probe_at = None
        self.answered_at = None
        self._lock = threading.Lock()
        self._stop = threading.Event()

    def __enter__(self):
        # Links left by a socat that was killed outright would lead to another
        # pty until the new socat replaces them.
        for link in (self.port, self.far_end):
            if os.path.lexists(link):
                os.unlink(link)
        self._socat = subprocess.Popen(
            ["socat", "pty,raw,echo=0,link=" + self.port, "pty,raw,echo=0,link=" + self.far_end],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 5
        while not (os.path.exists(self.port) and os.path.exists(self.far_end)):
            if time.monotonic() > deadline:
                raise RuntimeError("socat did not create the pty pair")
            time.sleep(0.01)
        self._fd = os.open(self.far_end, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        self._thread = threading.Thread(target=self._listen, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(2)
        os.close(self._fd)
        self._socat.terminate()
        self._socat.wait(5)

    def _listen(self):
        pending_answer_at = None
        while not self._stop.is_set():
            timeout = 0.005 if pending_answer_at is not None else 0.05
            ready, _, _ = select.select([self._fd], [], [], timeout)
            now = time.monotonic()
            if ready:
                try:
                    data = os.read(self._fd, 4096)
                except BlockingIOError:
                    data = b""
                except OSError:
                    return  # the pair is gone
                with self._lock:
                    for b in data:
                        self.received.append((now, b))
                    if self.vanish_after is not None and len(self.received) >= self.vanish_after:
                        self._socat.kill()
                        self._socat.wait()
                        return
                    if self.hang_up_after is not None and len(self.received) >= self.hang_up_after:
                        self.hang_up_after = None
                        self._hang_up()
                    if self.probe_at is None and PROBE in bytes(b for _, b in self.received):
                        self.probe_at = now
                        if self.answer is not None:
                            pending_answer_at = now + self.answer_delay
            if pending_answer_at is not None and now >= pending_answer_at:
                os.write(self._fd, self.answer)
                self.answered_at = time.monotonic()
                pending_answer_at = None

    def _hang_up(self):
        fd = os.open(self.port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            fcntl.ioctl(fd, TIOCVHANGUP)
        finally:
            os.close(fd)

    def send(self, data):
        """Bytes from the logic, now."""
        os.write(self._fd, data)

    def data(self):
        with self._lock:
            return bytes(b for _, b in self.received)

    def times(self):
        with self._lock:
            return [t for t, _ in self.received]

    def frames(self, gap=0.04, after=None):
        """The received bytes grouped into bursts separated by at least `gap`
        seconds, counting only bytes that arrived after `after`."""
        with self._lock:
            groups = []
            last = None
            for t, b in self.received:
                if after is not None and t <= after:
                    continue
                if last is None or t - last >= gap:
                    groups.append((t, bytearray()))
                groups[-1][1].append(b)
                last = t
            return [(t, bytes(g)) for t, g in groups]

    def wait_quiet(self, seconds=0.3, limit=5.0):
        """Waits until nothing has arrived for `seconds` (at most `limit`)."""
        began = time.monotonic()
        while time.monotonic() - began < limit:
            times = self.times()
            last = max(times[-1] if times else began, began)
            if time.monotonic() - last >= seconds:
                return
            time.sleep(0.02)


class StalledLine:
    """A pty pair whose far end reads nothing and is full, so that a write to
    `port` waits, as on a line whose far end stopped taking bytes. vanish()
    closes the far end, as a pulled adapter does: a waiting write then fails.

        with StalledLine(tmpdir) as line:
            ... start a tool on line.port, line.vanish() ...
    """

    def __init__(self, workdir):
        self.port = os.path.join(workdir, "COM")
        self._master = None

    def __enter__(self):
        self._master, slave = os.openpty()
        self.device = os.ttyname(slave)
        os.symlink(self.device, self.port)
        tty.setraw(slave)
        fcntl.fcntl(slave, fcntl.F_SETFL, os.O_NONBLOCK)
        # To the last byte of room; the pty moves bytes on in the background,
        # so the filling goes on until a pause frees nothing more.
        while self._fill(slave, 4096) + self._fill(slave, 1):
            time.sleep(0.05)
        os.close(slave)
        return self

    @staticmethod
    def _fill(fd, size):
        written = 0
        try:
            while True:
                written += os.write(fd, b"\0" * size)
        except BlockingIOError:
            return written

    def vanish(self):
        if self._master is not None:
            os.close(self._master)
            self._master = None

    def __exit__(self, *exc):
        self.vanish()
