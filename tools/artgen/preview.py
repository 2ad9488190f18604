"""PNG previews for a human eye: the window as the program composes it at a
given size (background stretched, buttons placed, sample card data in the
fields, optionally the field boxes outlined), plus zoomed details. Also
prints whether every field lies beside its caption at several sizes."""
import os

from PIL import Image, ImageDraw, ImageFont

import geometry as g
from paint import CJK_FONT

OCRB = os.path.join(os.path.dirname(__file__), "..", "..", "res", "OCRB10BT.ttf")
SAMPLE = {
    "IDC_NAME": "张晓明",
    "IDC_SEX": "男",
    "IDC_NATION": "汉",
    "IDC_BIRTH_YEAR": "1990",
    "IDC_BIRTH_MONTH": "12",
    "IDC_BIRTH_DAY": "31",
    "IDC_ADDRESS": "北京市东城区景山前街\n4号院2单元301室",
    "IDC_ID_NUMBER": "11010119901231002X",
    "IDC_ISSUER": "北京市公安局东城分局",
    "IDC_VALIDITY": "2015.01.01-2035.01.01",
}
# Caption box -> the field the program puts beside it.
BESIDE = [(box, field) for (_, box), field in zip(
    g.FRONT_CAPTIONS + g.BACK_CAPTIONS,
    ["IDC_NAME", "IDC_SEX", "IDC_NATION", "IDC_BIRTH_YEAR", None, None, None,
     "IDC_ADDRESS", "IDC_ID_NUMBER", "IDC_ISSUER", "IDC_VALIDITY"]) if field]


def place(grid_rect, w, h):
    gx, gy, gw, gh = grid_rect
    return (w * gx // 1450, h * gy // 1050, w * gw // 1450, h * gh // 1050)


def compose(images, w, h, outline=False):
    win = images["Background.bmp"].resize((w, h), Image.Resampling.BOX)
    bx, by, bs = w * 710 // 1450, h * 850 // 1050, w * 178 // 1450
    for i, name in enumerate(["BtnPrint.bmp", "BtnSave.bmp", "BtnQuery.bmp", "BtnExit.bmp"]):
        face = images[name.replace(".bmp", "Hover.bmp") if i == 1 else name]
        win.paste(face.resize((bs, bs), Image.Resampling.BOX), (bx + i * bs, by))
    d = ImageDraw.Draw(win)
    scale = h / 700
    detail = ImageFont.truetype(CJK_FONT, round(15 * scale))
    fonts = {"IDC_NAME": ImageFont.truetype(CJK_FONT, round(17 * scale)),
             "IDC_ID_NUMBER": ImageFont.truetype(OCRB, round(17 * scale))}
    for field, rect in g.FIELD_PLACEMENTS.items():
        x, y, fw, fh = place(rect, w, h)
        if field in SAMPLE:
            d.multiline_text((x, y), SAMPLE[field], font=fonts.get(field, detail),
                             fill=(0, 0, 0), spacing=2)
        if outline:
            d.rectangle((x, y, x + fw - 1, y + fh - 1), outline=(255, 0, 0))
    sx, sy, sw, sh = place(g.STATUS_LINES, w, h)
    status = ImageFont.truetype(CJK_FONT, round(27 * scale))
    d.text((sx, sy), "身份证阅读器已连接", font=status, fill=(120, 220, 120))
    d.text((sx, sy + sh + 1), "读卡成功，请重新放卡...", font=status, fill=(250, 210, 90))
    if outline:
        for k in range(2):
            d.rectangle((sx, sy + k * (sh + 1), sx + sw - 1, sy + k * (sh + 1) + sh - 1),
                        outline=(0, 200, 255))
        for i in range(4):
            d.rectangle((bx + i * bs, by, bx + i * bs + bs - 1, by + bs - 1), outline=(0, 200, 255))
    return win


def beside_report(sizes):
    """Fields must start right of their caption and share its rows."""
    bad = []
    for w, h in sizes:
        for box, field in BESIDE:
            x, y, fw, fh = place(g.FIELD_PLACEMENTS[field], w, h)
            cap_right = (box[2] + 1) * w / 1425
            cap_top, cap_bottom = box[1] * h / 1050, (box[3] + 1) * h / 1050
            if x < cap_right or y > cap_bottom or y + fh < cap_top:
                bad.append((w, h, field))
    return bad


def write_all(images, icon, folder):
    compose(images, 950, 700, outline=True).save(os.path.join(folder, "window-950x700-boxes.png"))
    compose(images, 950, 700).save(os.path.join(folder, "window-950x700.png"))
    compose(images, 675, 498, outline=True).save(os.path.join(folder, "window-675x498-boxes.png"))
    big = compose(images, 1425, 1050)
    big.crop((60, 260, 720, 700)).save(os.path.join(folder, "card-front-1x.png"))
    big.crop((720, 260, 1365, 700)).save(os.path.join(folder, "card-back-1x.png"))
    lower = compose(images, 950, 700).crop((440, 540, 950, 700))
    lower.resize((lower.width * 3, lower.height * 3), Image.Resampling.NEAREST).save(
        os.path.join(folder, "buttons-116-zoom.png"))
    sheet = Image.new("RGB", (4 * 188 + 10, 2 * 188 + 10), g.FIELD_RGB)
    for i, kind in enumerate(["Print", "Save", "Query", "Exit"]):
        for j, suffix in enumerate(["", "Hover"]):
            sheet.paste(images[f"Btn{kind}{suffix}.bmp"], (10 + i * 188, 10 + j * 188))
    sheet.save(os.path.join(folder, "buttons.png"))
    tiles = Image.new("RGBA", (3 * 74 + 10, 84), (255, 255, 255, 255))
    for i, ground in enumerate([(255, 255, 255), g.TITLE_BAND_RGB, g.FIELD_RGB]):
        tile = Image.new("RGBA", (64, 64), ground + (255,))
        tile.alpha_composite(icon)
        tiles.paste(tile, (10 + i * 74, 10))
    tiles.resize((tiles.width * 3, tiles.height * 3), Image.Resampling.NEAREST).save(
        os.path.join(folder, "icon.png"))
    sizes = [(w, w * 700 // 950) for w in range(300, 4000, 7)]
    bad = beside_report(sizes)
    print("fields beside captions:", "all sizes OK" if not bad else bad[:10])
