#!/usr/bin/env python3
"""The screenshot shrinker: a picture keeps its size and, within a rounding step, its colours,
loses its unused alpha channel, and comes out smaller; what it cannot read it refuses by name."""
import os
import random
import struct
import sys
import tempfile
import unittest
import zlib

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(REPO, "tools"))
import png_shrink  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def write_plain_png(path, width, height, pixels, colour=6, depth=8):
    """RGBA rows stored with no filter, as a plain writer would; `pixels` is rows of tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw += bytes(p)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 1)))
        f.write(chunk(b"IEND", b""))


class PngShrink(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def picture(self, width=48, height=32):
        # Scenery-like: a gradient with noise on it, which compresses badly as it comes.
        rng = random.Random(7)
        return [[(min(255, x * 5 + rng.randrange(9)), min(255, y * 7 + rng.randrange(9)),
                  (x * y) % 256, 255) for x in range(width)] for y in range(height)]

    def test_keeps_size_and_colours_drops_alpha_and_shrinks(self):
        path = os.path.join(self.folder.name, "shot.png")
        pixels = self.picture()
        write_plain_png(path, 48, 32, pixels)
        before = os.path.getsize(path)
        png_shrink.shrink(path)
        width, height, channels, rows = png_shrink.read_png(path)
        self.assertEqual((width, height, channels), (48, 32, 3))
        for y in range(height):
            for x in range(width):
                for k in range(3):
                    self.assertLessEqual(abs(rows[y][x * 3 + k] - pixels[y][x][k]), 3, (x, y, k))
        self.assertLess(os.path.getsize(path), before)

    def test_black_and_white_stay_exact(self):
        path = os.path.join(self.folder.name, "ends.png")
        write_plain_png(path, 2, 1, [[(0, 0, 0, 255), (255, 255, 255, 255)]])
        png_shrink.shrink(path)
        _, _, _, rows = png_shrink.read_png(path)
        self.assertEqual(bytes(rows[0]), bytes([0, 0, 0, 255, 255, 255]))

    def test_shrinking_twice_changes_nothing_more(self):
        path = os.path.join(self.folder.name, "twice.png")
        write_plain_png(path, 48, 32, self.picture())
        png_shrink.shrink(path)
        once = png_shrink.read_png(path)[3]
        png_shrink.shrink(path)
        self.assertEqual(png_shrink.read_png(path)[3], once)

    def test_what_it_cannot_read_is_refused_by_name(self):
        cases = {"not-a-png.png": None, "sixteen-bit.png": 16}
        for name, depth in cases.items():
            with self.subTest(name):
                path = os.path.join(self.folder.name, name)
                if depth is None:
                    with open(path, "wb") as f:
                        f.write(b"GIF89a")
                else:
                    write_plain_png(path, 1, 1, [[(0, 0, 0, 0, 0, 0, 0, 0)]], depth=depth)
                with self.assertRaises(ValueError) as caught:
                    png_shrink.shrink(path)
                self.assertIn(name, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
