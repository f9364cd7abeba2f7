# The fields of a PE image's headers that the package checks read: machine, symbol count, the
# characteristics and DLL characteristics, the data directories and each section's bytes.
"""PeImage(data) parses a program's or library's headers; None fields where it is no PE."""

import struct

# DllCharacteristics bits (winnt.h's IMAGE_DLLCHARACTERISTICS_*).
HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
FORCE_INTEGRITY = 0x0080
NX_COMPAT = 0x0100
NO_SEH = 0x0400
GUARD_CF = 0x4000
TERMINAL_SERVER_AWARE = 0x8000

RELOCS_STRIPPED = 0x0001  # a Characteristics bit
BASE_RELOCATION_DIRECTORY = 5


class PeImage:
    def __init__(self, data):
        self.valid = False
        if data[:2] != b"MZ" or len(data) < 0x40:
            return
        at = struct.unpack_from("<I", data, 0x3C)[0]
        if data[at:at + 4] != b"PE\0\0":
            return
        (self.machine, count, _, _, self.symbols, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, at + 4)
        optional = at + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        directories = optional + (112 if self.magic == 0x20B else 96)
        entries = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(entries)]
        self.sections = {}
        table = optional + optional_size
        for i in range(count):
            name, _, _, raw_size, raw_at = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections[name.rstrip(b"\0").decode(errors="replace")] = \
                data[raw_at:raw_at + raw_size]
        self.valid = True

    def has_relocations(self):
        size = self.directories[BASE_RELOCATION_DIRECTORY][1] \
            if len(self.directories) > BASE_RELOCATION_DIRECTORY else 0
        return size > 0 and not self.characteristics & RELOCS_STRIPPED
