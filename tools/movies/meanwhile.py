"""The "mini_meanwhile" movie's frames, tone and picture: the small loop the
random event screen plays beside an event message whose own picture is
missing. A slow sweep of light across a distant galaxy's disc, one second,
with a soft low hum; every run gives the same bytes. make_movies.sh encodes
them; the last frame is the movie's still picture.

usage: meanwhile.py FRAMES_FILE TONE_FILE PICTURE_FILE
"""

import math

from PIL import Image, ImageDraw

import movie_files

WIDTH, HEIGHT = 160, 96
RATE = 30
FRAMES = 30
AUDIO_RATE = 22050


def draw_frame(index):
    image = Image.new("RGB", (WIDTH, HEIGHT), (6, 8, 20))
    draw = ImageDraw.Draw(image)
    cx, cy = WIDTH / 2, HEIGHT / 2
    sweep = 2 * math.pi * index / FRAMES
    # The disc: rings of dust, brighter towards the core and where the
    # sweep passes.
    for ring in range(14, 0, -1):
        rx, ry = ring * 5.0, ring * 2.2
        light = 0.3 + 0.7 * (1 - ring / 14)
        shade = (int(70 * light + 40), int(60 * light + 30), int(120 * light + 40))
        draw.ellipse([cx - rx, cy - ry, cx + rx, cy + ry], outline=shade)
    for arm in range(2):
        a = sweep + arm * math.pi
        for step in range(12):
            r = 4 + step * 5.5
            x = cx + math.cos(a + step * 0.25) * r
            y = cy + math.sin(a + step * 0.25) * r * 0.44
            glow = 255 - step * 14
            draw.ellipse([x - 2, y - 1.5, x + 2, y + 1.5], fill=(glow, glow, min(255, glow + 20)))
    draw.ellipse([cx - 6, cy - 4, cx + 6, cy + 4], fill=(255, 240, 200))
    return image


def write_tone(path):
    frames = FRAMES * AUDIO_RATE // RATE

    def samples():
        for i in range(frames):
            seconds = i / AUDIO_RATE
            envelope = min(1.0, seconds / 0.2) * min(1.0, (frames - i) / (AUDIO_RATE * 0.3))
            yield 0.15 * envelope * math.sin(2 * math.pi * 110.0 * seconds)

    movie_files.write_tone(path, AUDIO_RATE, samples())


def main():
    movie_files.run(__doc__, FRAMES, draw_frame, write_tone)


if __name__ == "__main__":
    main()
