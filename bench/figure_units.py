# The line's figures and the formatting that bench/report.py and bench/line_figures.py share:
# the frame gap and reply timeout by rate, the median, a time in ms, a target's verdict.
"""Shared by the writers of BENCHMARKS.md's rows; imports nothing of theirs."""

import statistics

GAP_MS = {"115200,N,8,1": 1.75, "9600,N,8,1": 3.646}  # the library's frame gap (FrameGapUs)
REPLY_TIMEOUT_MS = 203  # 200 ms + the request's and the reply's wire time, rounded up


def median(values):
    return statistics.median(values) if values else float("nan")


def ms(value):
    return f"{value:.2f} ms" if value < 10 else f"{value:.1f} ms"


def verdict(met):
    return "**met**" if met else "**missed**"
