#!/usr/bin/env python3
"""A window's screenshot against its golden, both at full size.

    screen_compare.py ACTUAL GOLDEN [--ignore X,Y,W,H]... [--bound B]
                      [--region N] [--marked OUT.png]

Both pictures are cut into N x N regions (64 by default); in each region the
mean difference per pixel and channel (0..255) of the pixels not ignored must
stay at most B. A renderer's rounding, a glyph's anti-aliasing or a star
that twinkles moves a region's mean by a few; a window moved, missing or
left dark changes whole regions by tens. The --ignore rectangles (in the
pictures' coordinates) leave out what animates by itself (a starfield, a
turning ship), and a region wholly ignored is not judged.

Prints the largest region difference and where it is, and every region over
the bound; with --marked, writes the actual picture with those regions framed
in red. Exits 0 when every region is within the bound, 1 when one is not,
2 when the pictures cannot be compared (missing, unreadable, other sizes).
"""

import argparse
import sys

from PIL import Image, ImageChops, ImageDraw, ImageStat


def rectangle(text):
    parts = text.split(",")
    if len(parts) != 4:
        raise argparse.ArgumentTypeError(f"{text!r} is not X,Y,W,H")
    try:
        x, y, w, h = (int(p) for p in parts)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not X,Y,W,H") from None
    if w <= 0 or h <= 0:
        raise argparse.ArgumentTypeError(f"{text!r} has no area")
    return x, y, w, h


def region_differences(actual, golden, ignore, size):
    """[(mean difference, x, y)] of every region with a pixel not ignored."""
    diff = ImageChops.difference(actual, golden)
    mask = Image.new("L", actual.size, 255)
    draw = ImageDraw.Draw(mask)
    for x, y, w, h in ignore:
        draw.rectangle([x, y, x + w - 1, y + h - 1], fill=0)
    regions = []
    width, height = actual.size
    for y in range(0, height, size):
        for x in range(0, width, size):
            box = (x, y, min(x + size, width), min(y + size, height))
            part_mask = mask.crop(box)
            if part_mask.getbbox() is None:
                continue
            stat = ImageStat.Stat(diff.crop(box), part_mask)
            regions.append((sum(stat.mean) / len(stat.mean), x, y))
    return regions


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("actual")
    parser.add_argument("golden")
    parser.add_argument("--ignore", type=rectangle, action="append", default=[])
    parser.add_argument("--bound", type=float, default=10.0)
    parser.add_argument("--region", type=int, default=64)
    parser.add_argument("--marked")
    args = parser.parse_args(argv)
    if args.region <= 0:
        parser.error("--region must be positive")

    try:
        actual = Image.open(args.actual).convert("RGB")
        golden = Image.open(args.golden).convert("RGB")
    except OSError as error:
        print(f"screen_compare: cannot read a picture: {error}")
        return 2
    if actual.size != golden.size:
        print(f"screen_compare: {args.actual} is {actual.size[0]} x {actual.size[1]}, "
              f"its golden {golden.size[0]} x {golden.size[1]}")
        return 2

    regions = region_differences(actual, golden, args.ignore, args.region)
    if not regions:
        print("screen_compare: every region is ignored: nothing compared")
        return 2
    worst = max(regions)
    over = [r for r in regions if r[0] > args.bound]
    print(f"screen_compare: largest region difference {worst[0]:.2f} at {worst[1]},{worst[2]} "
          f"({len(regions)} regions of {args.region} x {args.region}, bound {args.bound:g})")
    for mean, x, y in over:
        print(f"screen_compare: region at {x},{y} differs by {mean:.2f}")
    if over and args.marked:
        marked = actual.copy()
        draw = ImageDraw.Draw(marked)
        for _, x, y in over:
            draw.rectangle([x, y, x + args.region - 1, y + args.region - 1], outline=(255, 0, 0), width=2)
        marked.save(args.marked)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
