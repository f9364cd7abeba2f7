#!/usr/bin/python3
# A package as an operator gets it: unzipped into an empty folder of a fresh Wine prefix,
# RemoteAO.exe starts from there with the remoteio.dll beside it, under the loader of its word
# size, and writes to the simulated module on its port; so does the zip's example, built and run
# by README.txt's own command lines, and aowrite.exe, run by Wine's cmd as README.txt writes it.
"""tools/python package_run.py --zip ZIP --arch win64|win32 --bits 64|32 --work DIR
    --driver aodriver.exe --cc C_COMPILER

--arch is the fresh prefix's word size (a 32-bit program in a win64 prefix runs as WoW64),
--bits the program's; --cc the mingw gcc of that word size, which README.txt's gcc line names
(it builds example/write_ao.c against the unzipped header and import library). On 32-bit a
caller built with stdcall as its default (stdcall_caller.c, gcc -mrtd) writes too. Exits 0 when
every case passed; prints one line per case."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import zipfile

import harness
import readme_commands
import remoteio_header

SIM_COM = harness.com("package_run_*", "sim")
UNMAPPED_COM = harness.com("package_run_*", "unmapped")
AOWRITE_COMS = [harness.com("package_run_*", role) for role in ("aowrite-3", "aowrite-12")]
# What README.txt's "type ramp.txt | aowrite ..." line reads: one value a line.
RAMP = ["0", "1.25", "2.5", "5"]
# aowrite's options that take a value.
AOWRITE_VALUED = {"/port", "/address", "/channel", "/channels", "/baud", "/parity", "/stop",
                  "/interval"}
CHANNEL, VALUE = harness.controls("IDC_EDIT_CHANNEL", "IDC_EDIT_AO_VALUE")


def mapped_files(pid):
    """The files a process has mapped, from /proc (Wine maps each module it loads)."""
    try:
        with open(f"/proc/{pid}/maps") as maps:
            return {line.split(None, 5)[5].strip() for line in maps
                    if len(line.split(None, 5)) == 6}
    except OSError:  # gone, or not ours
        return set()


def processes_running(exe):
    """Pids of the processes that have exe loaded. Started from a 64-bit prefix, a 32-bit
    program runs in a process of its own, not in the one that started it."""
    return [int(pid) for pid in os.listdir("/proc")
            if pid.isdigit() and exe in mapped_files(pid)]


def loader_bits(pid):
    """32 or 64: the ELF class of the Linux program the process runs (Wine's loader)."""
    with open(f"/proc/{pid}/exe", "rb") as exe:
        return {1: 32, 2: 64}.get(exe.read(5)[4])


def run_cases(h, sim, program, folder, bits):
    channel = lambda number: sim.channel(3, number)
    lands = lambda number, value: sim.lands(3, number, value, seconds=20)

    boxes, _ = h.press("select", str(SIM_COM))
    h.check("the start values write 0 to module 03 channel 3 with no message",
            lands(3, "0") and not boxes, f"{channel(3)} {boxes}")

    boxes, _ = h.press("set", VALUE, "2.5", "set", CHANNEL, "1")
    h.check("2.5 lands on channel 1", lands(1, "2.5") and not boxes, f"{channel(1)} {boxes}")

    pids = processes_running(os.path.realpath(h.exe))
    h.check("one process runs the program", len(pids) == 1, f"{pids}")
    if len(pids) == 1:
        dll = os.path.realpath(os.path.join(folder, "remoteio.dll"))
        mapped = mapped_files(pids[0])
        h.check("the program runs the remoteio.dll of its folder",
                dll in mapped and not any(path.lower().endswith("/remoteio.dll") and path != dll
                                          for path in mapped), f"{sorted(mapped)}")
        h.check(f"the program runs under Wine's {bits}-bit loader",
                loader_bits(pids[0]) == bits, f"{loader_bits(pids[0])}")

    h.close(program)


def run_example(h, prefix, sim, folder, cc):
    """The zip's example, built and run by README.txt's command lines as written, in the
    unzipped folder (gcc for the gcc it names), then run with other arguments beside the DLL."""
    with open(os.path.join(folder, "README.txt"), errors="replace") as f:
        lines = readme_commands.command_lines(f.read())
    builds, runs = (readme_commands.lines_of(lines, name) for name in ("gcc", "write_ao"))
    h.check("README.txt gives one command line for gcc and one that runs write_ao",
            len(builds) == 1 and len(runs) == 1, f"{lines}")
    if len(builds) != 1 or len(runs) != 1:
        return
    exe = os.path.join(folder, "write_ao.exe")
    built = subprocess.run([cc] + [readme_commands.local_path(word) for word in builds[0][1:]],
                           cwd=folder, capture_output=True, text=True)
    h.check(f"README.txt's line `{' '.join(builds[0])}` builds write_ao.exe against the "
            "unzipped remoteio.h and remoteio.lib",
            built.returncode == 0 and os.path.isfile(exe), built.stderr.strip()[-400:])
    if built.returncode != 0 or not os.path.isfile(exe):
        return
    strict = subprocess.run([cc, "-std=c99", "-Wall", "-Wextra", "-Werror", "-fsyntax-only",
                             "-I", folder, os.path.join(folder, "example", "write_ao.c")],
                            capture_output=True, text=True)
    h.check("example/write_ao.c compiles as C99 without a warning (-Wall -Wextra)",
            strict.returncode == 0, strict.stderr.strip()[-400:])
    run = lambda name, *args: prefix.run(exe, *args, output=os.path.join(h.work, name),
                                         timeout=60)

    told = runs[0][1:]
    code, printed = run("write_ao_readme.out", *told)
    h.check(f"README.txt's line `{' '.join(runs[0])}` writes its value to its channel and "
            "prints each result", code == 0 and len(told) == 5 and written(sim, printed, *told),
            f"exit {code}: {printed} {sim.channel(3, 3)}")

    port = f"COM{SIM_COM}:,115200,N,8,1"
    given = (port, "3", "3", "4", "-1.25")
    code, printed = run("write_ao_given.out", *given)
    h.check("write_ao with the values given writes -1.25 to channel 3",
            code == 0 and written(sim, printed, *given), f"exit {code}: {printed}")

    code, printed = run("write_ao.out")
    h.check(f"write_ao with its defaults writes 2.5 to module 03 channel 3 on COM{SIM_COM} "
            "and prints each result",
            code == 0 and written(sim, printed, f"COM{SIM_COM}:,115200,N,8,1", "3", "3", "4",
                                  "2.5"), f"exit {code}: {printed} {sim.channel(3, 3)}")

    with open(os.path.join(folder, "remoteio.h")) as f:
        listed = {number: name for name, number, _ in remoteio_header.open_errors(f.read())}
    refused = f"COM{UNMAPPED_COM}:,115200,N,8,1"
    code, lines = run("write_ao_refused.out", refused)
    reason = [re.match(r"the port did not open: error (\d+): (.+)$", line) for line in lines]
    reason = next((match for match in reason if match), None)
    number = int(reason.group(1)) if reason else None
    # The prefix reserves COM1 to COM32 with an empty mapping, which Wine opens as a device
    # that takes no line settings (Windows would find no such port).
    h.check(f"write_ao on an unmapped COM{UNMAPPED_COM} prints the reason: "
            "ERROR_INVALID_FUNCTION's number, as remoteio.h lists it, and the system's text",
            code == 1 and f'uart_Open("{refused}") = 0' in lines and reason is not None and
            listed.get(number) == "ERROR_INVALID_FUNCTION" and
            not reason.group(2).startswith("("), f"exit {code}: {lines}")


def aowrite_expected(words):
    """What one of README.txt's aowrite command lines must print: (COM number, module, channel,
    the values in order), from its words (after a pipe from `type ramp.txt`, RAMP's values)."""
    words = words[words.index("|") + 1:] if "|" in words else words
    options, values, index = {}, [], 1
    while index < len(words):
        if words[index].lower() in AOWRITE_VALUED:
            options[words[index].lower()] = words[index + 1]
            index += 2
        else:
            values.append(words[index])
            index += 1
    port = int(re.sub("^(?i:com)", "", options["/port"]))
    return port, int(options["/address"], 16), int(options["/channel"]), \
        RAMP if values == ["-"] else values


def run_aowrite(h, prefix, folder):
    """README.txt's aowrite lines, each run as written by Wine's cmd in the unzipped folder
    against one simulated module on the COM ports they name, with the modules they name: each
    prints a line for each value and the module gets them in order. Then its usage."""
    with open(os.path.join(folder, "README.txt"), errors="replace") as f:
        readme = f.read()
    lines = [line for line in readme_commands.PROMPT.findall(readme)
             if "aowrite" in (word.lower() for word in readme_commands.words(line))]
    h.check("README.txt gives three aowrite command lines", len(lines) == 3, f"{lines}")
    with open(os.path.join(folder, "ramp.txt"), "w", newline="") as ramp:
        ramp.write("".join(value + "\r\n" for value in RAMP))
    sim = harness.simulated_module(h.work, name="aowrite-sim", modules=("03:4", "1F:8"))
    try:
        for number in AOWRITE_COMS:
            prefix.map(number, sim.link)
        for index, line in enumerate(lines):
            port, module, channel, values = aowrite_expected(readme_commands.words(line))
            mark = sim.mark()
            code, printed = prefix.run("cmd", "/c", line, timeout=60,
                                       output=os.path.join(h.work, f"aowrite_{index}.out"))
            told = [f"COM{port} module {module:02X} channel {channel}: {value} written"
                    for value in values]
            logged = [f"module {module:02X}: AO channel {channel} = {value}" for value in values]
            h.check(f"README.txt's line `{line}` writes {', '.join(values)} in order and prints "
                    "a line for each", code == 0 and printed == told and
                    sim.logged("\n".join(logged), mark, seconds=20),
                    f"exit {code}: {printed} {sim.text(mark)!r}")
    finally:
        for number in AOWRITE_COMS:
            prefix.map(number, None)
        sim.stop()
    code, usage = prefix.run(os.path.join(folder, "aowrite.exe"), "/?",
                             output=os.path.join(h.work, "aowrite_usage.out"), timeout=60)
    form = next((line for line in usage if line.startswith("aowrite /port")), None)
    h.check("aowrite /? prints the usage that README.txt gives, and exits 0",
            code == 0 and form is not None and f"  {form}" in readme.splitlines(),
            f"exit {code}: {usage[:6]}")


def written(sim, printed, port, address, channel, channels, value):
    """Whether write_ao, given these arguments, printed its results and the value landed."""
    slot = f"0x{int(address, 16) | 0x1000:X}"
    return (results_printed(printed, f"{slot}, {channel}, {channels}, {value}") and
            sim.lands(int(address, 16), int(channel), value))


def run_stdcall_caller(h, prefix, sim, folder, cc):
    """A 32-bit caller whose compiler calls stdcall by default (gcc -mrtd, as MSVC's /Gz)
    calls the exports as remoteio.h pins them; optimised, so that a stack left wrong by a call
    is not set right by a frame pointer."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stdcall_caller.c")
    exe = os.path.join(folder, "stdcall_caller.exe")
    built = subprocess.run([cc, "-mrtd", "-O2", "-std=c99", "-Wall", "-Werror", "-H", "-I",
                            folder, "-o", exe, source, os.path.join(folder, "remoteio.lib")],
                           capture_output=True, text=True)
    h.check("a caller built with -mrtd builds against the unzipped remoteio.h and remoteio.lib",
            built.returncode == 0, built.stderr.strip()[-400:])
    if built.returncode != 0:
        return
    # -H lists each header as it is opened, its depth in dots: the first must be remoteio.h.
    opened = [line.split(" ", 1)[1] for line in built.stderr.splitlines()
              if line.startswith(". ")]
    h.check("the -mrtd caller opens remoteio.h before any other header",
            opened[:1] == [os.path.join(folder, "remoteio.h")], f"first opened: {opened[:2]}")
    code, printed = prefix.run(exe, f"COM{SIM_COM}:,115200,N,8,1", "6.75",
                               output=os.path.join(h.work, "stdcall_caller.out"), timeout=60)
    h.check("the -mrtd caller writes 6.75 to channel 0, prints each result and returns",
            code == 0 and results_printed(printed, "0x1003, 0, 4, 6.75") and
            sim.lands(3, 0, "6.75"), f"exit {code}: {printed} {sim.channel(3, 0)}")


def results_printed(lines, arguments):
    """Whether write_ao printed an open handle and 0 from the write and the close."""
    handle = r"(?:0x)?[0-9A-Fa-f]+"
    return (any(re.fullmatch(rf'uart_Open\(".*"\) = {handle}', line) for line in lines) and
            any(re.fullmatch(rf"pac_WriteAO\({handle}, {re.escape(arguments)}\) = 0", line)
                for line in lines) and
            any(re.fullmatch(rf"uart_Close\({handle}\) = 0", line) for line in lines))


def main():
    parser = argparse.ArgumentParser()
    for name in ("zip", "work", "driver"):
        parser.add_argument(f"--{name}", required=True, type=os.path.abspath)
    parser.add_argument("--cc", required=True)
    parser.add_argument("--arch", required=True, choices=["win64", "win32"])
    parser.add_argument("--bits", required=True, type=int, choices=[64, 32])
    args = parser.parse_args()

    work = harness.fresh_folder(args.work)
    os.environ["WINEARCH"] = args.arch  # the word size of the prefix made now
    prefix = harness.Prefix(os.path.join(work, "wineprefix"))
    prefix.server("up")
    unpacked = os.path.join(prefix.path, "drive_c", "RemoteAO")
    os.makedirs(unpacked)  # empty: the zip brings everything
    with zipfile.ZipFile(args.zip) as package:
        package.extractall(unpacked)
    folder = os.path.join(unpacked, os.path.basename(args.zip)[:-len(".zip")])

    h = harness.Operator(prefix.path, work, os.path.join(folder, "RemoteAO.exe"), args.driver)
    os.chdir(folder)  # as Explorer starts a program: in its own folder
    stop_server = lambda: prefix.server("down")  # before the module's terminal closes
    with h.with_module(SIM_COM, before_module_stops=stop_server) as (sim, program):
        run_cases(h, sim, program, folder, args.bits)
        run_example(h, prefix, sim, folder, args.cc)
        run_aowrite(h, prefix, folder)
        if args.bits == 32:
            run_stdcall_caller(h, prefix, sim, folder, args.cc)
    code = h.finish()
    if code == 0:  # the prefix of a run that passed is of no more use: its disk goes back
        shutil.rmtree(prefix.path, ignore_errors=True)
    return code


if __name__ == "__main__":
    sys.exit(main())
