#!/usr/bin/python3
# What the compiler sees in the zip's remoteio.h: the functions it declares, the macros it
# defines, a caller of every export made from them, and the symbols such a caller asks for.
"""package_contents holds README.txt's tables, remoteio.def and the DLL's exports against these,
so that the reader that writes the tables (tools/remoteio_header.py) is not its own judge."""

import os
import re
import subprocess
import tempfile


def compiled_exports(cc, path):
    """(name, parameter types) of each function remoteio.h declares, in its order, as the
    compiler reads the header alone (gcc's -aux-info list of declarations)."""
    with tempfile.TemporaryDirectory() as work:
        listing = os.path.join(work, "declarations")
        subprocess.run([cc, "-fsyntax-only", "-aux-info", listing, "-x", "c", path],
                       check=True, capture_output=True)
        with open(listing) as f:
            lines = f.read().splitlines()
    found = []
    for line in lines:
        match = re.fullmatch(r"/\* (.+?):\d+:\w+ \*/ extern .*?\b(\w+) \((.*)\);", line)
        if match and os.path.basename(match.group(1)) == "remoteio.h":
            parameters = [] if match.group(3) in ("", "void") else match.group(3).split(", ")
            found.append((match.group(2), parameters))
    return found


def compiled_macros(cc, path):
    """{name: definition} of the macros remoteio.h defines, as the compiler's preprocessor lists
    them after reading the header alone (-dM)."""
    listed = subprocess.run([cc, "-dM", "-E", "-x", "c", path], check=True, capture_output=True,
                            text=True).stdout
    return dict(re.findall(r"^#define (\w+) (.*)$", listed, re.M))


def caller_source(compiled):
    """A C program that calls each function remoteio.h declares, with a zero of each
    parameter's type: it links only where the import library has every export."""
    calls = "".join(f"    {name}({', '.join('0' for _ in parameters)});\n"
                    for name, parameters in compiled)
    return f'#include "remoteio.h"\n\nint main(void) {{\n{calls}    return RIO_OK;\n}}\n'


def symbols(nm, path, *options):
    """The symbol names nm lists for an object or library."""
    listed = subprocess.run([nm, *options, path], capture_output=True, text=True,
                            check=True).stdout
    return [line.split()[-1] for line in listed.splitlines() if len(line.split()) >= 2]


def stdcall_default_names(clang_cl, nm, system, folder, source, declared):
    """(the export symbols wanted, those a /Gz object of source asks for, errors): the
    compiler's own decoration of a cdecl name on 32-bit is a leading _, and none on 64-bit."""
    target = {"win64": "x86_64-pc-windows-msvc", "win32": "i686-pc-windows-msvc"}[system]
    made = os.path.join(folder, "caller_gz.obj")
    compiled = subprocess.run([clang_cl, f"--target={target}", "/Gz", "/c", f"/I{folder}",
                               source, f"/Fo{made}"], capture_output=True, text=True)
    if compiled.returncode != 0:
        return [], [], compiled.stderr.strip()[-400:]
    prefix = "_" if system == "win32" else ""
    wanted = sorted(prefix + name for name in declared)
    asked = sorted(name for name in symbols(nm, made, "--undefined-only")
                   if name.lstrip("_").split("@")[0] in declared)
    return wanted, asked, ""
