#!/usr/bin/python3
# A package as an operator gets it: unzipped into an empty folder of a fresh Wine prefix,
# RemoteAO.exe starts from there with the remoteio.dll beside it, under the loader of its word
# size, and writes to the simulated module on its port.
"""tools/python package_run.py --zip ZIP --arch win64|win32 --bits 64|32 --work DIR
    --driver aodriver.exe

--arch is the fresh prefix's word size (a 32-bit program in a win64 prefix runs as WoW64),
--bits the program's. Exits 0 when every case passed; prints one line per case."""

import argparse
import os
import sys
import zipfile

import harness

SIM_COM = harness.com("package_run_*", "sim")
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


def main():
    parser = argparse.ArgumentParser()
    for name in ("zip", "work", "driver"):
        parser.add_argument(f"--{name}", required=True, type=os.path.abspath)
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
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
