#!/usr/bin/python3
# The public facts of control/remoteio.h, read from its declarations and comments: the exports,
# the result codes, the exception base, the last errors of a refused open; and the package's
# texts made from them (README.txt's tables, remoteio.def).
"""tools/python tools/remoteio_header.py readme --header H --template T --out F [--set NAME=VALUE]...
   tools/python tools/remoteio_header.py def --header H --out F

`readme` fills the template's @NAME@ fields (the given ones and the header's tables) and writes
it with Windows line ends; `def` writes the EXPORTS of the library's functions. The package
test imports this module to check the zip against its own header."""

import argparse
import re
import sys
import textwrap

import start_values

DECLARATION = re.compile(r"REMOTEIO_API\s+([^;]*?)\b(\w+)\s*\(([^)]*)\)\s*;", re.S)
CALL = "REMOTEIO_CALL"  # the calling convention's macro, on every exported declaration
RESULT = re.compile(r"^#define\s+(RIO_ERR_\w+)\s+\((-\d+)\)[ \t]*(/\*.*?\*/)?", re.M | re.S)
OPEN_ERRORS = "uart_Open returns 0 and sets the thread's last error"
OPEN_ERROR = re.compile(r"^(\s*)(ERROR_\w+) \((\d+)\)\s+(.*)$")


def comment_text(comment):
    """The words of a /* ... */ comment on one line."""
    return " ".join(comment[2:-2].split())


def exports(header):
    """(name, declaration on one line as a caller reads it, without the calling convention's
    macro) of each function the library exports, in header order."""
    return [(name, " ".join(f"{result.replace(CALL, '')}{name}({arguments});".split()))
            for result, name, arguments in DECLARATION.findall(header)]


def unpinned_exports(header):
    """The exports whose declaration does not name the calling convention's macro."""
    return [name for result, name, _ in DECLARATION.findall(header)
            if CALL not in result.split()]


def results(header):
    """(name, value, what it means) of each RIO_ERR_ code, the exception base included; the
    meaning is the comment after the definition, else the comment just before it."""
    found = []
    for match in RESULT.finditer(header):
        name, value, after = match.group(1), int(match.group(2)), match.group(3)
        if after:
            meaning = comment_text(after)
        else:
            before = re.search(r"(/\*(?:(?!\*/).)*\*/)\s*$", header[:match.start()], re.S)
            meaning = comment_text(before.group(1)) if before else ""
        found.append((name, value, meaning))
    return found


def open_errors(header):
    """(name, number, what it means) of each last error a refused uart_Open sets, from the
    comment block that lists them; None where the header has no such block."""
    start = header.find(OPEN_ERRORS)
    if start < 0:
        return None
    block = header[start:header.index("*/", start)]
    found, indent = [], None
    for line in block.splitlines()[1:]:
        entry = OPEN_ERROR.match(line)
        if entry:
            indent = len(entry.group(1))
            found.append([entry.group(2), int(entry.group(3)), entry.group(4).strip()])
        elif indent is not None and line.strip() and len(line) - len(line.lstrip()) > indent:
            found[-1][2] += " " + line.strip()
        else:
            indent = None
    return [tuple(entry) for entry in found]


def table_line(code, name, meaning):
    """One entry of a readme table: the code, its name and meaning, wrapped for Notepad."""
    return textwrap.fill(f"{code:>8}  {name}  {meaning}", width=78, subsequent_indent=" " * 10,
                         break_on_hyphens=False)


def result_table(header):
    return "\n".join(
        table_line(f"{value} - c" if name == "RIO_ERR_EXCEPTION_BASE" else value, name, meaning)
        for name, value, meaning in results(header))


def open_error_table(header):
    entries = open_errors(header)
    if not entries:
        raise SystemExit(f"remoteio.h lists no last errors (\"{OPEN_ERRORS}\")")
    return "\n".join(table_line(number, name, meaning) for name, number, meaning in entries)


def declarations(header):
    """The exported declarations, each wrapped after a comma where it is longer than a line."""
    lines = []
    for _, declaration in exports(header):
        line = "  "
        for part in re.split(r"(?<=,) ", declaration):
            if len(line) + len(part) > 78 and line.strip():
                lines.append(line.rstrip())
                line = " " * (declaration.index("(") + 3)
            line += part + " "
        lines.append(line.rstrip())
    return "\n".join(lines)


def def_file(header):
    names = "".join(f"    {name}\n" for name, _ in exports(header))
    return ("; remoteio.dll's exports, for the import library of another toolchain, e.g.\n"
            ";   lib /def:remoteio.def /machine:x64    (or /machine:x86 for the 32-bit one)\n"
            f"LIBRARY remoteio.dll\nEXPORTS\n{names}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["readme", "def"])
    parser.add_argument("--header", required=True)
    parser.add_argument("--template")
    parser.add_argument("--start-values", help="control/start_values.h, for the readme")
    parser.add_argument("--out", required=True)
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="the value of @NAME@ in the template")
    args = parser.parse_args()
    with open(args.header) as f:
        header = f.read()
    if args.kind == "def":
        text = def_file(header)
    else:
        fields = dict(field.split("=", 1) for field in args.set)
        fields["REMOTEIO_DECLARATIONS"] = declarations(header)
        fields["REMOTEIO_RESULTS"] = result_table(header)
        fields["REMOTEIO_OPEN_ERRORS"] = open_error_table(header)
        with open(args.start_values) as f:
            fields["REMOTEAO_START_VALUES"] = start_values.sentence(start_values.read(f.read()))
        with open(args.template) as f:
            template = f.read()
        unknown = set(re.findall(r"@(\w+)@", template)) - set(fields)
        if unknown:
            raise SystemExit(f"{args.template}: no value for {sorted(unknown)}")
        text = re.sub(r"@(\w+)@", lambda m: fields[m.group(1)], template)
    with open(args.out, "w", newline="\r\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
