#!/usr/bin/python3
# The real RemoteAO.exe drawn by Wine's X11 driver on an Xvfb of its own: the caption OK button
# is on the screen in the caption, with the window managed (as ./run on a desktop) and unmanaged
# (as headless screenshots), and only the unmanaged window is override-redirect.
"""caption_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe

P is a prefix of this test's own, set up for X11. Exits 0 when every case passed."""

import os
import subprocess
import sys
import time

import harness

WINESERVER = "/usr/lib/wine/wineserver"


def fresh_work(args):
    """Empties the work folder (and the prefix in it) for a new run: stops the server of a
    prefix a run before left there, which would go on serving the removed files."""
    if os.path.exists(args.prefix):
        subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=args.prefix),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
    harness.fresh_folder(args.work)


def start_xvfb(work, screen="1024x768"):
    """An Xvfb on a display number it picks itself; returns (process, display)."""
    read, write = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "w")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{screen}x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stdout=log,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)  # Xvfb writes the number once it accepts clients
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
    return xvfb, ":" + number.decode().strip()


def capture(box, path):
    """The screen's pixels in box (left, top, right, bottom) as rows of (r, g, b)."""
    left, top, right, bottom = box
    width, height = right - left, bottom - top
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                    "+repage", "-depth", "8", f"rgb:{path}"], check=True, timeout=30,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != width * height * 3:
        return None
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def share(pixels, colour):
    flat = [p for row in pixels for p in row]
    return sum(1 for p in flat if p == colour) / len(flat), sum(1 for p in flat if p == colour)


def button_drawn(h, ok, face, text):
    """True when the OK face (the area less the caption buttons' 2-pixel margin) shows the
    button face colour inside its 3-D edges with text pixels on it, while the caption strip
    just left of it, as wide, shows little of the face colour."""
    left, top, right, bottom = ok
    face_box = (left, top + 2, right - 2, bottom - 2)
    strip_box = (left - (right - left) - 4, top + 2, left - 4, bottom - 2)
    button = capture(face_box, os.path.join(h.work, "ok.rgb"))
    strip = capture(strip_box, os.path.join(h.work, "strip.rgb"))
    if button is None or strip is None:
        return False, "capture failed"
    face_share, _ = share(button, face)
    _, text_pixels = share(button, text)
    strip_share, _ = share(strip, face)
    detail = (f"face colour {face} {face_share:.0%} of the button, {text_pixels} text pixels, "
              f"face colour {strip_share:.0%} of the caption beside it")
    return face_share >= 0.25 and text_pixels >= 10 and strip_share < 0.1, detail


def override_redirect(window_title, display):
    out = subprocess.run(["xwininfo", "-name", window_title], capture_output=True, text=True,
                         timeout=30, env=dict(os.environ, DISPLAY=display)).stdout
    for line in out.splitlines():
        if "Override Redirect State:" in line:
            return line.split(":", 1)[1].strip()
    return None


def run_case(h, display, managed):
    name = "managed" if managed else "unmanaged"
    subprocess.run([harness.WINE_RUN, h.prefix.path, "reg", "add",
                    r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d",
                    "Y" if managed else "N", "/f"], check=True, timeout=60,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = h.start_program()
    try:
        lines = h.driver("caption")
        words = next(line for line in lines if line.startswith("caption ")).split()
        ok = tuple(int(w) for w in words[7:11])
        face = tuple(int(w) for w in words[12:15])
        text = tuple(int(w) for w in words[16:19])
        # The dialog has settled from the program's side; the X server shows it a little later:
        # look again until the button is there, within a generous bound.
        deadline = time.monotonic() + 30
        drawn, detail = button_drawn(h, ok, face, text)
        while not drawn and time.monotonic() < deadline:
            time.sleep(0.2)
            drawn, detail = button_drawn(h, ok, face, text)
        h.check(f"{name}: the caption OK button is drawn in the caption", drawn, detail)
        state = override_redirect(harness.CAPTION, display)
        h.check(f"{name}: override-redirect {'no' if managed else 'yes'}",
                state == ("no" if managed else "yes"), f"xwininfo says {state}")
        h.driver("cancel")
        h.check(f"{name}: RemoteAO ends with the dialog",
                harness.wait_until(lambda: program.poll() is not None, seconds=30,
                                   what="end of RemoteAO.exe"))
    finally:
        harness.stop(program)


def main():
    args = harness.operator_arguments()
    fresh_work(args)  # nothing of a run before, its prefix included, is reused
    xvfb, display = start_xvfb(args.work)
    os.environ["DISPLAY"] = display
    h = harness.Operator(args.prefix, args.work, args.exe, args.driver)
    try:
        try:
            h.prefix.server("create", "x11")
        except harness.PrefixFailed as error:
            h.check("the Wine prefix came up", False, str(error))
        for managed in (True, False) if not h.failures else ():
            run_case(h, display, managed)
    finally:
        subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=args.prefix),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        harness.stop(xvfb)
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
