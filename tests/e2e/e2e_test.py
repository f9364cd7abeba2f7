#!/usr/bin/python3
# End to end: the real RemoteAO.exe with the real remoteio.dll under Wine, operated from outside
# by aodriver.exe, against the simulated module; a port left unmapped (the harness' table).
# Writes land silently; refused fields write nothing; failed writes say why. Started with
# arguments, it has them and they change nothing. A box shown before any dialog is seen.
"""tools/python e2e_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe
    --startup-box startup_box.exe

Exits 0 when every case passed; prints one line per case."""

import os
import sys

import harness
import start_values

SIM_COM, UNMAPPED_COM = harness.com("e2e_tests", "sim"), harness.com("e2e_tests", "unmapped")
ADDRESS, TOTAL, CHANNEL, VALUE, BAUD = harness.controls(
    "IDC_EDIT_ADDRESS", "IDC_EDIT_TOTAL_CHANNELS", "IDC_EDIT_CHANNEL", "IDC_EDIT_AO_VALUE",
    "IDC_EDIT_BAUD_RATE")
FIELDS = harness.controls("IDC_COMBO_PORT", "IDC_EDIT_ADDRESS", "IDC_EDIT_BAUD_RATE",
                          "IDC_EDIT_TOTAL_CHANNELS", "IDC_EDIT_CHANNEL", "IDC_EDIT_AO_VALUE")
# Arguments as a start-up option might look, with a space, quotes and an empty one: the
# harness passes each as it is, and the program reads no command line.
ARGUMENTS = ("--port", "3", "/baud:9600", "two words", 'say "hi"', "")
with open(os.path.join(harness.ROOT, "control", "start_values.h")) as header:
    START = start_values.read(header.read())  # the dialog's start values


def field_texts(h):
    """The "text ID: TEXT" line of each field of the dialog."""
    return h.driver(*(step for field in FIELDS for step in ("get", field)))


def run_cases(h, sim, program):
    """The operator's presses; returns the fields' texts as the program started."""
    state = lambda: harness.read_state(sim.state)
    lands = sim.lands
    frames = lambda: int(state()["frames"])
    start = field_texts(h)

    boxes, _ = h.press()  # the module is on the dialog's start port
    module, channel, value = int(START["address"], 16), int(START["channel"]), START["value"]
    h.check(f"the start values write {value} to module {START['address']} channel {channel} "
            "with no message", SIM_COM == int(START["portIndex"]) and not boxes
            and lands(module, channel, f"{float(value):g}"), f"{state()['channels']} {boxes}")

    boxes, _ = h.press("set", VALUE, "2.5", "set", CHANNEL, "1")
    h.check("2.5 lands on channel 1", not boxes and lands(3, 1, "2.5"),
            f"{state()['channels']} {boxes}")

    boxes, _ = h.press("set", ADDRESS, "0x0A", "set", TOTAL, "8", "set", CHANNEL, "7",
                       "set", VALUE, "-1e3")
    h.check("-1e3 lands on channel 7 of module 0A (8 channels)",
            not boxes and lands(10, 7, "-1e+03"), f"{state()['channels']} {boxes}")

    boxes, _ = h.press("select", str(UNMAPPED_COM))
    h.check("an unmapped port shows exactly one \"Open Com Error\"",
            boxes == ["box: RemoteAO | Open Com Error"], f"{boxes}")

    # A refused field ends the press: its message, and not one byte on the line. Each refusal
    # below comes after fields the operator changed (the address before the total channels, the
    # value before the channel), on the unmapped port (no "Open Com Error" either) and then on
    # the module's; the press after them that passes is the only frame.
    sent = lambda: int(state()["bytes"])
    before = state()
    for steps, message in (
            (("set", ADDRESS, "05", "set", VALUE, "1e"), "Please enter a number."),
            (("set", ADDRESS, "03", "set", VALUE, "4.5", "set", CHANNEL, "3x"),
             "Please enter an integer."),
            (("select", str(SIM_COM), "set", ADDRESS, "05", "set", TOTAL, "abc",
              "set", VALUE, "9", "set", CHANNEL, "2"), "Please enter an integer."),
            (("set", ADDRESS, "03", "set", TOTAL, "8", "set", BAUD, "-5"),
             "Please enter a positive integer.")):
        boxes, _ = h.press(*steps)
        h.check(f"a refused field shows \"{message}\" alone",
                boxes == [f"box: RemoteAO | {message}"], f"{steps} {boxes}")
    lines = h.driver("get", BAUD)
    h.check("a refused field keeps the operator's text", f"text {BAUD}: -5" in lines, f"{lines}")
    boxes, _ = h.press("set", BAUD, "115200")
    h.check("after the refusals nothing reached the line: the next press is its only frame",
            not boxes and lands(3, 2, "9") and sent() == int(before["bytes"]) + 13
            and frames() == int(before["frames"]) + 1, f"{boxes} {before} {state()}")

    # Failed writes, each with its box: a module at another address is silent; the library
    # refuses a channel outside the count before anything is sent; a channel the module does
    # not have (it has 8) the module refuses with Modbus exception 2.
    before = sent()
    boxes, _ = h.press("set", ADDRESS, "05", "set", CHANNEL, "3")
    h.check("no module at address 05: \"Write AO Error\", no reply (-5)",
            harness.write_ao_error(boxes, "05", 3, 8, SIM_COM, -5, "No reply from the module")
            and harness.wait_until(lambda: sent() == before + 13,
                                   what=lambda: f"the request's 13 bytes ({sent() - before})"),
            f"{boxes}")
    boxes, _ = h.press("set", ADDRESS, "03", "set", CHANNEL, "8")
    h.check("channel 8 of 8: \"Write AO Error\", the library refuses the channel (-3)",
            harness.write_ao_error(boxes, "03", 8, 8, SIM_COM, -3, "refuses the channel"),
            f"{boxes}")
    boxes, _ = h.press("set", TOTAL, "10")
    h.check("channel 8 of a module with 8: \"Write AO Error\", Modbus exception 2 (-102)",
            harness.write_ao_error(boxes, "03", 8, 10, SIM_COM, -102,
                                   "Modbus exception 2, illegal data address"), f"{boxes}")
    boxes, _ = h.press("set", TOTAL, "8", "set", CHANNEL, "7", "set", VALUE, "-2.5")
    h.check("the next write lands without a message; the refused channel sent nothing",
            not boxes and lands(3, 7, "-2.5") and sent() == before + 3 * 13,
            f"{boxes} {before} {state()}")
    h.close(program)
    return start


def run_with_arguments(h, program, start):
    """The program started with ARGUMENTS: it has them, and they change nothing."""
    lines = h.driver("arguments")
    passed = [line[len("argument: "):] for line in lines if line.startswith("argument: ")]
    h.check("the harness starts the program with arguments, each as it is",
            passed == list(ARGUMENTS), f"{lines}")
    texts = field_texts(h)
    h.check("arguments change nothing: the fields show the start values",
            texts == start, f"{texts} for {start}")
    h.close(program)


def run_startup_box(h, exe):
    """A box shown before any dialog (as a refused start-up option would show): the harness
    sees it, closes it, and the program ends."""
    text = "The option --port takes a number from 0 to 4."
    program = h.start_program(text, exe=exe)
    try:
        boxes = h.startup_boxes()
        h.check("a box shown before the dialog is seen and closed",
                boxes == [f"box: {harness.TITLE} | {text}"], f"{boxes}")
        h.check("the program ends once its box is closed",
                harness.wait_until(lambda: program.poll() is not None, seconds=20,
                                   what="end of the program once its box was closed"))
    except Exception as error:  # noqa: BLE001 - reported as the case's failure
        h.check("a box shown before the dialog is seen and closed", False, str(error))
    finally:
        harness.stop(program)


def main():
    args = harness.operator_arguments("startup_box")
    h = harness.Operator(args.prefix, harness.fresh_folder(args.work), args.exe, args.driver)
    h.prefix.map(UNMAPPED_COM, None)
    start = None
    with h.with_module(SIM_COM, modules=("03:8", "0A:8")) as (sim, program):
        start = run_cases(h, sim, program)
    with h.with_module(SIM_COM, arguments=ARGUMENTS) as (sim, program):
        run_with_arguments(h, program, start)
    run_startup_box(h, args.startup_box)
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
