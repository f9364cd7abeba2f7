#!/usr/bin/python3
# Faults on the line, with the real RemoteAO.exe operated from outside: slow modules just inside
# and just outside the reply bound, a silent one, a port held by another program, a port
# removed between presses and during one. Nothing hangs, "Open Com Error" shows where the port
# does not open, and the dialog goes on working afterwards.
"""faults_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe
                  --holder port_holder.exe

COM3 is the simulated module (module 03), COM1 the fault peer (faults by module address).
Exits 0 when every case passed; prints one line per case."""

import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from operator_harness import (PYTHON, ROOT, OperatorHarness, stop,  # noqa: E402
                              wait_until)

OPEN_COM_ERROR = "box: RemoteAO | Open Com Error"
# A press that takes longer than this has hung: the reply bound is about 0.2 s.
HANG_GUARD_MS = 2000
SIM_COM, FAULT_COM = 3, 1  # items 3 and 1 of the port list


class Peer:
    def __init__(self, work, name, script, *args):
        self.link = os.path.join(work, f"{name}-line")
        if os.path.lexists(self.link):
            os.unlink(self.link)
        self.log_path = os.path.join(work, f"{name}.log")
        self.log = open(self.log_path, "a")
        self.process = subprocess.Popen(
            [PYTHON, os.path.join(ROOT, "sim", script), "--link", self.link, *args],
            stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(self.link), f"{name} did not start",
                   lambda: self.process.poll() is not None)

    def text(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def stop(self):
        stop(self.process)
        self.log.close()


class Harness(OperatorHarness):
    def __init__(self, args):
        super().__init__(args)
        self.peers = {}

    def press(self, *steps):
        """Sets fields, presses once and closes any message box: (boxes, press ms)."""
        lines = self.driver(*steps, "timed-press", "boxes")
        took = [float(m.group(1)) for m in map(re.compile(r"press took ([0-9.]+) ms").match,
                                                lines) if m]
        return [line for line in lines if line.startswith("box: ")], took[0] if took else -1

    def channel(self, module=3, channel=3):
        return self.channels().get((module, channel))

    def start_sim(self):
        self.peers["sim"] = Peer(self.work, "sim", "remoteao_sim.py", "--module", "03:4",
                                 "--state", os.path.join(self.work, "sim-state"))
        wait_until(lambda: os.path.exists(os.path.join(self.work, "sim-state")),
                   "no simulator state")
        self.map(SIM_COM, self.peers["sim"].link)


def run_cases(h):
    fault = h.peers["fault"]
    sim_press = ("select", str(SIM_COM), "set", "1001", "03")

    boxes, took = h.press(*sim_press, "set", "1007", "1.5")
    h.check("a write lands on the simulated module", h.channel() == "1.5" and not boxes,
            f"{h.channel()} {boxes}")

    for module, what in (("0D", "a module answering just inside the bound (160 ms)"),
                         ("0E", "a module answering just outside it (250 ms)"),
                         ("0A", "a module that never answers")):
        boxes, took = h.press("select", str(FAULT_COM), "set", "1001", module)
        h.check(f"{what}: the press ends ({took:.1f} ms), no message",
                0 <= took < HANG_GUARD_MS and not boxes
                and f"request {module.lower()} 10 00 06" in fault.text(), f"{took} {boxes}")
    time.sleep(0.5)  # the late confirmation arrives after the port was closed
    boxes, took = h.press(*sim_press, "set", "1007", "2.5")
    h.check("after the late confirmation the next write lands", h.channel() == "2.5"
            and not boxes, f"{h.channel()} {boxes}")

    holder_out = os.path.join(h.work, "holder.out")
    with open(holder_out, "w") as out:
        holder = subprocess.Popen([h.wine, h.args.prefix, h.args.holder, str(SIM_COM), "3"],
                                  stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    try:
        wait_until(lambda: "holding" in open(holder_out).read(), "the holder did not start",
                   lambda: holder.poll() is not None, seconds=20)
        # Windows refuses a second open of a port and the dialog says so; Wine lets both
        # programs open it, and the holder may take the reply: either way no hang.
        boxes, took = h.press(*sim_press, "set", "1007", "3.5")
        h.check(f"a port held by another program: the press ends ({took:.1f} ms), at most "
                "\"Open Com Error\"", 0 <= took < HANG_GUARD_MS and boxes in ([], [OPEN_COM_ERROR]),
                f"{took} {boxes}")
        holder.wait(20)
    finally:
        stop(holder)
    boxes, took = h.press(*sim_press, "set", "1007", "4.5")
    h.check("once the other program let go, the write lands", h.channel() == "4.5"
            and not boxes, f"{h.channel()} {boxes}")

    h.peers.pop("sim").stop()  # its terminal goes away; COM3 still names it
    boxes, took = h.press(*sim_press)
    h.check("a port removed while the dialog is open: \"Open Com Error\"",
            boxes == [OPEN_COM_ERROR] and 0 <= took < HANG_GUARD_MS, f"{took} {boxes}")
    h.map(SIM_COM, None)
    boxes, took = h.press(*sim_press)
    h.check("its COM name gone as well: \"Open Com Error\"", boxes == [OPEN_COM_ERROR],
            f"{boxes}")
    h.start_sim()
    boxes, took = h.press(*sim_press, "set", "1007", "5.5")
    h.check("the port back: the write lands", h.channel() == "5.5" and not boxes,
            f"{h.channel()} {boxes}")

    boxes, took = h.press("select", str(FAULT_COM), "set", "1001", "0F")
    h.check(f"a port removed during a press: the press ends ({took:.1f} ms), no message",
            0 <= took < HANG_GUARD_MS and not boxes, f"{took} {boxes}")
    # Plugged in again, the terminal may come back under its old name or a new one.
    wait_until(lambda: fault.text().count("fault peer on") == 2 and os.path.exists(fault.link),
               "the fault peer did not come back")
    h.map(FAULT_COM, None)
    boxes, took = h.press("select", str(FAULT_COM), "set", "1001", "01")
    h.check("until it is mapped again: \"Open Com Error\"", boxes == [OPEN_COM_ERROR],
            f"{boxes}")
    h.map(FAULT_COM, fault.link)
    boxes, took = h.press("select", str(FAULT_COM), "set", "1001", "01", "set", "1007", "6.5")
    h.check("mapped again: the write reaches the module", not boxes and
            "request 01 10 00 06 00 02 04 40 d0 00 00" in fault.text(), f"{boxes}")


def main():
    parser = argparse.ArgumentParser()
    for name in ("prefix", "work", "exe", "driver", "holder"):
        parser.add_argument(f"--{name}", required=True)
    h = Harness(parser.parse_args())
    os.makedirs(h.work, exist_ok=True)
    for stale in ("sim-state", "sim.log", "fault.log"):
        if os.path.lexists(os.path.join(h.work, stale)):
            os.unlink(os.path.join(h.work, stale))
    program = None
    try:
        h.start_sim()
        h.peers["fault"] = Peer(h.work, "fault", "fault_peer.py")
        h.map(FAULT_COM, h.peers["fault"].link)
        program = h.start_program()
        run_cases(h)
        h.driver("close")
        try:
            program.wait(20)
        except subprocess.TimeoutExpired:
            pass
        h.check("closing the dialog ends the program", program.poll() is not None)
    except Exception as error:  # a broken step fails the test, never hangs it
        h.check("the run completed", False, str(error))
    finally:
        if program is not None:
            stop(program)
        for com in (SIM_COM, FAULT_COM):
            h.map(com, None)
        for name, peer in h.peers.items():
            peer.stop()
            print(f"--- {name} ---\n{peer.text()}", end="")
    print("all cases passed" if not h.failures else f"{h.failures} case(s) failed")
    return 1 if h.failures else 0


if __name__ == "__main__":
    sys.exit(main())
