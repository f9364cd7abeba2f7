# The project's Wine prefixes as the harness uses them: whether one is ready, COM mapping in it,
# its programs run to files, tests/wine/prefix's steps with the cause of a prefix that fails.
"""Prefix and its errors; tools/harness.py hands them on."""

import os
import subprocess

import prefix_ports
from waits import wait_until

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "tests", "wine", "run")
# How long a prefix's server may be out of sight while it starts before it counts as not up.
SERVER_SEEN_SECONDS = 3


class PrefixNotReady(RuntimeError):
    """A COM port was to be mapped in a prefix that is not made, whose server is down or whose
    services have not laid out its COM ports."""


class PrefixFailed(RuntimeError):
    """A prefix did not come up: the words name the prefix and the cause Wine gave."""


class Prefix:
    """A Wine prefix of the project: its COM mapping and its programs (output always to files:
    Wine's background processes would hold a pipe of ours open long after)."""

    def __init__(self, path, settle_seconds=60):
        self.path = os.path.abspath(path)
        self.settle_seconds = settle_seconds  # how long a mapping waits for the prefix to settle

    def server_runs(self):
        """Whether the prefix's wineserver runs: it works in a folder named after the prefix's
        device and inode (server-DEV-INODE)."""
        try:
            info = os.stat(self.path)
        except OSError:
            return False
        folder = f"server-{info.st_dev:x}-{info.st_ino:x}"
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if (os.path.basename(os.readlink(f"/proc/{pid}/cwd")) == folder and
                        os.path.basename(os.readlink(f"/proc/{pid}/exe")).startswith("wineserver")):
                    return True
            except OSError:
                continue
        return False

    def check_ready(self):
        """Raises PrefixNotReady unless the prefix is made, its server and services run and
        their mount manager has laid out its COM ports (it waits up to settle_seconds for the
        last two): a mapping made before the layout is dropped by it, and the program then
        finds no port."""
        up = f"bring it up first: tests/wine/prefix up {self.path} (tools/wtest does)"
        if not os.path.exists(os.path.join(self.path, ".remoteao-ready")):
            raise PrefixNotReady(f"Wine prefix {self.path} is not made; {up}")
        # A starting server is not seen for a moment (its launcher has ended, its daemon not yet
        # begun), so it is given a few seconds; one that nobody started is refused after them.
        if not wait_until(self.server_runs, SERVER_SEEN_SECONDS, what="its wineserver running"):
            raise PrefixNotReady(f"Wine prefix {self.path} is not up (its wineserver does not "
                                 f"run), so a COM port mapped now would be dropped; {up}")
        settled = wait_until(
            lambda: prefix_ports.services_run(self.path) and not prefix_ports.unlaid(self.path),
            self.settle_seconds, what=lambda: (
                f"layout of {', '.join(prefix_ports.unlaid(self.path))} by its mount manager"
                if prefix_ports.services_run(self.path) else "services (services.exe) running"))
        if not settled:
            raise PrefixNotReady(f"Wine prefix {self.path} has not settled ({settled}), so a COM "
                                 f"port mapped now would be dropped; {up}")

    def map(self, number, target):
        """Maps COM<number> to target (in a ready prefix only: check_ready), or unmaps it
        (None). A link is kept as the link, so a port whose peer has gone fails to open rather
        than reach a terminal reused since."""
        if target is not None:
            self.check_ready()
        device = os.path.join(self.path, "dosdevices", f"com{number}")
        if os.path.lexists(device):
            os.unlink(device)
        if target is not None:
            os.symlink(os.path.abspath(target), device)

    def start(self, program, *args, output):
        with open(output, "w") as out:
            return subprocess.Popen([WINE_RUN, self.path, program, *args], stdout=out,
                                    stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def run(self, program, *args, output, timeout=120):
        """Runs a Windows program to its end: (exit code, its lines without CRLF)."""
        with open(output, "w") as out:
            code = subprocess.run([WINE_RUN, self.path, program, *args], stdout=out,
                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                  timeout=timeout).returncode
        with open(output, errors="replace") as out:
            return code, [line.rstrip("\r\n") for line in out]

    def server(self, action, *extra):
        """tests/wine/prefix ACTION (up, down, create [null|x11]) for this prefix; raises
        PrefixFailed with the script's words on why the prefix did not come up."""
        done = subprocess.run([os.path.join(ROOT, "tests", "wine", "prefix"), action, self.path,
                               *extra], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=300)
        if done.returncode != 0:
            raise PrefixFailed(done.stderr.strip() or f"Wine prefix {self.path} did not come up "
                               f"(prefix {action}: exit {done.returncode})")
