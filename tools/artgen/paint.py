"""Small painting kit on numpy arrays: premultiplied RGBA layers drawn at a
supersampled scale and box-filtered down, so every edge is antialiased."""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def rgb(colour):
    return np.asarray(colour, dtype=np.float32) / 255.0


class Layer:
    """Premultiplied RGBA, values 0..1, at `ss` samples per output pixel."""

    def __init__(self, width, height, ss):
        self.ss = ss
        self.w, self.h = width * ss, height * ss
        self.rgb = np.zeros((self.h, self.w, 3), np.float32)
        self.a = np.zeros((self.h, self.w), np.float32)

    def fill(self, mask, colour, opacity=1.0):
        """Paints `colour` (RGB triple or HxWx3 array, 0..1) through `mask`."""
        m = (mask * opacity).astype(np.float32)
        col = np.asarray(colour, np.float32)
        self.rgb = self.rgb * (1 - m[..., None]) + col * m[..., None]
        self.a = self.a * (1 - m) + m

    def coords(self):
        """Sample centres in output-pixel units: x, y arrays (HxW)."""
        ys = (np.arange(self.h, dtype=np.float32) + 0.5) / self.ss
        xs = (np.arange(self.w, dtype=np.float32) + 0.5) / self.ss
        return np.meshgrid(xs, ys)

    def mask_canvas(self):
        return Image.new("L", (self.w, self.h), 0)

    def down(self):
        """Box-filters to output pixels: premultiplied RGB and alpha."""
        s = self.ss
        h, w = self.h // s, self.w // s
        c = self.rgb.reshape(h, s, w, s, 3).mean(axis=(1, 3))
        a = self.a.reshape(h, s, w, s).mean(axis=(1, 3))
        return c, a


def over(base, layer, x0, y0):
    """Composites a layer onto an HxWx3 float image at pixel (x0, y0)."""
    c, a = layer.down()
    h, w = a.shape
    region = base[y0:y0 + h, x0:x0 + w]
    region[:] = region * (1 - a[..., None]) + c


def to_mask(img):
    return np.asarray(img, np.float32) / 255.0


def shape_mask(layer, draw_fn):
    """A mask drawn with PIL at the layer's sample scale; draw_fn gets an
    ImageDraw in sample coordinates."""
    img = layer.mask_canvas()
    draw_fn(ImageDraw.Draw(img))
    return to_mask(img)


def rounded_rect(layer, box, radius):
    """box in output pixels (left, top, right, bottom), right/bottom exclusive."""
    s = layer.ss
    l, t, r, b = box
    return shape_mask(layer, lambda d: d.rounded_rectangle(
        (l * s, t * s, r * s - 1, b * s - 1), radius=radius * s, fill=255))


def disc(layer, cx, cy, r):
    x, y = layer.coords()
    d = np.hypot(x - cx, y - cy)
    return np.clip(r - d + 0.5 / layer.ss, 0, 1 / layer.ss) * layer.ss


def ring(layer, cx, cy, r_out, r_in):
    return disc(layer, cx, cy, r_out) * (1 - disc(layer, cx, cy, r_in))


def star_points(cx, cy, r_out, r_in, points=5, rotation=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        ang = rotation + i * math.pi / points
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def polygon(layer, pts):
    s = layer.ss
    return shape_mask(layer, lambda d: d.polygon([(x * s, y * s) for x, y in pts], fill=255))


def vertical_gradient(layer, y_top, y_bottom, stops):
    """stops: list of (t, rgb 0..1) with t in 0..1 from y_top to y_bottom."""
    _, y = layer.coords()
    t = np.clip((y - y_top) / max(1e-6, y_bottom - y_top), 0, 1)
    return interpolate(t, stops)


def interpolate(t, stops):
    out = np.zeros(t.shape + (3,), np.float32)
    ts = [s[0] for s in stops]
    for ch in range(3):
        out[..., ch] = np.interp(t, ts, [float(s[1][ch]) for s in stops])
    return out


def blur(mask, radius_px):
    """Gaussian blur of a float mask, radius in samples."""
    img = Image.fromarray(np.clip(mask * 255, 0, 255).astype(np.uint8), "L")
    return to_mask(img.filter(ImageFilter.GaussianBlur(radius_px)))


# --- text ----------------------------------------------------------------


def glyph_ink(ch, font_path=CJK_FONT, size=240):
    """The glyph as an 'L' image cropped to its ink."""
    font = ImageFont.truetype(font_path, size)
    img = Image.new("L", (size * 2, size * 2), 0)
    ImageDraw.Draw(img).text((size // 2, size // 2), ch, font=font, fill=255)
    return img.crop(img.getbbox())


def text_in_box(layer, text, box, origin=(0, 0), font_path=CJK_FONT):
    """A mask with the characters of `text` scaled so that their ink fills
    `box` (inclusive output pixels, relative to the layer at `origin`):
    glyph height = box height, gaps spread evenly over the width."""
    s = layer.ss
    l, t, r, b = box
    l, r = (l - origin[0]) * s, (r + 1 - origin[0]) * s
    t, b = (t - origin[1]) * s, (b + 1 - origin[1]) * s
    inks = [glyph_ink(ch, font_path) for ch in text]
    height = b - t
    widths = [ink.width * height / ink.height for ink in inks]
    if len(inks) == 1:
        widths = [r - l]  # a lone character fills its box
    squeeze = min(1.0, (r - l) / sum(widths))
    widths = [w * squeeze for w in widths]
    gap = (r - l - sum(widths)) / (len(inks) - 1) if len(inks) > 1 else 0
    img = layer.mask_canvas()
    x = l
    for ink, w in zip(inks, widths):
        glyph = ink.resize((max(1, round(w)), height), Image.Resampling.LANCZOS)
        img.paste(glyph, (round(x), t), glyph)
        x += w + gap
    return to_mask(img)


def text_line(layer, text, x, baseline, size, font_path, tracking=0.0):
    """A mask with a line of text at output pixel x / baseline."""
    s = layer.ss
    font = ImageFont.truetype(font_path, round(size * s))
    img = layer.mask_canvas()
    d = ImageDraw.Draw(img)
    cx = x * s
    for ch in text:
        d.text((cx, baseline * s), ch, font=font, fill=255, anchor="ls")
        cx += font.getlength(ch) + tracking * s
    return to_mask(img)


def text_width(text, size, font_path, tracking=0.0):
    """Advance of a line drawn by text_line, in output pixels."""
    font = ImageFont.truetype(font_path, round(size * 16))  # fine-grained widths
    return sum(font.getlength(ch) for ch in text) / 16 + tracking * (len(text) - 1)
