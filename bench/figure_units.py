# The line's figures and the formatting that bench/report.py and bench/line_figures.py share:
# the frame gap, reply timeout and frame sizes, the median and p99, a time in ms, a verdict.
"""Shared by the writers of BENCHMARKS.md's rows; imports nothing of theirs."""

import statistics

GAP_MS = {"115200,N,8,1": 1.75, "9600,N,8,1": 3.646}  # the library's frame gap (FrameGapUs)
REPLY_TIMEOUT_MS = 203  # 200 ms + the request's and the reply's wire time, rounded up
REQUEST, REPLY = 13, 8  # the bytes of a write's request and of its confirmation


def median(values):
    return statistics.median(values) if values else float("nan")


def p99(values):
    """Nearest-rank 99th percentile."""
    ordered = sorted(values)
    return ordered[max(0, -(-99 * len(ordered) // 100) - 1)] if ordered else float("nan")


def ms(value):
    return f"{value:.2f} ms" if value < 10 else f"{value:.1f} ms"


def verdict(met):
    return "**met**" if met else "**missed**"
