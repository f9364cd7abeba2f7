#!/usr/bin/python3
# Runs a Windows test program of remoteio under Wine with its peers: the simulated module and
# the fault peer, each on a pseudo-terminal of its own mapped to a COM port of the prefix.
"""run_with_peers.py --prefix P --work DIR --sim-com N --fault-com N --unmapped-com N
                     --not-a-port-com N -- CMD...

Starts sim/remoteao_sim.py (modules 03:4, 01:8, F7:2, with a state file) and
sim/fault_peer.py, links $WINEPREFIX/dosdevices/com<N> to their terminals (and the
not-a-port COM number to a plain file), makes sure the unmapped COM number is not linked, runs CMD with RIO_TEST_* in its environment and its output
in a file (Wine's processes must not hold our pipes), then unmaps the ports and stops the
peers. Each test entry uses COM numbers of its own, so entries may run in parallel.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIM = os.path.join(HERE, "..", "..", "sim")
PYTHON = "/usr/bin/python3"
START_TIMEOUT = 10
RUN_TIMEOUT = 120


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def start_peer(name, command, work):
    log = open(os.path.join(work, f"{name}.log"), "w")
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL), log


def wait_for(paths, peers):
    deadline = time.monotonic() + START_TIMEOUT
    while not all(os.path.exists(p) for p in paths):
        if time.monotonic() > deadline or any(p.poll() is not None for p in peers):
            raise RuntimeError(f"peers did not start: {paths}")
        time.sleep(0.02)


def stop_peer(peer):
    if peer.poll() is None:
        peer.send_signal(signal.SIGTERM)
        try:
            peer.wait(5)
        except subprocess.TimeoutExpired:
            peer.kill()
            peer.wait(5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--sim-com", required=True, type=int)
    parser.add_argument("--fault-com", required=True, type=int)
    parser.add_argument("--unmapped-com", required=True, type=int)
    parser.add_argument("--not-a-port-com", required=True, type=int)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    dosdevices = os.path.join(args.prefix, "dosdevices")
    sim_link = os.path.join(args.work, "sim-line")
    fault_link = os.path.join(args.work, "fault-line")
    state = os.path.join(args.work, "sim-state")
    for stale in (state, sim_link, fault_link):
        if os.path.lexists(stale):
            os.unlink(stale)
    not_a_port = os.path.join(args.work, "not-a-port")
    with open(not_a_port, "w"):
        pass
    mapped = {args.sim_com: sim_link, args.fault_com: fault_link, args.not_a_port_com: not_a_port}

    peers, logs, status = [], [], 1
    try:
        for name, command in (
                ("sim", [PYTHON, os.path.join(SIM, "remoteao_sim.py"), "--link", sim_link,
                         "--module", "03:4", "--module", "01:8", "--module", "F7:2",
                         "--state", state]),
                ("fault", [PYTHON, os.path.join(SIM, "fault_peer.py"), "--link", fault_link])):
            peer, log = start_peer(name, command, args.work)
            peers.append(peer)
            logs.append(log)
        wait_for([sim_link, fault_link, state], peers)

        for com, link in mapped.items():
            device = os.path.join(dosdevices, f"com{com}")
            if os.path.lexists(device):
                os.unlink(device)
            os.symlink(os.path.realpath(link), device)
        unmapped = os.path.join(dosdevices, f"com{args.unmapped_com}")
        if os.path.lexists(unmapped):
            os.unlink(unmapped)

        env = dict(os.environ, RIO_TEST_SIM_COM=str(args.sim_com),
                   RIO_TEST_FAULT_COM=str(args.fault_com),
                   RIO_TEST_UNMAPPED_COM=str(args.unmapped_com),
                   RIO_TEST_NOT_A_PORT_COM=str(args.not_a_port_com),
                   RIO_TEST_SIM_STATE=windows_path(state))
        output_path = os.path.join(args.work, "test-output.txt")
        with open(output_path, "w") as output:
            try:
                status = subprocess.run(args.command, env=env, stdout=output,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                        timeout=RUN_TIMEOUT).returncode
            except subprocess.TimeoutExpired:
                print(f"test program still running after {RUN_TIMEOUT} s: stopped")
        with open(output_path, errors="replace") as output:
            sys.stdout.write(output.read().replace("\r\n", "\n"))
    finally:
        for com, link in mapped.items():
            device = os.path.join(dosdevices, f"com{com}")
            if os.path.islink(device) and os.readlink(device) == os.path.realpath(link):
                os.unlink(device)
        for peer in peers:
            stop_peer(peer)
        for log in logs:
            log.close()
        for name in ("sim", "fault"):
            with open(os.path.join(args.work, f"{name}.log")) as log:
                print(f"--- {name} peer ---\n{log.read()}", end="")
    return status


if __name__ == "__main__":
    sys.exit(main())
