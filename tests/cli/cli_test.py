#!/usr/bin/python3
# aowrite.exe under Wine against the simulated module, the fault peer and the prompt responder:
# values land in order, standard input and /interval, failed writes, ports that do not open,
# refused command lines, Ctrl+C in the middle of standard input; each with its exit code.
"""tools/python cli_test.py --prefix P --work DIR --exe aowrite.exe --holder port_holder.exe

The peers on the COM ports of the harness' table (user cli_tests). Exits 0 when every case
passed; prints one line per case."""

import argparse
import os
import re
import signal
import subprocess
import sys

import harness

USER = "cli_tests"
SIM_COM, FAULT_COM, PACED_COM, UNMAPPED_COM, FILE_COM = (
    harness.com(USER, role) for role in ("sim", "fault", "paced", "unmapped", "not-a-port"))
# Past the ports the prefix reserves (COM1 to COM32): no such port at all.
ABSENT_COM = 250
RUN_TIMEOUT = 60
# How much earlier than /interval a request may reach the responder: the pseudo-terminal and
# the responder's wake-up may deliver one write late and the next on time.
INTERVAL_MS, INTERVAL_TOLERANCE_MS, INTERVAL_HANG_MS = 300, 30, 5000
# Ctrl+C: how long the program may take to end before it is handed a late line.
STOP_SECONDS = 10
LATE_VALUE = "9.75"


def on_sim(address):
    """The options of a run on the simulated module's port, to module address."""
    return ["/port", str(SIM_COM), "/address", address]


class Cli(harness.Checks):
    def __init__(self, args):
        super().__init__()
        self.prefix = harness.Prefix(args.prefix)
        self.work, self.exe, self.holder = harness.fresh_folder(args.work), args.exe, args.holder
        self.peers = {}
        self.runs = 0

    def files(self):
        self.runs += 1
        return (os.path.join(self.work, f"run{self.runs}.{part}") for part in ("out", "err"))

    @staticmethod
    def lines(path):
        """The file's lines, each of which must end in CR LF: one that does not keeps its
        ending, and so compares unequal."""
        with open(path, "rb") as text:
            lines = text.read().decode("utf-8", errors="replace").split("\r\n")
        return lines[:-1] if lines[-1] == "" else lines

    def run(self, *args, stdin=b""):
        """Runs aowrite.exe with args and stdin (bytes) to its end: (exit code, stdout lines,
        stderr lines)."""
        out, err = self.files()
        with open(out, "wb") as o, open(err, "wb") as e:
            code = subprocess.run([harness.WINE_RUN, self.prefix.path, self.exe, *args],
                                  input=stdin, stdout=o, stderr=e, timeout=RUN_TIMEOUT).returncode
        return code, self.lines(out), self.lines(err)

    def start(self, *args):
        """aowrite.exe started with a pipe of ours as its standard input: (process, out, err)."""
        out, err = self.files()
        with open(out, "wb") as o, open(err, "wb") as e:
            process = subprocess.Popen([harness.WINE_RUN, self.prefix.path, self.exe, *args],
                                       stdin=subprocess.PIPE, stdout=o, stderr=e)
        return process, out, err

    def written(self, after, module="03"):
        """The values the simulated module logged after the mark, channel by channel, in order:
        [(channel, value text)]."""
        return [(int(c), v) for c, v in re.findall(rf"module {module}: AO channel (\d+) = (\S+)",
                                                   self.peers["sim"].text(after))]

    def state(self):
        return harness.read_state(self.peers["sim"].state)


def line_settings(state):
    """The rate, data and stop bits the port was set to (a pseudo-terminal keeps no parity)."""
    baud, _, data, stop = state["line"].split()
    return f"{baud} {data} {stop}"


def output_lines(com, module, channel, values):
    return [f"COM{com} module {module} channel {channel}: {value} written" for value in values]


def run_writes(h):
    """Values on the command line land in order, with the line settings asked for."""
    for what, args, module, channel, values, line, quiet in (
            ("/name value", ["/port", str(SIM_COM), "/address", "03", "/channel", "1"], "03", 1,
             ["1.5", "-2", "3.25"], "115200 8 1", False),
            ("/name:value, -name, --name in any case, COMn, 8 channels, even parity, 2 stop bits",
             [f"/PORT:COM{SIM_COM}", "-Address", "1F", "--channel:7", "/CHANNELS", "8",
              "/parity", "e", "/Stop:2", "-baud", "19200"], "1F", 7, ["0.5", "-0.125"],
             "19200 8 2", False),
            ("/quiet", ["/port", str(SIM_COM), "/address", "03", "/channel", "2", "/quiet",
                        "/parity:O"], "03", 2, ["4.5"], "115200 8 1", True)):
        mark, frames = h.peers["sim"].mark(), int(h.state()["frames"])
        code, out, err = h.run(*args, *values)
        expected = [] if quiet else output_lines(SIM_COM, module, channel, values)
        landed = h.written(mark, module)
        state = h.state()
        h.check(f"{what}: every value lands in order, one line each, exit 0",
                code == 0 and out == expected and not err and
                landed == [(channel, v) for v in values] and line_settings(state) == line and
                int(state["frames"]) == frames + len(values),
                f"exit {code} out {out} err {err} landed {landed} line {state['line']}")


def run_standard_input(h):
    """`-`: each line written as it arrives, blank lines skipped; an unreadable line stops."""
    mark = h.peers["sim"].mark()
    process, out, err = h.start(*on_sim("03"), "/channel", "0", "-")
    try:
        process.stdin.write(b"1.25\r\n")
        process.stdin.flush()
        first = h.peers["sim"].lands(3, 0, "1.25") and process.poll() is None
        process.stdin.write(b"\r\n\n2.25\n\n")
        process.stdin.close()
        code = process.wait(RUN_TIMEOUT)
    finally:
        harness.stop(process)
    landed = h.written(mark)
    h.check("standard input: a value lands while its input is still open, blank lines are "
            "skipped, exit 0 at its end",
            first and code == 0 and landed == [(0, "1.25"), (0, "2.25")] and
            h.lines(out) == output_lines(SIM_COM, "03", 0, ["1.25", "2.25"]) and
            not h.lines(err), f"first {first} exit {code} landed {landed} {h.lines(out)} "
            f"{h.lines(err)}")
    for what, stdin in (("a line that is no number", b"0.25\n0.5x\n0.75\n"),
                        ("a line that is no text", b"0.25\r\n\xff\xfe\x00\x81\r\n0.75\r\n")):
        mark = h.peers["sim"].mark()
        code, out, err = h.run(*on_sim("03"), "/channel", "1", "-", stdin=stdin)
        landed = h.written(mark)
        h.check(f"standard input, {what}: the value before it lands, none after, one line "
                "\"aowrite: ...\", exit 3",
                code == 3 and landed == [(1, "0.25")] and
                out == output_lines(SIM_COM, "03", 1, ["0.25"]) and len(err) == 1 and
                err[0].startswith("aowrite: "), f"exit {code} landed {landed} {out} {err}")


def run_interval(h):
    """/interval spaces the requests as they reach the responder, start to start."""
    paced = h.peers["paced"]
    arrived = lambda: [int(v) / 1000 for v in
                       harness.read_state(paced.state)["arrived_us"].split()]
    before = len(arrived())
    values = ["1", "2", "3", "4"]
    code, out, err = h.run("/port", str(PACED_COM), "/address", "03", "/channel", "3",
                           "/interval", str(INTERVAL_MS), *values)
    harness.wait_until(lambda: len(arrived()) >= before + len(values))
    times = arrived()[before:]
    spacing = [round(b - a, 1) for a, b in zip(times, times[1:])]
    h.check(f"/interval {INTERVAL_MS}: the requests arrive at least {INTERVAL_MS} ms apart "
            f"(less {INTERVAL_TOLERANCE_MS} ms), none long after, exit 0",
            code == 0 and len(times) == len(values) and len(out) == len(values) and
            all(INTERVAL_MS - INTERVAL_TOLERANCE_MS <= s < INTERVAL_MS + INTERVAL_HANG_MS
                for s in spacing), f"exit {code} spacing {spacing} ms {out} {err}")


def run_faults(h):
    """Each failure of the fault peer (sim/fault_peer.py): the dialog's own words on standard
    error, the first failure ends the run, exit 1."""
    fault = h.peers["fault"]
    for module, what, results, words in (
            ("0A", "a module that never answers", (-5,), "No reply from the module"),
            ("0E", "a confirmation just outside the bound (250 ms)", (-5,), "No reply from"),
            ("0C", "a confirmation 600 ms late", (-5,), "No reply from the module"),
            ("02", "a reply with a wrong CRC", (-6,), "garbled (wrong checksum)"),
            ("03", "a reply from another module", (-7,), "Another module answered"),
            ("04", "a reply to another function", (-8,), "another kind of request"),
            ("05", "a reply echoing another register", (-9,), "other registers than were"),
            ("06", "a reply echoing another count", (-9,), "other registers than were"),
            ("07", "exception 2", (-102,), "Modbus exception 2, illegal data address"),
            ("08", "6 bytes of a reply", (-10,), "The reply broke off part way"),
            ("09", "noise", (-11,), "noise on the line"),
            # Last: the peer's terminal goes and comes back under a new name.
            ("0F", "the port gone during the write", (-5, -12), "")):
        mark = fault.mark()
        code, out, err = h.run("/port", str(FAULT_COM), "/address", module, "/channel", "3",
                               "1.5", "2.5")
        request = f"request {module.lower()} 10 00 06"
        answered = fault.logged(request, mark)
        start = (f"aowrite: Write AO Error: module {module}, channel 3 of 4, on COM{FAULT_COM} "
                 "at 115200 baud. ")
        ending = re.search(r" \((-?\d+)\)\.$", err[0]) if len(err) == 1 else None
        h.check(f"{what}: \"Write AO Error\" with its words and result {results[0]}, nothing "
                "after the failure, exit 1",
                code == 1 and not out and ending is not None and err[0].startswith(start) and
                words in err[0] and int(ending.group(1)) in results and answered and
                fault.text(mark).count(request) == 1,
                f"exit {code} out {out} err {err} peer {fault.text(mark)!r}")
    # The peer opens its new terminal 0.3 s after the hang-up; it is stopped only after that.
    harness.wait_until(lambda: fault.text().count("fault peer on") == 2)


def run_open_failures(h):
    """Ports that do not open: why, in the words of the last error, and exit 2. A port another
    program holds is a plain file under Wine, which checks sharing for files only (a second
    program opens a pseudo-terminal another holds for itself alone)."""
    h.prefix.map(UNMAPPED_COM, None)
    plain = os.path.join(h.work, "plain-file")
    open(plain, "w").close()
    h.prefix.map(FILE_COM, plain)
    holder_out = os.path.join(h.work, "holder.out")
    release = os.path.join(h.work, "holder.release")
    for what, com, error, words, held in (
            ("no such port", ABSENT_COM, 2, "no such port", False),
            ("a port the prefix reserves, left unmapped (Wine: a device with no line "
             "settings)", UNMAPPED_COM, 1, "not a serial port", False),
            ("a plain file", FILE_COM, 1, "not a serial port", False),
            ("a port another program holds", FILE_COM, 5, "in use", True)):
        holder = h.prefix.start(h.holder, str(com), harness.windows_path(release),
                                output=holder_out) if held else None
        try:
            if holder and not harness.wait_until(
                    lambda: "holding" in open(holder_out).read(), seconds=20,
                    gave_up=lambda: holder.poll() is not None):
                raise RuntimeError(f"the holder did not start: {open(holder_out).read()}")
            code, out, err = h.run("/port", str(com), "/address", "03", "/channel", "3", "1.5")
        finally:
            if holder:
                open(release, "w").close()
                holder.wait(20)
                harness.stop(holder)
        told = re.fullmatch(rf"aowrite: Open Com Error: COM{com} did not open: (.+) "
                            rf"\(last error {error}\)\.", err[0]) if len(err) == 1 else None
        h.check(f"{what}: \"Open Com Error\", {words} (last error {error}), exit 2",
                code == 2 and not out and told is not None and words in told.group(1),
                f"exit {code} out {out} err {err}")


def run_refusals(h):
    """Command lines that cannot be read: one line on standard error, exit 3, nothing opened,
    not a byte on the line; /? and /help: the usage, exit 0."""
    before = h.state()
    base = on_sim("03") + ["/channel", "3"]
    for what, args in (
            ("no value", base),
            ("no /port", ["/address", "03", "/channel", "3", "1.5"]),
            ("no /address", ["/port", str(SIM_COM), "/channel", "3", "1.5"]),
            ("no /channel", on_sim("03") + ["1.5"]),
            ("an option without its text", on_sim("03") + ["/channel"]),
            ("a port that is no number", ["/port", "COMx", "/address", "03", "/channel", "3",
                                          "1.5"]),
            ("an address that is not all hexadecimal", on_sim("3G") + base[4:] + ["1"]),
            ("address 00", on_sim("00") + base[4:] + ["1"]),
            ("address F8, past the last module address", on_sim("F8") + base[4:] +
             ["1"]),
            ("an empty address", on_sim("") + base[4:] + ["1"]),
            ("channel 4 of 4", on_sim("03") + ["/channel", "4", "1"]),
            ("channel 8 of 8", on_sim("03") + ["/channel", "8", "/channels", "8", "1"]),
            ("a negative channel", on_sim("03") + ["/channel", "-1", "1"]),
            ("a channel count that is no integer", base + ["/channels", "four", "1"]),
            ("a negative baud rate", base + ["/baud", "-5", "1"]),
            ("a baud rate that is no integer", base + ["/baud", "96OO", "1"]),
            ("parity X", base + ["/parity", "X", "1"]),
            ("3 stop bits", base + ["/stop", "3", "1"]),
            ("an interval that is no number", base + ["/interval", "soon", "1"]),
            ("an option it does not know", base + ["/speed", "9600", "1"]),
            ("a value that is no number after one that is", base + ["1.5", "2.5x", "3.5"]),
            ("a value with its exponent missing", base + ["1e"]),
            ("a value longer than the 31 characters a field reads", base + ["1." + "0" * 30]),
            ("an address whose value is no module address (10003)",
             on_sim("10003") + base[4:] + ["1"]),
            ("a baud rate below 110", base + ["/baud", "109", "1"])):
        code, out, err = h.run(*args)
        h.check(f"{what}: one line \"aowrite: ...\", exit 3",
                code == 3 and not out and len(err) == 1 and err[0].startswith("aowrite: "),
                f"{args}: exit {code} out {out} err {err}")
    for args in (["/?"], ["/help"], ["--HELP"]):
        code, out, err = h.run(*args)
        h.check(f"{' '.join(args)}: the usage with the exit codes, exit 0",
                code == 0 and any(line.startswith("aowrite /port") for line in out) and
                any("4" in line and "Ctrl+C" in line for line in out) and not err,
                f"exit {code} out {out} err {err}")
    code, out, err = h.run(*base, "6.5")
    after = h.state()
    h.check("after them nothing had reached the line: the next value is its only frame",
            code == 0 and int(after["bytes"]) == int(before["bytes"]) + 13 and
            int(after["frames"]) == int(before["frames"]) + 1,
            f"exit {code} {err} before {before['bytes']}/{before['frames']} after "
            f"{after['bytes']}/{after['frames']}")


def run_ctrl_c(h):
    """Ctrl+C in the middle of standard input: exit 4, the port closed, nothing written after.
    Under Wine a terminal's Ctrl+C reaches the program as SIGINT, which Wine turns into
    CTRL_C_EVENT for the program's handlers (GenerateConsoleCtrlEvent reaches no other
    process in Wine 8, and CTRL_BREAK_EVENT not at all)."""
    sim = h.peers["sim"]
    terminal = os.path.realpath(sim.link)
    mark = sim.mark()
    process, out, err = h.start(*on_sim("03"), "/channel", "2", "-")
    late = False
    try:
        process.stdin.write(b"1.25\n2.25\n")
        process.stdin.flush()
        if not sim.lands(3, 2, "2.25"):
            raise RuntimeError(f"the values before Ctrl+C did not land: {sim.text(mark)!r}")
        process.send_signal(signal.SIGINT)
        try:
            code = process.wait(STOP_SECONDS)
        except subprocess.TimeoutExpired:
            late = True  # still reading: a line now must not be written
            process.stdin.write(f"{LATE_VALUE}\n".encode())
            process.stdin.close()
            code = process.wait(RUN_TIMEOUT)
    finally:
        harness.stop(process)
    landed = h.written(mark)
    closed = harness.wait_until(lambda: harness.holders(terminal, h.prefix.path) == 0)
    h.check("Ctrl+C in the middle of standard input: exit 4, the values before it written, "
            "none after it, the port closed",
            code == 4 and not late and landed == [(2, "1.25"), (2, "2.25")] and closed and
            h.lines(out) == output_lines(SIM_COM, "03", 2, ["1.25", "2.25"]),
            f"exit {code} late line {late} landed {landed} closed {closed} {h.lines(out)} "
            f"{h.lines(err)}")
    code, out, err = h.run(*on_sim("03"), "/channel", "2", "3.25")
    h.check("after Ctrl+C the port opens again and the next value lands",
            code == 0 and sim.channel(3, 2) == "3.25", f"exit {code} {out} {err}")


def main():
    parser = argparse.ArgumentParser()
    for name in ("prefix", "work", "exe", "holder"):
        parser.add_argument(f"--{name}", required=True)
    h = Cli(parser.parse_args())
    coms = (SIM_COM, FAULT_COM, PACED_COM, UNMAPPED_COM, FILE_COM)
    try:
        h.peers["sim"] = harness.simulated_module(h.work, modules=("03:4", "1F:8"))
        h.peers["fault"] = harness.fault_peer(h.work)
        h.peers["paced"] = harness.prompt_module(h.work, "paced")
        for com, name in zip(coms, ("sim", "fault", "paced")):
            h.prefix.map(com, h.peers[name].link)
        for cases in (run_writes, run_standard_input, run_interval, run_refusals,
                      run_open_failures, run_ctrl_c, run_faults):
            cases(h)
    except Exception as error:  # a broken step fails the test, never hangs it
        h.check("the run completed", False, f"{type(error).__name__}: {error}")
    finally:
        harness.let_go(h.prefix, coms, h.peers)
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
