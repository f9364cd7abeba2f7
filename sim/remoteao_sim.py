#!/usr/bin/python3
# The simulated remote I/O module: Modbus RTU modules (pymodbus' RTU framer and datastore) on
# a pseudo-terminal with a stable path; prints each analog output write as it lands.
"""Simulated Modbus RTU analog output modules on a pseudo-terminal.

  remoteao_sim.py --link PATH --module 03:4 [--module F7:2 ...] [--state FILE] [--paced]

Each module serves 2 holding registers per AO channel (channel c = registers 2c, 2c+1,
counted from 0), a float with its high word first. Frames for other addresses get no reply.
--state FILE is rewritten (atomically) whenever bytes arrive, before any reply is sent:
  bytes N / frames N / line BAUD PARITY DATA STOP / register MODULE INDEX 0xVALUE ... /
  channel MODULE CHANNEL VALUE ...
--paced moves the bytes at the rate the port was set to. Stops on SIGTERM or Ctrl-C.
"""

import argparse
import os
import struct
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.factory import ServerDecoder
from pymodbus.transaction import ModbusRtuFramer

from pty_line import serve_until_stopped

HOLDING_REGISTERS = 3  # the datastore's function code for holding registers


def module_argument(text):
    """"03:4" -> (3, 4): a module address in hex (1..F7) and its number of AO channels."""
    try:
        address, channels = text.split(":")
        address, channels = int(address, 16), int(channels)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not ADDRESS:CHANNELS: {text}") from None
    if not 1 <= address <= 247 or not 1 <= channels <= 1000:
        raise argparse.ArgumentTypeError(f"address 01..F7, 1..1000 channels: {text}")
    return address, channels


def float_text(high, low):
    """The shortest text that reads back as the same single-precision float."""
    packed = struct.pack(">HH", high, low)
    value = struct.unpack(">f", packed)[0]
    for digits in range(1, 10):
        text = "%.*g" % (digits, value)
        try:
            if struct.pack(">f", float(text)) == packed:
                return text
        except OverflowError:  # rounded beyond the largest float
            pass
    return "%.9g" % value


class Simulator:
    def __init__(self, line, modules, state_path):
        self.line = line
        self.modules = dict(modules)
        self.state_path = state_path
        self.context = ModbusServerContext(slaves={
            address: ModbusSlaveContext(
                hr=ModbusSequentialDataBlock(0, [0] * (2 * channels)), zero_mode=True)
            for address, channels in self.modules.items()}, single=False)
        self.framer = ModbusRtuFramer(ServerDecoder())
        self.bytes = 0
        self.frames = 0

    def serve(self):
        self.write_state()
        while True:
            data = self.line.read(0.5)
            if not data:
                continue
            self.bytes += len(data)
            replies = []
            try:
                self.framer.processIncomingPacket(
                    data, lambda request: replies.append(self.execute(request)),
                    unit=list(self.modules), single=False)
            except Exception as error:  # a bad frame must not end the module
                print(f"simulated module: frame dropped: {error!r}", file=sys.stderr,
                      flush=True)
                self.framer.resetFrame()
            self.write_state()
            for reply in replies:
                self.line.write(reply)

    def execute(self, request):
        """Carries out one request on its module; returns the reply's bytes."""
        self.frames += 1
        response = request.execute(self.context[request.unit_id])
        response.unit_id = request.unit_id
        if request.function_code in (6, 16) and not response.isError():
            self.report_write(request.unit_id, request.address,
                              len(getattr(request, "values", [None])))
        return self.framer.buildPacket(response)

    def report_write(self, module, first, count):
        registers = self.context[module].getValues(HOLDING_REGISTERS, 0, 2 * self.modules[module])
        for channel in range(first // 2, (first + count - 1) // 2 + 1):
            value = float_text(registers[2 * channel], registers[2 * channel + 1])
            print(f"module {module:02X}: AO channel {channel} = {value}", flush=True)

    def write_state(self):
        if not self.state_path:
            return
        baud, parity, data_bits, stop_bits = self.line.settings()
        lines = [f"bytes {self.bytes}", f"frames {self.frames}",
                 f"line {baud} {parity} {data_bits} {stop_bits}"]
        for module, channels in sorted(self.modules.items()):
            registers = self.context[module].getValues(HOLDING_REGISTERS, 0, 2 * channels)
            lines += [f"register {module:02X} {index} 0x{value:04X}"
                      for index, value in enumerate(registers)]
            lines += [f"channel {module:02X} {c} {float_text(*registers[2 * c:2 * c + 2])}"
                      for c in range(channels)]
        temporary = f"{self.state_path}.tmp"
        with open(temporary, "w") as state:
            state.write("\n".join(lines) + "\n")
        os.replace(temporary, self.state_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--link", required=True, help="path of the symlink to the terminal")
    parser.add_argument("--module", type=module_argument, action="append", required=True,
                        help="ADDRESS:CHANNELS, address in hex (e.g. 03:4); may repeat")
    parser.add_argument("--state", help="file rewritten with the registers after each write")
    parser.add_argument("--paced", action="store_true",
                        help="move the bytes at the rate the port was set to")
    args = parser.parse_args()

    def start(line):
        simulator = Simulator(line, args.module, args.state)
        names = ", ".join(f"{a:02X} ({c} AO channels)" for a, c in args.module)
        return f"simulated module {names}", simulator.serve

    serve_until_stopped(args.link, start, "simulated module", args.paced)


if __name__ == "__main__":
    main()
