#!/usr/bin/python3
# Writes the results control/remoteio.h lists, read as the package check reads them
# (tools/remoteio_header.py), as C++ initialisers for the test of their texts.
"""tools/python tests/control/remoteio_results.py --header remoteio.h --out remoteio_results.inc

Each line is {"NAME", value}, in the header's order; the exception base is among them."""

import argparse
import sys

import remoteio_header


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--header", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.header) as f:
        results = remoteio_header.results(f.read())
    if not results:
        raise SystemExit(f"{args.header} lists no results")
    lines = ["// Made from control/remoteio.h by tests/control/remoteio_results.py."]
    lines += [f'{{"{name}", {value}}},' for name, value, _ in results]
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
