"""Pixel geometry of the artwork: every box is (left, top, right, bottom),
inclusive, in bitmap pixels. The program places its fields on a 1450 x 1050
grid stretched over the same window, so these boxes are what keeps a caption
beside its field."""

BACKGROUND_SIZE = (1425, 1050)
TITLE_BAND = (0, 0, 1424, 83)
FIELD = (0, 84, 1424, 1049)
DISPLAY_PANEL = (41, 128, 1384, 823)
CARD_FRONT = (71, 276, 706, 685)
CARD_BACK = (728, 276, 1352, 685)
CARD_TITLE = (919, 325, 1302, 443)
LOWER_FIELD = (0, 824, 1424, 1049)

TITLE_BAND_RGB = (191, 191, 211)
FIELD_RGB = (55, 55, 62)
BUTTON_SURROUND_RGB = (55, 56, 61)

# Blue captions on the card front, black ones on the back.
FRONT_CAPTIONS = [
    ("姓名", (122, 351, 167, 367)),
    ("性别", (122, 399, 167, 414)),
    ("民族", (265, 399, 309, 414)),
    ("出生", (123, 446, 168, 462)),
    ("年", (263, 446, 278, 462)),
    ("月", (329, 446, 341, 462)),
    ("日", (396, 446, 406, 462)),
    ("住址", (122, 494, 168, 509)),
    ("公民身份证号码", (122, 619, 258, 635)),
]
BACK_CAPTIONS = [
    ("签发机关", (878, 571, 957, 588)),
    ("有效期限", (878, 620, 957, 638)),
]

BUTTON_SIZE = 178
ICON_SIZE = 64

# Where the program puts its fields, on its 1450 x 1050 grid (x, y, w, h).
GRID_SIZE = (1450, 1050)
FIELD_PLACEMENTS = {
    "IDC_NAME": (198, 346, 200, 44),
    "IDC_SEX": (198, 397, 50, 44),
    "IDC_BIRTH_YEAR": (198, 441, 70, 34),
    "IDC_ADDRESS": (198, 490, 280, 117),
    "IDC_NATION": (327, 397, 140, 44),
    "IDC_BIRTH_MONTH": (305, 441, 39, 34),
    "IDC_BIRTH_DAY": (365, 441, 40, 34),
    "IDC_ID_NUMBER": (305, 614, 400, 30),
    "IDC_ISSUER": (1004, 567, 287, 35),
    "IDC_VALIDITY": (1004, 618, 287, 35),
    "IDC_PHOTO": (491, 350, 186, 229),
}
BUTTON_ROW = (710, 850, 178)  # grid x of the first button, y, side
STATUS_LINES = (60, 880, 600, 65)  # grid x, y, w, h of the first of two


def box_size(box):
    return box[2] - box[0] + 1, box[3] - box[1] + 1


def grid_to_bitmap_x(gx):
    return gx * BACKGROUND_SIZE[0] / GRID_SIZE[0]
