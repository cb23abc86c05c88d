"""The game's icon, drawn here at any size: the coin of its money counter, with a pickaxe across it, on the
counter's dark panel. Shapes are signed distances in units of the icon's side, so every size is drawn from the
same figure, with edges smoothed over one pixel. A maskable icon keeps its figure inside the centre circle
of 80 % of the side that every launcher's mask leaves whole."""

import math
import struct
import zlib

BACKGROUND = (0x45, 0x3c, 0x36)
COIN = (0xff, 0xcc, 0x26)
COIN_DARK = (0xc4, 0x86, 0x00)
HANDLE = (0x8a, 0x5a, 0x2b)
STEEL = (0xe8, 0xec, 0xf0)


def _circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def _segment(x, y, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - r


def _arc(x, y, cx, cy, radius, start, end, r):
    # A stroke along the circle from angle start to end (radians), round at its ends.
    angle = math.atan2(y - cy, x - cx)
    if start <= angle <= end:
        return abs(math.hypot(x - cx, y - cy) - radius) - r
    ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (start, end)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - r


def _layers(scale):
    # (distance function, colour), painted in order; coordinates from the centre, the figure's radius 1.
    def at(f):
        return lambda x, y: f(x / scale, y / scale) * scale

    return [
        (at(lambda x, y: _circle(x, y, 0.0, 0.0, 0.92)), COIN_DARK),
        (at(lambda x, y: _circle(x, y, 0.0, 0.0, 0.80)), COIN),
        (at(lambda x, y: abs(_circle(x, y, 0.0, 0.0, 0.62)) - 0.035), COIN_DARK),
        (at(lambda x, y: _segment(x, y, -0.42, 0.46, 0.30, -0.26, 0.075)), HANDLE),
        (at(lambda x, y: _arc(x, y, -0.14, 0.18, 0.62, -1.40, -0.17, 0.085)), STEEL),
    ]


def draw(size, maskable):
    """RGBA rows, top first."""
    # Room for the mask: the figure fills 80 % of the side when maskable, 96 % when not.
    scale = 0.40 if maskable else 0.48
    layers = _layers(scale)
    pixel = 1.0 / size
    rows = []
    for j in range(size):
        row = bytearray()
        y = (j + 0.5) / size - 0.5
        for i in range(size):
            x = (i + 0.5) / size - 0.5
            if maskable:
                colour, alpha = list(BACKGROUND), 1.0
            else:
                # A rounded square of background, clear outside.
                d = max(abs(x), abs(y)) - 0.5 + 0.09
                corner = math.hypot(max(abs(x) - 0.41, 0.0), max(abs(y) - 0.41, 0.0)) - 0.09
                edge = corner if d > 0 else d
                alpha = max(0.0, min(1.0, 0.5 - edge / pixel))
                colour = list(BACKGROUND)
            for distance, paint in layers:
                cover = max(0.0, min(1.0, 0.5 - distance(x, y) / pixel))
                if cover > 0.0:
                    colour = [c + (p - c) * cover for c, p in zip(colour, paint)]
            row += bytes(int(round(c)) for c in colour) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def png(size, maskable):
    rows = draw(size, maskable)
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
