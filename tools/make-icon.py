#!/usr/bin/env python3
"""Draws the game's icon (packaging/gravemoor.png, 256 x 256): a tombstone under a pale moon in a
night sky, with two red eyes glowing from the grave's shadow. Pure Python, no image library."""
import math
import struct
import sys
import zlib

SIZE = 256


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(x, y):
    # Sky: deep blue at the top to near black at the horizon.
    colour = mix((18, 26, 52), (6, 8, 16), y / SIZE)
    # The moon, top right, with a soft halo.
    d = math.hypot(x - 186, y - 64)
    if d < 30:
        colour = mix((226, 232, 210), (200, 210, 190), d / 30)
    elif d < 60:
        colour = mix(colour, (60, 72, 90), (1 - (d - 30) / 30) * 0.5)
    # Ground: a low hill.
    ground = 212 - 10 * math.cos((x - 128) / 90)
    if y > ground:
        colour = mix((20, 32, 22), (10, 16, 12), (y - ground) / (SIZE - ground))
    # The tombstone: a slab with a round top, a darker edge, a carved cross.
    left, right, top, bottom = 70, 170, 74, 222
    cx, r = (left + right) / 2, (right - left) / 2
    inside = left <= x <= right and (y >= top + r and y <= bottom or math.hypot(x - cx, y - (top + r)) <= r)
    if inside:
        edge = min(x - left, right - x, bottom - y, r - math.hypot(x - cx, y - (top + r)) if y < top + r else 99)
        colour = (112, 116, 126) if edge > 5 else (70, 74, 84)
        shade = (x - left) / (right - left)
        colour = mix(colour, (60, 62, 70), shade * 0.5)
        if (abs(x - cx) < 7 and 100 < y < 176) or (abs(y - 124) < 7 and abs(x - cx) < 26):
            colour = (52, 54, 62)
    # Two red eyes low in the grave's shadow, left of the stone.
    for ex in (34, 52):
        e = math.hypot(x - ex, y - 200)
        if e < 4:
            colour = (255, 60, 40)
        elif e < 9:
            colour = mix(colour, (200, 30, 20), (1 - (e - 4) / 5) * 0.6)
    return colour


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "packaging/gravemoor.png"
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))
