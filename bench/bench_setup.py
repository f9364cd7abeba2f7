# The benchmarks' surroundings: a Wine prefix of their own with one persistent server, COM
# ports mapped to pseudo-terminals, and the peers (modules) that answer on them.
"""Wine prefix, COM port mapping and peer processes for bench/run."""

import os
import signal
import subprocess
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
PYTHON = "/usr/bin/python3"
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """The prefix, with a server that lives until stop(): Wine's mount manager rewrites the
    COM links of dosdevices whenever a server starts, so ports are mapped only after it runs."""

    def __init__(self, prefix):
        self.prefix = os.path.abspath(prefix)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH="win64",
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.log = open(f"{self.prefix}.log", "a")

    def start(self):
        subprocess.run([os.path.join(ROOT, "tests", "wine", "prefix"), "up", self.prefix],
                       check=True, stdout=self.log, stderr=subprocess.STDOUT,
                       stdin=subprocess.DEVNULL, timeout=300)
        self._server("-k")
        self._server("-p")
        subprocess.run([WINE, "wineboot"], env=self.env, stdout=self.log,
                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=120)

    def stop(self):
        self._server("-k")
        self.log.close()

    def _server(self, option):
        subprocess.run([WINESERVER, option], env=self.env, stdout=self.log,
                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=60)

    def map_com(self, number, target):
        device = os.path.join(self.prefix, "dosdevices", f"com{number}")
        if os.path.lexists(device):
            os.unlink(device)
        os.symlink(os.path.realpath(target), device)

    def unmap_com(self, number):
        device = os.path.join(self.prefix, "dosdevices", f"com{number}")
        if os.path.lexists(device):
            os.unlink(device)

    def run(self, program, *args, output, timeout=600):
        """Runs a Windows program with its output in a file; (exit code, lines)."""
        with open(output, "w") as out:
            code = subprocess.run([WINE, program, *args], env=self.env, stdout=out,
                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                  timeout=timeout).returncode
        with open(output, errors="replace") as out:
            return code, [line.rstrip("\r\n") for line in out]

    def processes(self):
        """Linux pids of this prefix's server and programs."""
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if f"WINEPREFIX={self.prefix}".encode() in environ.read().split(b"\0"):
                        pids.append(int(entry))
            except OSError:
                pass
        return pids


class Peer:
    """A module on a pseudo-terminal (sim/ or bench/prompt_module.py), started and stopped."""

    def __init__(self, name, script, link, work, *args):
        self.link = link
        self.log_path = os.path.join(work, f"{name}.log")
        if os.path.lexists(link):
            os.unlink(link)
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen([PYTHON, script, "--link", link, *args],
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(link):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError(f"{name} did not start; see {self.log_path}")
            time.sleep(0.02)

    def terminal(self):
        return os.path.realpath(self.link)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        self.log.close()


def prompt_module(name, work, delay_ms=0):
    link = os.path.join(work, f"{name}-line")
    stats = os.path.join(work, f"{name}.stats")
    peer = Peer(name, os.path.join(ROOT, "sim", "prompt_module.py"), link, work,
                "--module", "03", "--delay-ms", str(delay_ms), "--stats", stats)
    peer.stats_path = stats
    return peer


def simulated_module(name, work):
    link = os.path.join(work, f"{name}-line")
    state = os.path.join(work, f"{name}.state")
    if os.path.lexists(state):
        os.unlink(state)
    peer = Peer(name, os.path.join(ROOT, "sim", "remoteao_sim.py"), link, work,
                "--module", "03:4", "--state", state)
    peer.state_path = state
    deadline = time.monotonic() + 10
    while not os.path.exists(state) and time.monotonic() < deadline:
        time.sleep(0.02)
    return peer


def read_pairs(path):
    """A file of 'key value...' lines as {key: [values]} (the stats and state files)."""
    pairs = {}
    with open(path) as lines:
        for line in lines:
            key, *values = line.split()
            pairs.setdefault(key, []).append(values)
    return pairs


def holders_of(terminal, pids):
    """How many open file descriptors of the given processes point at terminal."""
    count = 0
    for pid in pids:
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                try:
                    count += os.readlink(f"/proc/{pid}/fd/{fd}") == terminal
                except OSError:
                    pass
        except OSError:
            pass
    return count
