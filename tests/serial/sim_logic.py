"""A simulated logic on one end of a socat pseudo-terminal pair.

The program under test opens the other end (`port`). Every byte that arrives
is recorded with its arrival time (time.monotonic()). The clock probe C8 F0 9F
is answered after `answer_delay` seconds with `answer` (None: never).

    with SimulatedLogic(tmpdir) as logic:
        run_tool(..., env={"TAVRO_COM2": logic.port})
        logic.wait_quiet(0.3)
        logic.received   # [(time, byte), ...]
"""
import os
import select
import subprocess
import threading
import time

PROBE = bytes([0xC8, 0xF0, 0x9F])


class SimulatedLogic:
    def __init__(self, workdir, answer=b"\x55", answer_delay=0.0):
        self.workdir = workdir
        self.port = os.path.join(workdir, "COM")
        self.far_end = os.path.join(workdir, "LOGIC")
        self.answer = answer
        self.answer_delay = answer_delay
        self.received = []
        self.probe_at = None
        self.answered_at = None
        self._lock = threading.Lock()
        self._stop = threading.Event()

    def __enter__(self):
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
                except (BlockingIOError, OSError):
                    data = b""
                with self._lock:
                    for b in data:
                        self.received.append((now, b))
                    if self.probe_at is None and PROBE in bytes(b for _, b in self.received):
                        self.probe_at = now
                        if self.answer is not None:
                            pending_answer_at = now + self.answer_delay
            if pending_answer_at is not None and now >= pending_answer_at:
                os.write(self._fd, self.answer)
                self.answered_at = time.monotonic()
                pending_answer_at = None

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
