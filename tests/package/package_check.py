#!/usr/bin/python3
# What a RemoteAO zip holds: exactly its files in one folder, the program and library of the
# package's machine type, stripped, hardened, within the size budget, needing only Windows' own
# DLLs, the plain names of the exports its header declares, a header and import library that a
# C program of one's own builds against, and readable text files that tell what the compiler sees.
"""tools/python package_check.py --zip ZIP --system win64|win32 --version VERSION
    --objdump OBJDUMP --nm NM --cc C_COMPILER --dlltool LLVM_DLLTOOL --clang-cl CLANG_CL
    --program RemoteAO.exe --command aowrite.exe --library remoteio.dll

--version is the project's version; --program, --command and --library are the build's own,
unstripped:
the stack protector is read from their symbols. The facts of remoteio.h are taken from the
compiler (its declarations and macros) and from tools/remoteio_header.py, which writes the
readme's tables: each is checked against the other.

Exits 0 when every check passed; prints one line per check."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import compiler_view
import harness
import pe_image as pe
import readme_commands
import remoteio_header
import start_values

MACHINES = {"win64": (0x8664, 0x20B), "win32": (0x14C, 0x10B)}  # machine, optional header magic
FILES = {"RemoteAO.exe", "aowrite.exe", "remoteio.dll", "remoteio.h", "remoteio.lib", "remoteio.def",
         "example/write_ao.c", "README.txt", "LICENSE.txt"}
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "comctl32.dll",
               "advapi32.dll"}
BUDGET = 256 * 1024  # program and library together, stripped
ZIP_BUDGET = 128 * 1024  # the whole zip
PROGRAMS = ("RemoteAO.exe", "aowrite.exe")  # the programs, which import remoteio.dll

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
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--cc", required=True)
    parser.add_argument("--program", required=True, help="the build's RemoteAO.exe, unstripped")
    parser.add_argument("--command", required=True, help="the build's aowrite.exe, unstripped")
    parser.add_argument("--library", required=True, help="the build's remoteio.dll, unstripped")
    parser.add_argument("--dlltool", required=True, help="llvm-dlltool")
    parser.add_argument("--nm", required=True, help="the mingw nm of the zip's machine")
    parser.add_argument("--clang-cl", required=True, help="clang-cl, which compiles as MSVC")
    args = parser.parse_args()
    machine, magic = MACHINES[args.system]
    folder = os.path.basename(args.zip)[:-len(".zip")]
    check(f"the zip takes at most {ZIP_BUDGET // 1024} KB", os.path.getsize(args.zip) <= ZIP_BUDGET,
          f"{os.path.getsize(args.zip)} bytes")

    with zipfile.ZipFile(args.zip) as package:
        names = [name for name in package.namelist() if not name.endswith("/")]
        check("the zip holds its files in one folder named after it",
              sorted(names) == sorted(f"{folder}/{name}" for name in FILES), f"{names}")
        with tempfile.TemporaryDirectory() as unpacked:
            package.extractall(unpacked)
            files = {name.split("/", 1)[-1]: os.path.join(unpacked, name) for name in names}
            if not FILES <= set(files):
                return CHECKS.finish()
            with open(files["remoteio.h"]) as f:
                header = f.read()
            compiled = compiler_view.compiled_exports(args.cc, files["remoteio.h"])
            check_header(header, compiled)
            check_binaries(args, files, machine, magic, compiled)
            check_texts(args, files, header)
            check_compiled_tables(args, files)
            check_callers(args, files, unpacked, compiled)
    return CHECKS.finish()


def check_header(header, compiled):
    """The facts the other checks take from the zip's remoteio.h are there and in order: the
    exports the compiler sees, each naming its calling convention, results -1, -2, ... in a row,
    exceptions below them, last errors of an open."""
    names = [name for name, _ in remoteio_header.exports(header)]
    check("remoteio.h's exports, as read for the readme and remoteio.def, are the functions the "
          "compiler sees declared", compiled and names == [name for name, _ in compiled],
          f"{names} {compiled}")
    check("each export's declaration names its calling convention "
          f"({remoteio_header.CALL})", not remoteio_header.unpinned_exports(header),
          f"{remoteio_header.unpinned_exports(header)}")
    codes = {name: value for name, value, _ in remoteio_header.results(header)}
    base = codes.pop("RIO_ERR_EXCEPTION_BASE", None)
    values = sorted(codes.values(), reverse=True)
    check("remoteio.h's results run -1, -2, ... without a gap, each with its meaning",
          values == list(range(-1, -len(values) - 1, -1)) and len(values) > 1 and
          all(meaning for _, _, meaning in remoteio_header.results(header)), f"{codes}")
    check("remoteio.h's exception codes (base - 0 .. base - 255) lie below every other result",
          base is not None and values and base < values[-1], f"{base} {values[-1:]}")
    errors = remoteio_header.open_errors(header) or []
    check("remoteio.h lists a refused open's last errors, each number once, with its meaning",
          errors and len({number for _, number, _ in errors}) == len(errors) and
          all(name and meaning for name, _, meaning in errors), f"{errors}")


def check_binaries(args, files, machine, magic, compiled):
    sizes = 0
    for name in (*PROGRAMS, "remoteio.dll"):
        with open(files[name], "rb") as f:
            data = f.read()
        if name != "aowrite.exe":
            sizes += len(data)
        image = pe.PeImage(data)
        fields = (image.machine, image.magic, image.symbols) if image.valid else None
        check(f"{name} is a PE image for machine {machine:#x}",
              image.valid and fields[:2] == (machine, magic), f"{fields}")
        check(f"{name} is stripped", image.valid and image.symbols == 0, f"{fields}")
        dump = objdump(args.objdump, "-p", files[name])
        if image.valid:
            check_hardening(args, name, image, files[name], dump)
        imports = [dll.lower() for dll in imported_dlls(dump)]
        program = name in PROGRAMS
        allowed = SYSTEM_DLLS | ({"remoteio.dll"} if program else set())
        check(f"{name} needs only Windows' own DLLs" + (" and remoteio.dll" if program else ""),
              bool(imports) and set(imports) <= allowed and
              (not program or "remoteio.dll" in imports), f"{imports}")
        if name == "remoteio.dll":
            declared = sorted(name for name, _ in compiled)
            check("remoteio.dll exports the functions remoteio.h declares, undecorated",
                  export_names(dump) == declared, f"{export_names(dump)} {declared}")
            check("remoteio.def names remoteio.dll and exactly its exports",
                  def_exports(files["remoteio.def"]) == ("remoteio.dll", export_names(dump)),
                  f"{def_exports(files['remoteio.def'])}")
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
     lambda system, name: name in PROGRAMS, True),
    ("GUARD_CF", pe.GUARD_CF, lambda system, name: True, False),
    ("FORCE_INTEGRITY", pe.FORCE_INTEGRITY, lambda system, name: True, False),
]
# What registers or runs an SEH handler on 32-bit: the exception list at fs:0, and the run
# time's frame handlers.
SEH_LIST = re.compile(r"%fs:(\(%\w+\)|0x0(?![0-9a-fx]))")
SEH_IMPORTS = ("_except_handler", "__C_specific_handler", "__CxxFrameHandler", "RtlUnwind")


def code_lines(disassembly):
    """objdump -d's lines of instructions, less those of the exception tables that the linker
    puts in .text (data, whose bytes may read as any instruction); from an image with its
    symbols, which name each run of bytes (the same bytes as the stripped one's)."""
    lines, data = [], False
    for line in disassembly.splitlines():
        label = re.match(r"^[0-9a-f]+ <([^>]*)>:$", line)
        if label:
            data = label.group(1).startswith(".gcc_except_table")
        elif not data:
            lines.append(line)
    return lines


def check_hardening(args, name, image, path, dump):
    flags = image.dll_characteristics
    for flag, bit, applies, wanted in HARDENING:
        if applies(args.system, name):
            check(f"{name} is {'' if wanted else 'not '}marked {flag}",
                  bool(flags & bit) == wanted, f"DllCharacteristics {flags:#06x}")
    check(f"{name} keeps its relocations (ASLR can move it)", image.has_relocations())
    built = {"RemoteAO.exe": args.program, "aowrite.exe": args.command}.get(name, args.library)
    if args.system == "win32":
        touching = [line.strip() for line in code_lines(objdump(args.objdump, "-d", built))
                    if SEH_LIST.search(line)]
        imported = [entry for entry in SEH_IMPORTS if entry in dump]
        check(f"{name} registers no SEH handler (no fs:0 access, no frame handler imported)",
              not touching and not imported, f"{touching[:3]} {imported}")
        check(f"{name} has no SafeSEH table or .sxdata", ".sxdata" not in image.sections,
              f"{sorted(image.sections)}")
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



def def_exports(path):
    """(the LIBRARY name, the sorted EXPORTS) of a .def file."""
    library, names, inside = None, [], False
    with open(path) as f:
        for line in f:
            words = line.split(";", 1)[0].split()
            if words[:1] == ["LIBRARY"] and len(words) == 2:
                library = words[1]
            elif words == ["EXPORTS"]:
                inside = True
            elif inside and words:
                names.append(words[0])
    return library, sorted(names)


def check_texts(args, files, header):
    with open(files["README.txt"], "rb") as f:
        readme = f.read()
    with open(files["LICENSE.txt"], "rb") as f:
        licence = f.read()
    for name, text in (("README.txt", readme), ("LICENSE.txt", licence), ("remoteio.def", None)):
        if text is None:
            with open(files[name], "rb") as f:
                text = f.read()
        check(f"{name} has Windows line ends only",
              text.count(b"\n") > 0 and text.count(b"\r\n") == text.count(b"\n"))
    text = readme.decode(errors="replace")
    check("README.txt names its version and word size",
          f"RemoteAO {args.version} for Windows ({args.system})" in text, text[:80])
    check("README.txt tells the port list's items and the wire",
          all(part in text for part in ("list item n is COMn", "function 16", "high word first")))
    check("README.txt has every field of its template filled", "@" not in text,
          [line for line in text.splitlines() if "@" in line])
    with open(os.path.join(harness.ROOT, "control", "start_values.h")) as f:
        start = start_values.sentence(start_values.read(f.read()))
    check("README.txt gives the dialog's start values as control/start_values.h has them",
          start in " ".join(text.split()), start)
    results = [("%d - c" % value if name == "RIO_ERR_EXCEPTION_BASE" else str(value), name)
               for name, value, _ in remoteio_header.results(header)]
    errors = [(str(number), name) for name, number, _ in remoteio_header.open_errors(header) or []]
    for what, entries, pattern in (("result", results, RESULT_NAME),
                                   ("last error of a refused open", errors, ERROR_NAME)):
        listed = readme_rows(text, pattern)
        check(f"README.txt lists exactly remoteio.h's codes of each {what}, in its order",
              listed == entries, f"{listed} {entries}")
    check("README.txt gives each declaration of remoteio.h",
          all(" ".join(declaration.split()) in " ".join(text.split())
              for _, declaration in remoteio_header.exports(header)))
    check("LICENSE.txt is the MIT licence of the RemoteAO developers",
          licence.startswith(b"MIT License") and
          b"Copyright (c) 2026 RemoteAO developers" in licence)


RESULT_NAME, ERROR_NAME = r"RIO_ERR_\w+", r"ERROR_\w+"


def readme_rows(text, pattern):
    """(code, name) of each row of a README.txt table whose names match pattern, in order."""
    return re.findall(rf"^ *(-?\d+(?: - c)?)  ({pattern}) ", text, re.M)


def check_compiled_tables(args, files):
    """README.txt's tables against what the compiler sees: its result codes are exactly the
    RIO_ERR_ macros of remoteio.h, each of the value it gives; its last errors are the entries
    remoteio.h lists, each of the number Windows' headers give its name."""
    with open(files["README.txt"], errors="replace") as f:
        text = f.read()
    with open(files["remoteio.h"]) as f:
        header = f.read()
    results, errors = readme_rows(text, RESULT_NAME), readme_rows(text, ERROR_NAME)
    macros = sorted(name for name in compiler_view.compiled_macros(args.cc, files["remoteio.h"])
                    if re.fullmatch(RESULT_NAME, name))
    check("README.txt's result codes are the RIO_ERR_ macros the compiler sees in remoteio.h, "
          "each once", sorted(name for _, name in results) == macros,
          f"{[name for _, name in results]} {macros}")
    # Every "ERROR_NAME (n)" in remoteio.h's comments is an entry of the open's list.
    entries = re.findall(r"\b(ERROR_\w+) \((\d+)\)", header)
    check("README.txt's last errors are every entry remoteio.h's comments give, in order",
          errors == [(number, name) for name, number in entries], f"{errors} {entries}")
    # The compiler holds each row's code against the name's value, in one translation unit.
    asserts = "".join(
        f'_Static_assert(({name}) == ({code.split()[0]}), "README.txt gives {name} as {code}");\n'
        for code, name in results + errors)
    source = os.path.join(os.path.dirname(files["remoteio.h"]), "readme_codes.c")
    with open(source, "w") as f:
        f.write(f'#include <windows.h>\n#include "remoteio.h"\n{asserts}')
    compiled = subprocess.run([args.cc, "-std=c11", "-fsyntax-only", source],
                              capture_output=True, text=True)
    check("the compiler gives each code of README.txt's tables the value its row gives",
          bool(results) and bool(errors) and compiled.returncode == 0,
          compiled.stderr.strip()[-600:])


def build(args, unpacked, name, source, library):
    """Builds a C program against the unzipped header and library: (its imports, errors)."""
    exe = os.path.join(unpacked, name)
    built = subprocess.run([args.cc, "-std=c99", "-Wall", "-Werror", "-o", exe, source,
                            "-I", unpacked, library], capture_output=True, text=True)
    if built.returncode != 0:
        return {}, built.stderr.strip()[-400:]
    dump = objdump(args.objdump, "-p", exe)
    return imported_names(dump), ""


def imported_names(dump):
    """{DLL: [names]} of an image's import tables, from objdump -p."""
    imports, dll = {}, None
    for line in dump.splitlines():
        if line.strip().startswith("DLL Name:"):
            dll = line.split(":", 1)[1].strip().lower()
            imports[dll] = []
        elif line[:1].strip():  # a heading at the margin ends the import tables
            dll = None
        elif dll and re.match(r"^\s+[0-9a-f]+\s+\d+\s+\w+$", line):
            imports[dll].append(line.split()[-1])
    return imports


def check_callers(args, files, unpacked, compiled):
    folder = os.path.dirname(files["remoteio.h"])
    declared = sorted(name for name, _ in compiled)
    source = os.path.join(unpacked, "caller.c")
    with open(source, "w") as f:
        f.write(compiler_view.caller_source(compiled))
    imports, errors = build(args, folder, "caller.exe", source, files["remoteio.lib"])
    check("a C program that calls every export builds with remoteio.h and remoteio.lib and "
          "imports each from remoteio.dll",
          sorted(imports.get("remoteio.dll", [])) == declared, errors or f"{imports}")
    wanted, asked, errors = compiler_view.stdcall_default_names(
        args.clang_cl, args.nm, args.system, folder, source, declared)
    provided = set(compiler_view.symbols(args.nm, files["remoteio.lib"], "--defined-only"))
    check("the same program compiled as MSVC does with stdcall as its default (/Gz, clang-cl) "
          "asks for the exports by the names remoteio.lib has",
          asked == wanted and set(wanted) <= provided, errors or f"{asked} {wanted}")
    with open(files["README.txt"], errors="replace") as f:
        lines = readme_commands.command_lines(f.read())
    libs, cls = (readme_commands.lines_of(lines, name) for name in ("lib", "cl"))
    check("README.txt gives one command line for Microsoft's lib and one for cl",
          len(libs) == 1 and len(cls) == 1, f"{lines}")
    if len(libs) != 1 or len(cls) != 1:
        return
    made, errors = readme_commands.run_lib_line(args.dlltool, args.system, folder, libs[0])
    check(f"README.txt's line `{' '.join(libs[0])}`, run by llvm-dlltool, makes an import library",
          made is not None, errors)
    if made is None:
        return
    imports, errors = build(args, folder, "caller_def.exe", source, made)
    check("the import library made from remoteio.def links the same program to remoteio.dll",
          sorted(imports.get("remoteio.dll", [])) == declared, errors or f"{imports}")
    program, errors = readme_commands.run_cl_line(args.cc, folder, cls[0])
    imports = imported_names(objdump(args.objdump, "-p", program)) if program else {}
    check(f"README.txt's line `{' '.join(cls[0])}`, built by gcc, links its program to "
          "remoteio.dll", bool(imports.get("remoteio.dll")), errors or f"{imports}")


if __name__ == "__main__":
    sys.exit(main())
