# aowrite.exe's benchmarks for bench/run: 100 values in one run beside the library's own loop,
# one value per run beside a bare console writer and mbpoll, the zips' sizes; and their rows.
"""Measures the command-line writer (bench/benchmarks.py calls measure) and writes its rows of
BENCHMARKS.md's table (bench/report.py calls rows)."""

import glob
import os

import figure_units as units
import harness

VALUES = 100
ZIP_LIMIT = 128 * 1024
ONCE = ("/address", "03", "/channel", "3", "2.5")


def _arrivals(peer):
    """When each request reached the prompt responder, in ms of its monotonic clock."""
    return [int(v) / 1000 for v in harness.read_state(peer.state)["arrived_us"].split()]


def _spacing(bench, peer, run, what, count=VALUES):
    """Runs run() (a program writing count values back to back); the spacing of its requests'
    arrivals at the responder, start to start (ms)."""
    before = len(_arrivals(peer))
    code, lines = run()
    if code != 0:
        bench.note(f"{what}: exit {code} {lines[-3:]}")
    if not harness.wait_until(lambda: len(_arrivals(peer)) >= before + count):
        bench.note(f"{what}: {len(_arrivals(peer)) - before} of {count} requests arrived")
    times = _arrivals(peer)[before:before + count]
    return [b - a for a, b in zip(times, times[1:])]


def measure(bench, port):
    """{spacing_cli, spacing_library: [[ms] a round], once_cli, once_bare, once_mbpoll: [ms],
    zips: {name: bytes}, coms}: in rounds that alternate aowrite.exe and its references."""
    run_com, once_com = port("cli-run"), port("cli-once")
    paced = bench.peer("cli-run", harness.prompt_module(bench.work, "cli-run"))
    once = bench.peer("cli-once", harness.prompt_module(bench.work, "cli-once"))
    aowrite = bench.program("cli", "aowrite.exe")
    one_write = bench.program("bench", "one_write.exe")
    values = [f"{n / 4:g}" for n in range(VALUES)]
    wine = lambda program, *args: [harness.WINE_RUN, bench.prefix.path, program, *args]
    r = {key: [] for key in ("spacing_cli", "spacing_library", "once_cli", "once_bare",
                             "once_mbpoll")}
    for number in range(1, bench.args.rounds + 1):
        print(f"aowrite round {number} of {bench.args.rounds}", flush=True)
        r["spacing_cli"].append(_spacing(
            bench, paced, lambda: bench.windows("cli/aowrite.exe", "/port", str(run_com),
                                                 *ONCE[:4], *values), "aowrite 100 values"))
        r["spacing_library"].append(_spacing(
            bench, paced, lambda: bench.windows("bench/press_cycle.exe",
                                                 f"COM{run_com}:,115200,N,8,1", "0x1003", "3",
                                                 "4", "2.5", str(VALUES), "one-handle"),
            "press_cycle one-handle"))
        for _ in range(bench.args.cli_runs):
            r["once_cli"].append(bench.timed("aowrite one value",
                                             wine(aowrite, "/port", str(once_com), *ONCE)))
            r["once_bare"].append(bench.timed("one_write", wine(
                one_write, f"COM{once_com}:,115200,N,8,1", "0x1003", "3", "4", "2.5")))
            r["once_mbpoll"].append(bench.timed("mbpoll", units.mbpoll_command(once.link)))
    build = os.path.dirname(os.path.abspath(bench.args.build))
    r["zips"] = {os.path.basename(path): os.path.getsize(path) for folder in ("windows",
                 "windows32") for path in glob.glob(os.path.join(build, folder, "RemoteAO-*.zip"))}
    if len(r["zips"]) != 2:
        bench.note(f"zips found: {sorted(r['zips'])} (two wanted: the 64-bit and the 32-bit)")
    r["coms"] = dict(run=run_com, once=once_com)
    return r


def rows(results, build):
    """The table's rows on aowrite.exe."""
    c = results.get("cli")
    if not c:
        return []
    med, ms, kb, out = units.median, units.ms, units.kb, []
    run, once = c["coms"]["run"], c["coms"]["once"]
    work = os.path.relpath(results["args"]["work"], os.getcwd())
    cli, library = ([med(s) for s in c[key] if s] for key in ("spacing_cli", "spacing_library"))
    if cli and library:
        a, b = med(cli), med(library)
        out.append((f"aowrite.exe, {VALUES} values in one run at 115200 (one open port): the "
                    "median write, start to start as the prompt responder saw each request "
                    "arrive, beside the library's own back-to-back writes through one handle "
                    "in the same run", ms(a), f"library {ms(b)}", f"{a / b:.3f}",
                    "<= 1.1 x library", units.verdict(a / b <= 1.1),
                    f"`wine {build}/cli/aowrite.exe /port {run} /address 03 /channel 3 0 0.25 "
                    f"... 24.75` beside `wine {build}/bench/press_cycle.exe \"COM{run}:,115200,"
                    f"N,8,1\" 0x1003 3 4 2.5 {VALUES} one-handle`"))
    if c["once_cli"] and c["once_bare"]:
        a, b, m = (med(c[key]) for key in ("once_cli", "once_bare", "once_mbpoll"))
        command = f"`wine {build}/cli/aowrite.exe /port {once} /address 03 /channel 3 2.5`"
        out += [("aowrite.exe, one value per run: the process's start to exit (the Wine "
                 f"loader's included), median of {len(c['once_cli'])} runs, beside a bare "
                 "console program that opens, writes and closes through the library",
                 ms(a), f"bare {ms(b)}", f"{a / b:.3f}", "<= 1.1 x bare",
                 units.verdict(a / b <= 1.1), command + f" beside `wine {build}/bench/"
                 f"one_write.exe \"COM{once}:,115200,N,8,1\" 0x1003 3 4 2.5`"),
                ("aowrite.exe, one value per run, beside mbpoll writing one value (a native "
                 "program: no Wine start)", ms(a), f"mbpoll {ms(m)}", f"{a / m:.3f}",
                 "(figure only)", "", command + " beside `" +
                 " ".join(units.mbpoll_command(f"{work}/cli-once-line")) + "`")]
    for name, size in sorted(c["zips"].items()):
        out.append((f"Zip {name} (RemoteAO.exe, aowrite.exe, remoteio.dll, readme, header, "
                    "import library, example)", kb(size), f"limit {kb(ZIP_LIMIT)}",
                    f"{size / ZIP_LIMIT:.3f}", "<= 128 KB", units.verdict(size <= ZIP_LIMIT),
                    "`cmake --build build/windows --target package` (and build/windows32)"))
    return out
