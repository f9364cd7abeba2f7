# Modbus RTU framing shared by the test peers: the CRC-16 of a frame and a frame with it added.
"""CRC-16/Modbus (polynomial 0xA001 reflected, initial 0xFFFF), low byte first on the line."""

import struct


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def with_crc(frame):
    return frame + struct.pack("<H", crc16(frame))
