#!/usr/bin/python3
# End to end: the real RemoteAO.exe with the real remoteio.dll under Wine, operated from outside
# by aodriver.exe, against the simulated module; a port left unmapped (the harness' table).
"""tools/python e2e_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe

Exits 0 when every case passed; prints one line per case."""

import sys

import harness

SIM_COM, UNMAPPED_COM = harness.com("e2e_tests", "sim"), harness.com("e2e_tests", "unmapped")
ADDRESS, TOTAL, CHANNEL, VALUE = harness.controls(
    "IDC_EDIT_ADDRESS", "IDC_EDIT_TOTAL_CHANNELS", "IDC_EDIT_CHANNEL", "IDC_EDIT_AO_VALUE")


def run_cases(h, sim, program):
    state = lambda: harness.read_state(sim.state)
    channel, lands = sim.channel, sim.lands
    frames = lambda: int(state()["frames"])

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


def main():
    args = harness.operator_arguments()
    h = harness.Operator(args.prefix, harness.fresh_folder(args.work), args.exe, args.driver)
    h.prefix.map(UNMAPPED_COM, None)
    with h.with_module(SIM_COM, modules=("03:8", "0A:8")) as (sim, program):
        run_cases(h, sim, program)
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
