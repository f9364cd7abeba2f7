# What the tests that operate the real RemoteAO.exe from outside share: running aodriver's
# steps in the test prefix, mapping COM ports, bounded waits and stops, and reporting cases.
"""Shared harness of the end-to-end and line-fault tests."""

import os
import signal
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
PYTHON = "/usr/bin/python3"
TITLE = "Remtoe AO Demo"


def stop(process, timeout=5):
    """Ends a process: SIGTERM, then SIGKILL if it does not go within timeout seconds."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout)


def wait_until(condition, failure, gave_up=lambda: False, seconds=10):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline or gave_up():
            raise RuntimeError(failure)
        time.sleep(0.02)


class OperatorHarness:
    """args needs prefix, work, exe and driver."""

    def __init__(self, args):
        self.args = args
        self.work = args.work
        self.wine = os.path.join(ROOT, "tests", "wine", "run")
        self.dosdevices = os.path.join(args.prefix, "dosdevices")
        self.failures = 0

    def start_program(self):
        """RemoteAO.exe in the test prefix, its output in a file (never a pipe of ours)."""
        log = open(os.path.join(self.work, "program.log"), "w")
        return subprocess.Popen([self.wine, self.args.prefix, self.args.exe], stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def map(self, com, link):
        """Maps COM<com> of the prefix to the terminal behind link, or unmaps it (None)."""
        device = os.path.join(self.dosdevices, f"com{com}")
        if os.path.lexists(device):
            os.unlink(device)
        if link is not None:
            os.symlink(os.path.realpath(link), device)

    def driver(self, *steps):
        """Runs aodriver with the steps on the dialog; returns its lines (CRLF removed)."""
        out_path = os.path.join(self.work, "driver.out")
        with open(out_path, "w") as out:
            code = subprocess.run([self.wine, self.args.prefix, self.args.driver, "wait", TITLE,
                                   *steps], stdout=out, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL, timeout=60).returncode
        with open(out_path, errors="replace") as out:
            lines = [line.rstrip("\r\n") for line in out]
        if code != 0:
            raise RuntimeError(f"aodriver failed: {lines}")
        return lines

    def channels(self):
        """{(module, channel): value text} from the simulated module's state file."""
        channels = {}
        with open(os.path.join(self.work, "sim-state")) as state:
            for row in state:
                parts = row.split()
                if parts and parts[0] == "channel":
                    channels[(int(parts[1], 16), int(parts[2]))] = parts[3]
        return channels

    def check(self, name, condition, detail=""):
        print(f"{'ok  ' if condition else 'FAIL'} {name}" + ("" if condition else f": {detail}"),
              flush=True)
        self.failures += 0 if condition else 1
