#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Decodes an 8-bit RGBA PNG (colour type 6, not interlaced) into the pixels
the Windows program draws with AlphaBlend: a header of width and height (two
32-bit little-endian numbers), then blue, green, red and alpha for each pixel,
the colours premultiplied by alpha, the top row first. The program holds this
beside the PNG, so that at 96 DPI it draws the picture without starting the
system's image decoder.

    decode-png.py OUTPUT INPUT.png
"""

import struct
import sys

import pngread


def premultiplied_bgra(rows):
    out = bytearray()
    for row in rows:
        for x in range(0, len(row), 4):
            red, green, blue, alpha = row[x:x + 4]
            out += bytes(((blue * alpha + 127) // 255, (green * alpha + 127) // 255,
                          (red * alpha + 127) // 255, alpha))
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    width, height, rows, _ = pngread.read(sys.argv[2])
    with open(sys.argv[1], "wb") as output:
        output.write(struct.pack("<II", width, height))
        output.write(premultiplied_bgra(rows))


if __name__ == "__main__":
    main()
