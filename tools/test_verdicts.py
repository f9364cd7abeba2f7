#!/usr/bin/python3
# Shows that every test program of a Windows build really ran: a program that Wine cannot start
# may end with 0 and print nothing, which ctest takes for a pass. Reads ctest's full log.
"""test_verdicts.py BUILD_DIR

Prints how many cases ran in how many programs; exits 1 when a test (other than the set-up
steps) printed neither GoogleTest's verdict of success nor our scripts' (their closing line, or
passed cases and no failed one)."""

import os
import re
import sys

SET_UP = re.compile(r"^(wine\.prefix\.|package\.make$)")
GTEST = re.compile(r"^\[  PASSED  \] (\d+) tests?\.", re.M)
SCRIPT = re.compile(r"^all (cases|checks) passed\s*$", re.M)
SCRIPT_CASE = re.compile(r"^ok   ", re.M)
SCRIPT_FAIL = re.compile(r"^FAIL ", re.M)


def main():
    log_path = os.path.join(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    with open(log_path, errors="replace") as f:
        log = f.read()
    blocks = re.split(r"^\d+/\d+ Testing: ", log, flags=re.M)[1:]
    gtest_cases = gtest_programs = script_cases = scripts = 0
    silent = []
    for block in blocks:
        name = block.split("\n", 1)[0].strip()
        if SET_UP.match(name):
            continue
        passed = GTEST.findall(block)
        if passed:
            gtest_programs += 1
            gtest_cases += sum(int(n) for n in passed)
        elif SCRIPT.search(block) or (SCRIPT_CASE.search(block) and
                                      not SCRIPT_FAIL.search(block)):
            scripts += 1
            script_cases += len(SCRIPT_CASE.findall(block))
        else:
            silent.append(name)
    print(f"{gtest_cases} GoogleTest cases in {gtest_programs} programs, "
          f"{script_cases} cases in {scripts} scripts")
    if silent:
        print(f"no verdict of success from: {', '.join(silent)}")
    return 1 if silent or not blocks else 0


if __name__ == "__main__":
    sys.exit(main())
