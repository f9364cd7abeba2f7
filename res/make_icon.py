#!/usr/bin/env python3
"""Draws RemoteAO's icon (32x32 and 16x16, 16 colours) and writes it as RemoteAO.ico.

The picture: a module's blue front panel with an analog-output needle gauge. Run it again after
changing the drawings below; the .ico it writes is committed beside it."""
import struct
import sys

# The standard 16-colour palette (index: R, G, B).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# Drawing characters -> palette index; '.' is transparent.
INK = {'K': 0, 'B': 4, 'b': 12, 'G': 8, 'g': 7, 'W': 15, 'Y': 11, 'R': 9, 'C': 14}

ICON_32 = """
................................
..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..
.KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.
.KBbbbbbbbbbbbbbbbbbbbbbbbbbbBK.
.KBbWWWWWWWWWWWWWWWWWWWWWWWWbBK.
.KBbWWWWWWWWWWWWWWWWWWWWWWWWbBK.
.KBbWWWWWWWWWWWWWWWWWWWWWWWWbBK.
.KBbWWWKWWWWWWKWWWWWWKWWWWWWbBK.
.KBbWWWWKWWWWWKWWWWWKWWWWWWWbBK.
.KBbWWWWWWWWWWWWWWWWWWWWRWWWbBK.
.KBbWWWWWWWWWWWWWWWWWWWRWWWWbBK.
.KBbWKWWWWWWWWWWWWWWWRRWWWKWbBK.
.KBbWWWWWWWWWWWWWWWWRRWWWWWWbBK.
.KBbWWWWWWWWWWWWWWWRRWWWWWWWbBK.
.KBbWWWWWWWWWWWWWWRRWWWWWWWWbBK.
.KBbWWWWWWWWWWWWWKKWWWWWWWWWbBK.
.KBbWWWWWWWWWWWWKKKKWWWWWWWWbBK.
.KBbWWWWWWWWWWWWKKKKWWWWWWWWbBK.
.KBbGGGGGGGGGGGGGGGGGGGGGGGGbBK.
.KBbbbbbbbbbbbbbbbbbbbbbbbbbbBK.
.KBbbbbbbbbbbbbbbbbbbbbbbbbbbBK.
.KBbbYYYbbbYYYbbbbbbbgggggbbbBK.
.KBbYbbbYbYbbbYbbbbbggKKKggbbBK.
.KBbYYYYYbYbbbYbbbbbgKCCCKgbbBK.
.KBbYbbbYbYbbbYbbbbbgKCCCKgbbBK.
.KBbYbbbYbbYYYbbbbbbggKKKggbbBK.
.KBbbbbbbbbbbbbbbbbbbgggggbbbBK.
.KBbbbbbbbbbbbbbbbbbbbbbbbbbbBK.
.KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.
..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..
................................
................................
"""

ICON_16 = """
................
.KKKKKKKKKKKKKK.
KBBBBBBBBBBBBBBK
KBWWWWWWWWWWWWBK
KBWKWWWWWWWRWWBK
KBWWWWWWWWRWWWBK
KBWWWWWWWRWWWWBK
KBWWWWWWRWWWWWBK
KBWWWWWKKWWWWWBK
KBGGGGGGGGGGGGBK
KBBBBBBBBBBBBBBK
KBYYBBYYBBBggBBK
KBYBYBYBYBgCCgBK
KBYYBBYYBBBggBBK
.KKKKKKKKKKKKKK.
................
"""


def rows(drawing, size):
    lines = [line for line in drawing.strip('\n').split('\n')]
    if len(lines) != size or any(len(line) != size for line in lines):
        sys.exit(f'drawing of {size}x{size} has the wrong shape')
    return lines


def image(drawing, size):
    """One icon image: BITMAPINFOHEADER, palette, 4-bit colour bits, 1-bit mask."""
    lines = rows(drawing, size)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    xor_row = (size * 4 + 31) // 32 * 4
    and_row = (size + 31) // 32 * 4
    xor = b''
    mask = b''
    for line in reversed(lines):  # bottom-up
        nibbles = [INK.get(c, 0) for c in line]
        row = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor += row.ljust(xor_row, b'\0')
        bits = 0
        for c in line:
            bits = (bits << 1) | (1 if c == '.' else 0)
        mask += bits.to_bytes(size // 8, 'big').ljust(and_row, b'\0')
    return header + palette + xor + mask


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'RemoteAO.ico'
    images = [(32, image(ICON_32, 32)), (16, image(ICON_16, 16))]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits in images:
        data += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(bits), offset)
        offset += len(bits)
    data += b''.join(bits for _, bits in images)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
