#!/usr/bin/env python3
"""Draws the sample advert's banner picture (a dress on a hanger over a
sunset, with sparkles) and writes it as a PNG: mobileads/banner.png.
Twice the size it is shown at, so it stays sharp on large windows."""
import math
import struct
import sys
import zlib

W, H = 240, 120


def inside_dress(x, y):
    # Bodice, waist and a flared skirt, centred at x = 60.
    cx = 60
    if 30 <= y < 52:
        return abs(x - cx) < 12 + (y - 30) * 0.1
    if 52 <= y < 104:
        return abs(x - cx) < 10 + (y - 52) * 0.75
    return False


def hanger(x, y):
    cx = 60
    hook = abs(math.hypot(x - cx, y - 14) - 6) < 1.4 and y < 16
    bar = 20 <= y <= 30 and abs(abs(x - cx) - (y - 20) * 2.2) < 1.6
    return hook or bar


def sparkle(x, y, sx, sy, r):
    dx, dy = abs(x - sx), abs(y - sy)
    return (dx < 1.2 and dy < r) or (dy < 1.2 and dx < r) or (dx + dy < r * 0.45)


SPARKLES = [(150, 24, 9), (200, 70, 7), (118, 88, 6), (222, 22, 5), (170, 100, 8)]


def pixel(x, y):
    t = y / (H - 1)
    # A sunset from pink to violet, lighter to the right.
    r = int(255 - 40 * t)
    g = int(150 - 90 * t + 30 * x / W)
    b = int(190 + 50 * t)
    if hanger(x, y):
        return (90, 70, 60)
    if inside_dress(x, y):
        band = (y // 8) % 2
        return (255, 240, 120) if band else (255, 210, 60)
    for sx, sy, sr in SPARKLES:
        if sparkle(x, y, sx, sy, sr):
            return (255, 255, 255)
    return (r, min(255, g), min(255, b))


def png(width, height, rows):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "mobileads/banner.png"
    with open(out, "wb") as f:
        f.write(png(W, H, [[pixel(x, y) for x in range(W)] for y in range(H)]))
