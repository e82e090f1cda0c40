#!/usr/bin/env python3
"""Writes web/icons/icon-192.png and web/icons/icon-512.png: the browser page's app icons, a
shaded ball at the end of a curved paint trail on a warm ground. The picture keeps to the
middle 80% so that a launcher may cut it to a circle or a rounded square (a "maskable" icon).
Shapes are measured as distances and softened over a pixel at the rim. Run from the repository
root; the output is committed."""
import math
import os
import struct
import zlib

SIZES = [192, 512]
GROUND = (255, 214, 102)
TRAIL = (235, 64, 112)
BALL = (70, 150, 255)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def trail_distance(x, y):
    # A quarter arc from the lower left toward the ball, centre (0.78, 0.78), radius 0.48.
    angle = math.atan2(y - 0.78, x - 0.78)
    lo, hi = math.pi, 1.5 * math.pi
    if lo <= (angle % (2 * math.pi)) <= hi:
        return abs(math.hypot(x - 0.78, y - 0.78) - 0.48) - 0.075
    ends = [(0.30, 0.78), (0.78, 0.30)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - 0.075


def pixel(col, row, size):
    x, y = (col + 0.5) / size, (row + 0.5) / size
    soft = 1.0 / size
    colour = GROUND
    t = min(1.0, max(0.0, 0.5 - trail_distance(x, y) / soft))
    colour = mix(colour, TRAIL, t)
    bx, by, r = 0.62, 0.38, 0.2
    d = math.hypot(x - bx, y - by) - r
    # The ball lit from the upper left: lighter toward the light, darker at the far rim.
    nx, ny = (x - bx) / r, (y - by) / r
    nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
    light = max(0.0, -0.45 * nx - 0.55 * ny + 0.7 * nz)
    shade = mix(mix(BALL, (0, 0, 0), 0.45), (255, 255, 255), 0.0)
    shade = mix(shade, BALL, min(1.0, light * 1.4))
    shade = mix(shade, (255, 255, 255), max(0.0, light - 0.8) * 2.5)
    colour = mix(colour, shade, min(1.0, max(0.0, 0.5 - d / soft)))
    return bytes(min(255, max(0, round(c))) for c in colour)


def png(size):
    raw = b"".join(b"\0" + b"".join(pixel(c, r, size) for c in range(size)) for r in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


os.makedirs("web/icons", exist_ok=True)
for s in SIZES:
    with open(f"web/icons/icon-{s}.png", "wb") as f:
        f.write(png(s))
