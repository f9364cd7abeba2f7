# The harness' one way to wait: poll for an outcome with a deadline, and say what was waited for
# and why the wait ended when the outcome did not come.
"""wait_until and what it gives back (Waited), for the tests, bench/ and ./run."""

import time


class Waited:
    """What a wait came to: true when its outcome came; false otherwise, and then its words
    name the outcome waited for and why the wait ended (str(waited))."""

    def __init__(self, came, what="", why=""):
        self.came, self.what, self.why = came, what, why

    def __bool__(self):
        return self.came

    def __str__(self):
        return "" if self.came else f"no {self.what}: {self.why}"


def _words(what):
    return what() if callable(what) else what


def wait_until(condition, seconds=10, gave_up=lambda: False, what="outcome"):
    """Polls condition until it holds (a true Waited) or seconds pass or gave_up() gives a
    reason (a false one). what names the outcome (a text, or a function that gives it, asked
    only when the wait failed); gave_up's reason is its text, or "it cannot come any more"."""
    deadline = time.monotonic() + seconds
    while not condition():
        reason = gave_up()
        if reason:
            why = reason if isinstance(reason, str) else "it cannot come any more"
            return Waited(False, _words(what), f"stopped waiting, {why}")
        if time.monotonic() > deadline:
            return Waited(False, _words(what), f"still not there after {seconds} s")
        time.sleep(0.02)
    return Waited(True)
