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


def write_table(path, rows, header, what):
    """Writes rows of (name, value, ...) as {"NAME", value}, lines; none is an error."""
    if not rows:
        raise SystemExit(f"{header} lists no {what}")
    lines = ["// Made from control/remoteio.h by tests/control/remoteio_results.py."]
    lines += [f'{{"{row[0]}", {row[1]}}},' for row in rows]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--header", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--open-errors-out")
    args = parser.parse_args()
    with open(args.header) as f:
        header = f.read()
    write_table(args.out, remoteio_header.results(header), args.header, "results")
    if args.open_errors_out:
        write_table(args.open_errors_out, remoteio_header.open_errors(header), args.header,
                    "last errors of a refused open")
    return 0


if __name__ == "__main__":
    sys.exit(main())
