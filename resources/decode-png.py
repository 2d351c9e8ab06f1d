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
import zlib


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    return (left, up, up_left)[distances.index(min(distances))]


def decode(data):
    header = None
    compressed = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError("only 8-bit RGBA PNGs without interlacing are read")
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up = previous[x]
            up_left = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[x] = (row[x] + paeth(left, up, up_left)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown filter {kind}")
        rows.append(row)
        previous = row
    return width, height, rows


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
    with open(sys.argv[2], "rb") as png:
        width, height, rows = decode(png.read())
    with open(sys.argv[1], "wb") as output:
        output.write(struct.pack("<II", width, height))
        output.write(premultiplied_bgra(rows))


if __name__ == "__main__":
    main()
