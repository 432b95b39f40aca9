#!/usr/bin/env python3
"""Draws the program's icon: a rounded square in the accent colour with a white check mark.

Writes the six icon-group sizes to assets/icons/ and the page's 128 x 128 icon to
assets/web/icon.png (8-bit RGBA, not interlaced). Run once after changing the design and commit
the images; the build only embeds them.
"""

import math
import struct
import zlib
from pathlib import Path

ACCENT = (0xD9, 0x48, 0x0F)
WHITE = (0xFF, 0xFF, 0xFF)
SAMPLES = 4  # per axis, for anti-aliased edges

# The check mark in unit coordinates (0..1 across the square), and its stroke width.
CHECK = [(0.27, 0.52), (0.43, 0.68), (0.74, 0.35)]
STROKE = 0.11
RADIUS = 0.22


def inside_rounded_square(x, y):
    cx = min(max(x, RADIUS), 1 - RADIUS)
    cy = min(max(y, RADIUS), 1 - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS**2


def distance_to_segment(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def on_check(x, y):
    return any(distance_to_segment(x, y, a, b) <= STROKE / 2 for a, b in zip(CHECK, CHECK[1:]))


def pixel(size, col, row):
    shape = mark = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (col + (sx + 0.5) / SAMPLES) / size
            y = (row + (sy + 0.5) / SAMPLES) / size
            if inside_rounded_square(x, y):
                shape += 1
                mark += on_check(x, y)
    if shape == 0:
        return (0, 0, 0, 0)
    share = mark / shape
    rgb = tuple(round(a + (w - a) * share) for a, w in zip(ACCENT, WHITE))
    return rgb + (round(255 * shape / SAMPLES**2),)


def png(size):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(size, c, r)) for c in range(size)) for r in range(size)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(rows, 9))
        + chunk(b"IEND", b"")
    )


def main():
    root = Path(__file__).resolve().parent.parent
    for size in (32, 16, 24, 48, 64, 256):
        (root / "assets/icons" / f"{size}x{size}.png").write_bytes(png(size))
    (root / "assets/web/icon.png").write_bytes(png(128))


if __name__ == "__main__":
    main()
