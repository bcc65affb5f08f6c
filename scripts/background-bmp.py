#!/usr/bin/env python3
"""Writes a window background tile: a 96 x 96, 24-bit BMP with a soft diagonal weave.

usage: background-bmp.py FILE R G B
The colour is the tile's middle tone; the weave lightens and darkens it a little.
"""
import struct
import sys


def tile(red, green, blue, size=96):
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            shade = ((x + y) % 24 < 12) * 10 - ((x - y) % 32 < 4) * 14
            row += bytes(max(0, min(255, c + shade)) for c in (blue, green, red))
        rows.append(bytes(row))
    # Rows are stored bottom-up; 96 * 3 bytes need no padding.
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[2])
    path, colour = sys.argv[1], [int(c) for c in sys.argv[2:]]
    with open(path, "wb") as out:
        out.write(tile(*colour))


if __name__ == "__main__":
    main()
