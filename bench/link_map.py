# Where the bytes of a linked program go: reads a GNU ld map file and sums, for each input
# object (an archive member or one of our own objects), what it puts in the loaded sections.
"""Linker map breakdown for BENCHMARKS.md."""

import collections
import re

LOADED = (".text", ".data", ".rdata", ".pdata", ".xdata", ".tls", ".CRT", ".rsrc")
_OUTPUT = re.compile(r"^(\.\S+)(?:\s+0x[0-9a-f]+\s+0x[0-9a-f]+)?\s*$")
_INPUT = re.compile(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
_INPUT_NAME = re.compile(r"^ (\.\S+)\s*$")
_INPUT_REST = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")

# Groups by what the bytes are for, judged by the archive or object they come from.
GROUPS = [
    ("C++ exception support (unwinder, personality, eh_*, type_info)",
     re.compile(r"libgcc_eh\.a|libstdc\+\+\.a\((eh_|.*type_info|del_|new_|bad_|pure|guard|"
                r"vterminate|tinfo|atexit_thread|cxx_exception)")),
    ("libstdc++ strings and throw helpers pulled by std::string (functexcept chain)",
     re.compile(r"libstdc\+\+\.a")),
    ("thread support (winpthread: TLS of the exception globals, thread-safe statics)",
     re.compile(r"libpthread\.a|libwinpthread")),
    ("C run-time start-up and helpers (mingw crt, msvcrt import stubs, libgcc)",
     re.compile(r"crt2|crtbegin|crtend|libmingw|libmsvcrt|libgcc\.a|libkernel32|libuser32|"
                r"libgdi32|libcomctl32|dllcrt|libmoldname")),
    ("resources (dialog template, icon, version, strings)", re.compile(r"\.res$|\.rc\.")),
    ("our code (control, framework, ui, remoteio)", re.compile(r".")),
]


def _member(path):
    """'…/libstdc++.a(string-inst.o)' -> 'libstdc++.a(string-inst.o)'; ours keep their dir."""
    path = path.strip()
    if "(" in path:
        archive, member = path.split("(", 1)
        return f"{archive.split('/')[-1]}({member}"
    return "/".join(path.split("/")[-2:])


def breakdown(map_path):
    """{object: bytes} over the loaded sections."""
    sizes = collections.Counter()
    section, pending = None, None
    with open(map_path, errors="replace") as map_file:
        for line in map_file:
            output = _OUTPUT.match(line)
            if output and not line.startswith(" "):
                section = output.group(1)
                pending = None
                continue
            if section not in LOADED:
                continue
            entry = _INPUT.match(line)
            if entry:
                sizes[_member(entry.group(4))] += int(entry.group(3), 16)
                pending = None
                continue
            if _INPUT_NAME.match(line):
                pending = True
                continue
            rest = _INPUT_REST.match(line)
            if rest and pending:
                sizes[_member(rest.group(3))] += int(rest.group(2), 16)
            pending = None
    return sizes


def grouped(sizes):
    """[(group, bytes)] in GROUPS order, each object counted in the first group it matches."""
    totals = collections.OrderedDict((name, 0) for name, _ in GROUPS)
    for member, size in sizes.items():
        for name, pattern in GROUPS:
            if pattern.search(member):
                totals[name] += size
                break
    return list(totals.items())
