#!/usr/bin/env python3
"""Shrinks the game's screenshots for the repository: drops the alpha channel the window never
uses, rounds each channel to 64 levels (invisible at a glance, and far kinder to compression
than the noise of the scenery textures), and re-encodes with the best filter for each row.

    python3 tools/png_shrink.py FILE.png...   # rewrites each file in place

Only reads what the game writes: 8-bit RGB or RGBA, not interlaced."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures, not interlaced")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prior = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, prior, channels)
        rows.append(line)
        prior = line
    return width, height, channels, rows


def unfilter(kind, line, prior, bpp):
    if kind == 1:
        for i in range(bpp, len(line)):
            line[i] = (line[i] + line[i - bpp]) & 255
    elif kind == 2:
        for i in range(len(line)):
            line[i] = (line[i] + prior[i]) & 255
    elif kind == 3:
        for i in range(len(line)):
            left = line[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + ((left + prior[i]) >> 1)) & 255
    elif kind == 4:
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + paeth(a, b, c)) & 255


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(line, prior, bpp):
    """Each of the filters the format offers applied to the row; the one with the smallest sum
    of magnitudes usually compresses best."""
    n = len(line)
    sub = bytes((line[i] - (line[i - bpp] if i >= bpp else 0)) & 255 for i in range(n))
    up = bytes((line[i] - prior[i]) & 255 for i in range(n))
    pae = bytes((line[i] - paeth(line[i - bpp] if i >= bpp else 0, prior[i],
                                 prior[i - bpp] if i >= bpp else 0)) & 255 for i in range(n))
    best = None
    for kind, row in ((0, bytes(line)), (1, sub), (2, up), (4, pae)):
        cost = sum(v if v < 128 else 256 - v for v in row)
        if best is None or cost < best[0]:
            best = (cost, kind, row)
    return best[1], best[2]


def write_png(path, width, height, rows):
    out, prior = bytearray(), bytes(width * 3)
    for line in rows:
        kind, row = filtered(line, prior, 3)
        out.append(kind)
        out += row
        prior = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(out), 9)))
        f.write(chunk(b"IEND", b""))


# Each channel to the nearest of 64 evenly spread levels, 0 and 255 among them; a level maps to
# itself, so shrinking a shrunk picture changes nothing.
LEVELS = bytes(round(round(v * 63 / 255) * 255 / 63) for v in range(256))


def shrink(path):
    width, height, channels, rows = read_png(path)
    rgb = []
    for line in rows:
        if channels == 4:
            line = bytes(b for i, b in enumerate(line) if i % 4 != 3)
        rgb.append(bytes(line).translate(LEVELS))
    write_png(path, width, height, rgb)


def main(argv):
    for path in argv:
        shrink(path)


if __name__ == "__main__":
    main(sys.argv[1:])
