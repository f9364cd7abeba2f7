#!/usr/bin/python3
# End to end: the real RemoteAO.exe with the real remoteio.dll under Wine, operated from outside
# by aodriver.exe, against the simulated module on COM2; an unmapped COM4.
"""e2e_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe

Exits 0 when every case passed; prints one line per case."""

import argparse
import os
import subprocess
import sys

from operator_harness import PYTHON, ROOT, OperatorHarness, stop, wait_until


def run_cases(h, program):
    boxes = lambda lines: [line for line in lines if line.startswith("box: ")]

    lines = h.driver("press", "boxes")
    h.check("the start values write 0 to module 03 channel 3 with no message",
            h.channels().get((3, 3)) == "0" and not boxes(lines), f"{h.channels()} {lines}")

    lines = h.driver("set", "1007", "2.5", "set", "1004", "1", "press", "boxes")
    h.check("2.5 lands on channel 1", h.channels().get((3, 1)) == "2.5" and not boxes(lines),
            f"{h.channels()} {lines}")

    lines = h.driver("set", "1001", "0x0A", "set", "1003", "8", "set", "1004", "7",
                     "set", "1007", "-1e3", "press", "boxes")
    h.check("-1e3 lands on channel 7 of module 0A (8 channels)",
            h.channels().get((10, 7)) == "-1e+03" and not boxes(lines), f"{h.channels()} {lines}")

    lines = h.driver("select", "4", "press", "boxes")
    h.check("an unmapped port shows exactly one \"Open Com Error\"",
            boxes(lines) == ["box: RemoteAO | Open Com Error"], f"{lines}")

    # Address is exchanged before total channels, so module 03 takes the write; the value,
    # baud rate and channel keep what the last press gave them (-1e+03 on channel 7).
    lines = h.driver("select", "2", "set", "1001", "03", "set", "1003", "abc",
                     "set", "1007", "9", "set", "1004", "2", "press", "boxes")
    h.check("a refused field shows its message, then the write goes on",
            boxes(lines) == ["box: RemoteAO | Please enter an integer."]
            and h.channels().get((3, 7)) == "-1e+03" and h.channels().get((3, 2)) != "9",
            f"{lines} {h.channels()}")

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
    h = OperatorHarness(parser.parse_args())
    os.makedirs(h.work, exist_ok=True)
    link = os.path.join(h.work, "sim-line")
    state = os.path.join(h.work, "sim-state")
    for stale in (link, state):
        if os.path.lexists(stale):
            os.unlink(stale)
    sim_log = open(os.path.join(h.work, "sim.log"), "w")
    sim = subprocess.Popen([PYTHON, os.path.join(ROOT, "sim", "remoteao_sim.py"), "--link", link,
                            "--module", "03:8", "--module", "0A:8", "--state", state],
                           stdout=sim_log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    program = None
    try:
        wait_until(lambda: os.path.exists(link) and os.path.exists(state),
                   "the simulated module did not start", lambda: sim.poll() is not None)
        h.map(2, link)
        h.map(4, None)
        program = h.start_program()
        run_cases(h, program)
    except Exception as error:  # a broken step fails the test, never hangs it
        h.check("the run completed", False, str(error))
    finally:
        if program is not None:
            stop(program)
        h.map(2, None)
        stop(sim)
        sim_log.close()
        with open(os.path.join(h.work, "sim.log")) as f:
            print("--- simulated module ---\n" + f.read(), end="")
    print("all cases passed" if not h.failures else f"{h.failures} case(s) failed")
    return 1 if h.failures else 0


if __name__ == "__main__":
    sys.exit(main())
