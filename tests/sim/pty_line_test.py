#!/usr/bin/python3
# Tests of the peers' paced line: when each byte crosses at the rate the far end set, on a fake
# clock, and on a real pseudo-terminal that no byte comes out before it could have crossed.
"""Native tests of sim/line_pacer.py and the paced sim/pty_line.py (tools/python
pty_line_test.py)."""

import os
import select
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sim"))

from line_pacer import LinePacer, character_seconds  # noqa: E402
from pty_line import PtyLine  # noqa: E402

RATE_FLAGS = {1200: termios.B1200, 2400: termios.B2400, 9600: termios.B9600}


class Pacing(unittest.TestCase):
    def test_a_character_is_its_start_data_parity_and_stop_bits(self):
        for settings, bits in (((1200, "N", 8, 1), 10), ((9600, "E", 8, 2), 12),
                               ((115200, "O", 8, 1), 11), ((300, "N", 7, 2), 10)):
            with self.subTest(settings=settings):
                self.assertAlmostEqual(character_seconds(*settings), bits / settings[0])
        self.assertEqual(character_seconds(0, "N", 8, 1), 0.0)  # no rate set: at once

    def test_each_byte_crosses_one_character_after_the_one_before(self):
        c = 0.01
        cases = (  # (what, [(handed at, bytes)], when each of the last batch has crossed)
            ("an idle line", [(5.0, 3)], [5.01, 5.02, 5.03]),
            ("behind bytes still crossing", [(0.0, 13), (0.05, 2)], [0.14, 0.15]),
            ("after the line went quiet", [(0.0, 13), (1.0, 2)], [1.01, 1.02]),
            ("right as the last one is out", [(0.0, 2), (0.02, 1)], [0.03]),
            ("nothing handed over", [(0.0, 2), (0.01, 0)], []),
        )
        for what, batches, expected in cases:
            with self.subTest(what):
                pacer = LinePacer()
                for now, count in batches:
                    times = pacer.schedule(now, count, c)
                self.assertEqual([round(t, 9) for t in times], expected)
        self.assertEqual(LinePacer().schedule(2.0, 3, 0.0), [2.0, 2.0, 2.0])


class FarEnd:
    """The port the library holds: the slave side opened through the link, set as Wine sets a
    port (with a parity, it also turns on the input parity check)."""

    def __init__(self, link):
        self.fd = os.open(link, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)

    def set(self, baud, parity="N", stop_bits=1):
        attributes = termios.tcgetattr(self.fd)
        cflag = termios.CS8 | termios.CREAD | termios.CLOCAL
        cflag |= 0 if parity == "N" else termios.PARENB | (termios.PARODD if parity == "O" else 0)
        cflag |= termios.CSTOPB if stop_bits == 2 else 0
        iflag = 0 if parity == "N" else termios.INPCK
        attributes[:6] = [iflag, 0, cflag, 0, RATE_FLAGS[baud], RATE_FLAGS[baud]]
        termios.tcsetattr(self.fd, termios.TCSANOW, attributes)

    def read_all(self, count, seconds=10):
        got, deadline = b"", time.monotonic() + seconds
        while len(got) < count and (left := deadline - time.monotonic()) > 0:
            if select.select([self.fd], [], [], left)[0]:
                got += os.read(self.fd, count - len(got))
        return got


class PacedLine(unittest.TestCase):
    """Times here are lower bounds only: a busy machine can make a byte later, never earlier."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.line = PtyLine(os.path.join(self.work.name, "line"), paced=True)
        self.far = FarEnd(self.line.link)

    def tearDown(self):
        os.close(self.far.fd)
        self.line.close()
        self.work.cleanup()

    def read_all(self, count, seconds=10):
        got, deadline = b"", time.monotonic() + seconds
        while len(got) < count and time.monotonic() < deadline:
            got += self.line.read(0.5)
        return got

    def test_it_paces_at_the_settings_the_far_end_set_last(self):
        for settings in ((1200, "E", 2), (9600, "N", 1), (2400, "O", 1)):
            with self.subTest(settings=settings):
                self.far.set(*settings)
                baud, parity, stop_bits = settings
                self.assertEqual(self.line.settings(), (baud, parity, 8, stop_bits))
                self.assertAlmostEqual(self.line.character_seconds(),
                                       character_seconds(baud, parity, 8, stop_bits))

    def test_no_byte_comes_out_before_it_could_have_crossed_either_way(self):
        self.far.set(2400)
        c = self.line.character_seconds()
        request = bytes(range(1, 14))
        start = time.monotonic()
        os.write(self.far.fd, request)
        self.assertEqual(self.read_all(len(request)), request)
        self.assertGreaterEqual(time.monotonic() - start, len(request) * c)

        reply = bytes(range(0x80, 0x88))
        start = time.monotonic()
        self.line.write(reply)
        self.assertGreaterEqual(time.monotonic() - start, len(reply) * c)
        self.assertEqual(self.far.read_all(len(reply)), reply)

    def test_bytes_that_come_during_a_pause_keep_the_time_they_came(self):
        self.far.set(2400)
        request = bytes(range(1, 14))
        os.write(self.far.fd, request)
        self.line.pause(1.0)  # far longer than the 54 ms the request takes on the line
        self.assertEqual(self.line.read(0), request)


if __name__ == "__main__":
    unittest.main(verbosity=2)
