#!/usr/bin/env python3
"""Draws the viewer's toolbar buttons, program icon and About picture as PNG files in
app/resources/, and their manifest resources.txt.

Run by hand when the art changes; the build only embeds the PNG files. Each button is a simple
pictogram on a transparent background at the toolbar's button size (top 41 x 37 less a margin,
bottom 25 x 23 less a margin).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_resources import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "resources")

INK = (40, 60, 110, 255)
RED = (170, 40, 40, 255)
GREEN = (40, 120, 60, 255)
PAPER = (250, 250, 245, 255)
AMBER = (200, 140, 30, 255)


def arrow(direction, bar=False):
    """A filled triangle pointing up, down, left or right; bar adds a stop line at its tip."""
    def f(x, y, w, h):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if direction in ("up", "down"):
            t = v if direction == "up" else 1 - v
            inside = abs(u - 0.5) <= t * 0.45 and 0.15 <= t <= 0.85
            stop = bar and (0.05 <= t < 0.13) and abs(u - 0.5) <= 0.4
        else:
            t = u if direction == "left" else 1 - u
            inside = abs(v - 0.5) <= t * 0.45 and 0.15 <= t <= 0.85
            stop = bar and (0.05 <= t < 0.13) and abs(v - 0.5) <= 0.4
        return INK if inside or stop else None
    return f


def double_arrow(direction):
    first, second = arrow(direction), arrow(direction)

    def f(x, y, w, h):
        if direction == "up":
            return first(x, y * 2 % h, w, h) if y < h else None
        return second(x, (y * 2) % h, w, h)
    return f


def page(mark_colour):
    def f(x, y, w, h):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if not (0.2 <= u <= 0.8 and 0.1 <= v <= 0.9):
            return None
        if u < 0.24 or u > 0.76 or v < 0.14 or v > 0.86:
            return INK
        if 0.3 <= u <= 0.7 and any(abs(v - line) < 0.03 for line in (0.3, 0.45, 0.6, 0.75)):
            return mark_colour
        return PAPER
    return f


def letter_a(size, sign=None):
    def f(x, y, w, h):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        s = size
        left = abs(u - (0.5 - (v - 0.2) * 0.35 * s)) < 0.06
        right = abs(u - (0.5 + (v - 0.2) * 0.35 * s)) < 0.06
        in_glyph = 0.2 <= v <= 0.85 and (left or right or (abs(v - 0.6) < 0.05 and 0.3 < u < 0.7))
        if sign and 0.72 <= u <= 0.95 and 0.05 <= v <= 0.3:
            cu, cv = (u - 0.835) / 0.115, (v - 0.175) / 0.125
            if abs(cv) < 0.3 or (sign == "+" and abs(cu) < 0.3):
                return GREEN
        return INK if in_glyph else None
    return f


def magnifier(sign):
    def f(x, y, w, h):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        d = math.hypot(u - 0.42, v - 0.42)
        handle = u > 0.58 and v > 0.58 and abs(u - v) < 0.1 and u < 0.9
        mark = d < 0.18 and (abs(v - 0.42) < 0.04 or (sign == "+" and abs(u - 0.42) < 0.04))
        if mark:
            return GREEN
        return INK if abs(d - 0.25) < 0.05 or handle else None
    return f


def printer(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if 0.15 <= u <= 0.85 and 0.4 <= v <= 0.75:
        return INK
    if 0.3 <= u <= 0.7 and 0.1 <= v <= 0.9:
        return PAPER if 0.33 <= u <= 0.67 else INK
    return None


def copy(x, y, w, h):
    back = page(INK)(x - w * 0.12, y - h * 0.08, w, h)
    front = page(INK)(x + w * 0.12, y + h * 0.08, w, h)
    return front or back


def door(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if 0.3 <= u <= 0.7 and 0.1 <= v <= 0.9:
        if 0.34 <= u <= 0.66 and 0.14 <= v <= 0.9:
            return AMBER if abs(u - 0.6) < 0.03 and abs(v - 0.5) < 0.04 else (120, 80, 40, 255)
        return INK
    return None


def question(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    d = math.hypot(u - 0.5, v - 0.35)
    arc = abs(d - 0.18) < 0.06 and not (v > 0.35 and u < 0.5)
    stem = abs(u - 0.5) < 0.06 and 0.5 <= v <= 0.65
    dot = math.hypot(u - 0.5, v - 0.8) < 0.07
    return INK if arc or stem or dot else None


def star(x, y, w, h):
    u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    angle = math.atan2(v, u)
    radius = 0.2 + 0.18 * (0.5 + 0.5 * math.cos(5 * angle))
    return AMBER if math.hypot(u, v) <= radius else None


def bolt(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    upper = v < 0.55 and abs(u - (0.65 - v * 0.5)) < 0.1
    lower = v >= 0.45 and abs(u - (0.75 - v * 0.5)) < 0.1
    return AMBER if (upper or lower) and 0.1 <= v <= 0.9 else None


def battery(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if 0.42 <= u <= 0.58 and 0.12 <= v < 0.2:
        return INK
    if 0.3 <= u <= 0.7 and 0.2 <= v <= 0.88:
        inner = 0.35 <= u <= 0.65 and 0.25 <= v <= 0.83
        return GREEN if inner and v > 0.45 else (PAPER if inner else INK)
    return None


def grid(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if not (0.15 <= u <= 0.85 and 0.15 <= v <= 0.85):
        return None
    return INK if min(abs(u - a) for a in (0.15, 0.5, 0.85)) < 0.04 or \
        min(abs(v - a) for a in (0.15, 0.5, 0.85)) < 0.04 else PAPER


def tree(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    rows = [(0.25, 0.2), (0.5, 0.35), (0.75, 0.35)]
    for row_v, row_u in rows:
        if abs(v - row_v) < 0.06 and row_u <= u <= 0.85:
            return INK
    return INK if abs(u - 0.22) < 0.04 and 0.2 <= v <= 0.75 else None


def full_screen(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    edge = (0.12 <= u <= 0.88 and 0.12 <= v <= 0.88) and \
        (u < 0.18 or u > 0.82 or v < 0.18 or v > 0.82)
    return INK if edge else None


def car(x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    body = 0.1 <= u <= 0.9 and 0.45 <= v <= 0.7
    roof = 0.28 <= u <= 0.72 and 0.28 <= v < 0.45
    wheel = min(math.hypot(u - 0.3, v - 0.72), math.hypot(u - 0.7, v - 0.72)) < 0.1
    if wheel:
        return INK
    if roof:
        return (150, 190, 230, 255) if 0.33 <= u <= 0.67 and v > 0.32 else RED
    return RED if body else None


BUTTONS = {
    # top toolbar
    "tb_exit": (door, 35, 31), "tb_whats_new": (star, 35, 31), "tb_service": (page(INK), 35, 31),
    "tb_electrical": (bolt, 35, 31), "tb_dtc": (page(RED), 35, 31),
    "tb_maintenance": (grid, 35, 31), "tb_battery": (battery, 35, 31),
    "tb_pdi": (page(GREEN), 35, 31), "tb_storage": (car, 35, 31), "tb_help": (question, 35, 31),
    # bottom toolbar
    "bb_print": (printer, 19, 17), "bb_copy": (copy, 19, 17),
    "bb_text_larger": (letter_a(1.0, "+"), 19, 17), "bb_text_smaller": (letter_a(0.8, "-"), 19, 17),
    "bb_normal_size": (letter_a(1.0), 19, 17), "bb_top": (arrow("up", True), 19, 17),
    "bb_page_up": (double_arrow("up"), 19, 17), "bb_line_up": (arrow("up"), 19, 17),
    "bb_line_down": (arrow("down"), 19, 17), "bb_page_down": (double_arrow("down"), 19, 17),
    "bb_bottom": (arrow("down", True), 19, 17), "bb_back": (arrow("left"), 19, 17),
    "bb_forward": (arrow("right"), 19, 17), "bb_zoom_in": (magnifier("+"), 19, 17),
    "bb_zoom_out": (magnifier("-"), 19, 17), "bb_text_nav": (tree, 19, 17),
    "bb_full_screen": (full_screen, 19, 17), "bb_graph_nav": (grid, 19, 17),
    # the program icon and the About box's picture
    "trevik_icon": (car, 48, 48), "trevik_about": (car, 96, 64),
}


def render(shape, width, height):
    clear = (0, 0, 0, 0)
    return [[shape(x, y, width, height) or clear for x in range(width)] for y in range(height)]


def main():
    os.makedirs(OUT, exist_ok=True)
    lines = ["# The viewer's pictures, drawn by tools/art/draw_viewer_art.py: kind name hotX hotY"]
    for name, (shape, width, height) in BUTTONS.items():
        write_png(os.path.join(OUT, name + ".png"), width, height, render(shape, width, height))
        lines.append(f"bitmap {name} 0 0")
    with open(os.path.join(OUT, "resources.txt"), "w") as manifest:
        manifest.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
