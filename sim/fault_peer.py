#!/usr/bin/python3
# A faulty module for tests: on a pseudo-terminal with a stable path, it answers each 13-byte
# write request with canned bytes chosen by the request's module address.
"""Answers write requests with canned faults, chosen by the request's module address.

  fault_peer.py --link PATH [--paced]

  01 confirms          05 echoes another register   09 noise (20 bytes)
  02 bad CRC           06 echoes another count      0A silence
  03 another module    07 exception 02              0B confirms in three pieces
  04 another function  08 only 6 bytes of a reply   0C confirms 600 ms late
  0D confirms 160 ms late (just inside the 200 ms bound)
  0E confirms 250 ms late (just outside it)
  0F hangs up: closes the terminal at once and opens a new one at the same link 0.3 s
     later, as an adapter pulled out during a write and plugged in again
  10 confirms 250 ms late, then drops the next request, whatever its address
  11 confirms 250 ms late when the value is negative, else at once
  12 confirms 500 ms late when the value is negative, else at once
  19 confirms 190 ms after the request is in (inside the 200 ms a module is allowed)
  23 confirms 230 ms after the request is in (outside it: at 1200 baud its reply is cut short)
  30 confirms 300 ms after the request is in (far outside it: not one byte in time at 1200)

Any other address is confirmed. --paced moves the bytes at the rate the port was set to (the
late ones' delays then count from the request's last byte as it would arrive on a real line),
and each logged request ends with "paced at BAUD PARITY DATA STOP", the settings it was paced
at. Stops on SIGTERM or Ctrl-C.
"""

import argparse
import struct

from modbus_rtu import with_crc
from pty_line import serve_until_stopped

REQUEST_SIZE = 13
HANG_UP = 0x0F
DROPS_NEXT = 0x10


def answer(request):
    """The pieces to send, as (delay in seconds, bytes) pairs, for one request."""
    module, register = request[0], int.from_bytes(request[2:4], "big")
    confirm = with_crc(request[:6])
    negative = request[7] & 0x80
    faults = {
        0x02: [(0, confirm[:-1] + bytes([confirm[-1] ^ 0xFF]))],
        0x03: [(0, with_crc(bytes([module + 1]) + request[1:6]))],
        0x04: [(0, with_crc(bytes([module, 0x06]) + request[2:6]))],
        0x05: [(0, with_crc(struct.pack(">BBHH", module, 0x10, (register + 2) & 0xFFFF, 2)))],
        0x06: [(0, with_crc(struct.pack(">BBHH", module, 0x10, register, 1)))],
        0x07: [(0, with_crc(bytes([module, 0x90, 0x02])))],
        0x08: [(0, confirm[:6])],
        0x09: [(0, bytes(range(0x55, 0x55 + 20)))],
        0x0A: [],
        0x0B: [(0, confirm[:1]), (0.03, confirm[1:5]), (0.03, confirm[5:])],
        0x0C: [(0.6, confirm)],
        0x0D: [(0.16, confirm)],
        0x0E: [(0.25, confirm)],
        DROPS_NEXT: [(0.25, confirm)],
        0x11: [(0.25 if negative else 0, confirm)],
        0x12: [(0.5 if negative else 0, confirm)],
        0x19: [(0.19, confirm)],
        0x23: [(0.23, confirm)],
        0x30: [(0.3, confirm)],
    }
    return faults.get(module, [(0, confirm)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--link", required=True, help="path of the symlink to the terminal")
    parser.add_argument("--paced", action="store_true",
                        help="move the bytes at the rate the port was set to")
    args = parser.parse_args()

    def serve(line):
        pending, drop_next = b"", False
        while True:
            data = line.read(0.05)
            if not data:
                pending = b""  # a pause ends whatever partial request came before it
                continue
            pending += data
            while len(pending) >= REQUEST_SIZE:
                request, pending = pending[:REQUEST_SIZE], pending[REQUEST_SIZE:]
                if request[0] == HANG_UP:
                    print(f"request {request.hex(' ')} -> hang-up", flush=True)
                    line.reopen(0.3)
                    print(f"fault peer on {args.link} -> {line.path}", flush=True)
                    pending = b""
                    break
                if drop_next:
                    drop_next = False
                    print(f"request {request.hex(' ')} -> dropped", flush=True)
                    continue
                drop_next = request[0] == DROPS_NEXT
                pieces = answer(request)
                for delay, piece in pieces:
                    line.pause(delay)
                    line.write(piece)
                paced = " paced at %d %s %d %d" % line.settings() if line.paced else ""
                # Logged once answered, so a test can wait for a late answer to be out.
                print(f"request {request.hex(' ')} -> "
                      f"{' | '.join(p.hex(' ') for _, p in pieces) or 'silence'}{paced}",
                      flush=True)

    serve_until_stopped(args.link, lambda line: ("fault peer", lambda: serve(line)),
                        "fault peer", args.paced)


if __name__ == "__main__":
    main()
