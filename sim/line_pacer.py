# One direction of a serial line at its rate, for the peers' paced mode: when each byte handed
# to the line comes out of its far end (its start bit to its last stop bit), queued behind those
# still crossing.
"""When bytes handed to one direction of a serial line have crossed it."""


def character_seconds(baud, parity, data_bits, stop_bits):
    """Seconds one character takes on the line: start bit, data bits, parity bit, stop bits;
    0 for a line whose rate is not set (baud 0), whose bytes then cross at once."""
    if not baud:
        return 0.0
    return (1 + data_bits + (parity != "N") + stop_bits) / baud


class LinePacer:
    """One direction of a line. A byte handed over starts to cross once every byte before it
    has crossed (or at once on an idle line) and is out one character time later."""

    def __init__(self):
        self._free_at = float("-inf")  # when the bytes handed over so far have all crossed

    def schedule(self, now, count, character):
        """When each of count bytes handed over at now has crossed, at character seconds a
        byte: a list of times on now's clock."""
        start = max(now, self._free_at)
        times = [start + (i + 1) * character for i in range(count)]
        if times:
            self._free_at = times[-1]
        return times
