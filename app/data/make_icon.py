#!/usr/bin/env python3
"""Draws the program icon, a tower with a ladder under a night sky, at any size.

The drawing is made on a 64-unit square; larger icons sample each pixel 4 x 4 times so that edges stay
smooth. Only the standard library is used, so the icons can be drawn again anywhere:
    python3 app/data/make_icon.py app/data/icons 64 128 256
writes icons/rungway-64.png, icons/rungway-128.png and icons/rungway-256.png.
"""
import os
import struct
import sys
import zlib

DESIGN = 64


def design_pixel(x, y):
    # Sky: a vertical gradient from deep blue to violet.
    t = y / (DESIGN - 1)
    colour = (20 + 40 * t, 30 + 10 * t, 90 + 40 * t)
    # The tower: a cylinder from x 18 to 46, lit from the left.
    if 18 <= x < 46 and y >= 10:
        u = (x - 18) / 27.0
        shade = 1.0 - 0.6 * abs(u - 0.3)
        colour = (200 * shade, 190 * shade, 170 * shade)
        # Two ladder rails and a rung every 6 rows.
        if 26 <= x < 28 or 37 <= x < 39:
            colour = (235, 140, 30)
        elif 26 <= x < 39 and y % 6 < 1:
            colour = (250, 170, 40)
    # The cap on top.
    if 14 <= x < 50 and 6 <= y < 10:
        colour = (220, 60, 50)
    # A gap in the ladder, the thing a climber must close.
    if 28 <= x < 37 and 40 <= y < 47:
        colour = (90, 85, 80)
    return colour


def pixel(x, y, size):
    samples = 1 if size <= DESIGN else 4
    step = DESIGN / size / samples
    total = [0.0, 0.0, 0.0]
    for i in range(samples):
        for j in range(samples):
            c = design_pixel(x * DESIGN / size + (i + 0.5) * step if samples > 1 else x * DESIGN / size,
                             y * DESIGN / size + (j + 0.5) * step if samples > 1 else y * DESIGN / size)
            total = [a + b for a, b in zip(total, c)]
    return tuple(int(v / (samples * samples)) for v in total) + (255,)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    sizes = [int(s) for s in sys.argv[2:]] or [64, 128, 256]
    for size in sizes:
        rows = [[pixel(x, y, size) for x in range(size)] for y in range(size)]
        with open(os.path.join(folder, "rungway-%d.png" % size), "wb") as f:
            f.write(png(size, size, rows))


if __name__ == "__main__":
    main()
