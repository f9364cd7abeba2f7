#!/usr/bin/python3
# Faults on the line, with the real RemoteAO.exe operated from outside: slow modules just inside
# and just outside the reply bound, a silent one, each kind of bad reply, a port held by another
# program, a port removed between presses and during one. Nothing hangs, "Open Com Error" shows
# where the port does not open, "Write AO Error" where the write failed, and the dialog goes on
# working afterwards.
"""tools/python faults_test.py --prefix P --work DIR --exe RemoteAO.exe --driver aodriver.exe
                               --holder port_holder.exe

The simulated module (module 03) and the fault peer (faults by module address) on the COM
ports of the harness' table. Exits 0 when every case passed; prints one line per case."""

import os
import sys

import harness

OPEN_COM_ERROR = "box: RemoteAO | Open Com Error"
# A press that takes longer than this has hung: the reply bound is about 0.2 s.
HANG_GUARD_MS = 2000
SIM_COM, FAULT_COM = harness.com("faults_tests", "sim"), harness.com("faults_tests", "fault")
ADDRESS, VALUE = harness.controls("IDC_EDIT_ADDRESS", "IDC_EDIT_AO_VALUE")


class Faults(harness.Operator):
    def __init__(self, args):
        super().__init__(args.prefix, harness.fresh_folder(args.work), args.exe, args.driver)
        self.holder = args.holder
        self.peers = {}

    def lands(self, value):
        """Waits until module 03 holds value on channel 3; whether it came to."""
        return self.peers["sim"].lands(3, 3, value)

    def press_answered(self, request, *steps):
        """Presses once; whether the fault peer then answered (or hung up on) request, in a
        line written after the press began (an earlier, same request's line does not count):
        (that, the boxes, the press's ms)."""
        mark = self.peers["fault"].mark()
        boxes, took = self.press(*steps)
        return self.peers["fault"].logged(request, mark), boxes, took

    def start_sim(self):
        self.peers["sim"] = harness.simulated_module(self.work)
        self.prefix.map(SIM_COM, self.peers["sim"].link)


def run_cases(h):
    fault = h.peers["fault"]
    sim_press = ("select", str(SIM_COM), "set", ADDRESS, "03")

    boxes, took = h.press(*sim_press, "set", VALUE, "1.5")
    h.check("a write lands on the simulated module", not boxes and h.lands("1.5"), f"{boxes}")

    # The fault peer's canned answers (sim/fault_peer.py), one press each: the press ends, and a
    # write that failed shows one "Write AO Error" box with the result; a confirmation within
    # the bound, whole or in pieces, shows none.
    for module, what, result, words in (
            ("0D", "a module answering just inside the bound (160 ms)", None, ""),
            ("0B", "a confirmation in three pieces", None, ""),
            ("0E", "a module answering just outside it (250 ms)", -5, "No reply from the module"),
            ("0A", "a module that never answers", -5, "No reply from the module"),
            ("0C", "a confirmation 600 ms late", -5, "No reply from the module"),
            ("02", "a reply with a wrong CRC", -6, "garbled (wrong checksum)"),
            ("03", "a reply from another module", -7, "Another module answered"),
            ("04", "a reply to another function", -8, "another kind of request"),
            ("05", "a reply echoing another register", -9, "other registers than were written"),
            ("06", "a reply echoing another count", -9, "other registers than were written"),
            ("07", "exception 2", -102, "Modbus exception 2, illegal data address"),
            ("08", "6 bytes of a reply", -10, "The reply broke off part way"),
            ("09", "noise", -11, "noise on the line")):
        # The peer logs a request once it has sent its answer, the late one included.
        answered, boxes, took = h.press_answered(f"request {module.lower()} 10 00 06", "select",
                                                 str(FAULT_COM), "set", ADDRESS, module)
        told = (not boxes if result is None else
                harness.write_ao_error(boxes, module, 3, 4, FAULT_COM, result, words))
        h.check(f"{what}: the press ends ({took:.1f} ms), "
                + ("no message" if result is None else f"\"Write AO Error\" ({result})"),
                0 <= took < HANG_GUARD_MS and told and answered, f"{took} {boxes}")
    boxes, took = h.press(*sim_press, "set", VALUE, "2.5")
    h.check("after the late confirmation the next write lands", not boxes and h.lands("2.5"),
            f"{boxes}")

    holder_out = os.path.join(h.work, "holder.out")
    release = os.path.join(h.work, "holder.release")
    holder = h.prefix.start(h.holder, str(SIM_COM), harness.windows_path(release),
                            output=holder_out)
    try:
        held = harness.wait_until(lambda: "holding" in open(holder_out).read(), seconds=20,
                                  gave_up=lambda: holder.poll() is not None,
                                  what="\"holding\" from the port holder")
        if not held:
            raise RuntimeError(f"the holder did not start ({held}): {open(holder_out).read()}")
        # Windows refuses a second open of a port and the dialog says so; Wine lets both
        # programs open it, and the holder may take the reply, whole or in part (the write then
        # says so): either way no hang, and at most one box.
        boxes, took = h.press(*sim_press, "set", VALUE, "3.5")
        told = boxes in ([], [OPEN_COM_ERROR]) or harness.write_ao_error(boxes, "03", 3, 4,
                                                                          SIM_COM)
        h.check(f"a port held by another program: the press ends ({took:.1f} ms), at most one "
                "box", 0 <= took < HANG_GUARD_MS and told, f"{took} {boxes}")
        open(release, "w").close()
        holder.wait(20)
    finally:
        harness.stop(holder)
    boxes, took = h.press(*sim_press, "set", VALUE, "4.5")
    h.check("once the other program let go, the write lands", not boxes and h.lands("4.5"),
            f"{boxes}")

    h.peers.pop("sim").stop()  # its terminal goes away; COM3 still names it
    boxes, took = h.press(*sim_press)
    h.check("a port removed while the dialog is open: \"Open Com Error\"",
            boxes == [OPEN_COM_ERROR] and 0 <= took < HANG_GUARD_MS, f"{took} {boxes}")
    h.prefix.map(SIM_COM, None)
    boxes, took = h.press(*sim_press)
    h.check("its COM name gone as well: \"Open Com Error\"", boxes == [OPEN_COM_ERROR],
            f"{boxes}")
    h.start_sim()
    boxes, took = h.press(*sim_press, "set", VALUE, "5.5")
    h.check("the port back: the write lands", not boxes and h.lands("5.5"), f"{boxes}")

    # The terminal goes while the reply is awaited: no reply, or the port failing in the read.
    boxes, took = h.press("select", str(FAULT_COM), "set", ADDRESS, "0F")
    h.check(f"a port removed during a press: the press ends ({took:.1f} ms), \"Write AO Error\"",
            0 <= took < HANG_GUARD_MS and
            harness.write_ao_error(boxes, "0F", 3, 4, FAULT_COM, (-5, -12)), f"{took} {boxes}")
    # Plugged in again, the terminal may come back under its old name or a new one.
    back = harness.wait_until(lambda: fault.text().count("fault peer on") == 2
                              and os.path.exists(fault.link), gave_up=fault.ended,
                              what="fault peer on a terminal again")
    if not back:
        raise RuntimeError(f"the fault peer did not come back ({back})")
    h.prefix.map(FAULT_COM, None)
    boxes, took = h.press("select", str(FAULT_COM), "set", ADDRESS, "01")
    h.check("until it is mapped again: \"Open Com Error\"", boxes == [OPEN_COM_ERROR],
            f"{boxes}")
    h.prefix.map(FAULT_COM, fault.link)
    answered, boxes, took = h.press_answered("request 01 10 00 06 00 02 04 40 d0 00 00", "select",
                                             str(FAULT_COM), "set", ADDRESS, "01", "set", VALUE,
                                             "6.5")
    h.check("mapped again: the write reaches the module", not boxes and answered, f"{boxes}")


def main():
    h = Faults(harness.operator_arguments("holder"))
    program = None
    try:
        h.start_sim()
        h.peers["fault"] = harness.fault_peer(h.work)
        h.prefix.map(FAULT_COM, h.peers["fault"].link)
        program = h.start_program()
        run_cases(h)
        h.close(program)
    except Exception as error:  # a broken step fails the test, never hangs it
        h.check("the run completed", False, str(error))
    finally:
        if program is not None:
            harness.stop(program)
        harness.let_go(h.prefix, (SIM_COM, FAULT_COM), h.peers)
    return h.finish()


if __name__ == "__main__":
    sys.exit(main())
