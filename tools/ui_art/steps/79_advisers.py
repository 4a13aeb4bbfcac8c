"""The pictures the player's own advisers show in messages and in the
research news, under the names the code gives them: the adviser robot
"Message_Alien<Evil|Neutral|Good>.png" (each empire's "RobotImage" with
its alignment's suffix; "Message_Alien.png" without one) and
"Message_RobotNeutral.png" (no empire of the player's yet), and the
intelligence service's "intel.png" (an eye in a magnifying glass over a
file). No text is drawn into images."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def robot(size, paint, back):
    """The adviser robot, head and shoulders: a rounded head with a visor
    of two eyes, an antenna with its lamp, a speaker grille."""
    big = size * 2
    image = Image.new("RGBA", (big, big), back)
    draw = ImageDraw.Draw(image)
    for y in range(big // 2, big):
        t = (y - big // 2) / (big / 2)
        draw.line([(0, y), (big, y)], fill=tuple(int(b + (p - b) * t * 0.3) for b, p in zip(back[:3], paint[:3])) +
                  (255,))
    dark = tuple(c // 2 for c in paint[:3]) + (255,)
    s = big / 100.0
    draw.rounded_rectangle([14 * s, 74 * s, 86 * s, 112 * s], radius=14 * s, fill=dark)
    draw.rectangle([42 * s, 62 * s, 58 * s, 76 * s], fill=(90, 92, 104, 255))
    draw.line([(58 * s, 14 * s), (54 * s, 24 * s)], fill=(210, 210, 220, 255), width=int(3 * s))
    draw.ellipse([54 * s, 8 * s, 64 * s, 18 * s], fill=(255, 226, 120, 255))
    draw.rounded_rectangle([24 * s, 22 * s, 76 * s, 68 * s], radius=12 * s, fill=paint,
                           outline=(236, 236, 244, 255), width=int(2 * s))
    draw.rounded_rectangle([30 * s, 32 * s, 70 * s, 46 * s], radius=6 * s, fill=(12, 18, 30, 255))
    for x in (40, 60):
        draw.ellipse([(x - 5) * s, 34 * s, (x + 5) * s, 44 * s], fill=(60, 240, 255, 255))
    for k in range(3):
        y = (52 + 4 * k) * s
        draw.line([(38 * s, y), (62 * s, y)], fill=dark, width=int(2 * s))
    return image.resize((size, size), Image.LANCZOS)


def intel(size, back):
    big = size * 2
    image = Image.new("RGBA", (big, big), back)
    draw = ImageDraw.Draw(image)
    s = big / 100.0
    # The file, a sheet with lines, behind the glass.
    draw.polygon([(18 * s, 20 * s), (70 * s, 14 * s), (80 * s, 84 * s), (26 * s, 90 * s)], fill=(214, 200, 160, 255))
    for k in range(5):
        y = (32 + 10 * k) * s
        draw.line([(28 * s, y), (66 * s, y - 4 * s)], fill=(120, 100, 70, 255), width=int(2 * s))
    # The glass and its handle, the eye inside it.
    draw.line([(60 * s, 62 * s), (88 * s, 90 * s)], fill=(80, 60, 40, 255), width=int(8 * s))
    draw.ellipse([22 * s, 24 * s, 66 * s, 68 * s], fill=(200, 220, 240, 255), outline=(60, 64, 76, 255),
                 width=int(5 * s))
    draw.ellipse([30 * s, 38 * s, 58 * s, 54 * s], fill=(250, 250, 250, 255))
    draw.ellipse([38 * s, 39 * s, 50 * s, 53 * s], fill=(40, 90, 160, 255))
    draw.ellipse([42 * s, 43 * s, 46 * s, 49 * s], fill=(10, 10, 14, 255))
    return image.resize((size, size), Image.LANCZOS)


def make(out_folder, art):
    spec = art["advisers"]
    back = colour(spec["backdrop"])
    size = spec["robot_size"]
    for suffix, paint in (("", spec["plain"]), ("Evil", spec["evil"]), ("Neutral", spec["neutral"]),
                          ("Good", spec["good"])):
        write_png(os.path.join(out_folder, "Message_Alien%s.png" % suffix), robot(size, colour(paint), back))
    write_png(os.path.join(out_folder, "Message_RobotNeutral.png"), robot(size, colour(spec["neutral"]), back))
    write_png(os.path.join(out_folder, "intel.png"), intel(spec["intel_size"], back))
