"""A generic round seal for the card back: a red disc in a beaded gold rim,
a laurel of gold leaves and a gold star. Deliberately no real coat of arms."""
import math

import numpy as np

from paint import disc, interpolate, polygon, rgb, ring, star_points

GOLD = [(0.0, rgb((255, 234, 150))), (0.5, rgb((226, 178, 64))),
        (1.0, rgb((170, 116, 30)))]
RED_CENTRE = rgb((222, 44, 36))
RED_EDGE = rgb((150, 16, 18))


def draw_emblem(layer, cx, cy, radius):
    x, y = layer.coords()
    # Light from above: gold brightest at the top of each shape.
    gold = interpolate(np.clip((y - (cy - radius)) / (2 * radius), 0, 1), GOLD)
    layer.fill(disc(layer, cx, cy, radius), gold)
    beads(layer, cx, cy, radius, gold)
    red = np.clip(np.hypot(x - cx, y - cy + radius * 0.25) / (radius * 0.95), 0, 1)
    layer.fill(disc(layer, cx, cy, radius * 0.84),
               RED_CENTRE * (1 - red[..., None]) + RED_EDGE * red[..., None])
    layer.fill(ring(layer, cx, cy, radius * 0.78, radius * 0.75), gold)
    laurel(layer, cx, cy, radius * 0.56, radius * 0.11, gold)
    layer.fill(polygon(layer, star_points(cx, cy - radius * 0.04, radius * 0.36,
                                          radius * 0.145)), gold)


def beads(layer, cx, cy, radius, gold):
    """A ring of small dark-gold beads inside the rim, like a struck seal."""
    dark = rgb((150, 100, 24))
    count = 40
    for i in range(count):
        a = 2 * math.pi * i / count
        bx, by = cx + radius * 0.92 * math.cos(a), cy + radius * 0.92 * math.sin(a)
        layer.fill(disc(layer, bx, by, radius * 0.035), dark, 0.8)


def leaf(cx, cy, angle, length, width):
    """A pointed leaf centred at (cx, cy), its axis at `angle`."""
    ca, sa = math.cos(angle), math.sin(angle)
    pts = []
    for i in range(13):
        t = -1 + 2 * i / 12
        along = t * length / 2
        across = width / 2 * math.sqrt(max(0.0, 1 - t * t))
        pts.append((along, across))
    pts += [(a, -c) for a, c in reversed(pts[1:-1])]
    return [(cx + a * ca - c * sa, cy + a * sa + c * ca) for a, c in pts]


def laurel(layer, cx, cy, r, leaf_len, gold):
    """Two branches rising from the foot of the disc, one up each side,
    each a thin stem with pairs of leaves pointing towards its tip."""
    for side in (-1, 1):
        for i in range(8):
            s = i / 7
            a = math.radians(90 - side * (18 + 140 * s))
            px, py = cx + r * math.cos(a), cy + r * math.sin(a)
            # Direction of growth along the circle, then out and in from it.
            tx, ty = side * math.sin(a), -side * math.cos(a)
            heading = math.atan2(ty, tx)
            length = leaf_len * (1.25 - 0.45 * s)
            for spread in (-0.62, 0.62):
                ang = heading + spread
                lx = px + math.cos(ang) * length * 0.5
                ly = py + math.sin(ang) * length * 0.5
                layer.fill(polygon(layer, leaf(lx, ly, ang, length, length * 0.38)), gold)
        a0, a1 = 90 - side * 10, 90 - side * 158
        layer.fill(arc(layer, cx, cy, r, min(a0, a1), max(a0, a1), r * 0.03), gold)


def arc(layer, cx, cy, r, deg_from, deg_to, half_width):
    """A thin circular arc between two angles (degrees, y pointing down)."""
    x, y = layer.coords()
    ang = np.degrees(np.arctan2(y - cy, x - cx))
    ang = np.where(ang < deg_from, ang + 360, ang)
    inside = (ang >= deg_from) & (ang <= deg_to)
    d = np.abs(np.hypot(x - cx, y - cy) - r)
    return np.clip((half_width - d) * layer.ss + 0.5, 0, 1) * inside
