"""The intro movie's frames, tone and picture.

Draws a short flight through a star field towards a ringed planet (raw RGB
frames) and a rising two-note tone (16-bit stereo WAV) from fixed numbers,
so every run gives the same bytes. make_movies.sh encodes them; the still
picture of the last frame is the movie's picture, shown where the movie
itself is missing.

usage: intro.py FRAMES_FILE TONE_FILE PICTURE_FILE
"""

import math

from PIL import Image, ImageDraw

import movie_files

WIDTH, HEIGHT = 640, 480
RATE = 30
FRAMES = 90  # three seconds
AUDIO_RATE = 44100
STARS = 220


def star_field():
    """Star directions and depths from a small fixed generator."""
    seed = 20261215
    stars = []
    for _ in range(STARS):
        values = []
        for _ in range(3):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            values.append(seed / 0x7FFFFFFF)
        angle = values[0] * 2.0 * math.pi
        depth = 0.2 + values[1] * 0.8
        shade = 120 + int(values[2] * 135)
        stars.append((angle, depth, shade))
    return stars


def background():
    """A deep blue gradient, darker at the top."""
    image = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        draw.line([(0, y), (WIDTH - 1, y)], fill=(int(4 + 10 * t), int(6 + 14 * t), int(20 + 40 * t)))
    return image


def draw_frame(base, stars, index):
    image = base.copy()
    draw = ImageDraw.Draw(image)
    t = index / (FRAMES - 1)
    cx, cy = WIDTH / 2, HEIGHT / 2
    for angle, depth, shade in stars:
        # Stars stream outwards from the centre as the flight goes on.
        distance = ((depth + t * 0.9) % 1.0) * 420.0
        x = cx + math.cos(angle) * distance
        y = cy + math.sin(angle) * distance * 0.8
        size = 1 if distance < 200 else 2
        draw.rectangle([x, y, x + size - 1, y + size - 1], fill=(shade, shade, min(255, shade + 30)))
    # The planet grows from a point to a disc with a tilted ring.
    radius = 6 + 110 * t * t
    ring = radius * 1.9
    draw.ellipse([cx - ring, cy - ring * 0.28, cx + ring, cy + ring * 0.28], outline=(200, 170, 110), width=3)
    draw.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=(60, 120, 170))
    lit = radius * 0.75
    draw.ellipse([cx - radius, cy - radius, cx - radius + 2 * lit, cy - radius + 2 * lit], fill=(90, 160, 200))
    # The ring's near half passes in front of the planet.
    draw.arc([cx - ring, cy - ring * 0.28, cx + ring, cy + ring * 0.28], 0, 180, fill=(230, 200, 130), width=3)
    return image


def write_tone(path):
    frames = FRAMES * AUDIO_RATE // RATE

    def samples():
        for i in range(frames):
            seconds = i / AUDIO_RATE
            # A fifth that swells in and fades at the end.
            envelope = min(1.0, seconds / 0.5) * min(1.0, (frames - i) / (AUDIO_RATE * 0.6))
            yield 0.25 * envelope * (math.sin(2 * math.pi * 220.0 * seconds) + 0.6 * math.sin(2 * math.pi * 330.0 * seconds))

    movie_files.write_tone(path, AUDIO_RATE, samples())


def main():
    base = background()
    stars = star_field()
    movie_files.run(__doc__, FRAMES, lambda index: draw_frame(base, stars, index), write_tone)


if __name__ == "__main__":
    main()
