# bench/report.py's rows on the line's waits: the press back to back beside the line code
# without a gap, the quiet before each request, the CPU of a loop, writes on a paced line beside
# the wire's floor, the soak at a late module.
"""Rows of BENCHMARKS.md's table on the frame gap, the line's own time and the settling after a
failed exchange."""

import collections

import figure_units as units


def gap_rows(results, build):
    """The press back to back beside the line code without a gap plus the gap, at both rates;
    the quiet the responder timed before each request; the CPU a loop burns."""
    rows, r = [], results["rounds"]
    cycles = results["args"]["cycles"]
    for key, rate, role in (("threads", "115200,N,8,1", "the 16-thread run's single part"),
                            ("threads_9600", "9600,N,8,1", "one port")):
        runs = [run for run in r[key] if run["library"]["single"] and run["bare"]["single"]]
        if not runs:
            continue
        library = units.median([units.median(run["library"]["single"]) for run in runs])
        bare = units.median([units.median(run["bare"]["single"]) for run in runs])
        floor = bare + units.GAP_MS[rate]
        com = results["threads_coms"][0]
        rows.append((f"Press cycle back to back on one port at {rate.replace(',', ' ', 1)} "
                     f"through remoteio.dll, beside the same press through its line code without "
                     f"a gap plus the gap ({units.GAP_MS[rate]} ms), in one run ({role})",
                     units.ms(library), f"{units.ms(bare)} + {units.GAP_MS[rate]} ms = {units.ms(floor)}",
                     f"{library / floor:.3f}", "<= 1.15 x", units.verdict(library / floor <= 1.15),
                     f"`wine {build}/bench/press_threads.exe 0x1003 {cycles} "
                     f"\"COM{com}:,{rate}\" ...`"))
    quiet_runs = results.get("quiet", [])
    for run in quiet_runs:
        gap_us = units.GAP_MS[run["rate"]] * 1000
        q, rate = run["quiet"], run["rate"].replace(",", " ", 1)
        if not q:
            continue
        least, mid = min(q), units.median(q)
        if run["loop"] == "line code, no gap":
            rows.append((f"Quiet the prompt responder timed before each request at {rate}, "
                         "written back to back through the line code alone with no gap: the "
                         "turnaround of the pseudo-terminal, Wine and the responder itself; "
                         f"least and median of {len(q)}",
                         f"least {least / 1000:.2f} ms, median {mid / 1000:.2f} ms", "", "",
                         "(figure only)", "", f"`wine {build}/bench/press_threads.exe one-handle "
                         f"0x1003 {len(run['cycles'])} \"COM{results['quiet_com']}:,"
                         f"{run['rate']}\"`"))
            continue
        mode = " one-handle" if run["loop"] == "one handle" else ""
        command = (f"`wine {build}/bench/press_cycle.exe \"COM{results['quiet_com']}:,"
                   f"{run['rate']}\" 0x1003 3 4 2.5 {len(run['cycles'])}{mode}`")
        rows.append((f"Quiet the prompt responder timed before each request, back to back, "
                     f"{run['loop']}, {rate}: least and median of {len(q)}",
                     f"least {least / 1000:.2f} ms, median {mid / 1000:.2f} ms",
                     f"gap {gap_us / 1000:.3f} ms", f"{least / gap_us:.3f} / {mid / gap_us:.3f}",
                     "least >= gap, median <= 1.15 x", units.verdict(least >= gap_us and
                                                              mid <= 1.15 * gap_us), command))
    for run in results.get("quiet", []):
        if run["rate"] != "115200,N,8,1" or not run["cycles"] or run["cpu"] is None:
            continue
        per_press = run["cpu"] / len(run["cycles"])
        press = units.median(run["cycles"])
        rows.append((f"CPU a back-to-back loop burns at 115200 ({run['loop']}): the process's "
                     "CPU time (user + kernel) per write beside the write's median time",
                     units.ms(per_press), f"press {units.ms(press)}", f"{per_press / press:.3f}",
                     "(figure only)", "", "GetProcessTimes around the loops above"))
    return rows


def wire_floor_ms(rate, delay_ms):
    """The least one write back to back can take on a line at rate ("1200,N,8,1"): its 13
    characters out and 8 back, the frame gap before it (3.5 characters, 1.75 ms above 19200
    baud) and the module's own delay; with the character's and the gap's ms."""
    character = units.character_ms(rate)
    gap = 1.75 if int(rate.split(",")[0]) > 19200 else 3.5 * character
    return (units.REQUEST + units.REPLY) * character + gap + delay_ms, character, gap


def paced_rows(results, build):
    """Writes back to back through one handle at a responder paced at the port's rate, beside
    the wire's floor, at each rate."""
    rows, setup = [], results.get("paced_setup", {})
    for run in results.get("paced", []):
        if not run["cycles"]:
            continue
        delay = setup["delay_ms"]
        floor, character, gap = wire_floor_ms(run["rate"], delay)
        mid = units.median(run["cycles"])
        rate = run["rate"].replace(",", " ", 1)
        rows.append((f"Write back to back through one handle at {rate} on a paced line (the "
                     "responder hands each byte over when it would have crossed at the port's "
                     f"rate, and answers {delay} ms after the request is in): median cycle of "
                     f"{len(run['cycles'])} beside the wire's floor",
                     f"{units.ms(mid)} (p99 {units.ms(units.p99(run['cycles']))})",
                     f"floor {units.REQUEST + units.REPLY} x {character:.3f} ms + gap "
                     f"{gap:.3f} ms + {delay} ms = {units.ms(floor)}", f"{mid / floor:.3f}",
                     "<= 1.1 x floor", units.verdict(mid / floor <= 1.1),
                     f"`wine {build}/bench/press_cycle.exe \"COM{setup['com']}:,{run['rate']}\" "
                     f"0x1003 3 4 2.5 {len(run['cycles']) + 1} one-handle` at "
                     f"`sim/prompt_module.py --paced --delay-ms {delay}`"))
    return rows


def late_rows(results, build):
    """The soak at a module that answers 20 to 60 ms late and now and then past the timeout."""
    late = results.get("late_soak")
    if not late or not late["rows"]:
        return []
    setup, rows = results["late"], late["rows"]
    results_seen = [row["result"] for row in rows]
    failures = sum(1 for x in results_seen if x != 0)
    runs, run = [], 0
    for x in results_seen:
        run = run + 1 if x != 0 else 0
        runs.append(run)
    codes = collections.Counter(x for x in results_seen if x != 0)
    after = [rows[i + 1]["cycle"] for i in range(len(rows) - 1)
             if rows[i]["result"] != 0 and rows[i + 1]["result"] == 0]
    normal = [rows[i + 1]["cycle"] for i in range(len(rows) - 1)
              if rows[i]["result"] == 0 and rows[i + 1]["result"] == 0]
    command = (f"`wine {build}/bench/press_cycle.exe \"COM{setup['com']}:,115200,N,8,1\" 0x1003 "
               f"3 4 2.5 {late['presses']}` at `sim/prompt_module.py --delay-ms "
               f"{setup['delay_ms']} --late-every {setup['every']} --late-ms {setup['late_ms']}`")
    out = [(f"Soak at a late module ({setup['delay_ms'].replace(':', ' to ')} ms, every "
            f"{setup['every']}th answer {setup['late_ms']} ms late, past the {units.REPLY_TIMEOUT_MS} ms "
            f"timeout): {late['presses']} presses; failed writes (codes) / answers past the "
            f"timeout", f"{failures} ({', '.join(f'{c}: {n}' for c, n in sorted(codes.items()))})"
            f" / {late['late']}", f"{late['late']} late answers", f"{failures / max(1, late['late']):.3f}",
            "one failure per late answer", units.verdict(failures == late["late"]), command),
           ("Soak at the late module: the longest run of failed writes / requests the module got "
            "and answered", f"{max(runs)} / {late['requests']} got, {late['answered']} answered",
            f"1 / {late['presses']}", f"{max(runs):.3f}", "no run of failures, every value lands",
            units.verdict(max(runs) <= 1 and late["requests"] == late["presses"]), command)]
    if after and normal:
        cost = units.median(after) - units.median(normal)
        out.append(("What a failed exchange costs the next press: its median cycle beyond that of "
                    f"a press after a good one ({len(after)} presses after a failure)",
                    f"{units.ms(units.median(after))} - {units.ms(units.median(normal))} = {units.ms(cost)}",
                    f"the reply wait {units.REPLY_WAIT_MS} ms", f"{cost / units.REPLY_WAIT_MS:.3f}",
                    "about one reply wait (figure only: the module's own 20 to 60 ms spread "
                    "is in both medians)", "", command))
    return out
