"""A small PNG writer: 8-bit RGBA, no filter, fixed zlib settings and no
time or text chunks, so the same pixels always give the same file."""

import struct
import zlib

from . import output


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, rgba):
    """rgba: bytes of width * height * 4, rows top first."""
    if len(rgba) != width * height * 4:
        raise ValueError("pixel data does not match %dx%d" % (width, height))
    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter type none
        raw += rgba[y * stride:(y + 1) * stride]
    packer = zlib.compressobj(9, zlib.DEFLATED, 15, 9, zlib.Z_DEFAULT_STRATEGY)
    compressed = packer.compress(bytes(raw)) + packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", compressed) +
            _chunk(b"IEND", b""))


def write(path, width, height, rgba):
    output.write_bytes(path, encode(width, height, rgba))


def square(size, pixel):
    """The RGBA bytes of a size × size image whose pixel (x, y) is the
    (r, g, b, a) that pixel(x, y) gives, rows top first."""
    out = bytearray()
    for y in range(size):
        for x in range(size):
            out += bytes(pixel(x, y))
    return out
