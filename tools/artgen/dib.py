"""Writers for the exact file formats the resource script takes."""
import struct

from PIL import Image

PELS_PER_METRE = 2834  # 72 DPI


def write_bmp(image, path):
    """24-bit BI_RGB, bottom-up, no colour table. Two zero bytes after the
    rows make the file size a multiple of four, as common editors write it."""
    image = image.convert("RGB")
    width, height = image.size
    stride = (width * 3 + 3) & ~3
    raw = image.tobytes("raw", "BGR", stride, -1)  # bottom-up, padded rows
    assert len(raw) == stride * height
    pixels = raw + b"\0\0"
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0,
                       stride * height, PELS_PER_METRE, PELS_PER_METRE, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_ico(image, path):
    """One 32-bit image with alpha, stored as a classic DIB entry (header,
    BGRA rows bottom-up, then the 1-bit AND mask), not as PNG."""
    image = image.convert("RGBA")
    width, height = image.size
    xor = image.tobytes("raw", "BGRA", 0, -1)
    mask_stride = ((width + 31) // 32) * 4
    alpha = image.getchannel("A").transpose(Image.Transpose.FLIP_TOP_BOTTOM)
    mask = bytearray()
    for y in range(height):
        row = bytearray(mask_stride)
        for x in range(width):
            if alpha.getpixel((x, y)) == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                       len(xor) + len(mask), 0, 0, 0, 0)
    body = info + xor + bytes(mask)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                        len(body), 6 + 16)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + entry + body)
