#!/usr/bin/python3
# A minimal module for the benchmarks and the frame gap test: on a pseudo-terminal, it confirms
# each write request to its address the moment the request is complete, counts the bytes that
# cross the line and times the quiet before each request.
"""Prompt responder: confirms Modbus RTU write requests (function 16) at once.

  prompt_module.py --link PATH [--module 03] [--delay-ms 0] [--late-every 0 --late-ms 0]
                   [--stats FILE] [--held 04:FILE] [--paced]

Answers a request with a valid CRC for --module with its 8-byte echo, after --delay-ms (MS, or
LOW:HIGH for a delay drawn anew for each request, the same draws every run); every
--late-every-th answer comes after --late-ms instead; one for the module of --held once FILE
exists (or not after 10 s); requests for other modules get no reply. --stats FILE is rewritten
after each request:
  requests N / answered N / late N / bytes_in N / bytes_out N / dropped N / pieces_max N
(pieces_max: the most reads that one request took to arrive) / quiet_us Q1 Q2 ... (for each
request, the microseconds from the line's last bytes, either way, to its first byte; -1 for the
first request) / arrived_us A1 A2 ... (when each request's first byte came, in microseconds of
the machine's monotonic clock). Stops on SIGTERM or Ctrl-C.
"""

import argparse
import os
import random
import struct
import time

from modbus_rtu import crc16, with_crc
from pty_line import serve_until_stopped

REQUEST_SIZE = 13


def valid_request(frame):
    return (frame[1] == 16 and frame[4:7] == b"\x00\x02\x04"
            and struct.unpack("<H", frame[-2:])[0] == crc16(frame[:-2]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--link", required=True)
    parser.add_argument("--module", default="03", type=lambda text: int(text, 16))
    parser.add_argument("--delay-ms", default=(0.0, 0.0),
                        type=lambda text: tuple(map(float, (text + ":" + text).split(":")[:2])))
    parser.add_argument("--late-every", default=0, type=int)
    parser.add_argument("--late-ms", default=0.0, type=float)
    parser.add_argument("--stats")
    parser.add_argument("--held", type=lambda text: (int(text[:2], 16), text[3:]),
                        help="MODULE:FILE, a module whose requests wait for FILE to exist")
    parser.add_argument("--paced", action="store_true",
                        help="move the bytes at the rate the port was set to")
    args = parser.parse_args()

    counts = dict(requests=0, answered=0, late=0, bytes_in=0, bytes_out=0, dropped=0,
                  pieces_max=0)
    draws = random.Random(19)
    quiet_us = []  # before each request
    arrived_us = []  # each request's first byte

    def write_stats():
        if args.stats:
            temporary = f"{args.stats}.tmp"
            with open(temporary, "w") as stats:
                stats.write("".join(f"{k} {v}\n" for k, v in counts.items()))
                stats.write(" ".join(["quiet_us", *map(str, quiet_us)]) + "\n")
                stats.write(" ".join(["arrived_us", *map(str, arrived_us)]) + "\n")
            os.replace(temporary, args.stats)

    def serve(line):
        pending, pieces = b"", 0
        last_bytes = None  # when the line last carried bytes, either way
        quiet = -1  # before the request being received
        arrived = 0  # when the request being received began
        while True:
            data = line.read(0.5)
            now = time.monotonic()
            if data and not pending:
                quiet = -1 if last_bytes is None else int((now - last_bytes) * 1e6)
                arrived = int(now * 1e6)
            if data:
                last_bytes = now
            if not data:
                if pending:
                    counts["dropped"] += len(pending)
                    write_stats()
                pending, pieces = b"", 0
                continue
            counts["bytes_in"] += len(data)
            pending += data
            pieces += 1
            while len(pending) >= REQUEST_SIZE:
                frame = pending[:REQUEST_SIZE]
                if not valid_request(frame):
                    counts["dropped"] += 1
                    pending = pending[1:]
                    continue
                pending = pending[REQUEST_SIZE:]
                quiet_us.append(quiet)
                arrived_us.append(arrived)
                quiet = 0  # a request that follows in the same read had no quiet at all
                counts["requests"] += 1
                counts["pieces_max"] = max(counts["pieces_max"], pieces)
                pieces = 0
                held = args.held is not None and frame[0] == args.held[0]
                if held:
                    write_stats()  # the request is in: whoever holds it up may look
                    deadline = time.monotonic() + 10
                    while not os.path.exists(args.held[1]) and time.monotonic() < deadline:
                        time.sleep(0.01)
                if frame[0] == args.module or held:
                    delay_ms = draws.uniform(*args.delay_ms)
                    if args.late_every and (counts["answered"] + 1) % args.late_every == 0:
                        delay_ms = args.late_ms
                        counts["late"] += 1
                    if delay_ms:
                        line.pause(delay_ms / 1000)
                    reply = with_crc(frame[:6])
                    # Taken before the write: a pause of ours after it would shorten the quiet.
                    last_bytes = time.monotonic()
                    line.write(reply)
                    if line.paced:  # the write returned as its last byte crossed
                        last_bytes = time.monotonic()
                    counts["answered"] += 1
                    counts["bytes_out"] += len(reply)
                write_stats()

    def start(line):
        write_stats()
        return f"prompt module {args.module:02X}", lambda: serve(line)

    serve_until_stopped(args.link, start, "prompt module", args.paced)
    write_stats()

if __name__ == "__main__":
    main()
