#!/usr/bin/env python3
"""Draws Sorvane's icon, six quest slots on a rounded tile, and writes it as res/sorvane.ico.

One image, 42 x 42 pixels at 24 bits per pixel, with a mask that leaves the tile's corners transparent.
  make_icon.py [OUT]          writes the icon (default: res/sorvane.ico next to this script's folder)
  make_icon.py --check FILE   exits 1 unless FILE holds exactly what this script draws
  make_icon.py --png ICO SIZE OUT [maskable]
                              writes the icon ICO as a PNG of SIZE x SIZE pixels for the page's manifest, each pixel
                              of the icon a square block; maskable: the tile smaller on a full square of its colour,
                              so that the slots stay inside the circle a launcher may cut out of it
"""
import struct
import sys
import zlib
from pathlib import Path

SIZE = 42
RADIUS = 7

BACKGROUND = (0x1F, 0x5D, 0x6B)
RIM = (0x12, 0x3A, 0x44)
SLOT = (0xF1, 0xE3, 0xC0)
SLOT_EDGE = (0x9C, 0x86, 0x5A)
CHOSEN = (0xE0, 0x7A, 0x2E)
CHOSEN_EDGE = (0x8A, 0x40, 0x10)


def inside_tile(x, y):
    """Whether pixel (x, y) lies on the rounded tile."""
    cx = min(max(x, RADIUS), SIZE - 1 - RADIUS)
    cy = min(max(y, RADIUS), SIZE - 1 - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def slot_rects():
    """The six slots in two columns and three rows, top to bottom; (left, top, right, bottom) inclusive."""
    rects = []
    for row in range(3):
        for column in range(2):
            left = 6 + column * 16
            top = 6 + row * 11
            rects.append((left, top, left + 13, top + 8))
    return rects


def draw():
    """Gives rows of (r, g, b) from the top and a parallel grid of transparency flags."""
    pixels = [[BACKGROUND for _ in range(SIZE)] for _ in range(SIZE)]
    transparent = [[False] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside_tile(x, y):
                pixels[y][x] = (0, 0, 0)
                transparent[y][x] = True
            elif not all(inside_tile(x + dx, y + dy) for dx in (-1, 1) for dy in (-1, 1)):
                pixels[y][x] = RIM
    for index, (left, top, right, bottom) in enumerate(slot_rects()):
        face, edge = (CHOSEN, CHOSEN_EDGE) if index == 2 else (SLOT, SLOT_EDGE)
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                on_edge = x in (left, right) or y in (top, bottom)
                pixels[y][x] = edge if on_edge else face
        # A line of "text" in each slot: the quest's name.
        for x in range(left + 3, right - 2):
            pixels[top + 4][x] = edge
    return pixels, transparent


def icon_bytes():
    pixels, transparent = draw()
    xor_stride = (SIZE * 3 + 3) // 4 * 4
    and_stride = ((SIZE + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        xor += row.ljust(xor_stride, b"\0")
        bits = bytearray(and_stride)
        for x in range(SIZE):
            if transparent[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


def read_icon(data):
    """The pixels of an icon as this script writes it: rows of (r, g, b, a) from the top."""
    offset = struct.unpack_from("<I", data, 6 + 12)[0]  # the first image's, after the directory's six bytes
    _, size, height2, _, bits = struct.unpack_from("<IiiHH", data, offset)
    if bits != 24 or height2 != 2 * size:
        raise ValueError("not a 24-bit icon of one square image")
    xor_stride = (size * 3 + 3) // 4 * 4
    and_stride = ((size + 31) // 32) * 4
    xor_at = offset + 40
    and_at = xor_at + xor_stride * size
    rows = []
    for y in range(size):
        stored = size - 1 - y  # bottom-up
        row = []
        for x in range(size):
            b, g, r = data[xor_at + stored * xor_stride + 3 * x : xor_at + stored * xor_stride + 3 * x + 3]
            clear = data[and_at + stored * and_stride + x // 8] & (0x80 >> (x % 8))
            row.append((r, g, b, 0 if clear else 255))
        rows.append(row)
    return rows


def png_bytes(rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def scaled(icon, size, maskable):
    """The icon on a canvas of size pixels: the tile fills it, or for maskable the slots fit in its inner circle."""
    source = len(icon)
    # The slots reach about 0.54 of the tile's width from its centre; a mask keeps 0.4 of the canvas's.
    tile = size if not maskable else size * 0.74
    left = (size - tile) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            sx, sy = int((x - left) * source // tile), int((y - left) * source // tile)
            inside = 0 <= sx < source and 0 <= sy < source
            pixel = icon[sy][sx] if inside else (0, 0, 0, 0)
            if maskable and pixel[3] == 0:
                pixel = BACKGROUND + (255,)
            row.append(pixel)
        rows.append(row)
    return rows


def main(argv):
    if len(argv) >= 2 and argv[1] == "--png":
        if len(argv) not in (5, 6) or (len(argv) == 6 and argv[5] != "maskable"):
            print(__doc__, file=sys.stderr)
            return 2
        icon = read_icon(Path(argv[2]).read_bytes())
        Path(argv[4]).write_bytes(png_bytes(scaled(icon, int(argv[3]), len(argv) == 6)))
        return 0
    data = icon_bytes()
    if len(argv) >= 2 and argv[1] == "--check":
        if len(argv) != 3:
            print(__doc__, file=sys.stderr)
            return 2
        if Path(argv[2]).read_bytes() != data:
            print(f"{argv[2]} differs from what make_icon.py draws; run it again", file=sys.stderr)
            return 1
        return 0
    out = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "res" / "sorvane.ico"
    out.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
