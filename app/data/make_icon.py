#!/usr/bin/env python3
"""Draws rungway.png, the 64x64 program icon: a tower with a ladder under a night sky.

Only the standard library is used, so the icon can be drawn again anywhere:
    python3 app/data/make_icon.py app/data/rungway.png
"""
import struct
import sys
import zlib

SIZE = 64


def pixel(x, y):
    # Sky: a vertical gradient from deep blue to violet.
    t = y / (SIZE - 1)
    colour = (int(20 + 40 * t), int(30 + 10 * t), int(90 + 40 * t), 255)
    # The tower: a cylinder from x 18 to 46, lit from the left.
    if 18 <= x <= 45 and y >= 10:
        u = (x - 18) / 27.0
        shade = 1.0 - 0.6 * abs(u - 0.3)
        colour = (int(200 * shade), int(190 * shade), int(170 * shade), 255)
        # Two ladder rails and a rung every 6 rows.
        if x in (26, 27, 37, 38):
            colour = (235, 140, 30, 255)
        elif 26 <= x <= 38 and y % 6 == 0:
            colour = (250, 170, 40, 255)
    # The cap on top.
    if 14 <= x <= 49 and 6 <= y <= 9:
        colour = (220, 60, 50, 255)
    # A gap in the ladder, the thing a climber must close.
    if 28 <= x <= 36 and 40 <= y <= 46:
        colour = (90, 85, 80, 255)
    return colour


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "rungway.png"
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
