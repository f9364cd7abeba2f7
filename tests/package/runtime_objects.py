#!/usr/bin/python3
# Which objects of the toolchain's libraries a shipped image was linked from, by its linker map:
# RemoteAO.exe takes none of libstdc++'s stdexcept and prebuilt strings (runtime/container_throws).
"""tools/python runtime_objects.py MAP...

Each MAP is a GNU ld map (-Wl,-Map); the objects an archive gave the image are listed at its
top, "libstdc++.a(functexcept.o)" and the like. The objects named below are kept whole once
taken (the unwind tables name every function in them): on 32-bit they made 84.5 KB of the
stripped RemoteAO.exe, on 64-bit 54.5 KB.

Exits 0 when every check passed; prints one line per check."""

import os
import re
import sys

import harness

# libstdc++'s throws of the containers' limits, and what their exceptions' messages bring.
HEAVY = ("functexcept.o", "cow-stdexcept.o", "cow-string-inst.o", "string-inst.o", "random.o")

CHECKS = harness.Checks()
CHECKS.noun = "check"


def archive_members(text):
    """The archive members a map lists as included, as "libstdc++.a(name.o)"."""
    head = text.split("\nDiscarded input sections", 1)[0]
    return {os.path.basename(member) for member in re.findall(r"^(\S+\.a\(\S+\.o\))", head, re.M)}


def main():
    for path in sys.argv[1:]:
        with open(path, errors="replace") as f:
            members = archive_members(f.read())
        taken = sorted(member for member in members if member.startswith("libstdc++.a(") and
                       member[len("libstdc++.a("):-1] in HEAVY)
        CHECKS.check(f"{os.path.basename(path)}: the image was linked from archives",
                     bool(members), path)
        CHECKS.check(f"{os.path.basename(path)}: no libstdc++ stdexcept or prebuilt strings "
                     f"({', '.join(HEAVY)})", not taken, f"{taken}")
    return CHECKS.finish()


if __name__ == "__main__":
    sys.exit(main())
