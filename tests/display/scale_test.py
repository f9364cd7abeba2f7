#!/usr/bin/python3
# The real RemoteAO.exe drawn by Wine's X11 driver on an Xvfb of its own at one DPI beside 96 DPI:
# the dialog and its controls scale with the DPI, every label's text fits, nothing overlaps.
"""scale_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe --dpi N

P is a prefix of this test's own, set up for X11; the program runs at 96 DPI and then at N
(LogPixels in both places Wine reads it), started anew at each, and what it shows at N is held
against what it showed at 96 (N = 96 looks once). The caption OK's text is found on the screen
and must lie centred inside the button's face. DIR keeps a screenshot at each DPI
(dialog-DPI.png). Exits 0 when every case passed."""

import os
import subprocess
import sys
import time

import caption_test
import harness

# The face the dialog's "System" is drawn with, in which aodriver measures the texts.
FACE, POINTS = "MS Shell Dlg 2", "8"
# Room for the dialog at 192 DPI (about 1100 x 620 pixels).
SCREEN = "2048x1536"
DPI_KEYS = (r"HKEY_CURRENT_USER\Control Panel\Desktop",
            r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current"
            r"\Software\Fonts")
# How far a scaled length may be from the 96-DPI one times DPI / 96: units round to whole
# pixels at each DPI, so a few pixels on small lengths, a few percent on long ones.
TOLERANCE_PIXELS, TOLERANCE_SHARE = 3, 0.03


def set_dpi(h, dpi):
    """Sets the prefix's DPI, with its windows unmanaged (no window manager runs: Wine places
    them itself), in one run of regedit, and stops its server, so the next program starts
    with it."""
    sections = [f"[{key}]\r\n\"LogPixels\"=dword:{dpi:08x}\r\n" for key in DPI_KEYS]
    sections.append("[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n\"Managed\"=\"N\"\r\n")
    settings = os.path.join(h.work, f"dpi-{dpi}.reg")
    with open(settings, "w", newline="") as reg:
        reg.write("REGEDIT4\r\n\r\n" + "\r\n".join(sections))
    code, lines = h.prefix.run("regedit", "/S", settings, timeout=60,
                               output=os.path.join(h.work, f"dpi-{dpi}.out"))
    if code != 0:
        raise harness.PrefixFailed(f"Wine prefix {h.prefix.path} did not come up: regedit "
                                   f"ended with exit code {code}: {' '.join(lines)}")
    server_down(h.prefix.path)


def server_down(prefix):
    env = dict(os.environ, WINEPREFIX=prefix)
    for flag in ("-k", "-w"):
        subprocess.run([caption_test.WINESERVER, flag], env=env, timeout=60,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def parse(lines):
    """aodriver's caption and layout lines as a dict."""
    seen = {"controls": []}
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "caption":
            seen["ok"] = tuple(int(w) for w in words[7:11])
            seen["text_colour"] = tuple(int(w) for w in words[16:19])
        elif words[0] in ("dpi", "base", "client"):
            seen[words[0]] = tuple(int(w) for w in words[1:])
        elif words[0] == "control":
            control = {"id": int(words[1]), "class": words[2].lower(),
                       "rect": tuple(int(w) for w in words[3:7]),
                       "extent": (int(words[8]), int(words[9]))}
            rest = words[10:]
            if rest and rest[0] == "list":
                control["list"] = tuple(int(w) for w in rest[1:5])
                rest = rest[5:]
            control["text"] = " ".join(rest[1:])
            seen["controls"].append(control)
    return seen


def size_of(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def off_scale(actual, base, scale, height_slack=0):
    """The lengths (as (name, actual, expected)) that are further from base x scale than the
    tolerance allows (the height by height_slack more)."""
    wrong = []
    for name, a, b in zip(("left", "top", "width", "height"), actual, base):
        expected = b * scale
        slack = height_slack if name == "height" else 0
        if abs(a - expected) > max(TOLERANCE_PIXELS, TOLERANCE_SHARE * expected) + slack:
            wrong.append((name, a, round(expected, 1)))
    return wrong


def lengths(rect):
    return (rect[0], rect[1]) + size_of(rect)


def ink_box(pixels, colour):
    """The bounding box (left, top, right, bottom) of the pixels nearer to colour than to the
    face around them, or None."""
    face = pixels[len(pixels) // 2][1]
    def near_text(p):
        return sum((a - b) ** 2 for a, b in zip(p, colour)) < sum((a - b) ** 2
                                                                  for a, b in zip(p, face))
    xs = [x for row in pixels for x, p in enumerate(row) if near_text(p)]
    ys = [y for y, row in enumerate(pixels) for p in row if near_text(p)]
    if not xs:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def caption_ok_text(h, seen):
    """The caption OK's face (inside its 3-D edges) and the box of its text on the screen,
    once two looks agree (within a generous bound)."""
    left, top, right, bottom = seen["ok"]
    # The face: the area less the caption buttons' 2-pixel margin, less its 2-pixel edges.
    face = (left + 2, top + 4, right - 4, bottom - 4)
    path = os.path.join(h.work, "ok.rgb")
    previous, ink = None, None
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        pixels = caption_test.capture(face, path)
        ink = ink_box(pixels, seen["text_colour"]) if pixels else None
        if ink is not None and ink == previous:
            break
        previous = ink
        time.sleep(0.2)
    return face, ink


def screenshot(h, dpi):
    """The dialog at this DPI, once Wine has placed and painted it, into DIR/dialog-DPI.png
    (tools/display.sh's capture_window, as tools/screenshot takes it)."""
    out = os.path.join(h.work, f"dialog-{dpi}.png")
    found = subprocess.run(["xdotool", "search", "--name", harness.CAPTION], capture_output=True,
                           text=True, timeout=30).stdout.split()
    if not found:
        return
    subprocess.run(["bash", "-c", 'source tools/display.sh && capture_window "$1" "$2"',
                    "capture_window", found[0], out], cwd=harness.ROOT, timeout=60,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


def look(h, dpi):
    """Runs the program at this DPI: what aodriver and the screen show."""
    set_dpi(h, dpi)
    program = h.start_program()
    try:
        seen = parse(h.driver("caption", "layout", FACE, POINTS))
        seen["ok_face"], seen["ok_ink"] = caption_ok_text(h, seen)
        screenshot(h, dpi)
        h.driver("cancel")
        h.check(f"{dpi} DPI: RemoteAO ends with the dialog",
                harness.wait_until(lambda: program.poll() is not None, seconds=30,
                                   what="end of RemoteAO.exe"))
    finally:
        harness.stop(program)
    return seen


def is_label(control):
    return control["class"] in ("static", "button")


def text_fits(control):
    width, height = size_of(control["rect"])
    text_width, text_height = control["extent"]
    # A push button draws its text inside 3-D edges of two pixels on each side.
    edges = 4 if control["class"] == "button" and control["text"] not in GROUPS else 0
    return text_width <= width - edges and text_height <= height - edges


def contains(outer, inner):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


def overlaps(seen):
    """Pairs of controls whose rectangles meet, where neither is a group box that holds the
    other whole (a combo box as it shows closed)."""
    found = []
    controls = seen["controls"]
    for i, a in enumerate(controls):
        for b in controls[i + 1:]:
            ra, rb = a["rect"], b["rect"]
            meet = ra[0] < rb[2] and rb[0] < ra[2] and ra[1] < rb[3] and rb[1] < ra[3]
            group_holds = ((a["text"] in GROUPS and contains(ra, rb)) or
                           (b["text"] in GROUPS and contains(rb, ra)))
            if meet and not group_holds:
                found.append(f"{a['text'] or a['id']} / {b['text'] or b['id']}")
    return found


# The dialog's group boxes, by their titles.
GROUPS = ("Setting", "Write AO")


def check_row(h, dpi, seen, base):
    scale = dpi / 96
    h.check(f"{dpi} DPI: the screen is at {dpi} DPI", seen.get("dpi") == (dpi, ),
            f"aodriver says {seen.get('dpi')}")
    client = (0, 0) + seen["client"]
    wrong = off_scale(client, (0, 0) + base["client"], scale)
    h.check(f"{dpi} DPI: the client area is the 96-DPI one x {scale}", not wrong,
            f"{seen['client']}: {wrong}")
    wrong = []
    for control, at96 in zip(seen["controls"], base["controls"]):
        # A combo box's height is its list's (closed it is as high as its font), and the list
        # holds whole items: it may be up to an item's height (its text's) off.
        rect, rect96 = control.get("list", control["rect"]), at96.get("list", at96["rect"])
        slack = control["extent"][1] if "list" in control else 0
        wrong += [(control["text"] or control["id"],) + w
                  for w in off_scale(lengths(rect), lengths(rect96), scale, slack)]
    h.check(f"{dpi} DPI: each control's rectangle is the 96-DPI one x {scale}",
            not wrong and len(seen["controls"]) == len(base["controls"]) == 14,
            f"{len(seen['controls'])} controls; {len(wrong)} lengths off, first {wrong[:4]}")
    cut = [f"{c['text']} {c['extent']} in {size_of(c['rect'])}" for c in seen["controls"]
           if is_label(c) and not text_fits(c)]
    h.check(f"{dpi} DPI: every label's text fits its control", not cut, "; ".join(cut))
    found = overlaps(seen)
    h.check(f"{dpi} DPI: no control overlaps another", not found, "; ".join(found))

    ok, ok96 = seen["ok"], base["ok"]
    wrong = off_scale((0, 0) + size_of(ok), (0, 0) + size_of(ok96), scale)
    h.check(f"{dpi} DPI: the caption OK is the 96-DPI one x {scale}", not wrong,
            f"{size_of(ok)}: {wrong}")
    face, ink = seen["ok_face"], seen["ok_ink"]
    if ink is None:
        h.check(f"{dpi} DPI: the caption OK's text is centred in its box", False, "no text seen")
        return
    width, height = size_of(face)
    inside = ink[0] > 0 and ink[1] > 0 and ink[2] < width and ink[3] < height
    # Centred to a pixel, and the glyphs' own rounding: half a pixel more each 96 DPI.
    slack = 1 + scale / 2
    off_x = (ink[0] + ink[2]) / 2 - width / 2
    off_y = (ink[1] + ink[3]) / 2 - height / 2
    h.check(f"{dpi} DPI: the caption OK's text is centred in its box",
            inside and abs(off_x) <= slack and abs(off_y) <= slack,
            f"text {ink} in a face {width} x {height}: off by {off_x:+.1f}, {off_y:+.1f}")
    ink96 = base["ok_ink"]
    if ink96 is not None:
        wrong = off_scale((0, 0) + size_of(ink), (0, 0) + size_of(ink96), scale)
        h.check(f"{dpi} DPI: the caption OK's text is the 96-DPI one x {scale}", not wrong,
                f"{size_of(ink)}: {wrong}")


def main():
    args = harness.operator_arguments("dpi")
    dpi = int(args.dpi)
    # Each run starts its work folder, and the prefix in it, anew: a run that ended half-way
    # (a prefix that did not come up) leaves nothing the next one would reuse.
    caption_test.fresh_work(args)
    xvfb, display = caption_test.start_xvfb(args.work, SCREEN)
    os.environ["DISPLAY"] = display
    h = harness.Operator(args.prefix, args.work, args.exe, args.driver)
    try:
        seen = {}
        try:
            h.prefix.server("create", "x11")
        except harness.PrefixFailed as error:
            h.check("the Wine prefix came up", False, str(error))
        for looked in sorted({96, dpi}) if not h.failures else ():
            try:
                seen[looked] = look(h, looked)
            except harness.PrefixFailed as error:
                h.check(f"{looked} DPI: the Wine prefix came up", False, str(error))
            except Exception as error:  # noqa: BLE001 - reported as the case's failure
                h.check(f"{looked} DPI: the dialog was looked at", False, str(error))
        if 96 in seen and dpi in seen:
            check_row(h, dpi, seen[dpi], seen[96])
    finally:
        server_down(args.prefix)
        harness.stop(xvfb)
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
