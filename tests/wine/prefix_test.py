#!/usr/bin/python3
# The copies tests/wine/prefix makes of the clone's template: Wine's program files shared with
# it, the registry and every other file their own, so a change in a copy never reaches it; and a
# COM port mapped while a fresh copy comes up, which the copy's start must not drop.
"""prefix_test.py --work DIR [--arch win64|win32]

Makes two copies of the template of the word size (null driver and X11) in DIR, changes the
null one's registry and checks that the template and the other copy keep theirs. Then maps a
COM port of a third copy as soon as its server runs, while `up` still starts its services, and
checks that the mapping outlives their start and a second `up`. Exits 0 when every case
passed."""

import argparse
import os
import subprocess
import sys

import harness

PREFIX_SCRIPT = os.path.join(harness.ROOT, "tests", "wine", "prefix")
TEMPLATES = os.path.join(harness.ROOT, "build", "wine")
MARK_KEY = r"HKCU\Software\RemoteAO\PrefixTest"
SHARED = os.path.join("drive_c", "windows", "system32", "kernel32.dll")


def prefix(action, path, *rest):
    with open(f"{path}.test.log", "a") as log:
        subprocess.run([PREFIX_SCRIPT, action, path, *rest], check=True, timeout=300, stdout=log,
                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)


def registry(path):
    """The prefix's registry as its files hold it (the server saves them when it stops)."""
    text = ""
    for name in ("user.reg", "system.reg"):
        with open(os.path.join(path, name), errors="replace") as reg:
            text += reg.read()
    return text


def mapped_while_coming_up(h, path):
    """COM2 of a fresh copy mapped the moment its server runs, before its services have laid
    the COM ports out: the harness waits for that, so the mapping stays."""
    com = harness.Prefix(path)
    target = os.path.join(os.path.dirname(path), "settling-target")
    open(target, "w").close()
    prefix("create", path)
    with open(f"{path}.test.log", "a") as log:
        up = subprocess.Popen([PREFIX_SCRIPT, "up", path], stdout=log, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL)
    try:
        came = harness.wait_until(com.server_runs, seconds=60,
                                  gave_up=lambda: up.poll() is not None)
        if came:
            com.map(2, target)
        up.wait(timeout=300)
        device = os.path.join(path, "dosdevices", "com2")
        h.check("a COM port mapped while the prefix comes up outlives its services' start",
                came and up.returncode == 0 and os.path.islink(device) and
                os.readlink(device) == target,
                f"server came: {bool(came)}, up: {up.returncode}, com2: "
                f"{os.readlink(device) if os.path.islink(device) else 'no link'}")
        with open(f"{path}.test.log", "a") as log:
            again = subprocess.run([PREFIX_SCRIPT, "up", path], stdout=log, timeout=300,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        h.check("up again on a prefix that is up returns and keeps its COM mapping",
                again.returncode == 0 and os.path.islink(device) and
                os.readlink(device) == target, f"up: {again.returncode}")
    finally:
        if up.poll() is None:
            up.kill()
            up.wait()
        prefix("down", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True, type=os.path.abspath)
    parser.add_argument("--arch", default="win64", choices=["win64", "win32"])
    args = parser.parse_args()
    work = harness.fresh_folder(args.work)
    os.environ["WINEARCH"] = args.arch
    template = os.path.join(TEMPLATES, args.arch)
    h = harness.Checks()
    null, x11 = os.path.join(work, "null"), os.path.join(work, "x11")
    prefix("create", null)
    prefix("create", x11, "x11")
    h.check("a copy shares Wine's program files with the template",
            os.path.samefile(os.path.join(template, SHARED), os.path.join(null, SHARED)))
    h.check("a copy's registry is its own file",
            not os.path.samefile(os.path.join(template, "user.reg"),
                                 os.path.join(null, "user.reg")))
    before = registry(template)
    subprocess.run([harness.WINE_RUN, null, "reg", "add", MARK_KEY, "/v", "Mark", "/d",
                    "changed in a copy", "/f"], check=True, timeout=120,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    prefix("down", null)
    h.check("a registry change in a copy lands there", "changed in a copy" in registry(null))
    h.check("the template's registry is as it was", registry(template) == before)
    h.check("the other copy's registry has no such change",
            "changed in a copy" not in registry(x11))
    h.check("the X11 copy draws with X11, the template with the null driver",
            '"Graphics"="null"' in before and '"Graphics"="null"' not in registry(x11))
    mapped_while_coming_up(h, os.path.join(work, "settling"))
    code = h.finish()
    if code == 0:
        harness.fresh_folder(work)  # the copies of a run that passed are of no more use
    return code


if __name__ == "__main__":
    sys.exit(main())
