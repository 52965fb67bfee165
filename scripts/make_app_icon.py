#!/usr/bin/env python3
"""Draws the application icon (256x256 RGBA PNG) with the standard library only.

A rounded dark tile with a gold sound-wave bar graph. Run once; the result is
committed as assets/app_icon.png.
"""
import math
import struct
import sys
import zlib

SIZE = 256
RADIUS = 56
BG = (0x1b, 0x1e, 0x26)
GOLD = (0xf2, 0xc9, 0x4c)
BARS = [0.30, 0.55, 0.85, 0.62, 0.95, 0.48, 0.70, 0.36]


def inside_rounded(x, y):
    cx = min(max(x, RADIUS), SIZE - 1 - RADIUS)
    cy = min(max(y, RADIUS), SIZE - 1 - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def pixel(x, y):
    if not inside_rounded(x + 0.5, y + 0.5):
        return (0, 0, 0, 0)
    bar_w, gap = 18, 8
    total = len(BARS) * bar_w + (len(BARS) - 1) * gap
    left = (SIZE - total) // 2
    for i, h in enumerate(BARS):
        x0 = left + i * (bar_w + gap)
        half = h * 80
        if x0 <= x < x0 + bar_w and abs(y - SIZE / 2) <= half:
            return GOLD + (255,)
    return BG + (255,)


def png(path):
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            raw.extend(pixel(x, y))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    png(sys.argv[1] if len(sys.argv) > 1 else "assets/app_icon.png")
