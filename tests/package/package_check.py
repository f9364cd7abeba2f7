#!/usr/bin/python3
# What a RemoteAO zip holds: exactly its files in one folder, the program and library of the
# package's machine type, stripped, hardened, within the size budget, needing only Windows' own
# DLLs, the library's three plain export names, a header and import library that a C program of
# one's own builds against, and readable text files.
"""tools/python package_check.py --zip ZIP --system win64|win32 --objdump OBJDUMP --cc C_COMPILER
    --program RemoteAO.exe --library remoteio.dll

--program and --library are the build's own, unstripped: the stack protector is read from
their symbols.

Exits 0 when every check passed; prints one line per check."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import harness
import pe_image as pe

MACHINES = {"win64": (0x8664, 0x20B), "win32": (0x14C, 0x10B)}  # machine, optional header magic
FILES = {"RemoteAO.exe", "remoteio.dll", "remoteio.h", "remoteio.lib", "README.txt",
         "LICENSE.txt"}
EXPORTS = ["pac_WriteAO", "uart_Close", "uart_Open"]
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "comctl32.dll",
               "advapi32.dll"}
BUDGET = 256 * 1024  # program and library together, stripped

CHECKS = harness.Checks()
CHECKS.noun = "check"
check = CHECKS.check


def objdump(tool, *args):
    return subprocess.run([tool, *args], capture_output=True, text=True, check=True).stdout


def export_names(dump):
    names, inside = [], False
    for line in dump.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            inside = True
        elif inside and line.strip().startswith("["):
            names.append(line.split("]", 1)[1].strip())
        elif inside:
            break
    return names


def imported_dlls(dump):
    return [line.split(":", 1)[1].strip() for line in dump.splitlines()
            if line.strip().startswith("DLL Name:")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--system", required=True, choices=sorted(MACHINES))
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--cc", required=True)
    parser.add_argument("--program", required=True, help="the build's RemoteAO.exe, unstripped")
    parser.add_argument("--library", required=True, help="the build's remoteio.dll, unstripped")
    args = parser.parse_args()
    machine, magic = MACHINES[args.system]
    folder = os.path.basename(args.zip)[:-len(".zip")]

    with zipfile.ZipFile(args.zip) as package:
        names = package.namelist()
        check("the zip holds its six files in one folder named after it",
              sorted(names) == sorted(f"{folder}/{name}" for name in FILES), f"{names}")
        with tempfile.TemporaryDirectory() as unpacked:
            package.extractall(unpacked)
            files = {os.path.basename(name): os.path.join(unpacked, name) for name in names}
            if not FILES <= set(files):
                return CHECKS.finish()
            check_binaries(args, files, machine, magic)
            check_texts(args, files)
            check_caller(args, files, unpacked)
    return CHECKS.finish()


def check_binaries(args, files, machine, magic):
    sizes = 0
    for name in ("RemoteAO.exe", "remoteio.dll"):
        with open(files[name], "rb") as f:
            data = f.read()
        sizes += len(data)
        image = pe.PeImage(data)
        header = (image.machine, image.magic, image.symbols) if image.valid else None
        check(f"{name} is a PE image for machine {machine:#x}",
              image.valid and header[:2] == (machine, magic), f"{header}")
        check(f"{name} is stripped", image.valid and image.symbols == 0, f"{header}")
        dump = objdump(args.objdump, "-p", files[name])
        if image.valid:
            check_hardening(args, name, image, files[name], dump)
        imports = [dll.lower() for dll in imported_dlls(dump)]
        allowed = SYSTEM_DLLS | ({"remoteio.dll"} if name == "RemoteAO.exe" else set())
        check(f"{name} needs only Windows' own DLLs" +
              (" and remoteio.dll" if name == "RemoteAO.exe" else ""),
              bool(imports) and set(imports) <= allowed and
              (name != "RemoteAO.exe" or "remoteio.dll" in imports), f"{imports}")
        if name == "remoteio.dll":
            check("remoteio.dll exports uart_Open, pac_WriteAO and uart_Close undecorated",
                  export_names(dump) == EXPORTS, f"{export_names(dump)}")
    check(f"RemoteAO.exe and remoteio.dll take at most {BUDGET // 1024} KB together",
          sizes <= BUDGET, f"{sizes} bytes")
    formats = {line.split("file format", 1)[1].strip()
               for line in objdump(args.objdump, "-f", files["remoteio.lib"]).splitlines()
               if "file format" in line}
    wanted = "pe-x86-64" if args.system == "win64" else "pe-i386"
    check(f"remoteio.lib is an import library of {wanted} objects", formats == {wanted},
          f"{formats}")


# The DllCharacteristics each shipped image must have (True) or must not have (False): ASLR with
# high entropy on 64-bit, NX, TS-aware on the program, NO_SEH on 32-bit; no CFG, which gcc
# cannot emit, and no Force Integrity, which refuses to load an unsigned image.
HARDENING = [
    ("DYNAMIC_BASE", pe.DYNAMIC_BASE, lambda system, name: True, True),
    ("NX_COMPAT", pe.NX_COMPAT, lambda system, name: True, True),
    ("HIGH_ENTROPY_VA", pe.HIGH_ENTROPY_VA, lambda system, name: system == "win64", True),
    ("NO_SEH", pe.NO_SEH, lambda system, name: system == "win32", True),
    ("TERMINAL_SERVER_AWARE", pe.TERMINAL_SERVER_AWARE,
     lambda system, name: name == "RemoteAO.exe", True),
    ("GUARD_CF", pe.GUARD_CF, lambda system, name: True, False),
    ("FORCE_INTEGRITY", pe.FORCE_INTEGRITY, lambda system, name: True, False),
]
# What registers or runs an SEH handler on 32-bit: the exception list at fs:0, and the run
# time's frame handlers.
SEH_LIST = re.compile(r"%fs:(\(%\w+\)|0x0(?![0-9a-fx]))")
SEH_IMPORTS = ("_except_handler", "__C_specific_handler", "__CxxFrameHandler", "RtlUnwind")


def check_hardening(args, name, image, path, dump):
    flags = image.dll_characteristics
    for flag, bit, applies, wanted in HARDENING:
        if applies(args.system, name):
            check(f"{name} is {'' if wanted else 'not '}marked {flag}",
                  bool(flags & bit) == wanted, f"DllCharacteristics {flags:#06x}")
    check(f"{name} keeps its relocations (ASLR can move it)", image.has_relocations())
    if args.system == "win32":
        code = objdump(args.objdump, "-d", path)
        touching = [line.strip() for line in code.splitlines() if SEH_LIST.search(line)]
        imported = [entry for entry in SEH_IMPORTS if entry in dump]
        check(f"{name} registers no SEH handler (no fs:0 access, no frame handler imported)",
              not touching and not imported, f"{touching[:3]} {imported}")
        check(f"{name} has no SafeSEH table or .sxdata", ".sxdata" not in image.sections,
              f"{sorted(image.sections)}")
    built = args.program if name == "RemoteAO.exe" else args.library
    with open(built, "rb") as f:
        unstripped = pe.PeImage(f.read())
    check(f"{name} holds the code of the build's {os.path.basename(built)}",
          unstripped.valid and unstripped.sections.get(".text") == image.sections.get(".text"))
    protected = stack_protected_functions(objdump(args.objdump, "-d", built))
    check(f"{name} has the stack protector in its functions",
          bool(protected), f"{len(protected)} functions call __stack_chk_fail")
    check(f"{name} takes the stack guard from runtime/ (no advapi32, as libssp's start-up)",
          "advapi32.dll" not in dump.lower())


def stack_protected_functions(code):
    """The functions of a disassembly that call __stack_chk_fail (on a guard overwritten)."""
    functions, current = set(), None
    for line in code.splitlines():
        start = re.match(r"^[0-9a-f]+ <([^>]+)>:$", line)
        if start:
            current = start.group(1)
        elif re.search(r"\scall\s+[0-9a-f]+ <_{0,3}_stack_chk_fail>", line) and current:
            functions.add(current)
    functions.discard("__stack_chk_fail")
    functions.discard("___stack_chk_fail")
    return functions



def check_texts(args, files):
    with open(files["README.txt"], "rb") as f:
        readme = f.read()
    with open(files["LICENSE.txt"], "rb") as f:
        licence = f.read()
    with open(files["remoteio.h"], "rb") as f:
        header = f.read()
    for name, text in (("README.txt", readme), ("LICENSE.txt", licence)):
        check(f"{name} has Windows line ends only",
              text.count(b"\n") > 0 and text.count(b"\r\n") == text.count(b"\n"))
    check("README.txt names its version and word size",
          f"RemoteAO 1.0.0.1 for Windows ({args.system})".encode() in readme, readme[:80])
    check("README.txt tells the port list's items, the wire and every return code",
          all(part in readme for part in (b"list item n is COMn", b"function 16",
                                          b"high word first", b"-100 - c")) and
          all(b"-%d  " % code in readme for code in range(1, 14)))
    check("LICENSE.txt is the MIT licence of the RemoteAO developers",
          licence.startswith(b"MIT License") and
          b"Copyright (c) 2026 RemoteAO developers" in licence)
    check("remoteio.h declares the three operations",
          all(f" {name}(".encode() in header for name in EXPORTS))


CALLER = r"""
#include "remoteio.h"

int main(void) {
    RIO_HANDLE port = uart_Open("COM1:,115200,N,8,1");
    int written = pac_WriteAO(port, 3 | REMOTE_IO_FLAG, 3, 4, 2.5f);
    return written == RIO_OK && uart_Close(port) == RIO_OK ? 0 : 1;
}
"""


def check_caller(args, files, unpacked):
    source = os.path.join(unpacked, "caller.c")
    with open(source, "w") as f:
        f.write(CALLER)
    built = subprocess.run([args.cc, "-std=c99", "-Wall", "-Werror", "-o",
                            os.path.join(unpacked, "caller.exe"), source,
                            "-I", os.path.dirname(files["remoteio.h"]), files["remoteio.lib"]],
                           capture_output=True, text=True)
    dump = objdump(args.objdump, "-p", os.path.join(unpacked, "caller.exe")) \
        if built.returncode == 0 else ""
    check("a C program builds with remoteio.h and remoteio.lib and imports remoteio.dll",
          built.returncode == 0 and "remoteio.dll" in imported_dlls(dump),
          built.stderr.strip()[-400:])


if __name__ == "__main__":
    sys.exit(main())
