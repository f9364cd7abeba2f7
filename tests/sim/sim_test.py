#!/usr/bin/python3
# Tests of the simulated module with an independent Modbus master (mbpoll): writes land in
# the registers and lines it reports, unknown modules stay silent, and it stops cleanly.
"""Native tests of sim/remoteao_sim.py, driven by mbpoll over its pseudo-terminal
(tools/python sim_test.py)."""

import os
import signal
import subprocess
import tempfile
import unittest

import harness


class SimulatedModule(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.peer = harness.simulated_module(self.work.name, modules=("03:4", "F7:2"))
        self.sim, self.link, self.state = self.peer.process, self.peer.link, self.peer.state

    def tearDown(self):
        if self.sim.poll() is None:
            self.sim.kill()
        self.sim.wait(5)
        self.peer.stop()
        self.work.cleanup()

    def mbpoll(self, module, register, *extra):
        return subprocess.run(
            ["mbpoll", "-m", "rtu", "-b", "115200", "-P", "none", "-a", str(module), "-r",
             str(register), "-0", "-t", "4:float", "-B", "-1", "-o", "5", self.link, *extra],
            capture_output=True, text=True, timeout=20)

    def lines(self):
        return self.peer.text().splitlines()

    def test_write_lands_in_the_channel_registers_and_reads_back(self):
        self.assertEqual(self.mbpoll(3, 6, "2.5").returncode, 0)
        registers = harness.read_state(self.state)["registers"]
        self.assertEqual((registers[(3, 6)], registers[(3, 7)]), (0x4020, 0x0000))
        self.assertEqual([registers[(3, r)] for r in range(6)], [0] * 6)
        self.assertIn("module 03: AO channel 3 = 2.5", self.lines())
        self.assertEqual(harness.read_state(self.state)["channels"][(3, 3)], "2.5")

        self.assertEqual(self.mbpoll(0xF7, 2, "--", "-1.25e-3").returncode, 0)
        self.assertIn("module F7: AO channel 1 = -0.00125", self.lines())
        read = self.mbpoll(0xF7, 2, "-c", "1")
        self.assertEqual(read.returncode, 0, read.stdout)
        self.assertIn("[2]: \t-0.00125", read.stdout)

    def test_unknown_module_gets_no_reply(self):
        self.assertNotEqual(self.mbpoll(0x22, 0, "1.0").returncode, 0)
        state = harness.read_state(self.state)
        self.assertGreater(int(state["bytes"]), 0)
        self.assertEqual(state["frames"], "0")
        self.assertFalse(any(line.startswith("module") for line in self.lines()))

    def test_register_beyond_the_module_is_refused(self):
        result = self.mbpoll(3, 8, "1.0")  # channel 4 of a module with 4 channels
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Illegal data address", result.stdout + result.stderr)

    def check_stops_on(self, signum):
        self.sim.send_signal(signum)
        self.assertEqual(self.sim.wait(5), 0)
        self.assertFalse(os.path.lexists(self.link))
        self.assertEqual(self.lines()[-1], "simulated module stopped")
        # Its helper holding the terminal ends with it.
        self.assertTrue(harness.wait_until(lambda: not processes_naming(self.link), 5),
                        "a process of the simulator is left")

    def test_stops_cleanly_on_sigterm(self):
        self.check_stops_on(signal.SIGTERM)

    def test_stops_cleanly_on_ctrl_c(self):
        self.check_stops_on(signal.SIGINT)


def processes_naming(text):
    """Processes whose command line holds text (the simulator and its forked helper)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if text.encode() in cmdline.read():
                    found.append(pid)
        except OSError:
            pass
    return found


if __name__ == "__main__":
    unittest.main(verbosity=2)
