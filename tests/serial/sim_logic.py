"""A simulated logic on the master side of a pseudo-terminal pair.

The program under test opens the slave (`port`, a link to it). Every byte
that arrives is recorded with two times (time.monotonic()): the latest
moment at which it can have arrived (when the listener read it) and the
earliest (when the listener last found nothing waiting). On a loaded machine
the listener may run late; the two together bound the true arrival all the
same. The clock probe C8 F0 9F is answered after `answer_delay` seconds with
`answer` (None: never). With `vanish_after` set, the master is closed once
that many bytes have arrived, as when a USB adapter is pulled: the port goes
away under the program. With `hang_up_after`, the port is hung up instead
(TIOCVHANGUP): the program's descriptor fails from then on, but the port
stays.

    with SimulatedLogic(tmpdir) as logic:
        run_tool(..., env={"TAVRO_COM2": logic.port})
        logic.relayed()   # everything the ended program wrote has arrived
        logic.received    # [(time, byte), ...]
"""
import fcntl
import os
import select
import termios
import threading
import time
import tty

PROBE = bytes([0xC8, 0xF0, 0x9F])
TIOCVHANGUP = 0x5437
# Written to the port after a program has ended: once it arrives, so has all
# that the program wrote before it. No byte of it is changed by output
# processing.
MARKER = bytes([0xA5, 0x5A, 0xC3, 0x3C, 0xE7])


class SimulatedLogic:
    def __init__(self, workdir, answer=b"\x55", answer_delay=0.0, vanish_after=None, hang_up_after=None):
        self.workdir = workdir
        self.port = os.path.join(workdir, "COM")
        self.answer = answer
        self.answer_delay = answer_delay
        self.vanish_after = vanish_after
        self.hang_up_after = hang_up_after
        self.received = []
        self.earliest = []  # per received byte
        self.probe_at = None
        self.probe_earliest = None
        self.answered_at = None
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._marker_seen = threading.Event()
        self._master = self._slave = None

    def __enter__(self):
        if os.path.lexists(self.port):
            os.unlink(self.port)
        # The slave stays open here as well, so that the pty keeps its input
        # and settings between the programs that open it, and a marker can be
        # written behind what they wrote.
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)
        fcntl.fcntl(self._slave, fcntl.F_SETFL, os.O_NONBLOCK)
        fcntl.fcntl(self._master, fcntl.F_SETFL, os.O_NONBLOCK)
        os.symlink(os.ttyname(self._slave), self.port)
        self._thread = threading.Thread(target=self._listen, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(5)
        self._close()

    def _close(self):
        for fd in (self._master, self._slave):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self._master = self._slave = None

    def _listen(self):
        pending_answer_at = None
        empty_at = time.monotonic()  # nothing was waiting at this moment
        while not self._stop.is_set():
            # Short waits keep the earliest arrival times close to the true ones.
            before_select = time.monotonic()
            ready, _, _ = select.select([self._master], [], [], 0.005)
            if ready:
                before_read = time.monotonic()
                try:
                    data = os.read(self._master, 65536)
                except BlockingIOError:
                    data = b""
                except OSError:
                    return  # the pair is gone
                now = time.monotonic()
                with self._lock:
                    for b in data:
                        self.received.append((now, b))
                        self.earliest.append(empty_at)
                    self._take_marker()
                    if self.vanish_after is not None and len(self.received) >= self.vanish_after:
                        self._close()
                        return
                    if self.hang_up_after is not None and len(self.received) >= self.hang_up_after:
                        self.hang_up_after = None
                        self._hang_up()
                    if self.probe_at is None and PROBE in bytes(b for _, b in self.received):
                        self.probe_at = now
                        self.probe_earliest = self.earliest[bytes(b for _, b in self.received).index(PROBE)]
                        if self.answer is not None:
                            pending_answer_at = now + self.answer_delay
                empty_at = before_read
            else:
                empty_at = before_select
            now = time.monotonic()
            if pending_answer_at is not None and now >= pending_answer_at:
                os.write(self._master, self.answer)
                self.answered_at = time.monotonic()
                pending_answer_at = None

    def _take_marker(self):
        if self._marker_seen.is_set() or len(self.received) < len(MARKER):
            return
        if bytes(b for _, b in self.received[-len(MARKER):]) == MARKER:
            del self.received[-len(MARKER):]
            del self.earliest[-len(MARKER):]
            self._marker_seen.set()

    def _hang_up(self):
        fd = os.open(self.port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            fcntl.ioctl(fd, TIOCVHANGUP)
        finally:
            os.close(fd)

    def relayed(self, limit=30.0):
        """Waits until all that the programs which have ended wrote to `port`
        has arrived: a marker written behind it has come through."""
        self._marker_seen.clear()
        os.write(self._slave, MARKER)
        self.relayed_marker(limit)

    def relayed_marker(self, limit=30.0):
        if not self._marker_seen.wait(limit):
            raise RuntimeError("the pty passed nothing on for %.0f s" % limit)

    def output_stopped(self):
        """Whether an XOFF holds the output of `port`: a marker cannot be
        written. One that can is taken out again as it arrives."""
        self._marker_seen.clear()
        try:
            os.write(self._slave, MARKER)
        except BlockingIOError:
            return True
        self.relayed_marker()
        return False

    def send(self, data):
        """Bytes from the logic, now."""
        os.write(self._master, data)

    def waiting_at_port(self):
        """How many bytes from the logic wait, unread, at `port`."""
        return int.from_bytes(fcntl.ioctl(self._slave, termios.FIONREAD, b"\0" * 4), "little")

    def data(self):
        with self._lock:
            return bytes(b for _, b in self.received)

    def times(self):
        with self._lock:
            return [t for t, _ in self.received]

    def arrivals(self):
        """[(earliest, latest, byte), ...]"""
        with self._lock:
            return [(e, t, b) for e, (t, b) in zip(self.earliest, self.received)]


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
