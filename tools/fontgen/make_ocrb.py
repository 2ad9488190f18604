#!/usr/bin/python3
"""Builds res/OCRB10BT.ttf, the embedded identity-number face, from Debian's
public-domain OCR-B (package fonts-ocr-b, OpenType/CFF), and
res/OCRB10BT.fontdir, the font directory that lists it as font 166.

GDI registers the font from memory and finds it by its family name, so the
output is a plain TrueType font (glyf outlines, sfnt 1.0) named
"OCR-B 10 BT". The outlines are scaled so that the fixed advance is 1233 of
2048 units, the pitch the identity-number field was laid out for.

Run: /usr/bin/python3 tools/fontgen/make_ocrb.py [source.otf] [output.ttf]
Needs: fonts-ocr-b, python3-fonttools.
"""
import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/fonts/opentype/ocr-b/OCRB.otf"
OUTPUT = os.path.join(HERE, "..", "..", "res", "OCRB10BT.ttf")
FONT_ID = 166

FAMILY = "OCR-B 10 BT"
UPEM = 2048
ADVANCE = 1233
ASCENDER = 1518
DESCENDER = -592
MAX_ERR = 1.0  # cubic-to-quadratic tolerance, in source units
# 2000-01-01 in seconds since 1904: a fixed stamp keeps the output reproducible.
TIMESTAMP = 3029529600


def quadratic_glyphs(src, names, scale):
    """Scaled copies of the CFF outlines as TrueType glyphs (clockwise)."""
    glyph_set = src.getGlyphSet()
    glyphs = {}
    for name in names:
        tt_pen = TTGlyphPen(None)
        cu2qu = Cu2QuPen(tt_pen, MAX_ERR * scale, reverse_direction=True)
        glyph_set[name].draw(TransformPen(cu2qu, (scale, 0, 0, scale, 0, 0)))
        glyphs[name] = tt_pen.glyph()
    return glyphs


def name_strings():
    return {
        "copyright": "Outlines: OCR-B by Matthew Skala (2011, 2021), based on "
        "code by Norbert Schwarz (1986, 2011); public domain.",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": "Karovex: OCR-B 10 BT Regular",
        "fullName": FAMILY,
        "version": "Version 1.00",
        "psName": "OCR-B10BT-Regular",
    }


def build(source, output):
    src = TTFont(source)
    cmap = dict(src.getBestCmap())
    # Only glyphs reachable by a code point: the stylistic alternates go
    # with the layout tables, which GDI's plain text output never uses.
    names = [g for g in src.getGlyphOrder() if g == ".notdef" or g in cmap.values()]
    scale = ADVANCE / src["hmtx"][cmap[ord("0")]][0]

    glyphs = quadratic_glyphs(src, names, scale)
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    metrics = {}
    for n in names:
        glyf[n].recalcBounds(glyf)
        metrics[n] = (ADVANCE, getattr(glyf[n], "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENDER, descent=DESCENDER, lineGap=0)
    fb.setupNameTable(name_strings())

    y_max = max(getattr(glyf[n], "yMax", 0) for n in names)
    y_min = min(getattr(glyf[n], "yMin", 0) for n in names)
    src_os2 = src["OS/2"]
    fb.setupOS2(
        version=3,
        achVendID="KRVX",
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,
        fsSelection=0x40,  # REGULAR
        xAvgCharWidth=ADVANCE,
        sTypoAscender=ASCENDER,
        sTypoDescender=DESCENDER,
        sTypoLineGap=0,
        # Windows clips at the win metrics: cover the tallest accents too.
        usWinAscent=max(ASCENDER, y_max),
        usWinDescent=max(-DESCENDER, -y_min),
        sxHeight=round(src_os2.sxHeight * scale),
        sCapHeight=round(src_os2.sCapHeight * scale),
        ulCodePageRange1=0x1,  # Latin 1
        ulCodePageRange2=0,
        panose=panose_monospaced(src_os2.panose),
    )
    fb.font["OS/2"].recalcUnicodeRanges(fb.font)  # Latin, Greek, arrows...
    fb.setupPost(isFixedPitch=1, underlinePosition=-200, underlineThickness=100)
    fb.font["head"].created = TIMESTAMP
    fb.font["head"].modified = TIMESTAMP
    fb.font["head"].fontRevision = 1.0
    add_gasp(fb.font)
    fb.font.recalcTimestamp = False
    fb.save(output)
    return fb.font


def panose_monospaced(panose):
    panose.bFamilyType = 2  # Latin text
    panose.bProportion = 9  # monospaced
    return panose


def add_gasp(font):
    # Smooth at every size: the outlines carry no hinting instructions.
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000F}
    font["gasp"] = gasp


def font_directory(font, font_size):
    """An RT_FONTDIR body with one entry: the FONTDIRENTRY of font FONT_ID,
    its metrics given as a 10-point face at 96 DPI."""
    px_per_unit = 10 * 96 / 72 / UPEM
    os2 = font["OS/2"]
    ascent = round(os2.usWinAscent * px_per_unit)
    height = ascent + round(os2.usWinDescent * px_per_unit)
    width = round(ADVANCE * px_per_unit)
    copyright_text = b"Outlines: OCR-B by M. Skala and N. Schwarz, public domain"
    entry = struct.pack(
        "<HI60sHHHHHHHBBBHBHHBHHBBBBHIII",
        0x0200,  # dfVersion
        font_size,  # dfSize
        copyright_text,  # dfCopyright, NUL-padded to 60 bytes
        0,  # dfType: not a vector font
        10, 96, 96,  # dfPoints, dfVertRes, dfHorizRes
        ascent,  # dfAscent
        height - round(10 * 96 / 72),  # dfInternalLeading
        0,  # dfExternalLeading
        0, 0, 0,  # dfItalic, dfUnderline, dfStrikeOut
        400,  # dfWeight
        0,  # dfCharSet: ANSI
        0, height,  # dfPixWidth (0: pitch from the widths), dfPixHeight
        0x30,  # dfPitchAndFamily: FF_MODERN, low bit clear = fixed pitch
        width, width,  # dfAvgWidth, dfMaxWidth
        0x20, 0xFF,  # dfFirstChar, dfLastChar
        ord("?") - 0x20, 0,  # dfDefaultChar, dfBreakChar (from dfFirstChar)
        0,  # dfWidthBytes
        0, 0, 0,  # dfDevice, dfFace, dfReserved
    )
    names = b"\0" + FAMILY.encode("ascii") + b"\0"  # no device, then the face
    return struct.pack("<HH", 1, FONT_ID) + entry + names


def main(argv):
    source = argv[1] if len(argv) > 1 else SOURCE
    output = os.path.normpath(argv[2] if len(argv) > 2 else OUTPUT)
    font = build(source, output)
    size = os.path.getsize(output)
    fontdir = os.path.splitext(output)[0] + ".fontdir"
    with open(fontdir, "wb") as f:
        f.write(font_directory(font, size))
    print(output, size, "bytes;", fontdir, os.path.getsize(fontdir), "bytes")


if __name__ == "__main__":
    main(sys.argv)
