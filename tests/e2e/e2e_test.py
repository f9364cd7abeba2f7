#!/usr/bin/python3
# End to end: the real RemoteAO.exe with the real remoteio.dll under Wine, operated from outside
# by aodriver.exe, against the simulated module; a port left unmapped (the harness' table); and
# started with arguments.
"""tools/python e2e_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe

Exits 0 when every case passed; prints one line per case."""

import sys

import harness

SIM_COM, UNMAPPED_COM = harness.com("e2e_tests", "sim"), harness.com("e2e_tests", "unmapped")
ADDRESS, TOTAL, CHANNEL, VALUE = harness.controls(
    "IDC_EDIT_ADDRESS", "IDC_EDIT_TOTAL_CHANNELS", "IDC_EDIT_CHANNEL", "IDC_EDIT_AO_VALUE")
FIELDS = harness.controls("IDC_COMBO_PORT", "IDC_EDIT_ADDRESS", "IDC_EDIT_BAUD_RATE",
                          "IDC_EDIT_TOTAL_CHANNELS", "IDC_EDIT_CHANNEL", "IDC_EDIT_AO_VALUE")
# Arguments as a start-up option might look, with a space, quotes and an empty one: the
# harness passes each as it is, and the program reads no command line.
ARGUMENTS = ("--port", "3", "/baud:9600", "two words", 'say "hi"', "")


def field_texts(h):
    """The "text ID: TEXT" line of each field of the dialog."""
    return h.driver(*(step for field in FIELDS for step in ("get", field)))


def run_cases(h, sim, program):
    """The operator's presses; returns the fields' texts as the program started."""
    state = lambda: harness.read_state(sim.state)
    channel, lands = sim.channel, sim.lands
    frames = lambda: int(state()["frames"])
    start = field_texts(h)

    boxes, _ = h.press()  # the dialog's default port is the module's
    h.check("the start values write 0 to module 03 channel 3 with no message",
            lands(3, 3, "0") and not boxes, f"{state()['channels']} {boxes}")

    boxes, _ = h.press("set", VALUE, "2.5", "set", CHANNEL, "1")
    h.check("2.5 lands on channel 1", lands(3, 1, "2.5") and not boxes,
            f"{state()['channels']} {boxes}")

    boxes, _ = h.press("set", ADDRESS, "0x0A", "set", TOTAL, "8", "set", CHANNEL, "7",
                       "set", VALUE, "-1e3")
    h.check("-1e3 lands on channel 7 of module 0A (8 channels)",
            lands(10, 7, "-1e+03") and not boxes, f"{state()['channels']} {boxes}")

    boxes, _ = h.press("select", str(UNMAPPED_COM))
    h.check("an unmapped port shows exactly one \"Open Com Error\"",
            boxes == ["box: RemoteAO | Open Com Error"], f"{boxes}")

    # Address is exchanged before total channels, so module 03 takes the write; the value,
    # baud rate and channel keep what the last press gave them (-1e+03 on channel 7).
    before = frames()
    boxes, _ = h.press("select", str(SIM_COM), "set", ADDRESS, "03", "set", TOTAL, "abc",
                       "set", VALUE, "9", "set", CHANNEL, "2")
    h.check("a refused field shows its message, then the write goes on",
            boxes == ["box: RemoteAO | Please enter an integer."]
            and harness.wait_until(lambda: frames() > before)
            and channel(3, 7) == "-1e+03" and channel(3, 2) != "9", f"{boxes} {state()}")

    lines = h.driver("get", TOTAL)
    h.check("the field keeps the operator's text", f"text {TOTAL}: abc" in lines, f"{lines}")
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


def main():
    args = harness.operator_arguments()
    h = harness.Operator(args.prefix, harness.fresh_folder(args.work), args.exe, args.driver)
    h.prefix.map(UNMAPPED_COM, None)
    start = None
    with h.with_module(SIM_COM, modules=("03:8", "0A:8")) as (sim, program):
        start = run_cases(h, sim, program)
    with h.with_module(SIM_COM, arguments=ARGUMENTS) as (sim, program):
        run_with_arguments(h, program, start)
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
