#!/usr/bin/python3
# Writes the dialog's start values as tools/start_values.py reads them (as README.txt's line is
# made) from control/start_values.h, as C++ for the test that the compiler sees the same.
"""tools/python start_values_read.py --header start_values.h --out start_values_read.inc

One initialiser of a DialogStartValues, the fields in their order."""

import argparse
import sys

import start_values


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--header", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.header) as f:
        values = start_values.read(f.read())
    fields = ", ".join(f'L"{value}"' if name == "address" else value
                       for name, value in values.items())
    with open(args.out, "w") as f:
        f.write("// Made from control/start_values.h by tests/control/start_values_read.py.\n"
                f"{{{fields}}}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
