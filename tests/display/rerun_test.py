#!/usr/bin/python3
# A test that keeps a work folder starts it anew: display_scale_tests' script run after a run that
# left a half-made prefix behind, and after a run whose Wine did not come up, which says so.
"""rerun_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe

Runs tests/display/scale_test.py at 96 DPI in DIR three times: over a half-made prefix left in
DIR (marked made, no Windows folder), with a stand-in Wine loader that fails as Wine does when
its prefix does not come up, then plainly; and once with a program that cannot start. Exits 0
when every case passed."""

import os
import stat
import subprocess
import sys

import harness

SCRIPT = os.path.join(harness.ROOT, "tests", "display", "scale_test.py")
WINE_WORDS = "ShellExecuteEx failed: Internal error."


def scale_test(args, exe=None, **environment):
    """One run of the scale test at 96 DPI in the work folder: (exit code, its output)."""
    done = subprocess.run([harness.PYTHON, SCRIPT, "--prefix", args.prefix, "--work", args.work,
                           "--exe", exe or args.exe, "--driver", args.driver, "--dpi", "96"],
                          env=dict(os.environ, PYTHONPATH=os.path.dirname(harness.__file__),
                                   **environment),
                          capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=200)
    return done.returncode, done.stdout + done.stderr


def main():
    args = harness.operator_arguments()
    h = harness.Checks()
    stand_ins = harness.fresh_folder(args.work + ".stand-ins")

    # A run that ended while its prefix was half made: marked made, with no Windows in it.
    harness.fresh_folder(args.prefix)
    open(os.path.join(args.prefix, ".remoteao-ready"), "w").close()
    left = os.path.join(args.work, "left-by-the-run-before")
    open(left, "w").close()
    code, output = scale_test(args)
    h.check("over a half-made prefix left by a run before, the run passes",
            code == 0 and not os.path.exists(left), output[-2000:])

    wine = os.path.join(stand_ins, "wine")
    with open(wine, "w") as script:
        script.write(f"#!/bin/sh\necho '{WINE_WORDS}' >&2\nexit 1\n")
    os.chmod(wine, os.stat(wine).st_mode | stat.S_IXUSR)
    code, output = scale_test(args, REMOTEAO_TEST_WINE=wine)
    failed = [line for line in output.splitlines() if line.startswith("FAIL ")]
    h.check("a prefix that does not come up fails with that cause, in Wine's words",
            code != 0 and len(failed) == 1 and "the Wine prefix came up" in failed[0]
            and "did not come up" in failed[0] and WINE_WORDS in output, output[-2000:])

    code, output = scale_test(args)
    h.check("the run after it passes", code == 0, output[-2000:])

    # A program that cannot start: the wait for its dialog ends with the program, and says so.
    code, output = scale_test(args, exe=os.path.join(stand_ins, "missing.exe"))
    failed = [line for line in output.splitlines() if line.startswith("FAIL ")]
    h.check("a program that ends before its dialog fails its look with its end and its words",
            code != 0 and failed and "RemoteAO.exe ended with exit code" in failed[0]
            and "missing.exe" in failed[0], output[-2000:])
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
