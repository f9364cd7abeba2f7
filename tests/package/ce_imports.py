#!/usr/bin/python3
# The system functions RemoteAO.exe and remoteio.dll import for our own code, held against the
# list of those Windows CE 5.0 has (windows_ce_functions.txt), so that the CE loader takes both.
"""tools/python ce_imports.py --nm NM --objdump OBJDUMP --build BUILD_DIR
    --image IMAGE MAP [--image IMAGE MAP ...] [--list windows_ce_functions.txt]

Our own code's imports are told apart from the C run time's by who asks for them: the linker
map names every object the image was linked from; those of the build tree are ours, and the
`__imp_` symbols they leave undefined are the functions our code calls through an import. Of
those, the ones the image imports from a system DLL (the C run time's msvcrt.dll and our own
remoteio.dll aside) must each be a name of the list. A desktop-only function our code needs is
looked up at run time (GetProcAddress) instead, and so is no import.

Exits 0 when every check passed; prints one line per check."""

import argparse
import os
import re
import subprocess
import sys

import harness
import package_check

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "windows_ce_functions.txt")
# The C run time's DLL (CE's coredll has its own C run time) and our own library.
NOT_SYSTEM = {"msvcrt.dll", "remoteio.dll"}

CHECKS = harness.Checks()
CHECKS.noun = "check"
check = CHECKS.check


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def listed_functions(path):
    """{name: where Windows CE documents it} of the list: a name, then its citation."""
    functions = {}
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                name, _, where = line.partition(" ")
                functions[name] = where.strip()
    return functions


def linked_objects(map_path, build):
    """The object files and archive members of the build tree that the linker map shows linked
    in: [(file, member or None)]. The map names them relative to the build folder."""
    found = set()
    with open(map_path, errors="replace") as f:
        for line in f:
            # " .section  address  size  file", or its last part on a line of its own
            match = re.match(r"^ (?:\.\S+)?\s+0x[0-9a-f]+\s+0x[0-9a-f]+ (\S+)$", line)
            if not match:
                continue
            name = match.group(1)
            member = re.fullmatch(r"(.+)\(([^()]+)\)", name)
            path, inside = (member.group(1), member.group(2)) if member else (name, None)
            full = os.path.realpath(os.path.join(build, path))
            ours = full.startswith(os.path.realpath(build) + os.sep) and os.path.exists(full)
            if ours and not full.endswith(".res"):  # compiled resources hold no code
                found.add((full, inside))
    return sorted(found, key=lambda entry: (entry[0], entry[1] or ""))


def imported_by_code(nm, objects):
    """The functions our objects call through an import: {name: [the objects that call it]}.
    A 32-bit stdcall name (__imp__Name@8) is the image's Name."""
    called = {}
    for path, member in objects:
        for line in run(nm, "-A", "-u", path).splitlines():
            where, _, symbol = line.rpartition(" ")
            if not symbol.startswith("__imp_"):
                continue
            owner = where.split(":")[-2] if path.endswith(".a") else os.path.basename(path)
            if member is not None and owner != member:
                continue
            name = symbol[len("__imp_"):]
            if re.fullmatch(r"_\w+@\d+", name):
                name = name[1:name.rindex("@")]
            called.setdefault(name, []).append(member or os.path.basename(path))
    return called


def image_imports(objdump, image):
    """{name: DLL} of an image's import tables."""
    tables = package_check.imported_names(package_check.objdump(objdump, "-p", image))
    return {name: dll for dll, names in tables.items() for name in names}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--build", required=True, help="the build folder the maps name files in")
    parser.add_argument("--image", nargs=2, action="append", required=True,
                        metavar=("IMAGE", "MAP"))
    parser.add_argument("--list", default=LIST)
    args = parser.parse_args()
    functions = listed_functions(args.list)
    check("each function of the list says where Windows CE documents it",
          functions and all(functions.values()),
          [name for name, where in functions.items() if not where])
    for image, map_path in args.image:
        name = os.path.basename(image)
        objects = linked_objects(map_path, args.build)
        called = imported_by_code(args.nm, objects)
        imports = image_imports(args.objdump, image)
        ours = {function: imports[function] for function in called
                if imports.get(function) not in NOT_SYSTEM | {None}}
        # A map read wrongly would find nothing to hold: our code opens files and windows.
        check(f"{name}'s own code is found in its linker map, and its system imports",
              bool(objects) and bool(ours), f"{len(objects)} objects, {sorted(ours)}")
        outside = sorted(f"{function} ({ours[function]}, called by "
                         f"{', '.join(sorted(set(called[function])))})"
                         for function in ours if function not in functions)
        check(f"{name} imports for its own code only functions Windows CE 5.0 has "
              f"({len(ours)} of the list's {len(functions)})", not outside,
              "; ".join(outside) + ": look these up at run time (GetProcAddress), or add them "
              "to tests/package/windows_ce_functions.txt with where Windows CE documents them")
    return CHECKS.finish()


if __name__ == "__main__":
    sys.exit(main())
