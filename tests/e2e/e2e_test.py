#!/usr/bin/python3
# End to end: the real RemoteAO.exe with the real remoteio.dll under Wine, operated from outside
# by aodriver.exe, against the simulated module on COM2; an unmapped COM4.
"""e2e_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe

Exits 0 when every case passed; prints one line per case."""

import argparse
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
PYTHON = "/usr/bin/python3"
TITLE = "Remtoe AO Demo"


class Harness:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        self.wine = os.path.join(ROOT, "tests", "wine", "run")
        self.failures = 0

    def driver(self, *steps):
        """Runs aodriver with the steps; returns its printed lines (CRLF removed)."""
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

    def state(self):
        """{(module, channel): value text} as the simulator last wrote its state file."""
        channels = {}
        with open(os.path.join(self.work, "sim-state")) as f:
            for row in f:
                parts = row.split()
                if parts and parts[0] == "channel":
                    channels[(int(parts[1], 16), int(parts[2]))] = parts[3]
        return channels

    def check(self, name, condition, detail=""):
        print(f"{'ok  ' if condition else 'FAIL'} {name}" + ("" if condition else f": {detail}"))
        self.failures += 0 if condition else 1


def stop(process, timeout=5):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout)


def run_cases(h, program):
    boxes = lambda lines: [line for line in lines if line.startswith("box: ")]

    lines = h.driver("press", "boxes")
    h.check("the start values write 0 to module 03 channel 3 with no message",
            h.state().get((3, 3)) == "0" and not boxes(lines), f"{h.state()} {lines}")

    lines = h.driver("set", "1007", "2.5", "set", "1004", "1", "press", "boxes")
    h.check("2.5 lands on channel 1", h.state().get((3, 1)) == "2.5" and not boxes(lines),
            f"{h.state()} {lines}")

    lines = h.driver("set", "1001", "0x0A", "set", "1003", "8", "set", "1004", "7",
                     "set", "1007", "-1e3", "press", "boxes")
    h.check("-1e3 lands on channel 7 of module 0A (8 channels)",
            h.state().get((10, 7)) == "-1e+03" and not boxes(lines), f"{h.state()} {lines}")

    lines = h.driver("select", "4", "press", "boxes")
    h.check("an unmapped port shows exactly one \"Open Com Error\"",
            boxes(lines) == ["box: RemoteAO | Open Com Error"], f"{lines}")

    # Address is exchanged before total channels, so module 03 takes the write; the value,
    # baud rate and channel keep what the last press gave them (-1e+03 on channel 7).
    lines = h.driver("select", "2", "set", "1001", "03", "set", "1003", "abc",
                     "set", "1007", "9", "set", "1004", "2", "press", "boxes")
    h.check("a refused field shows its message, then the write goes on",
            boxes(lines) == ["box: RemoteAO | Please enter an integer."]
            and h.state().get((3, 7)) == "-1e+03" and h.state().get((3, 2)) != "9",
            f"{lines} {h.state()}")

    lines = h.driver("get", "1003", "close")
    h.check("the field keeps the operator's text", "text 1003: abc" in lines, f"{lines}")
    try:
        program.wait(20)
    except subprocess.TimeoutExpired:
        pass
    h.check("closing the dialog ends the program", program.poll() is not None)


def main():
    parser = argparse.ArgumentParser()
    for name in ("prefix", "work", "exe", "driver"):
        parser.add_argument(f"--{name}", required=True)
    h = Harness(parser.parse_args())
    os.makedirs(h.work, exist_ok=True)
    link = os.path.join(h.work, "sim-line")
    state = os.path.join(h.work, "sim-state")
    for stale in (link, state):
        if os.path.lexists(stale):
            os.unlink(stale)
    dosdevices = os.path.join(h.args.prefix, "dosdevices")
    com2, com4 = os.path.join(dosdevices, "com2"), os.path.join(dosdevices, "com4")

    sim_log = open(os.path.join(h.work, "sim.log"), "w")
    sim = subprocess.Popen([PYTHON, os.path.join(ROOT, "sim", "remoteao_sim.py"), "--link", link,
                            "--module", "03:8", "--module", "0A:8", "--state", state],
                           stdout=sim_log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    program = None
    try:
        deadline = time.monotonic() + 10
        while not (os.path.exists(link) and os.path.exists(state)):
            if time.monotonic() > deadline or sim.poll() is not None:
                raise RuntimeError("the simulated module did not start")
            time.sleep(0.02)
        for device in (com2, com4):
            if os.path.lexists(device):
                os.unlink(device)
        os.symlink(os.path.realpath(link), com2)

        program_log = open(os.path.join(h.work, "program.log"), "w")
        program = subprocess.Popen([h.wine, h.args.prefix, h.args.exe], stdout=program_log,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        run_cases(h, program)
    except Exception as error:  # a broken step fails the test, never hangs it
        h.check("the run completed", False, str(error))
    finally:
        if program is not None:
            stop(program)
        if os.path.islink(com2):
            os.unlink(com2)
        stop(sim)
        sim_log.close()
        with open(os.path.join(h.work, "sim.log")) as f:
            print("--- simulated module ---\n" + f.read(), end="")
    print("all cases passed" if not h.failures else f"{h.failures} case(s) failed")
    return 1 if h.failures else 0


if __name__ == "__main__":
    sys.exit(main())
