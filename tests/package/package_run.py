#!/usr/bin/python3
# A package as an operator gets it: unzipped into an empty folder of a fresh Wine prefix,
# RemoteAO.exe starts from there with the remoteio.dll beside it, under the loader of its word
# size, and writes to the simulated module on COM2.
"""package_run.py --zip ZIP --arch win64|win32 --bits 64|32 --work DIR --driver aodriver.exe

--arch is the fresh prefix's word size (a 32-bit program in a win64 prefix runs as WoW64),
--bits the program's. Exits 0 when every case passed; prints one line per case."""

import argparse
import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from operator_harness import PYTHON, ROOT, OperatorHarness, stop, wait_until  # noqa: E402

PREFIX_SCRIPT = os.path.join(ROOT, "tests", "wine", "prefix")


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


def run_cases(h, program, folder, bits):
    boxes = lambda lines: [line for line in lines if line.startswith("box: ")]

    def lands(channel, value):
        """Whether the module shows value on channel within a generous deadline."""
        try:
            wait_until(lambda: h.channels().get((3, channel)) == value, "", seconds=20)
            return True
        except RuntimeError:
            return False

    lines = h.driver("press", "boxes")
    h.check("the start values write 0 to module 03 channel 3 with no message",
            lands(3, "0") and not boxes(lines), f"{h.channels()} {lines}")

    lines = h.driver("set", "1007", "2.5", "set", "1004", "1", "press", "boxes")
    h.check("2.5 lands on channel 1", lands(1, "2.5") and not boxes(lines),
            f"{h.channels()} {lines}")

    pids = processes_running(os.path.realpath(h.args.exe))
    h.check("one process runs the program", len(pids) == 1, f"{pids}")
    if len(pids) == 1:
        dll = os.path.realpath(os.path.join(folder, "remoteio.dll"))
        mapped = mapped_files(pids[0])
        h.check("the program runs the remoteio.dll of its folder",
                dll in mapped and not any(path.lower().endswith("/remoteio.dll") and path != dll
                                          for path in mapped), f"{sorted(mapped)}")
        h.check(f"the program runs under Wine's {bits}-bit loader",
                loader_bits(pids[0]) == bits, f"{loader_bits(pids[0])}")

    h.driver("close")
    try:
        program.wait(20)
    except subprocess.TimeoutExpired:
        pass
    h.check("closing the dialog ends the program", program.poll() is not None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--arch", required=True, choices=["win64", "win32"])
    parser.add_argument("--bits", required=True, type=int, choices=[64, 32])
    parser.add_argument("--work", required=True)
    parser.add_argument("--driver", required=True)
    args = parser.parse_args()
    for name in ("zip", "work", "driver"):
        setattr(args, name, os.path.abspath(getattr(args, name)))

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    args.prefix = os.path.join(args.work, "wineprefix")
    env = dict(os.environ, WINEARCH=args.arch)
    with open(os.path.join(args.work, "prefix.log"), "w") as log:
        subprocess.run([PREFIX_SCRIPT, "up", args.prefix], env=env, stdout=log,
                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, check=True,
                       timeout=120)

    unpacked = os.path.join(args.prefix, "drive_c", "RemoteAO")
    os.makedirs(unpacked)  # empty: the zip brings everything
    with zipfile.ZipFile(args.zip) as package:
        package.extractall(unpacked)
    folder = os.path.join(unpacked, os.path.basename(args.zip)[:-len(".zip")])
    args.exe = os.path.join(folder, "RemoteAO.exe")

    h = OperatorHarness(args)
    link = os.path.join(args.work, "sim-line")
    sim_log = open(os.path.join(args.work, "sim.log"), "w")
    sim = subprocess.Popen([PYTHON, os.path.join(ROOT, "sim", "remoteao_sim.py"), "--link", link,
                            "--module", "03:4", "--state", os.path.join(args.work, "sim-state")],
                           stdout=sim_log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    program = None
    try:
        wait_until(lambda: os.path.exists(link) and os.path.exists(h.work + "/sim-state"),
                   "the simulated module did not start", lambda: sim.poll() is not None)
        h.map(2, link)
        os.chdir(folder)  # as Explorer starts a program: in its own folder
        program = h.start_program()
        run_cases(h, program, folder, args.bits)
    except Exception as error:  # a broken step fails the test, never hangs it
        h.check("the run completed", False, str(error))
    finally:
        if program is not None:
            stop(program)
        h.map(2, None)
        subprocess.run([PREFIX_SCRIPT, "down", args.prefix], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        stop(sim)
        sim_log.close()
        with open(os.path.join(args.work, "sim.log")) as f:
            print("--- simulated module ---\n" + f.read(), end="")
    print("all cases passed" if not h.failures else f"{h.failures} case(s) failed")
    return 1 if h.failures else 0


if __name__ == "__main__":
    sys.exit(main())
