#!/usr/bin/python3
# The command lines README.txt gives its reader (after "  > ", for a command prompt in the
# unzipped folder), split into words as a Windows program receives them.
"""The package tests run these lines as written: package_run the gcc line and the programs it
builds, package_contents the lines of Microsoft's tools through their stand-ins here."""

import re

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
