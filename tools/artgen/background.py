"""The window background: title band, dark field, the striped display panel
and the two card faces with their captions."""
import math

import numpy as np

import geometry as g
from emblem import draw_emblem
from logo import draw_logo
from paint import (CJK_FONT, LATIN_BOLD, Layer, interpolate, over, rgb,
                   rounded_rect, text_in_box, text_line, text_width)

SS = 4  # samples per pixel for the drawn parts
CARD_RADIUS = 18
FRONT_CAPTION_RGB = (28, 92, 168)
BACK_CAPTION_RGB = (24, 24, 28)
TITLE_TEXT_RGB = (52, 52, 68)
SUBTITLE_TEXT_RGB = (78, 78, 100)
PRODUCT = "Karovex"
SUBTITLE = "居民身份证阅读系统"


def render():
    w, h = g.BACKGROUND_SIZE
    img = np.zeros((h, w, 3), np.float32)
    paint_title_band(img)
    paint_field(img)
    paint_panel(img)
    paint_card(img, g.CARD_FRONT, back=False)
    paint_card(img, g.CARD_BACK, back=True)
    return np.round(np.clip(img, 0, 1) * 255).astype(np.uint8)


def paint_title_band(img):
    l, t, r, b = g.TITLE_BAND
    img[t:b + 1, l:r + 1] = rgb(g.TITLE_BAND_RGB)
    img[t, l:r + 1] = rgb((205, 205, 223))  # lit top edge
    band = Layer(r - l + 1, b - t + 1, SS)
    draw_logo(band, 14, 13, 58)
    x = 86
    band.fill(text_line(band, PRODUCT, x, 56, 38, LATIN_BOLD, tracking=1.0),
              rgb(TITLE_TEXT_RGB))
    x += text_width(PRODUCT, 38, LATIN_BOLD, 1.0) + 18
    divider = np.zeros((band.h, band.w), np.float32)
    divider[22 * SS:64 * SS, round(x * SS):round(x * SS) + SS] = 1
    band.fill(divider, rgb((150, 150, 176)))
    x += 18
    band.fill(text_line(band, SUBTITLE, x, 54, 26, CJK_FONT, tracking=2.0),
              rgb(SUBTITLE_TEXT_RGB))
    over(img, band, l, t)


def paint_field(img):
    l, t, r, b = g.FIELD
    img[t:b + 1, l:r + 1] = rgb(g.FIELD_RGB)
    edge = rgb((74, 74, 84))  # one lighter pixel along the image border
    img[t:b + 1, l] = edge
    img[t:b + 1, r] = edge
    img[b, l:r + 1] = edge


def paint_panel(img):
    """Black with grey 45-degree stripes, antialiased analytically."""
    l, t, r, b = g.DISPLAY_PANEL
    ys, xs = np.mgrid[t:b + 1, l:r + 1].astype(np.float32)
    period, half_width = 11.0, 1.6
    u = (xs - ys) / math.sqrt(2.0)
    d = np.abs((u % period) - period / 2)
    cover = np.clip(half_width - d + 0.5, 0, 1)
    img[t:b + 1, l:r + 1] = cover[..., None] * rgb((40, 40, 44))


def paint_card(img, box, back):
    l, t, r, b = box
    w, h = r - l + 1, b - t + 1
    card = Layer(w, h, SS)
    shape = rounded_rect(card, (0, 0, w, h), CARD_RADIUS)
    x, y = card.coords()
    card.fill(shape, card_tint(x / w, y / h, back))
    security_pattern(card, shape, x, y, back)
    inner = rounded_rect(card, (1, 1, w - 1, h - 1), CARD_RADIUS - 1)
    card.fill(shape * (1 - inner), rgb((178, 186, 198)))  # crisp edge
    (back_details if back else front_details)(card, (l, t))
    over(img, card, l, t)


def card_tint(tx, ty, back):
    if back:
        stops = [(0.0, rgb((246, 240, 226))), (0.5, rgb((248, 247, 240))),
                 (1.0, rgb((232, 240, 248)))]
    else:
        stops = [(0.0, rgb((228, 238, 249))), (0.55, rgb((248, 247, 239))),
                 (1.0, rgb((247, 236, 238)))]
    base = interpolate(tx, stops)
    return base * (1.0 - 0.03 * ty[..., None])  # slightly deeper towards the foot


def line_cover(dist, half_width, ss):
    """Coverage of a line of the given half width at a sample `dist` away."""
    return np.clip((half_width - dist) * ss + 0.5, 0, 1)


def wave_lines(x, y, spacing, amp, wavelength, phase, ss, half_width=0.32):
    u = y - amp * np.sin(2 * math.pi * x / wavelength + phase) \
        - 0.4 * amp * np.sin(2 * math.pi * x / (wavelength * 0.37) + 2 * phase)
    d = np.abs(((u + spacing / 2) % spacing) - spacing / 2)
    return line_cover(d, half_width, ss)


def rosette(x, y, cx, cy, ss, rings=(28, 120, 6.0), lobes=14, amp=7.0):
    """Concentric wavy rings around (cx, cy): the classic guilloche flower."""
    rmin, rmax, spacing = rings
    dx, dy = x - cx, y - cy
    r = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    u = r - amp * np.sin(lobes * theta) * np.clip((r - rmin) / 30, 0, 1)
    d = np.abs(((u + spacing / 2) % spacing) - spacing / 2)
    fade = np.clip((rmax - r) / 25, 0, 1) * np.clip((r - rmin) / 10, 0, 1)
    return line_cover(d, 0.3, ss) * fade


# Fine guilloche per card face: two interlaced wave families and a rosette,
# pale enough that the fields printed over them stay easy to read.
# (amplitude, wavelength, colour, opacity) per wave family, then the rosette's
# (centre x, centre y, (inner, outer, spacing), lobes, depth, colour, opacity).
PATTERNS = {
    False: ([(9, 170, (140, 184, 220), 0.35), (9, 170, (226, 160, 178), 0.28)],
            (250, 230, (24, 170, 6.5), 16, 8, (150, 190, 222), 0.32)),
    True: ([(10, 210, (150, 190, 214), 0.35), (10, 210, (222, 178, 140), 0.30)],
           (470, 300, (20, 150, 6.5), 18, 8, (160, 196, 210), 0.35)),
}


def security_pattern(card, shape, x, y, back):
    waves, (cx, cy, rings, lobes, depth, colour, opacity) = PATTERNS[back]
    for phase, (amp, wavelength, wave_colour, wave_opacity) in zip((0.0, math.pi), waves):
        lines = wave_lines(x, y, 6.0, amp, wavelength, phase, card.ss)
        card.fill(shape * lines, rgb(wave_colour), wave_opacity)
    flower = rosette(x, y, cx, cy, card.ss, rings, lobes, depth)
    card.fill(shape * flower, rgb(colour), opacity)


def front_details(card, origin):
    for text, box in g.FRONT_CAPTIONS:
        card.fill(text_in_box(card, text, box, origin), rgb(FRONT_CAPTION_RGB))


def back_details(card, origin):
    ox, oy = origin
    draw_emblem(card, 828 - ox, 386 - oy, 74)
    l, t, r, b = g.CARD_TITLE
    line1 = (l, t, r, t + 37)
    line2 = (l, b - 53, r, b)
    black = rgb((16, 16, 18))
    card.fill(text_in_box(card, "中华人民共和国", line1, origin), black)
    card.fill(text_in_box(card, "居民身份证", line2, origin), black)
    for text, box in g.BACK_CAPTIONS:
        card.fill(text_in_box(card, text, box, origin), rgb(BACK_CAPTION_RGB))
