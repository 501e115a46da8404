#!/usr/bin/env python3
"""Draws the program's icon (a pulse trace on a rounded tile) at the bundle's sizes.

Run by hand when the artwork changes; the PNG, ICO and ICNS files it writes are committed.
Uses only the standard library.
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
TILE = (16, 42, 67)
TRACE = (64, 220, 180)
# The trace as points on a 0..1 square: flat, a small bump, the spike, flat.
TRACE_POINTS = [(0.12, 0.55), (0.32, 0.55), (0.38, 0.47), (0.44, 0.55), (0.50, 0.55),
                (0.56, 0.22), (0.63, 0.80), (0.69, 0.55), (0.88, 0.55)]


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def pixel(size, x, y):
    """RGBA of one pixel, 4x4 supersampled."""
    acc = [0.0, 0.0, 0.0, 0.0]
    radius, half = 0.2, 0.5
    width = max(0.055, 1.6 / size)
    for sy in range(4):
        for sx in range(4):
            u, v = (x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size
            qx, qy = max(abs(u - half) - (half - radius), 0), max(abs(v - half) - (half - radius), 0)
            if (qx * qx + qy * qy) ** 0.5 > radius:
                continue
            near = min(segment_distance(u, v, *TRACE_POINTS[i], *TRACE_POINTS[i + 1])
                       for i in range(len(TRACE_POINTS) - 1))
            colour = TRACE if near < width / 2 else TILE
            for k in range(3):
                acc[k] += colour[k]
            acc[3] += 255
    n = 16
    alpha = acc[3] / n
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(round(acc[k] / (acc[3] / 255)) for k in range(3)) + (round(alpha),)


def png(size):
    rows = b"".join(b"\0" + bytes(c for x in range(size) for c in pixel(size, x, y)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def ico(image, size):
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def icns(images):
    body = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in images)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    p32, p128, p256 = png(32), png(128), png(256)
    (HERE / "32x32.png").write_bytes(p32)
    (HERE / "128x128.png").write_bytes(p128)
    (HERE / "128x128@2x.png").write_bytes(p256)
    (HERE / "icon.ico").write_bytes(ico(p32, 32))
    (HERE / "icon.icns").write_bytes(icns([(b"ic07", p128), (b"ic08", p256)]))


if __name__ == "__main__":
    main()
