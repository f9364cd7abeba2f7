# BENCHMARKS.md from the figures benchmarks.py gathered: one table of every figure with its
# reference, ratio, target and command, then the details behind them.
"""Writes BENCHMARKS.md."""

import os
import platform
import subprocess
import time

import bench_notes

BAUD = 115200
BITS_PER_CHARACTER = 10  # start, 8 data, stop (8N1)
REQUEST, REPLY = 13, 8
SILENT_CHARACTERS = 3.5
REPLY_TIMEOUT_MS = 203  # 200 ms + the request's and the reply's wire time, rounded up
FOOTPRINT_LIMIT = 256 * 1024
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
               "advapi32.dll", "remoteio.dll"}


def mbpoll_command(link):
    return ["mbpoll", "-m", "rtu", "-b", str(BAUD), "-P", "none", "-a", "3", "-r", "6", "-0",
            "-t", "4:float", "-B", "-1", link, "--", "2.5"]


def machine():
    def first(command):
        try:
            return subprocess.run(command, capture_output=True, text=True,
                                  timeout=10).stdout.splitlines()[0]
        except (OSError, IndexError, subprocess.TimeoutExpired):
            return "?"
    cpu = "?"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    return dict(cpu=cpu, cpus=os.cpu_count(), kernel=platform.release(),
                load=" ".join(f"{x:.2f}" for x in os.getloadavg()),
                wine=first(["/usr/lib/wine/wine64", "--version"]),
                mbpoll=first(["dpkg-query", "-W", "-f", "${Version}", "mbpoll"]),
                date=time.strftime("%Y-%m-%d %H:%M %Z"))


def ms(value):
    return f"{value:.2f} ms" if value < 10 else f"{value:.1f} ms"


def kb(value):
    return f"{value / 1024:.1f} KB"


def verdict(met):
    return "**met**" if met else "**missed**"


def rel(path):
    return os.path.relpath(path, os.getcwd())


def write(results, output, median, p99):
    args, r = results["args"], results["rounds"]
    work, build = rel(args["work"]), rel(args["build"])
    wine = "wine"
    rows, notes = [], []

    def per_round(rounds, key=None):
        """Median of the round medians, and the pooled 99th percentile."""
        values = [[row[key] for row in rnd] if key else rnd for rnd in rounds]
        pooled = [v for rnd in values for v in rnd]
        return median([median(rnd) for rnd in values if rnd]), p99(pooled), len(pooled)

    press_cmd = (f"`{wine} {build}/bench/press_cycle.exe \"COM{{com}}:,115200,N,8,1\" "
                 f"0x1003 3 4 2.5 {args['cycles']}`")
    for name, press_key, mbpoll_key, com, target in (
            ("prompt responder (bench/prompt_module.py)", "press_prompt", "mbpoll_prompt", 5,
             0.25),
            ("simulated module (sim/remoteao_sim.py)", "press_sim", "mbpoll_sim", 6, None)):
        a_med, a_p99, a_n = per_round(r[press_key], "cycle")
        b_med, b_p99, b_n = per_round(r[mbpoll_key])
        link = f"{work}/{'prompt' if com == 5 else 'sim'}-line"
        ratio = a_med / b_med
        rows.append((f"Press cycle (open + write + close), median per cycle, vs mbpoll per "
                     f"write; {name}", f"{ms(a_med)} (p99 {ms(a_p99)}, {a_n} cycles)",
                     f"{ms(b_med)} (p99 {ms(b_p99)}, {b_n} calls)", f"{ratio:.3f}",
                     f"<= {target} x mbpoll" if target else "(figure only)",
                     verdict(ratio <= target) if target else "",
                     press_cmd.format(com=com) + " beside `" +
                     " ".join(mbpoll_command(link)) + "`"))
        parts = {k: median([row[k] for rnd in r[press_key] for row in rnd])
                 for k in ("open", "write", "close")}
        notes.append(f"- {name}: median uart_Open {ms(parts['open'])}, pac_WriteAO "
                     f"{ms(parts['write'])}, uart_Close {ms(parts['close'])}.")

    silent = [row["cycle"] for row in r["silent"]]
    silent_write = [row["write"] for row in r["silent"]]
    rows.append(("No module answering: one press (open + write + close) to module 05, at "
                 f"115200 baud; median (max) of {len(silent)} presses, one per round",
                 f"{ms(median(silent))} (max {ms(max(silent))})", "bound 250 ms",
                 f"{median(silent) / 250:.3f}", "<= 250 ms", verdict(max(silent) <= 250),
                 press_cmd.format(com=5).replace("0x1003", "0x1005").replace(
                     f" {args['cycles']}`", " 1`")))

    starts = {k: r[k] for k in ("start_remoteao", "start_bare", "start_plain")}
    if all(starts.values()):
        t_a, t_b, t_c = (median([s[0] for s in starts[k]]) for k in starts)
        m_a, m_b, m_c = (median([s[1] for s in starts[k]]) for k in starts)
        p_a, p_b, p_c = (median([s[2] for s in starts[k]]) for k in starts)
        probe = f"`{wine} {build}/bench/startup_probe.exe Z:\\...\\{{}} \"{{}}\"`"
        remoteao = probe.format("ui\\RemoteAO.exe", "Remtoe AO Demo")
        beside_bare = remoteao + " beside " + probe.format("bench\\bare_dialog.exe",
                                                           "Bare Dialog")
        rows.append(("Start-up: CreateProcess to the dialog shown, median of "
                     f"{len(starts['start_remoteao'])} starts", f"RemoteAO {ms(t_a)}",
                     f"bare dialog {ms(t_b)}", f"{t_a / t_b:.3f}", "<= 1.1 x bare",
                     verdict(t_a / t_b <= 1.1), beside_bare))
        rows.append(("Start-up: peak working set while the dialog is shown (median)",
                     f"RemoteAO {m_a / 1024:.1f} MB", f"bare dialog {m_b / 1024:.1f} MB",
                     f"{m_a / m_b:.3f}", "<= 1.1 x bare", verdict(m_a / m_b <= 1.1),
                     beside_bare))
        rows.append(("Start-up beside plain Win32 with RemoteAO's template, icon and common "
                     "controls (bench/bare_dialog.cpp as plain_dialog): the framework's share",
                     f"RemoteAO {ms(t_a)}, {m_a / 1024:.1f} MB", f"plain {ms(t_c)}, "
                     f"{m_c / 1024:.1f} MB", f"{t_a / t_c:.3f} / {m_a / m_c:.3f}",
                     "(figure only)", "", remoteao + " beside " +
                     probe.format("bench\\plain_dialog.exe", "Remtoe AO Demo")))
        notes.append(f"- Start-up, peak private bytes: RemoteAO {p_a / 1024:.2f} MB, bare "
                     f"dialog {p_b / 1024:.2f} MB ({p_a / p_b:.3f}), plain dialog "
                     f"{p_c / 1024:.2f} MB.")

    fp = results["footprint"]
    total = sum(f["size"] for f in fp.values())
    foreign = sorted({d for f in fp.values() for d in f["imports"]
                      if d.lower() not in SYSTEM_DLLS})
    rows.append(("Footprint: RemoteAO.exe + remoteio.dll, stripped",
                 f"{kb(total)} ({kb(fp['RemoteAO.exe']['size'])} + "
                 f"{kb(fp['remoteio.dll']['size'])})", "limit 256 KB",
                 f"{total / FOOTPRINT_LIMIT:.3f}", "<= 256 KB, no runtime DLLs",
                 verdict(total <= FOOTPRINT_LIMIT and not foreign),
                 f"`x86_64-w64-mingw32-strip -o OUT {build}/ui/RemoteAO.exe` (and remoteio.dll)"))

    w = results["wire"]
    character_ms = BITS_PER_CHARACTER * 1000 / BAUD
    floor_ms = (REQUEST + REPLY + 2 * SILENT_CHARACTERS) * character_ms
    out_per_press = w["bytes_in"] / w["presses"]
    in_per_press = w["bytes_out"] / max(1, w["answered"])
    line_ms = (out_per_press + in_per_press + 2 * SILENT_CHARACTERS) * character_ms
    rows.append(("Wire: bytes each press puts on the line / takes from it (counted at the "
                 f"pseudo-terminal, {w['presses']} presses)",
                 f"{out_per_press:g} out / {in_per_press:g} in", f"floor {REQUEST} / {REPLY}",
                 f"{(out_per_press + in_per_press) / (REQUEST + REPLY):.3f}", "no extra bytes",
                 verdict(w["bytes_in"] == REQUEST * w["presses"] and w["dropped"] == 0
                         and in_per_press == REPLY),
                 press_cmd.format(com=8).replace(f" {args['cycles']}`", " 100`")))
    rows.append(("Wire: line time of one press at 115200 8N1 (those bytes x 10 bits, plus "
                 "two 3.5-character silent intervals)", ms(line_ms), f"floor {ms(floor_ms)}",
                 f"{line_ms / floor_ms:.3f}", "= floor", verdict(abs(line_ms - floor_ms) < 1e-9),
                 "computed from the counts above"))
    prompt_write = median([row["write"] for rnd in r["press_prompt"] for row in rnd])
    delayed_write = median([row["write"] for row in r["delayed"]])
    delay = results["delay_ms"]
    rows.append(("Wire: the library's own wait beyond the module's (pac_WriteAO median, "
                 f"module answering after {delay} ms, minus {delay} ms, minus the "
                 "prompt median)", ms(delayed_write - delay - prompt_write), "0 ms", "",
                 "no waits of its own", verdict(delayed_write - delay - prompt_write < 1),
                 f"`bench/prompt_module.py --delay-ms {delay}` on COM7"))
    rows.append(("Wire: the wait when nothing answers (pac_WriteAO median) vs the reply "
                 "timeout", ms(median(silent_write)), f"timeout {REPLY_TIMEOUT_MS} ms",
                 f"{median(silent_write) / REPLY_TIMEOUT_MS:.3f}", "no wait beyond it",
                 verdict(median(silent_write) < REPLY_TIMEOUT_MS + 5),
                 "the no-module presses above"))

    soak = results["soak"]
    s = soak["samples"]
    if s:
        first, last = s[0], s[-1]
        same = all(first[k] == last[k] for k in ("handles", "gdi", "user", "private_kb"))
        rows.append((f"Soak: {soak['presses']} presses in one run of the dialog; handles, GDI "
                     "objects, USER objects (windows), private KB after the last press",
                     f"{last['handles']}, {last['gdi']}, {last['user']}, {last['private_kb']}",
                     f"after the first: {first['handles']}, {first['gdi']}, {first['user']}, "
                     f"{first['private_kb']}",
                     f"{last['private_kb'] / first['private_kb']:.3f}", "the same, no growth",
                     verdict(same and last["press"] == soak["presses"]),
                     f"`{wine} {build}/bench/soak_driver.exe RemoteAO.exe {soak['presses']} "
                     f"{max(1, soak['presses'] // 10)} HOLD` (simulated module on COM2)"))
        rows.append(("Soak: writes the module received / ports still open at the end",
                     f"{soak['frames']} / {soak['holders']}",
                     f"{soak['presses']} / 0", f"{soak['frames'] / soak['presses']:.3f}",
                     "every press lands, every port closed",
                     verdict(soak["frames"] == soak["presses"] and soak["holders"] == 0),
                     "the simulator's state file; /proc/PID/fd of Wine's processes"))

    with open(output, "w") as md:
        m = results["machine"]
        md.write("# Benchmarks\n\nWritten by `bench/run` on " + m["date"] + ". Figures only: "
                 "no test asserts on time. Each ratio is taken within this one run; timed "
                 f"figures are medians of per-round medians over {args['rounds']} rounds that "
                 "alternate the program and its reference (A B A B ...).\n\n")
        md.write(f"Machine: {m['cpu']}, {m['cpus']} CPUs, Linux {m['kernel']}, load average "
                 f"at start {m['load']}; {m['wine']}; mbpoll {m['mbpoll']}. Windows programs "
                 "run under Wine with the null display driver, serial ports are "
                 "pseudo-terminals (no baud-rate pacing).\n\n")
        md.write("| Figure | Measured | Reference | Ratio | Target | Result | Command |\n")
        md.write("|---|---|---|---|---|---|---|\n")
        for row in rows:
            md.write("| " + " | ".join(str(c).replace("|", "\\|") for c in row) + " |\n")
        md.write("\n## Details\n\n" + "\n".join(notes) + "\n")
        md.write(bench_notes.details(results, floor_ms, character_ms, median))
