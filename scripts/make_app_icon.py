#!/usr/bin/env python3
"""Draws the application icon (256x256 RGBA PNG) with the standard library only.

A dark-red badge with rounded corners and a pale sound-wave bar graph, in the
interface's own colours. The corners and bar ends are anti-aliased by
supersampling each pixel. Run once; the result is committed as
assets/app_icon.png.
"""
import struct
import sys
import zlib

SIZE = 256
RADIUS = 56
SUPER = 4  # samples per pixel side
TOP = (0x8B, 0x1E, 0x2D)     # primary
BOTTOM = (0x3A, 0x0F, 0x16)  # secondary
RING = (0xD1, 0x49, 0x5B)    # accent
BAR = (0xF5, 0xE9, 0xEB)     # text
RING_WIDTH = 6
BARS = [0.30, 0.55, 0.85, 0.62, 0.95, 0.48, 0.70, 0.36]
BAR_W, GAP, BAR_RADIUS = 18, 8, 9
BAR_REACH = 80


def rounded_distance(x, y, left, top, right, bottom, radius):
    """Signed distance from (x, y) to a rounded rectangle (negative inside)."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    return d - radius


BAR_LEFT = (SIZE - (len(BARS) * BAR_W + (len(BARS) - 1) * GAP)) / 2


def in_bar(x, y):
    i = int((x - BAR_LEFT) // (BAR_W + GAP))
    if i < 0 or i >= len(BARS):
        return False
    x0 = BAR_LEFT + i * (BAR_W + GAP)
    half = BARS[i] * BAR_REACH
    return rounded_distance(x, y, x0, SIZE / 2 - half, x0 + BAR_W,
                            SIZE / 2 + half, BAR_RADIUS) <= 0


def sample(x, y):
    """Colour of one point, or None outside the badge."""
    d = rounded_distance(x, y, 0, 0, SIZE, SIZE, RADIUS)
    if d > 0:
        return None
    if d > -RING_WIDTH:
        return RING
    if in_bar(x, y):
        return BAR
    t = y / SIZE
    return tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))


def pixel(px, py):
    r = g = b = n = 0
    for sy in range(SUPER):
        for sx in range(SUPER):
            c = sample(px + (sx + 0.5) / SUPER, py + (sy + 0.5) / SUPER)
            if c is not None:
                r, g, b, n = r + c[0], g + c[1], b + c[2], n + 1
    if n == 0:
        return (0, 0, 0, 0)
    # Colour averaged over covered samples; coverage becomes alpha.
    return (r // n, g // n, b // n, round(255 * n / SUPER ** 2))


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
