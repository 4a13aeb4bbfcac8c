"""Small sound synthesis for the generated effects: tones, sweeps and noise
from integer-seeded generators, shaped by envelopes and written as 16-bit
mono WAV files with Python's wave module.

Everything is computed from fixed numbers (the noise is a 32-bit linear
congruential generator, never the random module), samples are rounded to
integers before they are packed, and the file goes through a temporary name
and a rename, so every run writes the same bytes and a reader never sees
half a file.
"""

import math
import os
import struct
import wave

RATE = 22050


class Noise:
    """White noise in -1..1 from a 32-bit LCG with the given seed."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def frames(seconds):
    return int(round(seconds * RATE))


def tone(seconds, start_hz, end_hz=None, shape="sine"):
    """A tone whose pitch slides linearly from start_hz to end_hz."""
    end_hz = start_hz if end_hz is None else end_hz
    n = frames(seconds)
    out, phase = [], 0.0
    for i in range(n):
        hz = start_hz + (end_hz - start_hz) * i / max(1, n - 1)
        phase += hz / RATE
        p = phase - math.floor(phase)
        if shape == "square":
            out.append(1.0 if p < 0.5 else -1.0)
        elif shape == "saw":
            out.append(2.0 * p - 1.0)
        else:
            out.append(math.sin(2.0 * math.pi * p))
    return out


def noise(seconds, seed, smooth=0.0):
    """Noise; smooth in 0..1 low-passes it (0 is white)."""
    gen = Noise(seed)
    out, last = [], 0.0
    for _ in range(frames(seconds)):
        last = last * smooth + gen.next() * (1.0 - smooth)
        out.append(last)
    return out


def envelope(samples, attack, decay_power=1.0):
    """A linear rise over `attack` seconds, then a fall to silence at the
    end, shaped by decay_power (above 1 falls faster)."""
    n = len(samples)
    rise = max(1, frames(attack))
    out = []
    for i, s in enumerate(samples):
        if i < rise:
            g = i / rise
        else:
            g = (1.0 - (i - rise) / max(1, n - rise)) ** decay_power
        out.append(s * g)
    return out


def gate(samples, seed, on_fraction, chunk_seconds):
    """Cuts the sound into chunks and silences some of them: crackle."""
    gen = Noise(seed)
    size = max(1, frames(chunk_seconds))
    out = list(samples)
    for start in range(0, len(out), size):
        if (gen.next() + 1.0) * 0.5 > on_fraction:
            for i in range(start, min(len(out), start + size)):
                out[i] = 0.0
    return out


def mix(*parts):
    """Sums sounds of any lengths (a shorter one ends in silence)."""
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def scale(samples, gain):
    return [s * gain for s in samples]


def write(path, samples, volume=0.8):
    """16-bit mono at RATE; the loudest sample reaches `volume` of full
    scale."""
    peak = max((abs(s) for s in samples), default=0.0)
    gain = volume / peak if peak > 0.0 else 0.0
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * gain * 32767))))) for s in samples)
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    temp = "%s.%d.tmp" % (path, os.getpid())
    with wave.open(temp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    os.replace(temp, path)
