#!/usr/bin/python3
# Tests of the harness itself: the control ids it reads from res/resource.h, the COM table the
# guide prints, the COM mapping that refuses a prefix whose Wine server or services do not run,
# the peers' files, kept in memory while they serve and removed after a killed run, and waits
# that say what they waited for.
"""Native tests of tools/harness.py (tools/python harness_test.py)."""

import contextlib
import io
import os
import re
import subprocess
import tempfile
import unittest
import unittest.mock

import harness
import peer_files

WINESERVER = "/usr/lib/wine/wineserver"


class ResourceIds(unittest.TestCase):
    def test_reads_decimal_defines_and_refuses_any_other_line(self):
        header = "// ids\n#pragma once\n\n#define IDD_X 102\n#define IDC_A 1000\n"
        self.assertEqual(harness.resource_ids(header), {"IDD_X": 102, "IDC_A": 1000})
        for line in ("#define IDC_B 0x3E9",       # hex
                     "#define IDC_B (1001)",      # an expression
                     "#define IDC_B 1001L",       # a suffix
                     "#define IDC_B 01001",       # octal to the compiler
                     "#define IDC_B 1001 // b",   # a trailing comment
                     "#define IDC_B",             # no value
                     "#ifndef IDC_B",             # anything else
                     "#define IDC_A 1001"):       # a name twice
            with self.subTest(line=line), self.assertRaises(ValueError):
                harness.resource_ids(header + line + "\n")

    def test_controls_are_the_resource_scripts_controls(self):
        with open(os.path.join(harness.ROOT, "res", "RemoteAO.rc")) as script:
            used = set(re.findall(r"\bIDC_[A-Z0-9_]+", script.read()))
        self.assertEqual(set(harness.CONTROLS), used)
        self.assertEqual(harness.controls("IDC_EDIT_AO_VALUE"),
                         (str(harness.CONTROLS["IDC_EDIT_AO_VALUE"]),))


class PortTable(unittest.TestCase):
    def test_the_guide_prints_the_table_as_the_harness_has_it(self):
        with open(os.path.join(harness.ROOT, "docs", "design.md")) as guide:
            printed = [line for line in guide.read().splitlines() if line.startswith("| `")
                       or line.startswith("| user | Wine prefix |")]
        table = harness.ports_table().splitlines()
        self.assertEqual(printed, [table[0]] + table[2:],
                         "docs/design.md's COM table: paste `tools/python -m harness ports`")


class NotReadyPrefix(unittest.TestCase):
    """A folder standing in for a prefix: made (its mark), with or without a server running."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = self.folder.name
        self.env = dict(os.environ, WINEPREFIX=self.path)
        # Nothing here starts services: a mapping waits for them only a second.
        self.prefix = harness.Prefix(self.path, settle_seconds=1)
        self.device = os.path.join(self.path, "dosdevices", "com11")
        os.makedirs(os.path.dirname(self.device))

    def tearDown(self):
        if self.prefix.server_runs():
            subprocess.run([WINESERVER, "-k"], env=self.env, timeout=30)
            harness.wait_until(lambda: not self.prefix.server_runs(), seconds=30)
        self.folder.cleanup()

    def made(self):
        open(os.path.join(self.path, ".remoteao-ready"), "w").close()

    def test_mapping_needs_a_made_prefix_whose_server_and_services_run(self):
        with self.assertRaisesRegex(harness.PrefixNotReady, "is not made"):
            self.prefix.map(11, "/dev/null")
        self.made()
        with self.assertRaisesRegex(harness.PrefixNotReady, "is not up"):
            self.prefix.map(11, "/dev/null")
        self.assertFalse(os.path.lexists(self.device))
        self.prefix.map(11, None)  # unmapping needs nothing

        subprocess.run([WINESERVER, "-p30"], env=self.env, check=True, timeout=30,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.assertTrue(harness.wait_until(self.prefix.server_runs, seconds=30))
        # A server alone: the services that lay the COM ports out (and drop the mapping) are
        # yet to start.
        with self.assertRaisesRegex(harness.PrefixNotReady, r"services \(services.exe\)"):
            self.prefix.map(11, "/dev/null")
        self.assertFalse(os.path.lexists(self.device))

        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=30)
        self.assertTrue(harness.wait_until(lambda: not self.prefix.server_runs(), seconds=30))
        with self.assertRaisesRegex(harness.PrefixNotReady, "is not up"):
            self.prefix.map(11, "/dev/null")

    def test_a_server_out_of_sight_for_a_moment_is_not_taken_for_one_not_up(self):
        self.made()
        seen = iter([False, False, True])  # its launcher has ended, its daemon not yet begun
        self.prefix.server_runs = lambda: next(seen, True)
        try:
            # No services run here, so the mapping is refused for them, not for the server.
            with self.assertRaisesRegex(harness.PrefixNotReady, r"services \(services.exe\)"):
                self.prefix.map(11, "/dev/null")
        finally:
            del self.prefix.server_runs  # the real look again, for tearDown

    def test_the_peers_wrapper_says_so_and_runs_nothing(self):
        self.made()
        ran = os.path.join(self.path, "ran")
        wrapper = os.path.join(harness.ROOT, "tests", "remoteio", "run_with_peers.py")
        result = subprocess.run(
            [harness.PYTHON, wrapper, "--prefix", self.path, "--work",
             os.path.join(self.path, "work"), "--", "touch", ran],
            env=dict(os.environ, PYTHONPATH=os.path.dirname(harness.__file__)),
            capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 2, result.stdout)
        self.assertIn(f"Wine prefix {self.path} is not up", result.stdout)
        self.assertFalse(os.path.exists(ran))


class PeerFiles(unittest.TestCase):
    def test_a_peer_writes_in_memory_and_leaves_its_files_in_the_work_folder(self):
        with tempfile.TemporaryDirectory() as work:
            sim = harness.simulated_module(work)
            try:
                kept = {path: os.path.realpath(path) for path in (sim.state, sim.log_path)}
                for path, target in kept.items():
                    self.assertTrue(target.startswith("/dev/shm/"), f"{path} -> {target}")
                self.assertTrue(harness.wait_until(lambda: "simulated module" in sim.text()))
            finally:
                sim.stop()
            for path, target in kept.items():
                self.assertFalse(os.path.islink(path), path)
                self.assertFalse(os.path.exists(target), target)
            self.assertIn("simulated module stopped", sim.text())
            self.assertIn((3, 3), harness.read_state(sim.state)["channels"])

    def test_the_folders_of_a_killed_run_are_removed_by_the_next_run(self):
        """Two harness processes keep a peer's log in memory; one is killed (SIGKILL: it stops
        nothing). The next run removes the killed one's folder and leaves the living one's.
        The memory is a folder of this test's own, so that no other run on the machine takes
        part."""
        # Places its log, writes its memory folder's name, then waits for its stdin to close.
        run = ("import os, sys, peer_files\n"
               "work, peer_files.MEMORY = sys.argv[1:]\n"
               "files = peer_files.PeerFiles(work, 'killed-run')\n"
               "with open(files.place(os.path.join(work, 'peer.log')), 'w') as log:\n"
               "    log.write('serving')\n"
               "with open(os.path.join(work, 'folder.tmp'), 'w') as named:\n"
               "    named.write(files.folder)\n"
               "os.rename(os.path.join(work, 'folder.tmp'), os.path.join(work, 'folder'))\n"
               "sys.stdin.read()\n")
        env = dict(os.environ, PYTHONPATH=os.path.dirname(harness.__file__))
        with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as memory, \
                unittest.mock.patch.object(peer_files, "MEMORY", memory):
            runs, folders = [], []
            try:
                for name in ("killed", "living"):
                    folder = os.path.join(work, name)
                    os.mkdir(folder)
                    runs.append(subprocess.Popen([harness.PYTHON, "-c", run, folder, memory],
                                                 env=env, stdin=subprocess.PIPE))
                    named = os.path.join(folder, "folder")
                    self.assertTrue(harness.wait_until(lambda: os.path.exists(named), seconds=30,
                                                       gave_up=lambda: runs[-1].poll() is not None),
                                    f"the {name} run named no memory folder")
                    with open(named) as f:
                        folders.append(f.read())
                self.assertEqual([os.path.dirname(f) for f in folders], [memory, memory])
                self.assertTrue(all(os.path.isdir(f) for f in folders), folders)
                killed = runs[0]
                killed.kill()
                killed.wait(timeout=30)  # reaped: its process number is free

                peer_files.PeerFiles(work, "next-run").keep()
                self.assertFalse(os.path.exists(folders[0]), "the killed run's folder is left")
                self.assertTrue(os.path.isdir(folders[1]), "a living run's folder was removed")
            finally:
                for process in runs:
                    process.kill()
                    process.wait(timeout=30)


class Waits(unittest.TestCase):
    def test_a_wait_that_fails_names_its_outcome_and_why_it_ended(self):
        polls = []

        def after(count, reason):  # gives up with reason on the count-th poll
            return lambda: reason if len(polls) >= count else None

        never = lambda: polls.append(1) and False
        # (condition, seconds, gave_up, what, came, words): a wait that gives up ends long
        # before its deadline, which no test would live to see otherwise.
        for condition, seconds, gave_up, what, came, words in (
                (lambda: True, 600, after(0, "never asked"), "x", True, ""),
                (never, 0.05, lambda: None, "reply", False,
                 "no reply: still not there after 0.05 s"),
                (never, 600, after(3, "the program ended"), "box", False,
                 "no box: stopped waiting, the program ended"),
                (never, 600, after(3, True), "box", False,
                 "no box: stopped waiting, it cannot come any more"),
                (never, 0.05, lambda: None, lambda: f"2.5 (it holds {len(polls) > 0})", False,
                 "no 2.5 (it holds True): still not there after 0.05 s")):
            polls.clear()
            with self.subTest(words=words):
                waited = harness.wait_until(condition, seconds, gave_up, what)
                self.assertEqual((bool(waited), str(waited)), (came, words))

    def test_a_failed_case_shows_the_words_of_its_wait(self):
        checks, printed = harness.Checks(), io.StringIO()
        waited = harness.wait_until(lambda: False, 0.05, what="write")
        with contextlib.redirect_stdout(printed):
            checks.check("lands", waited and True, "boxes []")
            checks.check("alone", waited)
        self.assertEqual(printed.getvalue().splitlines(),
                         ["FAIL lands: no write: still not there after 0.05 s; boxes []",
                          "FAIL alone: no write: still not there after 0.05 s"])

    def test_a_wait_on_a_peer_that_ended_stops_and_says_so(self):
        with tempfile.TemporaryDirectory() as work:
            sim = harness.simulated_module(work)
            sim.stop()
            waited = sim.lands(3, 3, "2.5", seconds=600)
            self.assertFalse(waited)
            self.assertRegex(str(waited), r"^no 2\.5 on module 03 channel 3 \(it holds 0\): "
                                          r"stopped waiting, the peer ended with exit code -?\d+$")


if __name__ == "__main__":
    unittest.main(verbosity=2)
