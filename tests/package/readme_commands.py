#!/usr/bin/python3
# The command lines README.txt gives its reader (after "  > ", for a command prompt in the
# unzipped folder), split into words as a Windows program receives them.
"""The package tests run these lines as written: package_run the gcc line and the programs it
builds, package_contents the lines of Microsoft's tools through their stand-ins here."""

import os
import re
import subprocess

PROMPT = re.compile(r"^  > (.+?)\r?$", re.M)


def command_lines(readme):
    """Each command line of README.txt as its words, in the order given."""
    return [words(line) for line in PROMPT.findall(readme)]


def words(line):
    """A command line's words as the C run time splits them: blanks part them, double quotes
    group blanks into a word and are dropped, a backslash is a character of its word. A
    backslash before a quote (which the run time reads otherwise) is refused."""
    if '\\"' in line:
        raise ValueError(f"a backslash before a quote: {line}")
    found, word, quoted, started = [], "", False, False
    for character in line:
        if character == '"':
            quoted, started = not quoted, True
        elif character in " \t" and not quoted:
            if started:
                found.append(word)
            word, started = "", False
        else:
            word, started = word + character, True
    if quoted:
        raise ValueError(f"a quote left open: {line}")
    if started:
        found.append(word)
    return found


def lines_of(lines, program):
    """The command lines that run program (its name as typed, without .exe)."""
    return [line for line in lines if line and line[0].lower() == program]


def local_path(word):
    """A path as written for Windows, where / and \\ part folders alike, for this system."""
    return word.replace("\\", "/")


# lib's /machine: for each zip, and the same machine as llvm-dlltool names it.
LIB_MACHINES = {"win64": "x64", "win32": "x86"}
DLLTOOL_MACHINES = {"win64": "i386:x86-64", "win32": "i386"}


def run_lib_line(dlltool, system, folder, words):
    """README.txt's `lib /def:D /machine:M /out:L` in the unzipped folder, run by llvm-dlltool,
    which writes the short import format of Microsoft's lib: (the library made, errors)."""
    options = {}
    for word in words[1:]:
        option, _, value = word[1:].partition(":")
        if not word.startswith("/") or option.lower() not in ("def", "machine", "out") or \
                not value:
            return None, f"an option this check does not know: {word}"
        options[option.lower()] = value
    if options.get("machine") != LIB_MACHINES[system] or len(options) != 3:
        return None, f"{options}: /def, /out and /machine:{LIB_MACHINES[system]} wanted"
    made = os.path.join(folder, local_path(options["out"]))
    ran = subprocess.run([dlltool, "-m", DLLTOOL_MACHINES[system], "-d",
                          local_path(options["def"]), "-l", made], cwd=folder,
                         capture_output=True, text=True)
    return (made, "") if ran.returncode == 0 else (None, ran.stderr.strip()[-400:])


def run_cl_line(cc, folder, words):
    """README.txt's `cl [/Idir]... source.c... library.lib...` in the unzipped folder, built by
    gcc as cl would build it (the program named after its first source): (the program, errors)."""
    command, sources = [cc], []
    for word in words[1:]:
        if word.upper().startswith("/I") and len(word) > 2:
            command += ["-I", local_path(word[2:])]
        elif not word.startswith("/") and word.lower().endswith((".c", ".lib")):
            command.append(local_path(word))
            sources += [word] if word.lower().endswith(".c") else []
        else:
            return None, f"an argument this check does not know: {word}"
    if not sources:
        return None, "no source to build"
    exe = os.path.splitext(os.path.basename(local_path(sources[0])))[0] + ".exe"
    built = subprocess.run(command + ["-o", exe], cwd=folder, capture_output=True, text=True)
    if built.returncode != 0:
        return None, built.stderr.strip()[-400:]
    return os.path.join(folder, exe), ""
