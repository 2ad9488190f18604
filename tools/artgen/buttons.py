"""The four round button faces, each as a normal and a hover image. The square
around the disc is the plain surround colour, so that a button stretched over
the lower field looks round; the hover image adds a soft pale glow."""
import math

import numpy as np

import geometry as g
from paint import (Layer, blur, disc, interpolate, over, polygon, rgb, ring,
                   rounded_rect)

SS = 4
SIZE = g.BUTTON_SIZE
C = SIZE / 2  # centre
R = 70.0  # disc radius
FRAME = 3  # outermost pixels kept exactly at the surround colour

BLUE = (rgb((18, 58, 140)), rgb((38, 112, 214)), rgb((120, 196, 255)))
GREEN = (rgb((14, 96, 62)), rgb((34, 160, 104)), rgb((130, 226, 170)))
RED = (rgb((128, 14, 14)), rgb((214, 40, 34)), rgb((255, 140, 120)))


def render(kind, hover):
    img = np.empty((SIZE, SIZE, 3), np.float32)
    img[:] = rgb(g.BUTTON_SURROUND_RGB)
    layer = Layer(SIZE, SIZE, SS)
    shadow(layer)
    if hover:
        glow(layer)
    ICONS[kind](layer, hover)
    over(img, layer, 0, 0)
    img[:FRAME], img[-FRAME:] = rgb(g.BUTTON_SURROUND_RGB), rgb(g.BUTTON_SURROUND_RGB)
    img[:, :FRAME], img[:, -FRAME:] = rgb(g.BUTTON_SURROUND_RGB), rgb(g.BUTTON_SURROUND_RGB)
    return np.round(np.clip(img, 0, 1) * 255).astype(np.uint8)


# --- disc ------------------------------------------------------------------


def glow(layer):
    """A pale halo that fades out well inside the square."""
    x, y = layer.coords()
    d = np.hypot(x - C, y - C)
    halo = np.clip(1 - (d - R) / (C - FRAME - 2 - R), 0, 1) ** 1.6
    layer.fill(halo, rgb((218, 234, 255)), 0.85)


def shadow(layer):
    x, y = layer.coords()
    d = np.hypot(x - C, y - C - 3)
    soft = np.clip(1 - (d - R + 4) / 10, 0, 1) ** 1.5
    layer.fill(soft, rgb((10, 10, 14)), 0.55)


def glossy_disc(layer, colours, rim=None):
    dark, base, light = colours
    x, y = layer.coords()
    body = disc(layer, C, C, R)
    # Lit from below through the glass, darker towards the top edge.
    t = np.clip(np.hypot(x - C, y - (C + R * 0.55)) / (R * 1.55), 0, 1)
    layer.fill(body, interpolate(t, [(0.0, light), (0.45, base), (1.0, dark)]))
    if rim is not None:
        layer.fill(ring(layer, C, C, R, R - 7), rim)
        layer.fill(ring(layer, C, C, R - 6.5, R - 8), rgb((150, 200, 255)), 0.5)
    else:
        layer.fill(ring(layer, C, C, R, R - 1.5), dark * 0.8, 0.9)


def gloss(layer):
    """The glass highlight over the upper half of the disc."""
    x, y = layer.coords()
    ex, ey, rx, ry = C, C - R * 0.42, R * 0.80, R * 0.52
    inside = ((x - ex) / rx) ** 2 + ((y - ey) / ry) ** 2
    edge = np.clip((1 - inside) * 12, 0, 1)
    fade = np.clip(1 - (y - (ey - ry)) / (2 * ry), 0, 1)
    layer.fill(edge * (0.08 + 0.6 * fade ** 1.6), rgb((255, 255, 255)))


# --- icons -----------------------------------------------------------------


def save(layer, hover):
    glossy_disc(layer, BLUE)
    u = R * 0.50  # half size of the disk
    l, t, r, b = C - u, C - u, C + u, C + u
    cut = u * 0.22
    body = polygon(layer, [(l, t), (r - cut, t), (r, t + cut), (r, b), (l, b)])
    layer.fill(shift(layer, body, 2), rgb((8, 22, 60)), 0.45)
    layer.fill(body, vertical(layer, t, b, (44, 50, 64), (22, 26, 36)))
    shutter = rounded_rect(layer, (l + u * 0.42, t, r - u * 0.42, t + u * 0.78), 2)
    layer.fill(shutter, vertical(layer, t, t + u * 0.8, (230, 234, 240), (160, 168, 182)))
    slot = rounded_rect(layer, (l + u * 0.95, t + u * 0.12, l + u * 1.18, t + u * 0.62), 1.5)
    layer.fill(slot, rgb((40, 46, 60)))
    label = rounded_rect(layer, (l + u * 0.25, t + u * 1.02, r - u * 0.25, b - u * 0.12), 3)
    layer.fill(label, vertical(layer, t + u, b, (255, 255, 255), (214, 224, 238)))
    for i in range(3):
        ly = t + u * (1.30 + 0.2 * i)
        line = rounded_rect(layer, (l + u * 0.42, ly, r - u * 0.42, ly + 1.6), 0.8)
        layer.fill(line, rgb((120, 150, 200)))
    gloss(layer)


def printer(layer, hover):
    glossy_disc(layer, BLUE, rim=rgb((8, 8, 10)))
    u = R * 0.50
    paper_in = (C - u * 0.62, C - u * 1.08, C + u * 0.62, C - u * 0.2)
    layer.fill(rounded_rect(layer, paper_in, 2), rgb((250, 252, 255)))
    body = rounded_rect(layer, (C - u * 1.08, C - u * 0.42, C + u * 1.08, C + u * 0.62), 7)
    layer.fill(shift(layer, body, 2), rgb((8, 22, 60)), 0.45)
    layer.fill(body, vertical(layer, C - u * 0.42, C + u * 0.62, (236, 240, 246), (150, 160, 176)))
    tray = rounded_rect(layer, (C - u * 0.80, C + u * 0.18, C + u * 0.80, C + u * 0.34), 1.5)
    layer.fill(tray, rgb((40, 46, 60)))
    led = disc(layer, C + u * 0.78, C - u * 0.15, 3.2)
    layer.fill(led, rgb((90, 230, 120)))
    sheet = rounded_rect(layer, (C - u * 0.62, C + u * 0.26, C + u * 0.62, C + u * 1.12), 2)
    layer.fill(sheet, rgb((252, 253, 255)))
    for i in range(3):
        ly = C + u * (0.50 + 0.18 * i)
        layer.fill(rounded_rect(layer, (C - u * 0.44, ly, C + u * (0.44 - 0.2 * i), ly + 1.8), 0.9),
                   rgb((110, 130, 170)))
    gloss(layer)


def query(layer, hover):
    glossy_disc(layer, GREEN)
    u = R * 0.50
    page = rotated(rect_points(C - u * 0.78, C - u * 1.02, C + u * 0.62, C + u * 1.0), -0.10)
    page_mask = polygon(layer, page)
    layer.fill(shift(layer, page_mask, 2), rgb((6, 50, 30)), 0.45)
    layer.fill(page_mask, vertical(layer, C - u, C + u, (255, 255, 255), (220, 230, 226)))
    for i in range(6):
        ly = C - u * 0.62 + i * u * 0.28
        x1 = C + u * (0.38 if i % 3 != 2 else 0.0)
        line = rotated(rect_points(C - u * 0.54, ly, x1, ly + 1.8), -0.10)
        layer.fill(polygon(layer, line), rgb((70, 120, 110)))
    pen(layer, C + u * 0.42, C + u * 0.35, u)
    gloss(layer)


def pen(layer, tip_x, tip_y, u):
    """A pen lying diagonally with its nib on the page."""
    ang = math.radians(-50)
    ca, sa = math.cos(ang), math.sin(ang)

    def along(a, c):  # a: distance from the nib, c: across the barrel
        return (tip_x + a * ca - c * sa, tip_y + a * sa + c * ca)

    w = u * 0.17
    nib = [along(0, 0), along(u * 0.30, -w), along(u * 0.30, w)]
    barrel = [along(u * 0.30, -w), along(u * 1.35, -w), along(u * 1.35, w), along(u * 0.30, w)]
    cap = [along(u * 1.35, -w), along(u * 1.62, -w * 0.8), along(u * 1.62, w * 0.8), along(u * 1.35, w)]
    layer.fill(polygon(layer, [(px + 2, py + 2) for px, py in barrel + nib]), rgb((6, 50, 30)), 0.4)
    layer.fill(polygon(layer, nib), rgb((236, 212, 150)))
    point = [along(0, 0), along(u * 0.11, -w * 0.37), along(u * 0.11, w * 0.37)]
    layer.fill(polygon(layer, point), rgb((40, 40, 44)))
    layer.fill(polygon(layer, barrel), rgb((246, 176, 40)))
    layer.fill(polygon(layer, [along(u * 0.32, -w * 0.2), along(u * 1.33, -w * 0.2),
                               along(u * 1.33, -w * 0.85), along(u * 0.32, -w * 0.85)]),
               rgb((255, 226, 130)))
    layer.fill(polygon(layer, cap), rgb((190, 64, 50)))


def exit_cross(layer, hover):
    glossy_disc(layer, RED)
    arm, half = R * 0.50, R * 0.13
    colour = rgb((130, 200, 255)) if hover else rgb((20, 42, 118))
    outline = cross(layer, arm + 2.5, half + 2.5)
    layer.fill(shift(layer, outline, 2), rgb((60, 0, 0)), 0.4)
    layer.fill(outline, rgb((255, 255, 255)))
    layer.fill(cross(layer, arm, half), colour)
    gloss(layer)


def cross(layer, arm, half):
    masks = []
    for ang in (45, -45):
        pts = rotated(rect_points(C - arm, C - half, C + arm, C + half), math.radians(ang))
        masks.append(polygon(layer, pts))
    return np.maximum(masks[0], masks[1])


# --- helpers ---------------------------------------------------------------


def rect_points(l, t, r, b):
    return [(l, t), (r, t), (r, b), (l, b)]


def rotated(pts, ang, cx=C, cy=C):
    ca, sa = math.cos(ang), math.sin(ang)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def vertical(layer, top, bottom, c0, c1):
    _, y = layer.coords()
    t = np.clip((y - top) / (bottom - top), 0, 1)
    return interpolate(t, [(0.0, rgb(c0)), (1.0, rgb(c1))])


def shift(layer, mask, px):
    """The mask moved down and right by px pixels and softened: a shadow."""
    s = int(px * layer.ss)
    out = np.zeros_like(mask)
    out[s:, s:] = mask[:-s, :-s]
    return blur(out, layer.ss * 1.2)


ICONS = {"save": save, "print": printer, "query": query, "exit": exit_cross}
