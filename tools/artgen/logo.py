"""The gold logo mark: a bevelled gold hexagon carrying a "K" monogram.
Drawn once for the title band and once, alone on a clear ground, as the
program icon."""
import math

import numpy as np

from paint import Layer, interpolate, polygon, rgb

GOLD_OUTER = [(0.0, rgb((255, 240, 176))), (0.42, rgb((232, 188, 84))),
              (0.58, rgb((196, 146, 44))), (1.0, rgb((138, 92, 22)))]
GOLD_INNER = [(0.0, rgb((176, 124, 34))), (0.5, rgb((226, 178, 72))),
              (1.0, rgb((252, 226, 150)))]
MONOGRAM = rgb((92, 58, 14))
MONOGRAM_LIGHT = rgb((255, 244, 200))


def hexagon(cx, cy, r):
    return [(cx + r * math.cos(math.radians(90 + 60 * i)),
             cy + r * math.sin(math.radians(90 + 60 * i))) for i in range(6)]


def monogram(cx, cy, size):
    """The "K" as three polygons: stem, upper arm, lower leg."""
    u = size
    stem = [(cx - 0.20 * u, cy - 0.25 * u), (cx - 0.08 * u, cy - 0.25 * u),
            (cx - 0.08 * u, cy + 0.25 * u), (cx - 0.20 * u, cy + 0.25 * u)]
    # Arm and leg reach into the stem so that no seam shows where they meet.
    arm = [(cx + 0.09 * u, cy - 0.25 * u), (cx + 0.24 * u, cy - 0.25 * u),
           (cx - 0.02 * u, cy + 0.02 * u), (cx - 0.12 * u, cy + 0.02 * u),
           (cx - 0.12 * u, cy - 0.09 * u)]
    leg = [(cx - 0.03 * u, cy - 0.07 * u), (cx + 0.24 * u, cy + 0.25 * u),
           (cx + 0.09 * u, cy + 0.25 * u), (cx - 0.12 * u, cy + 0.01 * u),
           (cx - 0.12 * u, cy - 0.03 * u)]
    return [stem, arm, leg]


def draw_logo(layer, x0, y0, size):
    """Paints the mark into the square (x0, y0, size) of the layer."""
    cx, cy = x0 + size / 2, y0 + size / 2
    _, y = layer.coords()
    t = (y - y0) / size
    outer = polygon(layer, hexagon(cx, cy, size * 0.49))
    layer.fill(outer, interpolate(t, GOLD_OUTER))
    inner = polygon(layer, hexagon(cx, cy, size * 0.40))
    layer.fill(inner, interpolate(t, GOLD_INNER))
    # Engraved look: a pale rim below and right of the dark letter.
    shift = 0.8 * size / 64.0
    letter = union(layer, monogram(cx, cy, size))
    moved = union(layer, monogram(cx + shift, cy + shift, size))
    layer.fill(moved * (1 - letter), MONOGRAM_LIGHT, 0.7)
    layer.fill(letter, MONOGRAM)
    return layer


def union(layer, parts):
    return np.maximum.reduce([polygon(layer, p) for p in parts])


def icon_rgba(size=64, ss=8):
    """The mark alone, straight (not premultiplied) RGBA bytes as an array."""
    layer = draw_logo(Layer(size, size, ss), 0, 0, size)
    c, a = layer.down()
    safe = np.where(a > 0, a, 1)[..., None]
    straight = np.clip(c / safe, 0, 1)
    out = np.dstack([straight, a[..., None]])
    return np.round(out * 255).astype(np.uint8)
