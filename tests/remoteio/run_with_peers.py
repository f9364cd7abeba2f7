#!/usr/bin/python3
# Runs a Windows test program of remoteio under Wine with its peers: the simulated module, the
# fault peer and a paced fault peer, each on a pseudo-terminal of its own mapped to a COM port.
"""tools/python run_with_peers.py --prefix P --work DIR -- CMD...

Starts the simulated module (modules 03:4, 01:8, F7:2, with a state file), the fault peer and
a second fault peer paced at the rate the port is set to, maps remoteio_wine_tests' COM ports
of the harness table (one more left unmapped, another mapped to a plain file), runs CMD with
RIO_TEST_* in its environment and its output in a file, then unmaps the ports and stops the
peers. Exits 2 without running CMD when the prefix is not made or its server is down
(tests/wine/prefix up; tools/wtest does it all).
"""

import argparse
import os
import subprocess
import sys

import harness

RUN_TIMEOUT = 120
USER = "remoteio_wine_tests"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    work = harness.fresh_folder(args.work)
    prefix = harness.Prefix(args.prefix)
    coms = {role: harness.com(USER, role)
            for role in ("sim", "fault", "paced-fault", "unmapped", "not-a-port")}
    not_a_port = os.path.join(work, "not-a-port")
    open(not_a_port, "w").close()
    peers, status = [], 1
    try:
        peers.append(harness.simulated_module(work, modules=("03:4", "01:8", "F7:2")))
        peers.append(harness.fault_peer(work))
        peers.append(harness.fault_peer(work, "paced-fault", paced=True))
        for role, target in (("sim", peers[0].link), ("fault", peers[1].link),
                             ("paced-fault", peers[2].link), ("not-a-port", not_a_port),
                             ("unmapped", None)):
            prefix.map(coms[role], target)
        env = dict(os.environ, **{f"RIO_TEST_{role.upper().replace('-', '_')}_COM": str(number)
                                  for role, number in coms.items()},
                   RIO_TEST_SIM_STATE=harness.windows_path(peers[0].state),
                   RIO_TEST_FAULT_LOG=harness.windows_path(peers[1].log_path),
                   RIO_TEST_PACED_FAULT_LOG=harness.windows_path(peers[2].log_path))
        output_path = os.path.join(work, "test-output.txt")
        with open(output_path, "w") as output:
            try:
                status = subprocess.run(args.command, env=env, stdout=output,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                        timeout=RUN_TIMEOUT).returncode
            except subprocess.TimeoutExpired:
                print(f"test program still running after {RUN_TIMEOUT} s: stopped")
        with open(output_path, errors="replace") as output:
            sys.stdout.write(output.read().replace("\r\n", "\n"))
    except harness.PrefixNotReady as error:
        print(f"run_with_peers: {error}")
        status = 2
    finally:
        for number in coms.values():
            prefix.map(number, None)
        for peer in peers:
            peer.stop()
            print(f"--- {os.path.basename(peer.log_path)} ---\n{peer.text()}", end="")
    return status


if __name__ == "__main__":
    sys.exit(main())
