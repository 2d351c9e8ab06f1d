#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Packs the application icon's PNG images into one Windows .ico: the 256-pixel
image stored as PNG, the smaller ones as 32-bit bitmaps with alpha and an AND
mask (what every Windows version reads).

usage: make-icon.py OUT.ico IMAGE.png...   (8-bit RGBA, not interlaced)
"""
import struct
import sys

import pngread


def bitmap_entry(width, height, rows):
    # Bottom-up BGRA, then the AND mask (1 = transparent), rows padded to 4 bytes.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels, mask = bytearray(), bytearray()
    mask_stride = ((width + 31) // 32) * 4
    for row in reversed(rows):
        mask_row = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += mask_row
    return header + bytes(pixels) + bytes(mask)


def main():
    out, images = sys.argv[1], sys.argv[2:]
    entries = []
    for path in images:
        width, height, rows, png = pngread.read(path)
        body = png if width >= 256 else bitmap_entry(width, height, rows)
        entries.append((width, height, body))
    entries.sort(key=lambda e: -e[0])
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    bodies = b""
    for width, height, body in entries:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(body), offset + len(bodies))
        bodies += body
    with open(out, "wb") as f:
        f.write(directory + bodies)


if __name__ == "__main__":
    main()
