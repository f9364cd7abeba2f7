#!/usr/bin/python3
# The measurements of bench/run: the press cycle beside mbpoll and beside the line code alone,
# at 115200 and 9600 baud, the press on sixteen threads and ports at once beside one, a press
# with no module, start-up beside bare dialogs (A B A B ... in rounds), wire bytes, the quiet
# before each request and the CPU a loop takes, writes back to back on a line paced at 115200,
# 9600 and 1200 baud, the soak, the soak at a late module, the footprint, and aowrite.exe
# (bench/cli_figures.py). Figures only: nothing here passes or fails on time. bench/report.py
# writes them into BENCHMARKS.md.
"""tools/python benchmarks.py --build DIR --work DIR --output FILE [--rounds N] [--cycles N]
                              [--mbpoll-calls N] [--soak-presses N] [--late-presses N]
                              [--quiet-writes N] [--paced-writes N] [--cli-runs N]
                              [--fuzz-log FILE]"""

import argparse
import os
import subprocess
import sys
import time

import cli_figures
import figure_units as units
import harness
import report

SLOT, SILENT_SLOT = 0x1003, 0x1005  # module 03 answers; nobody answers module 05
DELAY_MS = 20
PORT = lambda role: harness.com("bench/run", role)
THREAD_ROLES = tuple(f"thread-{n}" for n in range(1, 17))  # a prompt responder each
RATES = ("115200,N,8,1", "9600,N,8,1")
# The late module: answers after 20 to 60 ms, every LATE_EVERY-th after LATE_MS, past the
# reply timeout.
LATE_DELAY_MS, LATE_EVERY, LATE_MS = "20:60", 50, 290
# The paced line: a prompt responder that moves each byte at the rate the port was set to and
# answers PACED_DELAY_MS after the request is in.
PACED_RATES = ("115200,N,8,1", "9600,N,8,1", "1200,N,8,1")
PACED_DELAY_MS = 10


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.program = lambda *parts: os.path.join(os.path.abspath(args.build), *parts)
        self.prefix = harness.Prefix(os.path.join(self.work, "wineprefix"))
        self.peers = []
        self.problems = []  # anything that did not behave as it should, for the report

    def note(self, problem):
        print(f"bench: {problem}", flush=True)
        self.problems.append(problem)

    def peer(self, role, peer):
        self.peers.append(peer)
        self.prefix.map(PORT(role), peer.link)
        return peer

    def windows(self, program, *args, timeout=600):
        return self.prefix.run(self.program(*program.split("/")), *args, timeout=timeout,
                               output=os.path.join(self.work, "program.out"))

    def press_cycles(self, role, slot, cycles, expected, rate=RATES[0], mode=(), cpu=None):
        """[{open, write, close, cycle (ms), result}] of press_cycle.exe's loop; cpu (a list)
        gets the process's CPU time over it in ms. expected None takes any result."""
        code, lines = self.windows("bench/press_cycle.exe", f"COM{PORT(role)}:,{rate}",
                                   hex(slot), "3", "4", "2.5", str(cycles), *mode)
        if cpu is not None:
            cpu += [float(f[1]) / 1000 for f in map(str.split, lines) if f[:1] == ["cpu_us"]]
        rows = [dict(zip(("open", "write", "close", "cycle"), map(lambda f: float(f) / 1000,
                                                                   fields[:4])),
                     result=int(fields[4])) for fields in map(str.split, lines[1:])
                if len(fields) == 5]
        wrong = sorted({r["result"] for r in rows if expected is not None and
                        r["result"] != expected})
        if len(rows) != cycles or wrong:
            self.note(f"press_cycle on COM{PORT(role)}: {len(rows)} of {cycles} cycles, "
                      f"unexpected results {wrong[:5]} (exit {code})")
        return rows

    def press_threads(self, slot, cycles, roles=THREAD_ROLES, rate=RATES[0]):
        """press_threads.exe's run: {how: {"single": [cycle ms], "parallel": [[cycle ms] per
        thread]}}: the press on one thread and port, then on one thread per port, all at once,
        through the library ("library") and through its line code alone ("bare", which keeps
        no frame gap: each write starts on a fresh line)."""
        ports = [f"COM{PORT(role)}:,{rate}" for role in roles]
        code, lines = self.windows("bench/press_threads.exe", hex(slot), str(cycles), *ports)
        run = {how: dict(single=[], parallel=[[] for _ in ports]) for how in ("library", "bare")}
        failed = 0
        for how, part, thread, *_, cycle, result in (f for f in map(str.split, lines[1:])
                                                     if len(f) == 8 and f[0] in run):
            got = run[how]["single"] if part == "single" else run[how]["parallel"][int(thread)]
            got.append(float(cycle) / 1000)
            failed += result != "0"
        counts = [len(c) for how in run.values() for c in [how["single"], *how["parallel"]]]
        if failed or any(count != cycles for count in counts):
            self.note(f"press_threads: {counts} of {cycles} cycles each, {failed} failed "
                      f"(exit {code})")
        return run

    def timed(self, what, command, timeout=60):
        """Milliseconds from a process's start to its exit, seen from here; a failed exit is
        noted."""
        start = time.perf_counter()
        code = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, timeout=timeout).returncode
        took = (time.perf_counter() - start) * 1000
        if code != 0:
            self.note(f"{what} exited {code}")
        return took

    def mbpoll_writes(self, link, calls):
        """Milliseconds of each mbpoll call writing 2.5 to registers 6 and 7 of module 03."""
        return [self.timed(f"mbpoll on {link}", units.mbpoll_command(link), timeout=20)
                for _ in range(calls)]

    def probe(self, program, *args, fields):
        """{name: value} from the 'name value ...' line a probe program prints last."""
        code, lines = self.windows(program, *args, timeout=60)
        words = lines[-1].split() if lines else []
        if code != 0 or len(words) != 2 * fields:
            self.note(f"{program} {' '.join(args)}: exit {code} {lines[-3:]}")
            return None
        return {words[i]: float(words[i + 1]) for i in range(0, len(words), 2)}

    def rounds(self):
        prompt = self.peer("prompt", harness.prompt_module(self.work, "prompt"))
        sim = self.peer("sim", harness.simulated_module(self.work))
        self.peer("delayed", harness.prompt_module(self.work, "delayed", DELAY_MS))
        for role in THREAD_ROLES:
            self.peer(role, harness.prompt_module(self.work, role))
        starts = (("start_remoteao", "ui/RemoteAO.exe", harness.CAPTION),
                  ("start_bare", "bench/bare_dialog.exe", "Bare Dialog"),
                  ("start_plain", "bench/plain_dialog.exe", harness.CAPTION))
        r = {key: [] for key in ("press_prompt", "mbpoll_prompt", "press_sim", "mbpoll_sim",
                                 "silent", "delayed", "threads", "threads_9600",
                                 "phases_remoteao", "phases_empty")}
        r.update({key: [] for key, _, _ in starts})
        for number in range(1, self.args.rounds + 1):
            print(f"round {number} of {self.args.rounds}", flush=True)
            for role, peer in (("prompt", prompt), ("sim", sim)):
                r[f"press_{role}"].append(self.press_cycles(role, SLOT, self.args.cycles, 0))
                r[f"mbpoll_{role}"].append(self.mbpoll_writes(peer.link, self.args.mbpoll_calls))
            r["silent"] += self.press_cycles("prompt", SILENT_SLOT, 1, -5)
            r["delayed"] += self.press_cycles("delayed", SLOT, 10, 0)
            r["threads"].append(self.press_threads(SLOT, self.args.cycles))
            r["threads_9600"].append(self.press_threads(SLOT, self.args.cycles, THREAD_ROLES[:1],
                                                        RATES[1]))
            for key, exe, title in starts:
                sample = self.probe("bench/startup.exe", "probe",
                                    harness.windows_path(self.program(exe)), title, fields=3)
                if sample:
                    r[key].append((sample["shown_us"] / 1000, sample["peak_working_set_kb"],
                                   sample["peak_private_kb"]))
            for key, template in (("phases_remoteao", "102"), ("phases_empty", "1")):
                phases = self.probe("bench/startup.exe", "phases", template, fields=4)
                if phases:
                    r[key].append(phases)
        return r

    def wire(self):
        """Bytes at the pseudo-terminal for 100 confirmed presses and one unanswered one."""
        peer = self.peer("wire", harness.prompt_module(self.work, "wire"))
        answered = self.press_cycles("wire", SLOT, 100, 0)
        silent = self.press_cycles("wire", SILENT_SLOT, 1, -5)
        # The responder counts a request once it is complete: wait for all of them.
        presses = len(answered) + len(silent)
        stats = lambda: {k: int(v) for k, v in harness.read_state(peer.state).items()
                         if k not in ("registers", "channels", "quiet_us", "arrived_us")}
        harness.wait_until(lambda: stats()["requests"] >= presses)
        return dict(stats(), presses=presses, answered_presses=len(answered))

    def quiet(self):
        """For each rate and loop (writes through one handle; open, write, close), the quiet
        (us) the prompt responder timed before each request but the loop's first, the cycles
        (ms) and the process's CPU time (ms) over the loop."""
        peer = self.peer("quiet", harness.prompt_module(self.work, "quiet"))
        quiet = lambda: [int(v) for v in harness.read_state(peer.state)["quiet_us"].split()]
        runs = []
        for rate in RATES:
            for loop, mode in (("one handle", ("one-handle",)), ("open, write, close", ())):
                before, cpu = len(quiet()), []
                rows = self.press_cycles("quiet", SLOT, self.args.quiet_writes, 0, rate, mode, cpu)
                harness.wait_until(lambda: len(quiet()) >= before + len(rows))
                runs.append(dict(rate=rate, loop=loop, quiet=quiet()[before + 1:],
                                 cycles=[row["cycle"] for row in rows], cpu=sum(cpu)))
            # The same writes through the line code with no gap: the line's own turnaround.
            before = len(quiet())
            code, lines = self.windows("bench/press_threads.exe", "one-handle", hex(SLOT),
                                       str(self.args.quiet_writes), f"COM{PORT('quiet')}:,{rate}")
            writes = [f for f in map(str.split, lines[1:]) if len(f) == 2 and f[0] != "cpu_us"]
            if code != 0 or len(writes) != self.args.quiet_writes:
                self.note(f"press_threads one-handle at {rate}: {len(writes)} writes (exit {code})")
            harness.wait_until(lambda: len(quiet()) >= before + len(writes))
            cpu = [float(f[1]) / 1000 for f in map(str.split, lines) if f[:1] == ["cpu_us"]]
            runs.append(dict(rate=rate, loop="line code, no gap", quiet=quiet()[before + 1:],
                             cycles=[float(f[0]) / 1000 for f in writes], cpu=sum(cpu)))
        return runs

    def paced(self):
        """For each rate, the cycles (ms) of writes back to back through one handle at a paced
        responder, but the first (no frame gap before it); a responder that did not answer
        every request is noted."""
        peer = self.peer("paced", harness.prompt_module(self.work, "paced", PACED_DELAY_MS,
                                                        paced=True))
        runs = []
        for rate in PACED_RATES:
            rows = self.press_cycles("paced", SLOT, self.args.paced_writes, 0, rate,
                                     ("one-handle",))
            runs.append(dict(rate=rate, cycles=[row["cycle"] for row in rows[1:]]))
        answered = lambda: int(harness.read_state(peer.state)["answered"])
        expected = len(PACED_RATES) * self.args.paced_writes
        if not harness.wait_until(lambda: answered() >= expected):
            self.note(f"paced responder answered {answered()} of {expected} requests")
        return runs

    def late_soak(self):
        """Presses (open, write, close) at a module answering 20 to 60 ms late and every 50th
        answer past the reply timeout: each press's result and cycle, what the module got."""
        stats = os.path.join(self.work, "late.stats")
        peer = self.peer("late", harness.Peer(
            self.work, "late", "prompt_module.py", "--module", "03", "--delay-ms", LATE_DELAY_MS,
            "--late-every", str(LATE_EVERY), "--late-ms", str(LATE_MS),
            state=("--stats", stats)))
        rows = self.press_cycles("late", SLOT, self.args.late_presses, None)
        state = lambda: {k: int(v) for k, v in harness.read_state(peer.state).items()
                         if k in ("requests", "answered", "late")}
        harness.wait_until(lambda: state()["answered"] >= len(rows))
        return dict(rows=rows, presses=self.args.late_presses, **state())

    def soak(self):
        peer = self.peer("soak", harness.simulated_module(self.work, "soak"))
        hold = os.path.join(self.work, "soak.hold")
        if os.path.exists(hold):
            os.unlink(hold)
        output = os.path.join(self.work, "soak.out")
        presses = self.args.soak_presses
        driver = self.prefix.start(
            self.program("bench", "soak_driver.exe"),
            harness.windows_path(self.program("ui", "RemoteAO.exe")), harness.CAPTION,
            str(presses), str(max(1, presses // 10)), harness.windows_path(hold), output=output)
        start = time.monotonic()
        held = lambda: any(line.startswith("held") for line in open(output, errors="replace"))
        harness.wait_until(held, 60 + presses * 0.1, gave_up=lambda: driver.poll() is not None)
        seconds = time.monotonic() - start
        holders = harness.holders(os.path.realpath(peer.link), self.prefix.path) \
            if driver.poll() is None else None
        open(hold, "w").close()
        try:
            code = driver.wait(60)
        except subprocess.TimeoutExpired:
            driver.kill()
            code = driver.wait(10)
        lines = [line.rstrip("\r\n") for line in open(output, errors="replace")]
        samples = [dict(press=int(f[1]), **{f[i]: int(f[i + 1]) for i in range(2, len(f) - 1, 2)})
                   for f in map(str.split, lines) if f and f[0] == "sample"]
        if code != 0:
            self.note(f"soak driver exited {code}: {[l for l in lines if 'sample' not in l]}")
        state = harness.read_state(peer.state)
        return dict(samples=samples, seconds=seconds, holders=holders, presses=presses,
                    frames=int(state["frames"]), last=state["channels"].get((3, 3), "?"))

    def footprint(self):
        files = {}
        for name, path in (("RemoteAO.exe", self.program("ui", "RemoteAO.exe")),
                           ("remoteio.dll", self.program("remoteio", "remoteio.dll"))):
            stripped = os.path.join(self.work, name)
            subprocess.run(["x86_64-w64-mingw32-strip", "-o", stripped, path], check=True)
            dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", stripped],
                                  capture_output=True, text=True, check=True).stdout
            files[name] = dict(size=os.path.getsize(stripped),
                               imports=[line.split(":", 1)[1].strip() for line in
                                        dump.splitlines() if "DLL Name:" in line],
                               map=os.path.splitext(path)[0] + ".map")
        return files

    def stop(self):
        # The server first: it must not see the terminals' far ends close under it.
        self.prefix.server("down")
        for peer in self.peers:
            peer.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("build", "work", "output"):
        parser.add_argument(f"--{name}", required=True)
    for name, default in (("rounds", 20), ("cycles", 200), ("mbpoll-calls", 20),
                          ("soak-presses", 10000), ("late-presses", 1000),
                          ("quiet-writes", 400), ("paced-writes", 100), ("cli-runs", 5)):
        parser.add_argument(f"--{name}", type=int, default=default)
    parser.add_argument("--fuzz-log")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    bench = Bench(args)
    results = dict(args=vars(args), machine=report.machine(), delay_ms=DELAY_MS,
                   threads_coms=[PORT(role) for role in THREAD_ROLES], quiet_com=PORT("quiet"),
                   late=dict(com=PORT("late"), delay_ms=LATE_DELAY_MS, every=LATE_EVERY,
                             late_ms=LATE_MS),
                   paced_setup=dict(com=PORT("paced"), delay_ms=PACED_DELAY_MS))
    try:
        bench.prefix.server("up")
        results["rounds"] = bench.rounds()
        results["cli"] = cli_figures.measure(bench, PORT)
        results["wire"] = bench.wire()
        print("quiet", flush=True)
        results["quiet"] = bench.quiet()
        print("paced line", flush=True)
        results["paced"] = bench.paced()
        print("late module", flush=True)
        results["late_soak"] = bench.late_soak()
        print("soak", flush=True)
        results["soak"] = bench.soak()
    finally:
        bench.stop()
    results["footprint"] = bench.footprint()
    results["fuzz"] = report.read_fuzz_log(args.fuzz_log)
    results["problems"] = bench.problems
    report.write(results, args.output)
    print(f"wrote {args.output}")
    return 1 if bench.problems else 0


if __name__ == "__main__":
    sys.exit(main())
