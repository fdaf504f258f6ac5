#!/usr/bin/env python3
"""Draws Sorvane's icon, six quest slots on a rounded tile, and writes it as res/sorvane.ico.

One image, 42 x 42 pixels at 24 bits per pixel, with a mask that leaves the tile's corners transparent.
  make_icon.py [OUT]          writes the icon (default: res/sorvane.ico next to this script's folder)
  make_icon.py --check FILE   exits 1 unless FILE holds exactly what this script draws
  make_icon.py --png SIZE OUT [maskable]
                              draws the same icon as a PNG of SIZE x SIZE pixels for the page (its manifest, its
                              favicon): each shape of the icon as a figure scaled to SIZE, its edges smooth (each
                              pixel coloured by how much of it each shape covers); maskable: the tile smaller on a
                              full square of its colour, so that the slots stay inside the circle a launcher may cut
                              out of it
"""
import math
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


def png_bytes(rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def overlap(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


def paint(canvas, size, box, colour, radius=0.0):
    """Paints the rectangle box = (left, top, right, bottom) in the canvas's pixels, its corners rounded by radius,
    over what is there; each pixel takes the share of it that the figure covers."""
    left, top, right, bottom = box
    samples = 8
    for py in range(max(0, math.floor(top)), min(size, math.ceil(bottom))):
        cover_y = overlap(py, py + 1, top, bottom)
        for px in range(max(0, math.floor(left)), min(size, math.ceil(right))):
            cover = overlap(px, px + 1, left, right) * cover_y
            near_x = px < left + radius or px + 1 > right - radius
            near_y = py < top + radius or py + 1 > bottom - radius
            if radius and near_x and near_y:
                inside = 0
                for sy in range(samples):
                    y = py + (sy + 0.5) / samples
                    for sx in range(samples):
                        x = px + (sx + 0.5) / samples
                        cx = min(max(x, left + radius), right - radius)
                        cy = min(max(y, top + radius), bottom - radius)
                        if left <= x <= right and top <= y <= bottom and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2:
                            inside += 1
                cover = inside / (samples * samples)
            if cover <= 0:
                continue
            pixel = canvas[py][px]
            for i in range(3):
                pixel[i] = colour[i] * cover + pixel[i] * (1 - cover)
            pixel[3] = cover + pixel[3] * (1 - cover)


def drawn(size, maskable):
    """The icon drawn on a canvas of size pixels: the tile fills it, or for maskable the slots fit in its inner
    circle. Rows of (r, g, b, a) from the top."""
    # Colours weighted by coverage (premultiplied): a pixel half covered by the tile is half transparent.
    fill = list(BACKGROUND) + [1.0] if maskable else [0.0, 0.0, 0.0, 0.0]
    canvas = [[list(fill) for _ in range(size)] for _ in range(size)]
    # The slots reach about 0.54 of the tile's width from its centre; a mask keeps 0.4 of the canvas's.
    tile = size if not maskable else size * 0.74
    unit = tile / SIZE
    at = (size - tile) / 2

    def box(left, top, right, bottom):
        return (at + left * unit, at + top * unit, at + right * unit, at + bottom * unit)

    # The icon's grid: pixel x of the 42-pixel icon spans x to x + 1.
    paint(canvas, size, box(0, 0, SIZE, SIZE), RIM, (RADIUS + 0.5) * unit)
    paint(canvas, size, box(1, 1, SIZE - 1, SIZE - 1), BACKGROUND, (RADIUS - 0.5) * unit)
    for index, (left, top, right, bottom) in enumerate(slot_rects()):
        face, edge = (CHOSEN, CHOSEN_EDGE) if index == 2 else (SLOT, SLOT_EDGE)
        paint(canvas, size, box(left, top, right + 1, bottom + 1), edge)
        paint(canvas, size, box(left + 1, top + 1, right, bottom), face)
        paint(canvas, size, box(left + 3, top + 4, right - 2, top + 5), edge)
    rows = []
    for line in canvas:
        row = []
        for r, g, b, a in line:
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(min(255, round(c / a)) for c in (r, g, b)) + (round(a * 255),))
        rows.append(row)
    return rows


def main(argv):
    if len(argv) >= 2 and argv[1] == "--png":
        if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != "maskable") or not argv[2].isdigit():
            print(__doc__, file=sys.stderr)
            return 2
        Path(argv[3]).write_bytes(png_bytes(drawn(int(argv[2]), len(argv) == 5)))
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
