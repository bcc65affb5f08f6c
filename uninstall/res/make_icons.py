#!/usr/bin/env python3
"""Draws the utility's two icons as 32 x 32 true-colour .ico files: delicon.ico, a
document crossed out in red, and kvricon.ico, a banded archive box."""
import struct
import sys
from pathlib import Path

SIZE = 32


def ico(pixel):
    """pixel(x, y) gives (r, g, b, a) with y = 0 at the top."""
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up, as bitmaps are stored
        rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in
                             (pixel(x, y) for x in range(SIZE))))
    mask_row = bytes(SIZE // 8)  # all shown: transparency comes from alpha
    image = (struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
             + b"".join(rows) + mask_row * SIZE)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def delete_icon(x, y):
    if abs(x - y) <= 2 or abs(x + y - (SIZE - 1)) <= 2:
        if 3 <= x <= 28:
            return (210, 30, 30, 255)
    if 6 <= x <= 25 and 2 <= y <= 29:
        if x in (6, 25) or y in (2, 29):
            return (60, 60, 60, 255)
        return (250, 250, 250, 255)
    return (0, 0, 0, 0)


def archive_icon(x, y):
    if 4 <= x <= 27 and 4 <= y <= 27:
        if x in (4, 27) or y in (4, 27):
            return (20, 40, 90, 255)
        if 14 <= x <= 17:
            return (230, 190, 40, 255)
        return (40, 90, 200, 255) if (y // 4) % 2 == 0 else (70, 130, 230, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    (folder / "delicon.ico").write_bytes(ico(delete_icon))
    (folder / "kvricon.ico").write_bytes(ico(archive_icon))
