#!/usr/bin/python3
# Writes the results and a refused open's last errors that control/remoteio.h lists, read as the
# package check reads them (tools/remoteio_header.py), as C++ initialisers for the tests of their texts.
"""tools/python tests/control/remoteio_results.py --header remoteio.h --out remoteio_results.inc
    [--open-errors-out remoteio_open_errors.inc]

Each line is {"NAME", value}, in the header's order; the exception base is among them. The
second file has the last errors of a refused open the same way."""

import argparse
import sys

import remoteio_header


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--header", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--open-errors-out")
    args = parser.parse_args()
    with open(args.header) as f:
        results = remoteio_header.results(f.read())
    if not results:
        raise SystemExit(f"{args.header} lists no results")
    lines = ["// Made from control/remoteio.h by tests/control/remoteio_results.py."]
    lines += [f'{{"{name}", {value}}},' for name, value, _ in results]
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    if args.open_errors_out:
        with open(args.header) as f:
            errors = remoteio_header.open_errors(f.read())
        if not errors:
            raise SystemExit(f"{args.header} lists no last errors of a refused open")
        lines = ["// Made from control/remoteio.h by tests/control/remoteio_results.py."]
        lines += [f'{{"{name}", {number}}},' for name, number, _ in errors]
        with open(args.open_errors_out, "w") as f:
            f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
