#!/usr/bin/python3
# Runs remoteio's thread test program under Wine with four simulated modules and a prompt
# responder that times the quiet on its line, and tells it how many handles hold a terminal.
"""tools/python run_with_modules.py --prefix P --work DIR -- CMD...

Starts four simulated modules (03:4 each, with state files and logs) and the prompt responder
(whose module 04 answers once the file RIO_THREADS_RELEASE exists) on remoteio_thread_tests'
COM ports of the harness table, runs CMD with RIO_THREADS_* in its environment and its output
in a file, then unmaps the ports and stops the peers. While CMD runs,
a file ask-N in the folder RIO_THREADS_ASK that holds a module's COM number gets an answer-N
beside it: how many open descriptors of the prefix's Wine processes point at that module's
terminal.
"""

import argparse
import os
import subprocess
import sys
import time

import harness

RUN_TIMEOUT = 150
USER = "remoteio_thread_tests"
MODULES = ("sim-1", "sim-2", "sim-3", "sim-4")


def answer_asks(folder, terminals, prefix):
    """Answers every question waiting in folder; terminals: {COM number text: terminal}."""
    for name in os.listdir(folder):
        if name.startswith("ask-"):  # the program writes it elsewhere first, then renames it
            with open(os.path.join(folder, name)) as ask:
                terminal = terminals.get(ask.read().strip())
            count = -1 if terminal is None else harness.holders(terminal, prefix)
            answer = os.path.join(folder, "answer-" + name[4:])
            with open(f"{answer}.tmp", "w") as file:
                file.write(f"{count}\n")
            os.replace(f"{answer}.tmp", answer)
            os.unlink(os.path.join(folder, name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    work = harness.fresh_folder(args.work)
    asks = harness.fresh_folder(os.path.join(work, "asks"))
    prefix = harness.Prefix(args.prefix)
    coms = {role: harness.com(USER, role) for role in (*MODULES, "gap")}
    peers, status = {}, 1
    try:
        for role in MODULES:
            peers[role] = harness.simulated_module(work, name=role, modules=("03:4",))
        hold = os.path.join(work, "release-04")  # the thread test makes it
        peers["gap"] = harness.prompt_module(work, "gap", held=("04", hold))
        for role, peer in peers.items():
            prefix.map(coms[role], peer.link)
        path = lambda *files: ";".join(harness.windows_path(f) for f in files)
        env = dict(os.environ,
                   RIO_THREADS_COMS=",".join(str(coms[role]) for role in MODULES),
                   RIO_THREADS_STATES=path(*(peers[role].state for role in MODULES)),
                   RIO_THREADS_LOGS=path(*(peers[role].log_path for role in MODULES)),
                   RIO_THREADS_GAP_COM=str(coms["gap"]),
                   RIO_THREADS_GAP_STATS=path(peers["gap"].state),
                   RIO_THREADS_RELEASE=path(hold),
                   RIO_THREADS_ASK=path(asks), RIO_THREADS_WORK=path(work))
        terminals = {str(coms[role]): os.path.realpath(peers[role].link) for role in MODULES}
        output_path = os.path.join(work, "test-output.txt")
        with open(output_path, "w") as output:
            program = subprocess.Popen(args.command, env=env, stdout=output,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            deadline = time.monotonic() + RUN_TIMEOUT
            while program.poll() is None and time.monotonic() < deadline:
                answer_asks(asks, terminals, prefix.path)
                time.sleep(0.02)
            if program.poll() is None:
                harness.stop(program)
                print(f"test program still running after {RUN_TIMEOUT} s: stopped")
            else:
                status = program.returncode
        with open(output_path, errors="replace") as output:
            sys.stdout.write(output.read().replace("\r\n", "\n"))
    except harness.PrefixNotReady as error:
        print(f"run_with_modules: {error}")
        status = 2
    finally:
        for number in coms.values():
            prefix.map(number, None)
        for peer in peers.values():
            peer.stop()
        for peer in peers.values():
            print(f"--- {os.path.basename(peer.log_path)} ---\n{peer.text()}", end="")
    return status


if __name__ == "__main__":
    sys.exit(main())
