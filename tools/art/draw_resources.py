#!/usr/bin/env python3
"""Draws the engine's built-in icon and cursor art as PNG files in engine/res/.

Run by hand when the art changes; the build only embeds the PNG files. Icons are 2 x 2 cells,
laid out as a host's own icon bitmaps are, for the views' two raster steps (the lower cell ORed
in, then the upper cell ANDed): the upper row is the image, its colours on white; the lower row
is white where the image is opaque and black elsewhere. The left column is the normal look, the
right one the pressed look. Cursors are RGBA pictures with a transparent background; their hotspots are
listed in engine/res/resources.txt.
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "engine", "res")


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# Shapes: functions (x, y, n) -> colour or None on an n x n cell, centre-based geometry.
def box(colour, border=(0, 0, 0)):
    def f(x, y, n):
        if x in (1, n - 2) or y in (1, n - 2):
            return border if 1 <= x <= n - 2 and 1 <= y <= n - 2 else None
        return colour if 1 < x < n - 2 and 1 < y < n - 2 else None
    return f


def with_mark(base, mark):
    def f(x, y, n):
        m = mark(x, y, n)
        return m if m is not None else base(x, y, n)
    return f


def plus(colour, full=True):
    def f(x, y, n):
        c = n // 2
        horizontal = abs(y - c) <= 0 and 4 <= x <= n - 5
        vertical = abs(x - c) <= 0 and 4 <= y <= n - 5
        return colour if horizontal or (full and vertical) else None
    return f


def disc(colour, radius_part=0.3):
    def f(x, y, n):
        c = (n - 1) / 2
        return colour if math.hypot(x - c, y - c) <= n * radius_part else None
    return f


def arrow_right(colour):
    def f(x, y, n):
        c = n // 2
        shaft = abs(y - c) <= 1 and 2 <= x <= n - 6
        head = x >= n - 8 and abs(y - c) <= (n - 2 - x) and x <= n - 2
        return colour if shaft or head else None
    return f


def cross(colour):
    def f(x, y, n):
        return colour if (abs(x - y) <= 0 or abs(x + y - (n - 1)) <= 0) and 3 <= x <= n - 4 else None
    return f


def page(colour):
    def f(x, y, n):
        if not (3 <= x <= n - 4 and 2 <= y <= n - 3):
            return None
        if x in (3, n - 4) or y in (2, n - 3):
            return (0, 0, 0)
        if y % 3 == 0 and 5 <= x <= n - 6:
            return (80, 80, 80)
        return colour
    return f


def chain(colour):
    def f(x, y, n):
        a = math.hypot(x - n * 0.35, y - n * 0.5)
        b = math.hypot(x - n * 0.65, y - n * 0.5)
        ring = n * 0.22
        return colour if abs(a - ring) < 1.0 or abs(b - ring) < 1.0 else None
    return f


def tag_id(colour):
    def f(x, y, n):
        if not (2 <= y <= n - 3):
            return None
        c = n // 2
        body = 2 <= x <= n - 7
        point = n - 7 < x <= n - 2 and abs(y - c) <= (n - 2 - x)
        if body or point:
            edge = x == 2 or y in (2, n - 3)
            return (0, 0, 0) if edge else colour
        return None
    return f


def dot(colour):
    def f(x, y, n):
        c = (n - 1) / 2
        return colour if math.hypot(x - c, y - c) <= 2.2 else None
    return f


def pressed(colour):
    return tuple(max(0, v - 90) for v in colour)


YELLOW = (240, 220, 60)
BLUE = (60, 110, 220)
RED = (210, 40, 40)
GREEN = (60, 170, 80)
WHITE = (250, 250, 250)
GREY = (170, 170, 170)

ICONS = {
    "iconID": lambda c: tag_id(c(YELLOW)),
    "iconIDRef": lambda c: arrow_right(c(BLUE)),
    "iconBadIDRef": lambda c: with_mark(arrow_right(c(BLUE)), cross(c(RED))),
    "iconNavC": lambda c: with_mark(box(c(WHITE)), plus(c((0, 0, 0)))),
    "iconNavO": lambda c: with_mark(box(c(WHITE)), plus(c((0, 0, 0)), full=False)),
    "iconNavE": lambda c: dot(c((0, 0, 0))),
    "iconAtNavC": lambda c: with_mark(box(c(YELLOW)), plus(c((0, 0, 0)))),
    "iconAtNavO": lambda c: with_mark(box(c(YELLOW)), plus(c((0, 0, 0)), full=False)),
    "iconAtNavE": lambda c: with_mark(disc(c(YELLOW), 0.22), dot(c((0, 0, 0)))),
    "iconNavLw": lambda c: disc(c(GREY), 0.15),
    "iconNote": lambda c: page(c(YELLOW)),
    "iconLink": lambda c: chain(c(GREEN)),
    "iconDefault": lambda c: box(c(GREY)),
}


def icon_pixels(shape_for, cell):
    """The 2 x 2 cell layout: images above, white opaque parts below; normal left, pressed right."""
    looks = [shape_for(lambda col: col), shape_for(pressed)]
    size = 2 * cell
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            look = looks[x // cell]
            colour = look(x % cell, y % cell, cell)
            if y < cell:
                row.append(colour + (255,) if colour is not None else (255, 255, 255, 255))
            else:
                row.append((255, 255, 255, 255) if colour is not None else (0, 0, 0, 255))
        rows.append(row)
    return size, rows


def orig_shape(colour_map):
    """iconOrig: a document page with a folded corner."""
    def f(x, y, n):
        if not (4 <= x <= n - 5 and 2 <= y <= n - 3):
            return None
        fold = (x - (n - 10)) > (y - 2)
        if fold:
            return None
        if x in (4, n - 5) or y in (2, n - 3) or (x - (n - 10)) == (y - 2):
            return (0, 0, 0)
        if y % 4 == 0 and 7 <= x <= n - 8:
            return colour_map((60, 60, 160))
        return colour_map(WHITE)
    return f


def cursor_pixels(shape, size=32):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour = shape(x, y, size)
            row.append(colour + (255,) if colour is not None else (0, 0, 0, 0))
        rows.append(row)
    return rows


def outlined(inside):
    """Black shape with a white one-pixel inner fill, so it shows on any background."""
    def f(x, y, n):
        if not inside(x, y, n):
            return None
        edge = any(not inside(x + dx, y + dy, n) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return (0, 0, 0) if edge else (255, 255, 255)
    return f


def pointer(x, y, n):
    """A classic arrow pointer with its tip at (1, 1)."""
    if x < 1 or y < 1:
        return False
    if y <= 17 and x <= y * 0.62 + 1:
        return True
    return 11 <= y <= 22 and 5 <= x <= 8 and (x - 5) <= (y - 11) * 0.5 + 1


def hand(x, y, n):
    finger = 9 <= x <= 13 and 1 <= y <= 16
    palm = 6 <= x <= 22 and 12 <= y <= 26
    return finger or palm


def magnifier(x, y, n):
    glass = math.hypot(x - 12, y - 12) <= 9
    handle = 19 <= x <= 29 and 19 <= y <= 29 and abs(x - y) <= 2
    return glass or handle


def direction_arrow(dx, dy):
    """A wheel cursor: a central ring, plus an arrow head toward (dx, dy) when not zero."""
    def inside(x, y, n):
        c = 15.5
        ring = 3.0 <= math.hypot(x - c, y - c) <= 5.0
        if dx == 0 and dy == 0:
            return ring or math.hypot(x - c, y - c) <= 1.5
        ux, uy = dx / math.hypot(dx, dy), dy / math.hypot(dx, dy)
        along = (x - c) * ux + (y - c) * uy
        across = abs(-(x - c) * uy + (y - c) * ux)
        head = 7 <= along <= 15 and across <= (15 - along) * 0.8
        return ring or head
    return inside


def with_badge(base, badge):
    def f(x, y, n):
        return base(x, y, n) or badge(x, y, n)
    return f


def small_chain(x, y, n):
    a = math.hypot(x - 20, y - 24)
    b = math.hypot(x - 26, y - 24)
    return abs(a - 3.5) < 1.0 or abs(b - 3.5) < 1.0


def small_box(x, y, n):
    return 17 <= x <= 28 and 19 <= y <= 28


def plus_minus(x, y, n):
    box_edge = 17 <= x <= 29 and 17 <= y <= 29
    return box_edge


CURSORS = {
    "cursHand": outlined(hand),
    "cursLink": outlined(with_badge(pointer, small_chain)),
    "cursPopup": outlined(with_badge(pointer, small_box)),
    "cursToggle": outlined(with_badge(pointer, plus_minus)),
    "cursZoom": outlined(magnifier),
}
WHEEL = [("NW", -1, -1), ("N", 0, -1), ("NE", 1, -1), ("W", -1, 0), ("0", 0, 0), ("E", 1, 0),
         ("SW", -1, 1), ("S", 0, 1), ("SE", 1, 1)]
for name, dx, dy in WHEEL:
    CURSORS["cursWheel" + name] = outlined(direction_arrow(dx, dy))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shape_for in ICONS.items():
        size, rows = icon_pixels(shape_for, 16)
        write_png(os.path.join(OUT, name + ".png"), size, size, rows)
    size, rows = icon_pixels(lambda c: orig_shape(c), 24)
    write_png(os.path.join(OUT, "iconOrig.png"), size, size, rows)
    for name, shape in CURSORS.items():
        write_png(os.path.join(OUT, name + ".png"), 32, 32, cursor_pixels(shape))
    return 0


if __name__ == "__main__":
    sys.exit(main())
