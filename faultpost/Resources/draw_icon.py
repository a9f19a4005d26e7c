#!/usr/bin/env python3
"""Draws the product icon, Zavo.ico: a blue disc with a white "Z" under two signal arcs.

The ICO holds 48, 32 and 16 pixel images (in that order, so that a reader that takes the
first image gets the largest), each a 32-bit BMP with alpha and its 1-bit AND mask. Only the
standard library is used, so the icon can be redrawn anywhere:

    python3 faultpost/Resources/draw_icon.py faultpost/Resources/Zavo.ico

The build uses the committed ICO and needs no drawing tool.
"""

import math
import struct
import sys

SIZES = (48, 32, 16)
SUPERSAMPLE = 4  # samples per pixel side, for smooth edges

DISC = (0x1E, 0x5A, 0xA8)     # deep blue
DISC_RIM = (0x12, 0x3C, 0x78)  # darker rim
INK = (0xFF, 0xFF, 0xFF)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def sample(x, y):
    """Colour and coverage at a point of the unit square (y grows downwards)."""
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.48:
        return None
    colour = DISC_RIM if r > 0.43 else DISC
    # The "Z": top bar, diagonal, bottom bar.
    stroke = 0.055
    z = [
        (0.30, 0.42, 0.70, 0.42),
        (0.70, 0.42, 0.30, 0.78),
        (0.30, 0.78, 0.70, 0.78),
    ]
    if any(segment_distance(x, y, *s) <= stroke for s in z):
        return INK
    # Two arcs above the "Z", centred below it, as a signal.
    cx, cy = 0.5, 0.42
    d = math.hypot(x - cx, y - cy)
    angle = math.degrees(math.atan2(cy - y, x - cx))
    if 50.0 <= angle <= 130.0:
        for radius in (0.13, 0.24):
            if abs(d - radius) <= 0.035:
                return INK
    return colour


def render(size):
    """Rows of (r, g, b, a) from top to bottom."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(v / hits) for v in acc) + (round(255 * hits / (n * n)),))
        rows.append(row)
    return rows


def bmp_entry(size, rows):
    """BITMAPINFOHEADER (height doubled for the mask), BGRA rows bottom-up, then the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    data = b""
    for size, blob in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob),
                                 offset + len(data))
        data += blob
    return out + directory + data


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "Zavo.ico"
    images = [(size, bmp_entry(size, render(size))) for size in SIZES]
    with open(target, "wb") as f:
        f.write(ico(images))


if __name__ == "__main__":
    main()
