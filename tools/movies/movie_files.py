"""What every movie script writes: its raw RGB frames, its tone as 16-bit
stereo WAV and the last frame as its still picture, from the paths
make_movies.sh passes (FRAMES_FILE TONE_FILE PICTURE_FILE)."""

import struct
import sys
import wave


def write_tone(path, rate, samples):
    """samples: the tone's values from -1 to 1, one a sample frame, written
    to both channels."""
    data = bytearray()
    for sample in samples:
        value = int(round(sample * 32767))
        data += struct.pack("<hh", value, value)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(data))


def run(usage, frame_count, draw_frame, write_movie_tone):
    """Writes frame_count frames of draw_frame(index), the tone and the
    picture to the paths of the command line."""
    if len(sys.argv) != 4:
        sys.exit(usage.strip().splitlines()[-1])
    frames_path, tone_path, picture_path = sys.argv[1:]
    last = None
    with open(frames_path, "wb") as out:
        for index in range(frame_count):
            last = draw_frame(index)
            out.write(last.tobytes())
    write_movie_tone(tone_path)
    last.save(picture_path, format="PNG", optimize=False)
