# What the tests, bench/ and ./run share to run RemoteAO under Wine: the caption, the COM table
# (harness_tables.py), prefixes (wine_prefix.py), waits (waits.py), peers, the operator driver.
"""The project's test harness. Run Python through tools/python, which puts tools/ on the path:

  tools/python SCRIPT ...                  a script that does `import harness`
  tools/python -m harness ports            the COM port table (Markdown)
  tools/python -m harness caption          the dialog's caption
  tools/python -m harness controls         the dialog's control ids (from res/resource.h)
  tools/python -m harness serve --prefix P --work DIR --user U [--device DEV]
      maps U's COM port of prefix P to a simulated module (or to DEV) until SIGTERM or Ctrl-C

The prefixes themselves are set up by tests/wine/prefix; programs run through tests/wine/run.
"""

import argparse
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys

from harness_tables import (CONTROLS, PORTS, PREFIXES, com, controls, ports_table,  # noqa: F401
                            resource_ids)
from peer_files import PeerFiles
from waits import Waited, wait_until  # noqa: F401
from wine_prefix import ROOT, WINE_RUN, Prefix, PrefixFailed, PrefixNotReady  # noqa: F401

PYTHON = "/usr/bin/python3"
CAPTION = "Remtoe AO Demo"  # the dialog's caption, spelled as the program spells it
TITLE = "RemoteAO"  # the application's title: its message boxes' caption


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def stop(process, timeout=5):
    """Ends a process: SIGTERM, then SIGKILL if it does not go within timeout seconds."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout)


def fresh_folder(path):
    """An empty folder at path: each run starts without the files of the one before."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def _answer_promptly():
    """A peer stands in for a module that answers within its bound however busy the machine
    is: it runs ahead of ordinary processes where the system allows (as root)."""
    try:
        os.setpriority(os.PRIO_PROCESS, 0, -10)
    except OSError:
        pass


class Peer:
    """A peer of sim/ on a pseudo-terminal at WORK/NAME-line, its output in WORK/NAME.log (or
    on output) and its state, if any (state: the peer's option and the file), as the files that
    peer_files places in memory; started once its link (and its state file) exists. Paced, it
    moves the bytes at the rate the port was set to (sim/pty_line.py)."""

    def __init__(self, work, name, script, *args, state=None, output=None, paced=False):
        self.link = os.path.join(work, f"{name}-line")
        if os.path.lexists(self.link):
            os.unlink(self.link)
        self.files = PeerFiles(work, name)
        self.state = None
        if state is not None:
            option, self.state = state
            args += (option, self.files.place(self.state))
        if paced:
            args += ("--paced",)
        self.log_path = os.path.join(work, f"{name}.log")
        self.log = open(self.files.place(self.log_path), "a") if output is None else None
        self.process = subprocess.Popen(
            [PYTHON, os.path.join(ROOT, "sim", script), "--link", self.link, *args],
            stdout=self.log or output, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            preexec_fn=_answer_promptly)
        started = wait_until(lambda: os.path.exists(self.link) and
                             (self.state is None or os.path.exists(self.state)),
                             gave_up=self.ended, what=f"{name} on {self.link}")
        if not started:
            self.stop()
            raise RuntimeError(f"{name} did not start ({started}); see {self.log_path}")

    def ended(self):
        """Why the peer can serve no more (it ended, with its exit code), or None."""
        code = self.process.poll()
        return None if code is None else f"the peer ended with exit code {code}"

    def text(self, after=0):
        """The peer's log, from offset after (a mark) on."""
        with open(self.log_path, "rb") as log:
            log.seek(after)
            return log.read().decode(errors="replace")

    def mark(self):
        """Where the log ends now: lines written later are found by logged(text, mark)."""
        return os.path.getsize(self.log_path)

    def logged(self, text, after, seconds=10):
        """Waits until the log holds text in what was written after the mark; whether it
        came. An earlier line with the same text never counts."""
        return wait_until(lambda: text in self.text(after), seconds, gave_up=self.ended,
                          what=f"{text!r} in {self.log_path}")

    def channel(self, module, number):
        """What the simulated module holds on a channel (its text; None: never written)."""
        return read_state(self.state)["channels"].get((module, number))

    def lands(self, module, number, value, seconds=10):
        """Waits until the simulated module holds value on the channel; whether it came to."""
        return wait_until(lambda: self.channel(module, number) == value, seconds,
                          gave_up=self.ended,
                          what=lambda: f"{value} on module {module:02X} channel {number} (it "
                                       f"holds {self.channel(module, number)})")

    def stop(self):
        stop(self.process)
        if self.log:
            self.log.close()
            self.log = None
        self.files.keep()


def simulated_module(work, name="sim", modules=("03:4",), output=None, paced=False):
    args = [part for module in modules for part in ("--module", module)]
    return Peer(work, name, "remoteao_sim.py", *args,
                state=("--state", os.path.join(work, f"{name}-state")), output=output,
                paced=paced)


def fault_peer(work, name="fault", paced=False):
    return Peer(work, name, "fault_peer.py", paced=paced)


def prompt_module(work, name, delay_ms=0, held=(), paced=False):
    """held: ("04", FILE) makes the requests to module 04 wait for FILE to exist."""
    return Peer(work, name, "prompt_module.py", "--module", "03", "--delay-ms", str(delay_ms),
                *(["--held", ":".join(held)] if held else []),
                state=("--stats", os.path.join(work, f"{name}.stats")), paced=paced)


def holders(terminal, prefix):
    """How many open file descriptors of the prefix's Wine processes point at terminal. A
    descriptor closed while it is looked at counts for nothing; the others still count."""
    count = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if f"WINEPREFIX={prefix}".encode() not in environ.read().split(b"\0"):
                    continue
            descriptors = os.listdir(f"/proc/{pid}/fd")
        except OSError:  # the process ended, or is not ours to look at
            continue
        for fd in descriptors:
            try:
                count += os.readlink(f"/proc/{pid}/fd/{fd}") == terminal
            except OSError:
                pass
    return count


def read_state(path):
    """A peer's state file as a dict: 'registers' {(module, index): value} and 'channels'
    {(module, channel): text} of the simulated module, every other line as key: text."""
    state = {"registers": {}, "channels": {}}
    with open(path) as file:
        for row in file:
            key, *fields = row.split()
            if key == "register":
                state["registers"][(int(fields[0], 16), int(fields[1]))] = int(fields[2], 16)
            elif key == "channel":
                state["channels"][(int(fields[0], 16), int(fields[1]))] = fields[2]
            else:
                state[key] = " ".join(fields)
    return state


class Checks:
    """A test script's verdicts: one line per case ("ok" or "FAIL"), then the closing line that
    tools/test_verdicts.py looks for, and the exit code."""

    noun = "case"

    def __init__(self):
        self.failures = 0

    def check(self, name, condition, detail=""):
        """One case's verdict; a failed wait (a false Waited) adds what it waited for."""
        if not condition and isinstance(condition, Waited):
            detail = f"{condition}; {detail}" if detail else str(condition)
        print(f"{'ok  ' if condition else 'FAIL'} {name}" + ("" if condition else f": {detail}"),
              flush=True)
        self.failures += 0 if condition else 1

    def finish(self):
        print(f"all {self.noun}s passed" if not self.failures
              else f"{self.failures} {self.noun}(s) failed")
        return 1 if self.failures else 0


def write_ao_error(boxes, module, channel, total, com, results=None, words="", baud=115200):
    """Whether boxes (an operator's press) are one "Write AO Error" box that names the write
    (module in hex, channel of total, COM port, rate), holds words and ends with the library's
    result: results is one, or a tuple of those that may come, or None for any."""
    start = (f"box: {TITLE} | Write AO Error: module {module}, channel {channel} of {total}, "
             f"on COM{com} at {baud} baud. ")
    ending = re.search(r" \((-?\d+)\)\.$", boxes[0]) if len(boxes) == 1 else None
    results = (results,) if isinstance(results, int) else results
    return (ending is not None and boxes[0].startswith(start) and words in boxes[0]
            and (results is None or int(ending.group(1)) in results))


class Operator(Checks):
    """Operates the real RemoteAO.exe from outside with aodriver.exe, case by case."""

    def __init__(self, prefix, work, exe, driver):
        super().__init__()
        self.prefix, self.work, self.exe, self.aodriver = Prefix(prefix), work, exe, driver
        self.program = None  # the program started last, which the driver's steps act on

    # aodriver's steps after which the program may end.
    ENDING_STEPS = ("ok", "cancel", "close")

    def start_program(self, *arguments, exe=None):
        """Starts the program (or exe standing in for it) with arguments on its command line
        (aodriver's arguments step reads them back); the driver's steps then act on it."""
        self.program = self.prefix.start(exe or self.exe, *arguments,
                                         output=os.path.join(self.work, "program.log"))
        return self.program

    def program_ended(self):
        """Why the dialog cannot come any more (the program ended, with its code and what it
        printed), or None."""
        program = self.program
        if program is None or program.poll() is None:
            return None
        with open(os.path.join(self.work, "program.log"), errors="replace") as log:
            said = log.read().strip()
        return f"RemoteAO.exe ended with exit code {program.returncode}" + (
            f", saying {said!r}" if said else "")

    def finish(self):
        """The closing line; after a failure, where this run's files are (the next run
        starts that folder anew)."""
        if self.failures:
            print(f"this run's files (logs, screenshots): {self.work}")
        return super().finish()

    def startup_boxes(self):
        """The box the program shows before any dialog (a refused start), closed as the
        operator would: its "box: CAPTION | TEXT" lines."""
        return [line for line in self.driver("startup-box", TITLE, dialog=False)
                if line.startswith("box: ")]

    def driver(self, *steps, dialog=True):
        """Runs aodriver's steps on the dialog (found first, unless dialog is False); returns
        its lines. Raises when a step fails, with aodriver's words, and at once when the
        program ends under steps that do not end it (what they wait for can no longer come)."""
        output = os.path.join(self.work, "driver.out")
        ending = any(step in self.ENDING_STEPS for step in steps) or not dialog
        found = ("wait", CAPTION) if dialog else ()
        process = self.prefix.start(self.aodriver, *found, *steps, output=output)
        try:
            done = wait_until(lambda: process.poll() is not None, 60,
                              gave_up=lambda: not ending and self.program_ended(),
                              what=f"end of aodriver's steps ({' '.join(steps)}) on the dialog")
        finally:
            stop(process)
        with open(output, errors="replace") as out:
            lines = [line.rstrip("\r\n") for line in out]
        if not done or process.returncode != 0:
            raise RuntimeError(f"aodriver failed: {lines}" + (f" ({done})" if not done else ""))
        return lines

    def press(self, *steps):
        """Sets fields, presses once and waits until the dialog has settled, closing each
        message box that came: (the boxes, the press's ms)."""
        lines = self.driver(*steps, "timed-press", "boxes")
        took = [float(line.split()[2]) for line in lines if line.startswith("press took ")]
        return [line for line in lines if line.startswith("box: ")], took[0] if took else -1

    def close(self, program):
        """Closes the dialog as the operator would; checks that the program ends with it."""
        self.driver("close")
        self.check("closing the dialog ends the program",
                   wait_until(lambda: program.poll() is not None, seconds=20,
                              what="end of RemoteAO.exe"))

    @contextlib.contextmanager
    def with_module(self, number, modules=("03:4",), before_module_stops=lambda: None,
                    arguments=()):
        """The program running (with arguments) with a simulated module on COM<number> for the
        with-block, which gets (module, program). A step that raises fails the run, never hangs
        it; afterwards the program, the mapping and the module go, and the module's log is
        printed."""
        sim = program = None
        try:
            sim = simulated_module(self.work, modules=modules)
            self.prefix.map(number, sim.link)
            program = self.start_program(*arguments)
            yield sim, program
        except Exception as error:  # noqa: BLE001 - reported as the run's failure
            self.check("the run completed", False, str(error))
        finally:
            if program is not None:
                stop(program)
            self.prefix.map(number, None)
            before_module_stops()
            if sim is not None:
                sim.stop()
                print("--- simulated module ---\n" + sim.text(), end="")


def let_go(prefix, numbers, peers):
    """A test's end: unmaps COM<n> in prefix for each of numbers, then stops each of peers (by
    name) and prints its log under its name."""
    for number in numbers:
        prefix.map(number, None)
    for name, peer in peers.items():
        peer.stop()
        print(f"--- {name} ---\n{peer.text()}", end="")


def operator_arguments(*extra):
    """The arguments every operator test takes (ctest's remoteao_add_operator_test)."""
    parser = argparse.ArgumentParser()
    for name in ("prefix", "work", "exe", "driver", *extra):
        parser.add_argument(f"--{name.replace('_', '-')}", required=True)
    return parser.parse_args()


class _Stopped(Exception):
    """Raised by serve's signal handler to end its wait."""


def serve(args):
    """./run's module: the user's COM port mapped to a simulated module or a device."""
    def stopped(signum, frame):
        raise _Stopped()

    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGINT, stopped)
    prefix, number = Prefix(args.prefix), com(args.user, "sim")
    peer = None
    try:
        if args.device:
            prefix.map(number, args.device)
        else:
            os.makedirs(args.work, exist_ok=True)
            peer = simulated_module(args.work, output=sys.stdout)
            prefix.map(number, peer.link)
        print(f"COM{number} -> {os.path.realpath(args.device or peer.link)}", flush=True)
        while True:
            signal.pause()
    except _Stopped:
        pass
    finally:
        prefix.map(number, None)
        if peer:
            peer.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("ports")
    commands.add_parser("caption")
    commands.add_parser("controls")
    serving = commands.add_parser("serve")
    for name in ("prefix", "work", "user"):
        serving.add_argument(f"--{name}", required=True)
    serving.add_argument("--device")
    args = parser.parse_args()
    if args.command == "serve":
        serve(args)
    elif args.command == "controls":
        print("\n".join(f"{name} {number}" for name, number in CONTROLS.items()))
    else:
        print(ports_table() if args.command == "ports" else CAPTION)


if __name__ == "__main__":
    main()
