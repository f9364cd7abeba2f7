# A pseudo-terminal standing in for a serial line: the far end gets a stable path (a symlink);
# this end reads and writes the master side, can tell the line settings the far end set and,
# paced, moves each byte when it would have crossed a line at the rate the far end set.
"""Pseudo-terminal serial line with a stable path, for the simulated module and test peers."""

import collections
import fcntl
import os
import select
import signal
import termios
import time
import tty

from line_pacer import LinePacer, character_seconds

_SPEEDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
           if name.startswith("B") and name[1:].isdigit()}


class PtyLine:
    """One pseudo-terminal pair. Wine opens the slave through the link; we use the master.

    Wine's server makes the first terminal it opens its controlling terminal, and gets SIGHUP
    when that terminal's master closes. So a small child process of our own makes the slave
    its controlling terminal first: no other session can take it, and when the master closes
    at the end, the hang-up reaches that child only (it ends with it).

    Paced, the line takes the time a serial line would at the settings the far end last set
    (read for every chunk, so a port opened again at another rate is paced at that one): each
    byte written is handed to the terminal once it would have crossed, and each byte the far
    end wrote is read only once it would have arrived, counted from when it reached the
    master. A pseudo-terminal alone moves every byte at once.
    """

    def __init__(self, link, paced=False):
        self.link = link
        self.paced = paced
        self._arriving = collections.deque()  # (when it has crossed, byte) of the far end's
        self._inbound, self._outbound = LinePacer(), LinePacer()
        self.master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self.path = os.ttyname(self._slave)
        self._holder_pid, self._holder_pipe = _hold_controlling_terminal(
            self.path, (self.master, self._slave))
        temporary = f"{link}.{os.getpid()}.tmp"
        os.symlink(self.path, temporary)
        os.replace(temporary, link)

    def read(self, timeout):
        """Bytes that arrived within timeout seconds (b"" when none)."""
        if not self.paced:
            return self._take(timeout)
        deadline = time.monotonic() + timeout
        while True:
            now = time.monotonic()
            crossed = bytearray()
            while self._arriving and self._arriving[0][0] <= now:
                crossed.append(self._arriving.popleft()[1])
            if crossed or now >= deadline:
                return bytes(crossed)
            due = min(deadline, self._arriving[0][0]) if self._arriving else deadline
            self._receive(due - now)

    def write(self, data):
        """Hands data to the far end; paced, each byte once it would have crossed (so this
        returns when the last has), taking in what the far end writes meanwhile."""
        if not self.paced:
            view = memoryview(data)
            while view:
                view = view[os.write(self.master, view):]
            return
        times = self._outbound.schedule(time.monotonic(), len(data), self.character_seconds())
        for crossed, byte in zip(times, data):
            self._wait_until(crossed)
            os.write(self.master, bytes([byte]))

    def pause(self, seconds):
        """Waits seconds (a module's own delay); paced, what the far end writes meanwhile
        keeps the time it arrived."""
        if self.paced:
            self._wait_until(time.monotonic() + seconds)
        else:
            time.sleep(seconds)

    def character_seconds(self):
        """Seconds one character takes at the settings the far end set."""
        return character_seconds(*self.settings())

    def _take(self, timeout):
        """What the master has within timeout seconds, at once (b"" when nothing)."""
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return b""
        try:
            return os.read(self.master, 4096)
        except OSError:  # EIO once no descriptor of the slave is open: nothing to read
            return b""

    def _receive(self, timeout):
        """Takes what the far end wrote within timeout seconds into the bytes on their way,
        each with the time it will have crossed."""
        data = self._take(timeout)
        if data:
            times = self._inbound.schedule(time.monotonic(), len(data), self.character_seconds())
            self._arriving.extend(zip(times, data))

    def _wait_until(self, moment):
        while (left := moment - time.monotonic()) > 0:
            self._receive(left)

    def settings(self):
        """(baud, parity N/E/O, data bits, stop bits) as the far end last set them.

        Read on our own descriptor of the slave (Linux answers the same on the master). Linux
        clears the parity bit of a pseudo-terminal on every tcsetattr (and forces 8 data bits),
        but keeps the odd flag and the input flags: Wine sets the input parity check with a
        parity, so that check tells a parity the far end asked for."""
        iflag, _, cflag, _, _, ospeed, _ = termios.tcgetattr(self._slave)
        with_parity = cflag & termios.PARENB or iflag & termios.INPCK
        parity = "N" if not with_parity else "O" if cflag & termios.PARODD else "E"
        bits = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}
        return (_SPEEDS.get(ospeed, 0), parity, bits[cflag & termios.CSIZE],
                2 if cflag & termios.CSTOPB else 1)

    def reopen(self, pause):
        """Closes the terminal and opens a new one at the same link pause seconds later, as an
        adapter pulled out and plugged in again (the new one may get the old one's name)."""
        self.close()
        time.sleep(pause)
        self.__init__(self.link, self.paced)

    def close(self):
        try:
            if os.readlink(self.link) == self.path:
                os.unlink(self.link)
        except OSError:
            pass
        os.close(self.master)
        os.close(self._slave)
        os.close(self._holder_pipe)
        try:
            os.waitpid(self._holder_pid, 0)
        except ChildProcessError:
            pass


def _hold_controlling_terminal(path, inherited):
    """Starts a child in a session of its own whose controlling terminal is path.

    Returns its pid and a pipe: the child ends when the pipe closes (we end) or the terminal
    hangs up. It reports back once the terminal is its own, before the link is made.
    """
    ready_read, ready_write = os.pipe()
    quit_read, quit_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            for fd in inherited:
                os.close(fd)
            os.close(ready_read)
            os.close(quit_write)
            os.setsid()
            fd = os.open(path, os.O_RDWR)
            fcntl.ioctl(fd, termios.TIOCSCTTY, 0)
            os.write(ready_write, b"1")
            os.read(quit_read, 1)
        finally:
            os._exit(0)
    os.close(ready_write)
    os.close(quit_read)
    ready, _, _ = select.select([ready_read], [], [], 5)
    ok = bool(ready) and os.read(ready_read, 1) == b"1"
    os.close(ready_read)
    if not ok:
        raise RuntimeError(f"could not make {path} a controlling terminal")
    return pid, quit_write



class _Stop(Exception):
    """Raised by the signal handlers of serve_until_stopped to end its loop."""


def serve_until_stopped(link, start, name, paced=False):
    """Opens a PtyLine at link (paced or not), then calls start(line), which returns (banner,
    serve): the line printed once the peer is up and the function that serves until
    interrupted. SIGTERM and Ctrl-C end it cleanly; the line is closed and "<name> stopped"
    printed."""
    def stop(signum, frame):
        raise _Stop()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    line = None
    try:
        line = PtyLine(link, paced)
        banner, serve = start(line)
        print(f"{banner}{' (paced)' if paced else ''} on {link} -> {line.path}", flush=True)
        serve()
    except _Stop:
        pass
    finally:
        if line is not None:
            line.close()
    print(f"{name} stopped", flush=True)
