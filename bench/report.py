# BENCHMARKS.md from the figures benchmarks.py gathered: the table of every figure with its
# reference, ratio, target and command, then the details; the file's prose is kept as written.
"""Writes bench/run's part of BENCHMARKS.md, between its two marker lines."""

import collections
import os
import platform
import re
import subprocess
import time

import cli_figures
import line_figures
from figure_units import (GAP_MS, REPLY, REPLY_TIMEOUT_MS, REQUEST, character_ms, kb,
                          mbpoll_command, median, ms, p99, verdict)

BEGIN, END = "<!-- bench/run writes from here -->", "<!-- to here; the rest is kept as written -->"
CHARACTER_MS = character_ms("115200,N,8,1")
FOOTPRINT_LIMIT = 256 * 1024
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
               "advapi32.dll", "remoteio.dll"}
LOADED = (".text", ".data", ".rdata", ".pdata", ".xdata", ".tls", ".CRT", ".rsrc")
GROUPS = [  # what the linked bytes are for, by the archive or object they come from
    ("C++ exception support (unwinder, personality, eh_*, type_info)",
     r"libgcc_eh\.a|libstdc\+\+\.a\((eh_|.*type_info|del_|new_|bad_|pure|guard|vterminate|"
     r"tinfo|atexit_thread|cxx_exception)"),
    ("libstdc++ strings and throw helpers pulled by std::string (functexcept chain)",
     r"libstdc\+\+\.a"),
    ("thread support (winpthread: TLS of the exception globals, thread-safe statics)",
     r"libpthread\.a|libwinpthread"),
    ("C run-time start-up and helpers (mingw crt, msvcrt import stubs, libgcc)",
     r"crt2|crtbegin|crtend|libmingw|libmsvcrt|libgcc\.a|libkernel32|libuser32|libgdi32|"
     r"libcomctl32|dllcrt|libmoldname"),
    ("resources (dialog template, icon, version, strings)", r"\.res$|\.rc\."),
    ("our code (control, framework, ui, remoteio)", r"."),
]


def machine():
    def first(command):
        done = subprocess.run(command, capture_output=True, text=True, timeout=10)
        return (done.stdout.splitlines() or ["?"])[0]
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                if line.startswith("model name")), "?")
    return dict(cpu=cpu, cpus=os.cpu_count(), kernel=platform.release(),
                load=" ".join(f"{x:.2f}" for x in os.getloadavg()),
                wine=first(["/usr/lib/wine/wine64", "--version"]),
                mbpoll=first(["dpkg-query", "-W", "-f", "${Version}", "mbpoll"]),
                date=time.strftime("%Y-%m-%d %H:%M %Z"))


def read_fuzz_log(path):
    """tools/fuzz.sh's summary lines: one a program, with the inputs it tried."""
    lines = open(path).read().splitlines() if path and os.path.exists(path) else []
    return [line for line in lines if " inputs tried " in line or " FAILED " in line]


def map_sizes(path):
    """{input object: bytes} over the loaded sections of a GNU ld map."""
    sizes, section, named = collections.Counter(), None, False
    for line in open(path, errors="replace"):
        if re.match(r"\.\S+(\s+0x[0-9a-f]+\s+0x[0-9a-f]+)?\s*$", line):
            section, named = line.split()[0], False
            continue
        entry = re.match(r" (\.\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if section in LOADED and entry and (entry.group(1) or named):
            where = entry.group(3).strip()
            archive, _, member = where.partition("(")
            sizes[f"{archive.split('/')[-1]}({member}" if member else
                  "/".join(where.split("/")[-2:])] += int(entry.group(2), 16)
        named = bool(re.match(r" \.\S+\s*$", line))
    return sizes


def table(header, rows):
    return ("| " + " | ".join(header) + " |\n|" + "---|" * len(header) + "\n" +
            "".join("| " + " | ".join(str(c).replace("|", "\\|") for c in row) + " |\n"
                    for row in rows))


def figures(results):
    """(the table's rows, notes on the press and start-up figures)."""
    args, r, w, soak = results["args"], results["rounds"], results["wire"], results["soak"]
    work, build = (os.path.relpath(args[k], os.getcwd()) for k in ("work", "build"))
    rows, notes = [], []
    press = f"`wine {build}/bench/press_cycle.exe \"COM{{}}:,115200,N,8,1\" {{}} 3 4 2.5 {{}}`"
    for name, key, com, target in (("prompt responder (sim/prompt_module.py)", "prompt", 5, 0.25),
                                   ("simulated module (sim/remoteao_sim.py)", "sim", 6, None)):
        rounds = r[f"press_{key}"], r[f"mbpoll_{key}"]
        a, b = [[[row["cycle"] for row in rnd] for rnd in rounds[0]], rounds[1]]
        (a_med, b_med), pooled = ([median([median(x) for x in v if x]) for v in (a, b)],
                                  [sum(v, []) for v in (a, b)])
        rows.append((f"Press cycle (open + write + close), median per cycle, vs mbpoll per "
                     f"write; {name}", f"{ms(a_med)} (p99 {ms(p99(pooled[0]))}, "
                     f"{len(pooled[0])} cycles)", f"{ms(b_med)} (p99 {ms(p99(pooled[1]))}, "
                     f"{len(pooled[1])} calls)", f"{a_med / b_med:.3f}",
                     f"<= {target} x mbpoll" if target else "(figure only)",
                     verdict(a_med / b_med <= target) if target else "",
                     press.format(com, "0x1003", args["cycles"]) + " beside `" +
                     " ".join(mbpoll_command(f"{work}/{key}-line")) + "`"))
        part = {k: ms(median([row[k] for rnd in rounds[0] for row in rnd]))
                for k in ("open", "write", "close")}
        notes.append(f"- {name}: median uart_Open {part['open']}, pac_WriteAO {part['write']}, "
                     f"uart_Close {part['close']}.")
    if r["threads"]:
        ports = " ".join(f'"COM{c}:,115200,N,8,1"' for c in results["threads_coms"])
        command = f"`wine {build}/bench/press_threads.exe 0x1003 {args['cycles']} {ports}`"
        threads = len(r["threads"][0]["library"]["parallel"])
        for how, what, target in (
                ("library", "through remoteio.dll", 1.25),
                ("bare", "through the library's line code alone (no table, no locks): what "
                 "the system itself gives threads", None)):
            runs = [run[how] for run in r["threads"]]
            single = median([median(run["single"]) for run in runs if run["single"]])
            each = [median([median(run["parallel"][t]) for run in runs if run["parallel"][t]])
                    for t in range(threads)]
            rows.append((f"Press cycle on {threads} threads at once, each on a port of its own "
                         f"(a prompt responder each), beside 1 thread on 1 port in the same run, "
                         f"{what}; each thread's median cycle", ", ".join(ms(v) for v in each),
                         f"1 thread {ms(single)}", f"{max(each) / single:.3f}",
                         f"<= {target} x 1 thread, every thread" if target else "(figure only)",
                         verdict(max(each) / single <= target) if target else "", command))
    rows += line_figures.gap_rows(results, build)
    silent, silent_write = ([row[k] for row in r["silent"]] for k in ("cycle", "write"))
    rows.append(("No module answering: one press (open + write + close) to module 05, at "
                 f"115200 baud; median (max) of {len(silent)} presses, one per round",
                 f"{ms(median(silent))} (max {ms(max(silent))})", "bound 250 ms",
                 f"{median(silent) / 250:.3f}", "<= 250 ms", verdict(max(silent) <= 250),
                 press.format(5, "0x1005", 1)))
    if all(r[k] for k in ("start_remoteao", "start_bare", "start_plain")):
        (t_a, m_a, p_a), (t_b, m_b, p_b), (t_c, m_c, p_c) = (
            [median([s[i] for s in r[k]]) for i in range(3)]
            for k in ("start_remoteao", "start_bare", "start_plain"))
        probe = f"`wine {build}/bench/startup.exe probe Z:\\...\\{{}} \"{{}}\"`"
        remoteao = probe.format("ui\\RemoteAO.exe", "Remtoe AO Demo")
        beside_bare = remoteao + " beside " + probe.format("bench\\bare_dialog.exe",
                                                           "Bare Dialog")
        rows += [("Start-up: CreateProcess to the dialog shown, median of "
                  f"{len(r['start_remoteao'])} starts", f"RemoteAO {ms(t_a)}",
                  f"bare dialog {ms(t_b)}", f"{t_a / t_b:.3f}", "<= 1.1 x bare",
                  verdict(t_a / t_b <= 1.1), beside_bare),
                 ("Start-up: peak working set while the dialog is shown (median)",
                  f"RemoteAO {m_a / 1024:.1f} MB", f"bare dialog {m_b / 1024:.1f} MB",
                  f"{m_a / m_b:.3f}", "<= 1.1 x bare", verdict(m_a / m_b <= 1.1), beside_bare),
                 ("Start-up beside plain Win32 with RemoteAO's template, icon and common "
                  "controls (bench/bare_dialog.cpp as plain_dialog): the framework's share",
                  f"RemoteAO {ms(t_a)}, {m_a / 1024:.1f} MB",
                  f"plain {ms(t_c)}, {m_c / 1024:.1f} MB", f"{t_a / t_c:.3f} / {m_a / m_c:.3f}",
                  "(figure only)", "", remoteao + " beside " +
                  probe.format("bench\\plain_dialog.exe", "Remtoe AO Demo"))]
        notes.append(f"- Start-up, peak private bytes: RemoteAO {p_a / 1024:.2f} MB, bare "
                     f"dialog {p_b / 1024:.2f} MB ({p_a / p_b:.3f}), plain dialog "
                     f"{p_c / 1024:.2f} MB.")
    fp = results["footprint"]
    total = sum(f["size"] for f in fp.values())
    foreign = [d for f in fp.values() for d in f["imports"] if d.lower() not in SYSTEM_DLLS]
    rows.append(("Footprint: RemoteAO.exe + remoteio.dll, stripped",
                 f"{kb(total)} ({kb(fp['RemoteAO.exe']['size'])} + "
                 f"{kb(fp['remoteio.dll']['size'])})", "limit 256 KB",
                 f"{total / FOOTPRINT_LIMIT:.3f}", "<= 256 KB, no runtime DLLs",
                 verdict(total <= FOOTPRINT_LIMIT and not foreign),
                 f"`x86_64-w64-mingw32-strip -o OUT {build}/ui/RemoteAO.exe` (and remoteio.dll)"))
    gap_ms = GAP_MS["115200,N,8,1"]
    floor_ms = (REQUEST + REPLY) * CHARACTER_MS + gap_ms
    out, back = w["bytes_in"] / w["presses"], w["bytes_out"] / max(1, w["answered"])
    line_ms = (out + back) * CHARACTER_MS + gap_ms
    prompt_write = median([row["write"] for rnd in r["press_prompt"] for row in rnd])
    own_wait = median([row["write"] for row in r["delayed"]]) - results["delay_ms"] - prompt_write
    rows += [("Wire: bytes each press puts on the line / takes from it (counted at the "
              f"pseudo-terminal, {w['presses']} presses)", f"{out:g} out / {back:g} in",
              f"floor {REQUEST} / {REPLY}", f"{(out + back) / (REQUEST + REPLY):.3f}",
              "no extra bytes", verdict(w["bytes_in"] == REQUEST * w["presses"]
                                        and w["dropped"] == 0 and back == REPLY),
              press.format(8, "0x1003", 100)),
             ("Wire: line time of one press back to back at 115200 8N1 (those bytes x 10 bits, "
              "plus the 1.75 ms frame gap the library keeps before each request; a module's own "
              "turnaround before its reply is its own)", ms(line_ms), f"floor {ms(floor_ms)}",
              f"{line_ms / floor_ms:.3f}", "= floor", verdict(abs(line_ms - floor_ms) < 1e-9),
              "computed from the counts above"),
             ("Wire: the library's own wait beyond the module's (pac_WriteAO median, module "
              f"answering after {results['delay_ms']} ms, minus {results['delay_ms']} ms, minus "
              "the prompt median)", ms(own_wait), "0 ms", "", "no waits of its own",
              verdict(own_wait < 1), f"`sim/prompt_module.py --delay-ms {results['delay_ms']}` "
              "on COM7"),
             ("Wire: the wait when nothing answers (pac_WriteAO median) vs the reply timeout",
              ms(median(silent_write)), f"timeout {REPLY_TIMEOUT_MS} ms",
              f"{median(silent_write) / REPLY_TIMEOUT_MS:.3f}", "no wait beyond it",
              verdict(median(silent_write) < REPLY_TIMEOUT_MS + 5), "the no-module presses above")]
    if soak["samples"]:
        first, last = soak["samples"][0], soak["samples"][-1]
        counts = lambda s: f"{s['handles']}, {s['gdi']}, {s['user']}, {s['private_kb']}"
        same = all(first[k] == last[k] for k in ("handles", "gdi", "user", "private_kb"))
        rows += [(f"Soak: {soak['presses']} presses in one run of the dialog; handles, GDI "
                  "objects, USER objects (windows), private KB after the last press",
                  counts(last), f"after the first: {counts(first)}",
                  f"{last['private_kb'] / first['private_kb']:.3f}", "the same, no growth",
                  verdict(same and last["press"] == soak["presses"]),
                  f"`wine {build}/bench/soak_driver.exe RemoteAO.exe \"Remtoe AO Demo\" "
                  f"{soak['presses']} {max(1, soak['presses'] // 10)} HOLD` (simulated module "
                  "on COM2)"),
                 ("Soak: writes the module received / ports still open at the end",
                  f"{soak['frames']} / {soak['holders']}", f"{soak['presses']} / 0",
                  f"{soak['frames'] / soak['presses']:.3f}", "every press lands, every port closed",
                  verdict(soak["frames"] == soak["presses"] and soak["holders"] == 0),
                  "the simulator's state file; /proc/PID/fd of Wine's processes")]
    rows += line_figures.paced_rows(results, build)
    rows += line_figures.late_rows(results, build)
    rows += cli_figures.rows(results, build)
    return rows, notes, floor_ms


def details(results, floor_ms):
    out, r, soak, w = [], results["rounds"], results["soak"], results["wire"]
    if soak["samples"]:
        out.append(f"\n### Soak\n\n{soak['presses']} presses in {soak['seconds']:.1f} s "
                   f"({soak['seconds'] * 1000 / soak['presses']:.2f} ms per press, driver "
                   f"included); the module's last value on channel 3: {soak['last']}.\n\n" +
                   table(("after press", "handles", "GDI objects", "USER objects", "private KB",
                          "working set KB"),
                         [(s["press"], s["handles"], s["gdi"], s["user"], s["private_kb"],
                           s["working_set_kb"]) for s in soak["samples"]]))
    if r["phases_remoteao"] and r["phases_empty"] and r["start_bare"]:
        phase = lambda key, name: median([p[name] for p in r[key]])
        bare = median([s[0] for s in r["start_bare"]])
        steps = [("load, initialise and release the common controls library "
                  "(InitCommonControlsEx, which the framework must call before the dialog's "
                  "window)", phase("phases_remoteao", "comctl32_ms")),
                 ("load the icon", phase("phases_remoteao", "icon_ms")),
                 ("create RemoteAO's template (14 controls) rather than an empty one",
                  phase("phases_remoteao", "create_ms") - phase("phases_empty", "create_ms"))]
        out.append("\n### Start-up: where the time goes\n\nSteps RemoteAO's start takes and the "
                   "bare dialog's does not, each timed in a fresh process by "
                   "`startup.exe phases` (medians over the rounds):\n\n" +
                   table(("step", "ms", "share of the bare program's start"),
                         [(name, f"{v:.2f}", f"{v / bare:.3f}") for name, v in steps]) +
                   f"\nThe bare program starts in {bare:.1f} ms; these steps alone come to "
                   f"{sum(v for _, v in steps) / bare:.3f} of it.\n")
    out.append(f"\n### Wire\n\n{w['presses']} presses ({w['answered_presses']} to module 03, "
               f"1 to module 05): the responder read {w['bytes_in']} bytes in {w['requests']} "
               f"requests, none dropped ({w['dropped']}), each request in at most "
               f"{w['pieces_max']} read(s); it wrote {w['bytes_out']} bytes in {w['answered']} "
               f"replies. One character is {CHARACTER_MS * 1000:.1f} us at 115200 8N1; the "
               f"floor of one press is {floor_ms:.3f} ms.\n")
    out.append("\n### Footprint: where the bytes go\n\nLoaded sections by input object, from "
               "the linker maps (`-Wl,-Map`, in the build beside each binary):\n\n")
    for name, info in results["footprint"].items():
        sizes, groups = map_sizes(info["map"]), collections.Counter()
        for member, size in sizes.items():
            groups[next(g for g, pattern in GROUPS if re.search(pattern, member))] += size
        out.append(f"**{name}**: {info['size']} bytes stripped; imports "
                   f"{', '.join(info['imports'])}.\n\n" +
                   table(("group", "bytes"), [(g, groups[g]) for g, _ in GROUPS if groups[g]]) +
                   "\nLargest objects: " + ", ".join(f"{member} {size}" for member, size in
                                                     sizes.most_common(8)) + ".\n\n")
    seconds = re.findall(r" in (\d+)s", "".join(results["fuzz"]))
    out.append("### Fuzzing (tools/fuzz.sh)\n\n" + (
        f"Command: `tools/fuzz.sh {seconds[0] if seconds else '?'}` (every program at once, "
        "libFuzzer with AddressSanitizer and UBSan, seeds from fuzz/corpus):\n\n```\n" +
        "\n".join(results["fuzz"]) + "\n```\n" if results["fuzz"] else
        "Not run in this pass (`bench/run --fuzz-seconds 0`).\n"))
    if results["problems"]:
        out.append("\n### Problems seen in this run\n\n" +
                   "".join(f"- {p}\n" for p in results["problems"]))
    return "".join(out)


def write(results, path):
    rows, notes, floor_ms = figures(results)
    m, rounds = results["machine"], results["args"]["rounds"]
    part = (f"Written by `bench/run` on {m['date']}. Figures only: no test asserts on time. Each "
            "ratio is taken within this one run; timed figures are medians of per-round medians "
            f"over {rounds} rounds that alternate the program and its reference (A B A B ...)."
            f"\n\nMachine: {m['cpu']}, {m['cpus']} CPUs, Linux {m['kernel']}, load average at "
            f"start {m['load']}; {m['wine']}; mbpoll {m['mbpoll']}. Windows programs run under "
            "Wine with the null display driver, serial ports are pseudo-terminals, which move "
            "bytes at once: only the paced rows' responder takes the line's time at its rate.\n\n" +
            table(("Figure", "Measured", "Reference", "Ratio", "Target", "Result", "Command"),
                  rows) + "\n## Details\n\n" + "\n".join(notes) + "\n" +
            details(results, floor_ms))
    old = open(path).read() if os.path.exists(path) else f"# Benchmarks\n\n{BEGIN}\n{END}\n"
    head, _, rest = old.partition(BEGIN)
    with open(path, "w") as md:
        md.write(f"{head}{BEGIN}\n{part}{END}{rest.partition(END)[2]}")
