#!/usr/bin/env python3
"""Writes the icons used by the resource tests (kept in the repository).

shapes.ico: three 32-bit images, each filled with one colour and with a
white top-left pixel (to tell top from bottom):
  16 x 16 red with alpha 0x80, 32 x 32 green, 48 x 48 blue.
masked.ico: one 24-bit 8 x 8 image, grey, whose AND mask makes the left half
transparent.
broken.ico: a well-formed directory whose image is not a bitmap.
"""
import struct


def dib(size, bits, pixel, corner, transparent_columns=0):
    stride = ((size * bits + 31) // 32) * 4
    mask_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b""
        for x in range(size):
            px = corner if (x, y) == (0, 0) else pixel
            row += px[: bits // 8]
        rows.append(row + b"\0" * (stride - len(row)))
    mask = []
    for _ in range(size):
        bits_row = bytearray(mask_stride)
        for x in range(transparent_columns):
            bits_row[x // 8] |= 0x80 >> (x % 8)
        mask.append(bytes(bits_row))
    return header + b"".join(rows) + b"".join(mask)


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(d for _, _, d in images)


# Pixels are written B, G, R, A.
white = bytes([255, 255, 255, 255])
shapes = ico([
    (16, 32, dib(16, 32, bytes([0, 0, 255, 0x80]), white)),
    (32, 32, dib(32, 32, bytes([0, 255, 0, 255]), white)),
    (48, 32, dib(48, 32, bytes([255, 0, 0, 255]), white)),
])
masked = ico([(8, 24, dib(8, 24, bytes([128, 128, 128]), bytes([128, 128, 128]), transparent_columns=4))])
broken = ico([(32, 32, b"this is not a bitmap header, far from it......")])
for name, data in [("shapes.ico", shapes), ("masked.ico", masked), ("broken.ico", broken)]:
    with open(name, "wb") as f:
        f.write(data)
