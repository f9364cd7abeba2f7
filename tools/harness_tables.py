# The harness' tables: which Wine prefix and COM port each test, benchmark and ./run takes, and
# the dialog's control ids read from res/resource.h. tools/harness.py hands them on.
"""The one home of the COM port table (PORTS) and of the dialog's control ids (CONTROLS)."""

import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PREFIXES = {"tests": "build/windows/wineprefix", "bench": "build/bench/wineprefix",
            "display": "build/windows/wineprefix-display",
            "package": "build/windows*/tests/package_run_*.work/wineprefix"}

# Which COM port of which prefix each user takes: (user, prefix, COM, role, what is there).
# ctest runs its entries in parallel in one prefix, so each entry has numbers of its own; COM2,
# the dialog's default port, is shared by app_tests and e2e_tests under ctest's lock "com2".
PORTS = [
    ("app_tests", "tests", 2, "unmapped", "nothing: the default port gives \"Open Com Error\""),
    ("e2e_tests", "tests", 2, "sim", "simulated module (03 and 0A, 8 channels each)"),
    ("e2e_tests", "tests", 4, "unmapped", "nothing"),
    ("faults_tests", "tests", 1, "fault", "fault peer (sim/fault_peer.py)"),
    ("faults_tests", "tests", 3, "sim", "simulated module (03, 4 channels)"),
    ("remoteio_wine_tests", "tests", 11, "sim", "simulated module (03:4, 01:8, F7:2)"),
    ("remoteio_wine_tests", "tests", 12, "fault", "fault peer"),
    ("remoteio_wine_tests", "tests", 13, "unmapped", "nothing"),
    ("remoteio_wine_tests", "tests", 14, "not-a-port", "a plain file"),
    ("remoteio_wine_tests", "tests", 27, "paced-fault",
     "fault peer, paced at the rate the port is set to"),
    ("remoteio_thread_tests", "tests", 15, "sim-1", "simulated module (03:4), the first of four"),
    ("remoteio_thread_tests", "tests", 16, "sim-2", "simulated module (03:4)"),
    ("remoteio_thread_tests", "tests", 17, "sim-3", "simulated module (03:4)"),
    ("remoteio_thread_tests", "tests", 18, "sim-4", "simulated module (03:4)"),
    ("remoteio_thread_tests", "tests", 19, "gap", "prompt responder timing the quiet"),
    ("cli_tests", "tests", 20, "sim", "simulated module (03:4, 1F:8)"),
    ("cli_tests", "tests", 21, "fault", "fault peer"),
    ("cli_tests", "tests", 22, "paced", "prompt responder timing each request's arrival"),
    ("cli_tests", "tests", 23, "unmapped", "nothing"),
    ("cli_tests", "tests", 24, "not-a-port", "a plain file, at times held by port_holder"),
    ("bench/run", "bench", 2, "soak", "simulated module (the soak)"),
    ("bench/run", "bench", 5, "prompt", "prompt responder (sim/prompt_module.py)"),
    ("bench/run", "bench", 6, "sim", "simulated module"),
    ("bench/run", "bench", 7, "delayed", "prompt responder answering after 20 ms"),
    ("bench/run", "bench", 8, "wire", "prompt responder counting the bytes"),
    ("bench/run", "bench", 9, "thread-1", "prompt responder, the first of sixteen (threads)"),
    ("bench/run", "bench", 10, "thread-2", "prompt responder"),
    ("bench/run", "bench", 11, "thread-3", "prompt responder"),
    ("bench/run", "bench", 12, "thread-4", "prompt responder"),
    ("bench/run", "bench", 13, "thread-5", "prompt responder"),
    ("bench/run", "bench", 14, "thread-6", "prompt responder"),
    ("bench/run", "bench", 15, "thread-7", "prompt responder"),
    ("bench/run", "bench", 16, "thread-8", "prompt responder"),
    ("bench/run", "bench", 17, "thread-9", "prompt responder"),
    ("bench/run", "bench", 18, "thread-10", "prompt responder"),
    ("bench/run", "bench", 19, "thread-11", "prompt responder"),
    ("bench/run", "bench", 20, "thread-12", "prompt responder"),
    ("bench/run", "bench", 21, "thread-13", "prompt responder"),
    ("bench/run", "bench", 22, "thread-14", "prompt responder"),
    ("bench/run", "bench", 23, "thread-15", "prompt responder"),
    ("bench/run", "bench", 24, "thread-16", "prompt responder"),
    ("bench/run", "bench", 25, "quiet", "prompt responder timing the quiet before each request"),
    ("bench/run", "bench", 26, "late", "prompt responder answering 20 to 60 ms late, every "
     "50th past the timeout"),
    ("bench/run", "bench", 27, "cli-run", "prompt responder timing each request's arrival "
     "(aowrite.exe's 100 values beside the library's loop)"),
    ("bench/run", "bench", 28, "cli-once", "prompt responder (one value per run: aowrite.exe, "
     "the bare writer)"),
    ("bench/run", "bench", 30, "paced", "prompt responder paced at the rate the port is set to, "
     "answering after 10 ms"),
    ("./run", "display", 2, "sim", "simulated module (03, 4 channels), or `--com2 DEVICE`"),
    ("package_run_*", "package", 2, "sim",
     "simulated module (03, 4 channels); a fresh prefix, removed when the test passes"),
    ("package_run_*", "package", 4, "unmapped", "nothing: the example's refused open"),
    ("package_run_*", "package", 3, "aowrite-3",
     "simulated module (03:4 and 1F:8) for README.txt's aowrite lines, also on COM12"),
    ("package_run_*", "package", 12, "aowrite-12", "the same simulated module as COM3"),
]


def resource_ids(text):
    """The ids of a resource header (res/resource.h) as {name: number}: each line is empty, a
    // comment, #pragma once or `#define NAME DECIMAL`; anything else is refused (ValueError),
    so a header written another way is never read wrong."""
    ids = {}
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("//") or line == "#pragma once":
            continue
        match = re.fullmatch(r"#define ([A-Z][A-Z0-9_]*) ([1-9][0-9]*|0)", line)
        if match is None or match[1] in ids:
            raise ValueError(f"resource.h line {number}: not a new `#define NAME DECIMAL`: {line}")
        ids[match[1]] = int(match[2])
    return ids


# The dialog's control ids by their names in res/resource.h, the one source of the resource
# script, the dialog code and the tests: {"IDC_EDIT_AO_VALUE": 1007, ...}.
with open(os.path.join(ROOT, "res", "resource.h")) as _header:
    CONTROLS = {name: number for name, number in resource_ids(_header.read()).items()
                if name.startswith("IDC_")}


def controls(*names):
    """The ids of the named controls as aodriver's steps take them (text)."""
    return tuple(str(CONTROLS[name]) for name in names)


def com(user, role):
    """The COM number that user takes for role."""
    return next(number for u, _, number, r, _ in PORTS if u == user and r == role)


def ports_table():
    rows = ["| user | Wine prefix | COM | what is there |", "|---|---|---|---|"]
    rows += [f"| `{user}` | `{PREFIXES[prefix]}` | COM{number} | {what} |"
             for user, prefix, number, _, what in PORTS]
    return "\n".join(rows)
