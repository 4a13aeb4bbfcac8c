#!/usr/bin/env python3
"""screen_compare.py on a real golden of the session and on broken copies of
it: noise and a changed glyph pass, a window moved, missing or dark fails.

    screen_compare_test.py GOLDEN WINDOW_X,WINDOW_Y,W,H
"""

import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageChops, ImageEnhance

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = ""
# A window of the golden's screen (its rectangle in the picture).
WINDOW = (0, 0, 0, 0)


def noisy(picture, sigma):
    """Every channel of every pixel moved by a few levels, as anti-aliasing
    and a renderer's rounding move them (normal noise about 128, taken off
    again)."""
    noise = Image.effect_noise(picture.size, sigma).convert("RGB")
    return ImageChops.add(picture, noise, 1.0, -128)


def moved(picture, dx, dy):
    """The window drawn dx, dy aside, the screen's black where it was."""
    x, y, w, h = WINDOW
    window = picture.crop((x, y, x + w, y + h))
    out = picture.copy()
    out.paste((0, 0, 0), (x, y, x + w, y + h))
    out.paste(window, (x + dx, y + dy))
    return out


def missing(picture):
    x, y, w, h = WINDOW
    out = picture.copy()
    out.paste((0, 0, 0), (x, y, x + w, y + h))
    return out


def small_patch(picture):
    """One glyph of a figure changed (a count one higher)."""
    x, y, w, h = WINDOW
    out = picture.copy()
    out.paste((255, 255, 255), (x + 8, y + 8, x + 16, y + 20))
    return out


class ScreenCompareTest(unittest.TestCase):
    def compare(self, picture, *options):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "actual.png")
            if isinstance(picture, Image.Image):
                picture.save(path)
            else:
                path = picture
            done = subprocess.run([sys.executable, "-B", os.path.join(HERE, "screen_compare.py"), path, GOLDEN,
                                   "--marked", os.path.join(folder, "marked.png"), *options],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_broken_screens_fail_and_noise_passes(self):
        golden = Image.open(GOLDEN).convert("RGB")
        x, y, w, h = WINDOW
        cases = [
            ("the golden itself", golden, [], 0),
            ("noise of 4 levels per channel", noisy(golden, 4), [], 0),
            ("a glyph changed", small_patch(golden), [], 0),
            ("the window moved 24 pixels right", moved(golden, 24, 0), [], 1),
            ("the window moved 16 pixels down", moved(golden, 0, 16), [], 1),
            ("the window missing", missing(golden), [], 1),
            ("the whole screen dark", ImageEnhance.Brightness(golden).enhance(0.4), [], 1),
            ("the window missing where it is ignored", missing(golden), ["--ignore", f"{x},{y},{w},{h}"], 0),
            ("another size", golden.crop((0, 0, golden.width - 8, golden.height)), [], 2),
            ("no picture", "/nonexistent/actual.png", [], 2),
        ]
        for name, picture, options, expected in cases:
            with self.subTest(name):
                code, output = self.compare(picture, *options)
                self.assertEqual(code, expected, output)


if __name__ == "__main__":
    GOLDEN = sys.argv[1]
    WINDOW = tuple(int(v) for v in sys.argv[2].split(","))
    unittest.main(argv=sys.argv[:1])
