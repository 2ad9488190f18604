#!/usr/bin/python3
"""Draws the program's artwork into res/: the window background, the eight
button faces and the icon. The outputs are kept in the repository, so the
build does not run this.

Run: /usr/bin/python3 tools/artgen/make_art.py [--preview DIR]
Needs: python3-pil, python3-numpy, fonts-wqy-zenhei, fonts-dejavu-core.
"""
import argparse
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import background  # noqa: E402
import buttons  # noqa: E402
from dib import write_bmp, write_ico  # noqa: E402
from logo import icon_rgba  # noqa: E402

RES = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "res"))

# Output file per button image; the resource script names them by id.
BUTTON_FILES = {
    ("save", False): "BtnSave.bmp",
    ("save", True): "BtnSaveHover.bmp",
    ("print", False): "BtnPrint.bmp",
    ("print", True): "BtnPrintHover.bmp",
    ("query", False): "BtnQuery.bmp",
    ("query", True): "BtnQueryHover.bmp",
    ("exit", False): "BtnExit.bmp",
    ("exit", True): "BtnExitHover.bmp",
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--preview", help="also write PNG previews into this folder")
    parser.add_argument("--out", default=RES, help="output folder (default: res/)")
    args = parser.parse_args()

    images = {"Background.bmp": Image.fromarray(background.render(), "RGB")}
    for (kind, hover), name in BUTTON_FILES.items():
        images[name] = Image.fromarray(buttons.render(kind, hover), "RGB")
    for name, image in images.items():
        write_bmp(image, os.path.join(args.out, name))
    icon = Image.fromarray(icon_rgba(), "RGBA")
    write_ico(icon, os.path.join(args.out, "Karovex.ico"))
    print("wrote", len(images), "bitmaps and Karovex.ico to", args.out)

    if args.preview:
        import preview

        os.makedirs(args.preview, exist_ok=True)
        preview.write_all(images, icon, args.preview)
        print("previews in", args.preview)


if __name__ == "__main__":
    main()
