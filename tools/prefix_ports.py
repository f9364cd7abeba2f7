# Whether a Wine prefix of the project has settled for COM mapping: its services run and their
# mount manager has laid out its COM ports since tests/wine/prefix up marked them.
"""At each start of a prefix's services Wine's mount manager removes the links of the COM
numbers the prefix reserves (HKLM\\Software\\Wine\\Ports), so a port mapped before it is done is
dropped. tests/wine/prefix up marks each reserved number with a link to UNLAID before it starts
the server; the mount manager removes the marks as it lays the ports out."""

import os

UNLAID = "/remoteao-port-not-laid-out"  # the mark; tests/wine/prefix spells it the same


def services_run(prefix):
    """Whether Wine's services.exe runs for the prefix (path). Without it, the next program
    started there starts the services anew, and they lay the COM ports out anew."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if not cmdline.read().split(b"\0")[0].lower().endswith(b"\\services.exe"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if f"WINEPREFIX={prefix}".encode() in environ.read().split(b"\0"):
                    return True
        except OSError:  # the process ended, or is not ours to look at
            continue
    return False


def unlaid(prefix):
    """The COM ports of the prefix (path) still marked, not laid out yet: ["com2", ...]."""
    folder = os.path.join(prefix, "dosdevices")
    try:
        names = os.listdir(folder)
    except OSError:
        return []
    marked = []
    for name in names:
        try:
            if os.readlink(os.path.join(folder, name)) == UNLAID:
                marked.append(name)
        except OSError:  # not a link, or gone meanwhile
            continue
    return sorted(marked)
