# What bench/report.py and the writers of its rows share: the line's frame gap, reply timeout,
# frame sizes and character time, mbpoll's command, the median and p99, a time in ms, a size in
# KB, a target's verdict.
"""Shared by the writers of BENCHMARKS.md's rows; imports nothing of theirs."""

import statistics

GAP_MS = {"115200,N,8,1": 1.75, "9600,N,8,1": 3.646}  # the library's frame gap (FrameGapUs)
REPLY_TIMEOUT_MS = 203  # 200 ms + the request's and the reply's wire time, rounded up
REPLY_WAIT_MS = 200.7  # the settling after a failure: 200 ms + the reply's wire time (ReplyWaitUs)
REQUEST, REPLY = 13, 8  # the bytes of a write's request and of its confirmation


def character_ms(rate):
    """One character's time on a line at rate ("115200,N,8,1"): start, data, parity and stop
    bits."""
    baud, parity, data, stop = rate.split(",")
    return (1 + int(data) + (parity != "N") + int(stop)) * 1000 / int(baud)


def mbpoll_command(link):
    """The independent master's write of 2.5 to module 03, channel 3, at 115200 baud."""
    return ["mbpoll", "-m", "rtu", "-b", "115200", "-P", "none", "-a", "3", "-r", "6", "-0",
            "-t", "4:float", "-B", "-1", link, "--", "2.5"]


def median(values):
    return statistics.median(values) if values else float("nan")


def p99(values):
    """Nearest-rank 99th percentile."""
    ordered = sorted(values)
    return ordered[max(0, -(-99 * len(ordered) // 100) - 1)] if ordered else float("nan")


def ms(value):
    return f"{value:.2f} ms" if value < 10 else f"{value:.1f} ms"


def kb(size):
    return f"{size / 1024:.1f} KB"


def verdict(met):
    return "**met**" if met else "**missed**"
