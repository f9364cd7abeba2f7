#!/usr/bin/python3
# The benchmarks of bench/run: the press cycle beside mbpoll, a press with no module, start-up
# beside a bare dialog (A B A B ... in rounds), wire bytes, the soak, the footprint; then
# BENCHMARKS.md. Figures only: nothing here passes or fails on time.
"""benchmarks.py --build DIR --work DIR --output FILE [--rounds N] [--cycles N]
                 [--mbpoll-calls N] [--soak-presses N] [--fuzz-log FILE]"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_report  # noqa: E402
import bench_setup as setup  # noqa: E402

COM_PROMPT, COM_SIM, COM_DELAYED, COM_WIRE, COM_SOAK = 5, 6, 7, 8, 2
SLOT, SILENT_SLOT = 0x1003, 0x1005  # module 03 answers; nobody answers module 05
DELAY_MS = 20
DIALOG_TITLE = "Remtoe AO Demo"


def median(values):
    return statistics.median(values) if values else float("nan")


def p99(values):
    """Nearest-rank 99th percentile."""
    ordered = sorted(values)
    return ordered[max(0, -(-99 * len(ordered) // 100) - 1)] if ordered else float("nan")


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.build = os.path.abspath(args.build)
        self.program = lambda *parts: os.path.join(self.build, *parts)
        self.wine = setup.Wine(os.path.join(self.work, "wineprefix"))
        self.peers = []
        self.problems = []  # anything that did not behave as it should, for the report

    def note(self, problem):
        print(f"bench: {problem}", flush=True)
        self.problems.append(problem)

    def peer(self, peer):
        self.peers.append(peer)
        return peer

    # --- one measurement each -------------------------------------------------------------

    def press_cycles(self, com, slot, cycles, expected):
        """[{open, write, close, cycle (ms), result}] of press_cycle.exe's loop."""
        code, lines = self.wine.run(
            self.program("bench", "press_cycle.exe"), f"COM{com}:,115200,N,8,1", hex(slot),
            "3", "4", "2.5", str(cycles), output=os.path.join(self.work, "press_cycle.out"))
        rows = []
        for line in lines[1:]:
            fields = line.split()
            if len(fields) == 5:
                us = [float(f) / 1000 for f in fields[:4]]
                rows.append(dict(open=us[0], write=us[1], close=us[2], cycle=us[3],
                                 result=int(fields[4])))
        wrong = [r["result"] for r in rows if r["result"] != expected]
        if len(rows) != cycles or wrong:
            self.note(f"press_cycle on COM{com}: {len(rows)} of {cycles} cycles, "
                      f"unexpected results {sorted(set(wrong))[:5]} (exit {code})")
        return rows

    def mbpoll_writes(self, link, calls):
        """Milliseconds of each mbpoll call writing 2.5 to registers 6 and 7 of module 03."""
        times = []
        for _ in range(calls):
            start = time.perf_counter()
            code = subprocess.run(bench_report.mbpoll_command(link), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                  timeout=20).returncode
            times.append((time.perf_counter() - start) * 1000)
            if code != 0:
                self.note(f"mbpoll on {link} exited {code}")
        return times

    def phases(self, template):
        """{comctl32_ms, icon_ms, create_ms, paint_ms} of startup_phases.exe in a new process."""
        code, lines = self.wine.run(self.program("bench", "startup_phases.exe"), str(template),
                                    output=os.path.join(self.work, "phases.out"), timeout=60)
        fields = lines[-1].split() if lines else []
        if code != 0 or len(fields) != 8:
            self.note(f"startup_phases {template}: exit {code} {lines[-3:]}")
            return None
        return {fields[i]: float(fields[i + 1]) for i in range(0, 8, 2)}

    def startup(self, exe, title):
        """(ms to the dialog shown, peak working set KB, peak private KB) of one start."""
        code, lines = self.wine.run(self.program("bench", "startup_probe.exe"),
                                    setup.windows_path(exe), title,
                                    output=os.path.join(self.work, "startup.out"), timeout=60)
        fields = lines[-1].split() if lines else []
        if code != 0 or len(fields) != 6:
            self.note(f"startup_probe {os.path.basename(exe)}: exit {code} {lines[-3:]}")
            return None
        return float(fields[1]) / 1000, int(fields[3]), int(fields[5])

    # --- the parts ------------------------------------------------------------------------

    def rounds(self):
        prompt = self.peer(setup.prompt_module("prompt", self.work))
        sim = self.peer(setup.simulated_module("sim", self.work))
        delayed = self.peer(setup.prompt_module("delayed", self.work, DELAY_MS))
        for com, peer in ((COM_PROMPT, prompt), (COM_SIM, sim), (COM_DELAYED, delayed)):
            self.wine.map_com(com, peer.link)
        starts = (("start_remoteao", self.program("ui", "RemoteAO.exe"), DIALOG_TITLE),
                  ("start_bare", self.program("bench", "bare_dialog.exe"), "Bare Dialog"),
                  ("start_plain", self.program("bench", "plain_dialog.exe"), DIALOG_TITLE))
        r = {key: [] for key in ("press_prompt", "mbpoll_prompt", "press_sim", "mbpoll_sim",
                                 "silent", "delayed", "start_remoteao", "start_bare",
                                 "start_plain", "phases_remoteao", "phases_empty")}
        for number in range(1, self.args.rounds + 1):
            print(f"round {number} of {self.args.rounds}", flush=True)
            r["press_prompt"].append(self.press_cycles(COM_PROMPT, SLOT, self.args.cycles, 0))
            r["mbpoll_prompt"].append(self.mbpoll_writes(prompt.link, self.args.mbpoll_calls))
            r["press_sim"].append(self.press_cycles(COM_SIM, SLOT, self.args.cycles, 0))
            r["mbpoll_sim"].append(self.mbpoll_writes(sim.link, self.args.mbpoll_calls))
            r["silent"] += self.press_cycles(COM_PROMPT, SILENT_SLOT, 1, -5)
            r["delayed"] += self.press_cycles(COM_DELAYED, SLOT, 10, 0)
            for key, exe, title in starts:
                sample = self.startup(exe, title)
                if sample:
                    r[key].append(sample)
            for key, template in (("phases_remoteao", 102), ("phases_empty", 1)):
                phases = self.phases(template)
                if phases:
                    r[key].append(phases)
        return r

    def wire(self):
        """Bytes at the pseudo-terminal for 100 confirmed presses and one unanswered one."""
        peer = self.peer(setup.prompt_module("wire", self.work))
        self.wine.map_com(COM_WIRE, peer.link)
        answered = self.press_cycles(COM_WIRE, SLOT, 100, 0)
        silent = self.press_cycles(COM_WIRE, SILENT_SLOT, 1, -5)
        time.sleep(0.7)  # the responder writes its counts after a pause on the line
        stats = {k: int(v[0][0]) for k, v in setup.read_pairs(peer.stats_path).items()}
        return dict(stats, presses=len(answered) + len(silent), answered_presses=len(answered))

    def soak(self):
        peer = self.peer(setup.simulated_module("soak", self.work))
        self.wine.map_com(COM_SOAK, peer.link)
        hold = os.path.join(self.work, "soak.hold")
        if os.path.exists(hold):
            os.unlink(hold)
        output = os.path.join(self.work, "soak.out")
        presses = self.args.soak_presses
        every = max(1, presses // 10)
        command = [setup.WINE, self.program("bench", "soak_driver.exe"),
                   setup.windows_path(self.program("ui", "RemoteAO.exe")), str(presses),
                   str(every), setup.windows_path(hold)]
        start = time.monotonic()
        with open(output, "w") as out:
            driver = subprocess.Popen(command, env=self.wine.env, stdout=out,
                                      stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        holders = None
        deadline = start + 60 + presses * 0.1
        while driver.poll() is None and time.monotonic() < deadline:
            with open(output, errors="replace") as out:
                if any(line.startswith("held") for line in out):
                    break
            time.sleep(0.2)
        seconds = time.monotonic() - start
        if driver.poll() is None:
            holders = setup.holders_of(peer.terminal(), self.wine.processes())
        open(hold, "w").close()
        try:
            code = driver.wait(60)
        except subprocess.TimeoutExpired:
            driver.kill()
            code = driver.wait(10)
        with open(output, errors="replace") as out:
            lines = [line.rstrip("\r\n") for line in out]
        samples = []
        for line in lines:
            fields = line.split()
            if fields and fields[0] == "sample":
                samples.append(dict(press=int(fields[1]), **{
                    fields[i]: int(fields[i + 1]) for i in range(2, len(fields) - 1, 2)}))
        state = setup.read_pairs(peer.state_path)
        channel = [v for v in state.get("channel", []) if v[:2] == ["03", "3"]]
        if code != 0:
            self.note(f"soak driver exited {code}: {[l for l in lines if 'sample' not in l]}")
        return dict(samples=samples, seconds=seconds, holders=holders, command=command,
                    frames=int(state["frames"][0][0]), last=channel[0][2] if channel else "?",
                    presses=presses)

    def footprint(self):
        files = {}
        for name, path in (("RemoteAO.exe", self.program("ui", "RemoteAO.exe")),
                           ("remoteio.dll", self.program("remoteio", "remoteio.dll"))):
            stripped = os.path.join(self.work, name)
            subprocess.run(["x86_64-w64-mingw32-strip", "-o", stripped, path], check=True)
            dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", stripped],
                                  capture_output=True, text=True, check=True).stdout
            imports = [line.split(":", 1)[1].strip() for line in dump.splitlines()
                       if "DLL Name:" in line]
            files[name] = dict(size=os.path.getsize(stripped), imports=imports,
                               map=os.path.splitext(path)[0] + ".map")
        return files

    def stop(self):
        # The server first: it must not see the terminals' far ends close under it.
        self.wine.stop()
        for peer in self.peers:
            peer.stop()


def read_fuzz_log(path):
    """[(program, inputs, seconds, verdict)] from bench/fuzz-long's summary lines."""
    runs = []
    if not path or not os.path.exists(path):
        return runs
    with open(path) as log:
        for line in log:
            fields = line.split()
            if len(fields) >= 6 and fields[2:4] == ["inputs", "tried"]:
                runs.append((fields[0], fields[1], fields[5].rstrip("s,"),
                             " ".join(fields[6:])))
            elif len(fields) >= 2 and fields[1] == "FAILED":
                runs.append((fields[0], "?", "?", line.strip()))
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--cycles", type=int, default=200)
    parser.add_argument("--mbpoll-calls", type=int, default=20)
    parser.add_argument("--soak-presses", type=int, default=10000)
    parser.add_argument("--fuzz-log")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    bench = Bench(args)
    results = dict(args=vars(args), machine=bench_report.machine(), delay_ms=DELAY_MS)
    try:
        bench.wine.start()
        results["rounds"] = bench.rounds()
        results["wire"] = bench.wire()
        print("soak", flush=True)
        results["soak"] = bench.soak()
    finally:
        bench.stop()
    results["footprint"] = bench.footprint()
    results["fuzz"] = read_fuzz_log(args.fuzz_log)
    results["problems"] = bench.problems
    bench_report.write(results, args.output, median, p99)
    print(f"wrote {args.output}")
    return 1 if bench.problems else 0


if __name__ == "__main__":
    sys.exit(main())
