#!/usr/bin/python3
"""Pictures as other tools write them, for the image readers' test and seeds.

    image_variants.py CONVERT OUT_FOLDER

Writes, with ImageMagick's CONVERT, one small picture in each variant of
each format the readers take (BMP bottom-up and top-down at 8, 24 and 32
bits; TGA at 8, 24 and 32 bits, plain and RLE, both origins; PNG grey,
palette, 16-bit and interlaced; baseline and progressive JPEG at 4:2:0 and
4:4:4; DDS DXT1, DXT3, DXT5 and uncompressed 16, 24 and 32 bits), and
beside each file ImageMagick's own decode of it (NAME.rgba: 16-bit RGBA
samples, most significant byte first, rows top first). manifest.txt lists
them, one a line:

    NAME FILE FORMAT WIDTH HEIGHT TOLERANCE

TOLERANCE is the largest difference per 8-bit channel the readers may show
against ImageMagick's decode: 0 for the lossless formats, more where two
correct decoders may differ: JPEG's inverse transforms and upsampling, the
rounding of DXT's interpolated colours, and 5- and 6-bit channels widened
to 8 bits (ImageMagick drops the fraction, the readers round to nearest).

ImageMagick writes neither top-down BMP, DXT3, 16-bit DDS nor 24-bit DDS in
RGB order; those few are made here from its output or the source pixels by
rewriting the bytes, and their reference is still ImageMagick's decode of
the file made (but for the 24-bit DDS in RGB order, which it reads as if it
were BGR: that one is compared with its decode of the BGR file it was made
from). It reads no X1R5G5B5 DDS, so that one is not here (our own writer's
files of it are read back in image_test.cpp). The pictures are 37 x 29
pixels: rows that need padding, partial DXT blocks and partial JPEG blocks.
Same inputs, same bytes.
"""
import os
import struct
import subprocess
import sys

WIDTH, HEIGHT = 37, 29


def run(convert, *args):
    """CONVERT with ARGS, the last of them the output. A PNG it writes would
    carry the time it was written: left out, so the same inputs give the
    same bytes (fuzzing from these seeds must be repeatable)."""
    *options, output = args
    subprocess.run([convert, *options, "-define", "png:exclude-chunks=date,time", output], check=True,
                   stdout=subprocess.DEVNULL)


def read_rgba8(convert, path):
    """The picture's pixels as 8-bit RGBA bytes, rows top first."""
    out = subprocess.run([convert, path, "-depth", "8", "rgba:-"], check=True, stdout=subprocess.PIPE).stdout
    if len(out) != WIDTH * HEIGHT * 4:
        raise SystemExit(f"image_variants: {path} decodes to {len(out)} bytes")
    return out


def flip_bmp_top_down(data):
    """A bottom-up BMP rewritten top-down: rows reversed, height negated."""
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits, compression = struct.unpack_from("<HI", data, 28)
    if height <= 0 or compression not in (0, 3):
        raise SystemExit("image_variants: BMP is not an uncompressed bottom-up one")
    stride = (width * bits + 31) // 32 * 4
    rows = [data[offset + y * stride:offset + (y + 1) * stride] for y in range(height)]
    out = bytearray(data)
    struct.pack_into("<i", out, 22, -height)
    out[offset:offset + stride * height] = b"".join(reversed(rows))
    return bytes(out)


DDS_HEADER = struct.Struct("<4s31I")


def dds_header(flags, pitch, pf_flags, fourcc, bits, masks):
    fields = [0] * 31
    fields[0] = 124
    fields[1] = 0x1 | 0x2 | 0x4 | 0x1000 | flags
    fields[2] = HEIGHT
    fields[3] = WIDTH
    fields[4] = pitch
    fields[18] = 32
    fields[19] = pf_flags
    fields[20] = fourcc
    fields[21] = bits
    fields[22:26] = masks
    fields[26] = 0x1000
    return DDS_HEADER.pack(b"DDS ", *fields)


def dds_16bit(rgba, layout):
    """An uncompressed 16-bit DDS of the pixels: R5G6B5, X1R5G5B5 or A1R5G5B5."""
    bits = {"r5g6b5": (5, 6, 5, 0), "x1r5g5b5": (5, 5, 5, 0), "a1r5g5b5": (5, 5, 5, 1)}[layout]
    masks = {
        "r5g6b5": (0xF800, 0x07E0, 0x001F, 0),
        "x1r5g5b5": (0x7C00, 0x03E0, 0x001F, 0),
        "a1r5g5b5": (0x7C00, 0x03E0, 0x001F, 0x8000),
    }[layout]
    out = bytearray()
    for i in range(WIDTH * HEIGHT):
        r, g, b, a = rgba[i * 4:i * 4 + 4]
        value = 0
        for v, n, mask in zip((r, g, b, a), bits, masks):
            if n == 0:
                continue
            shift = (mask & -mask).bit_length() - 1
            value |= ((v * ((1 << n) - 1) + 127) // 255) << shift
        out += struct.pack("<H", value)
    pf = 0x40 | (0x1 if layout == "a1r5g5b5" else 0)
    return dds_header(0x8, WIDTH * 2, pf, 0, 16, masks) + bytes(out)


def dds_rgb_order(bgr_file):
    """A 24-bit DDS in ImageMagick's BGR order rewritten in RGB order."""
    header, pixels = bytearray(bgr_file[:128]), bytearray(bgr_file[128:])
    for i in range(0, len(pixels) - 2, 3):
        pixels[i], pixels[i + 2] = pixels[i + 2], pixels[i]
    struct.pack_into("<4I", header, 4 + 4 * 22, 0xFF, 0xFF00, 0xFF0000, 0)
    return bytes(header + pixels)


def dds_dxt3(dxt5_file, rgba):
    """ImageMagick's DXT5 file with each block's alpha stored explicitly
    (4 bits a pixel, from the source): a DXT3 file of the same colours."""
    header = bytearray(dxt5_file[:128])
    struct.pack_into("<I", header, 4 + 4 * 20, 0x33545844)  # "DXT3"
    blocks = dxt5_file[128:]
    out = bytearray()
    block = 0
    for by in range(0, HEIGHT, 4):
        for bx in range(0, WIDTH, 4):
            alpha = 0
            for i in range(16):
                x, y = min(bx + i % 4, WIDTH - 1), min(by + i // 4, HEIGHT - 1)
                a = rgba[(y * WIDTH + x) * 4 + 3]
                alpha |= ((a * 15 + 127) // 255) << (4 * i)
            out += struct.pack("<Q", alpha) + blocks[block * 16 + 8:block * 16 + 16]
            block += 1
    return bytes(header + out)


# ImageMagick stores a TGA's rows in the order it holds them and marks the
# file's origin by its orientation; a file stored from the bottom row up that
# shows the source picture is the source flipped, marked bottom-left.
BOTTOM_UP = ["-flip", "-orient", "BottomLeft"]

# name, ImageMagick's options before the output, output, source, tolerance
VARIANTS = [
    # BMP: 8-bit palette (uncompressed: the readers take no RLE BMP), 24-bit,
    # 32-bit with an alpha mask (ImageMagick's BMP version 5).
    ("bmp8_bottom_up", ["+dither", "-colors", "256", "-type", "Palette", "-compress", "None"], "BMP3:{}.bmp", "rgb", 0),
    ("bmp24_bottom_up", ["-type", "TrueColor"], "BMP3:{}.bmp", "rgb", 0),
    ("bmp32_bottom_up", ["-type", "TrueColorAlpha"], "BMP:{}.bmp", "rgba", 0),
    # TGA: 8-bit grey and palette, 24 and 32 bits; plain and RLE; rows from
    # the bottom (ImageMagick's default) and from the top.
    ("tga8_grey", BOTTOM_UP + ["-colorspace", "Gray", "-compress", "None"], "TGA:{}.tga", "rgb", 0),
    ("tga8_grey_rle", BOTTOM_UP + ["-colorspace", "Gray", "-compress", "RLE"], "TGA:{}.tga", "rgb", 0),
    ("tga8_palette", BOTTOM_UP + ["+dither", "-colors", "256", "-type", "Palette", "-compress", "None"], "TGA:{}.tga", "rgb", 0),
    ("tga8_palette_rle", BOTTOM_UP + ["+dither", "-colors", "256", "-type", "Palette", "-compress", "RLE"], "TGA:{}.tga", "rgb", 0),
    ("tga24_bottom_up", BOTTOM_UP + ["-type", "TrueColor", "-compress", "None"], "TGA:{}.tga", "rgb", 0),
    ("tga24_top_down", ["-type", "TrueColor", "-orient", "TopLeft", "-compress", "None"], "TGA:{}.tga", "rgb", 0),
    ("tga24_rle_bottom_up", BOTTOM_UP + ["-type", "TrueColor", "-compress", "RLE"], "TGA:{}.tga", "rgb", 0),
    ("tga24_rle_top_down", ["-type", "TrueColor", "-orient", "TopLeft", "-compress", "RLE"], "TGA:{}.tga", "rgb", 0),
    ("tga32_bottom_up", BOTTOM_UP + ["-compress", "None"], "TGA:{}.tga", "rgba", 0),
    ("tga32_top_down", ["-orient", "TopLeft", "-compress", "None"], "TGA:{}.tga", "rgba", 0),
    ("tga32_rle_bottom_up", BOTTOM_UP + ["-compress", "RLE"], "TGA:{}.tga", "rgba", 0),
    ("tga32_rle_top_down", ["-orient", "TopLeft", "-compress", "RLE"], "TGA:{}.tga", "rgba", 0),
    # PNG: grey at 1, 4, 8 and 16 bits, grey with alpha, palette with and
    # without transparency, RGB and RGBA at 8 and 16 bits, interlaced.
    ("png_grey1", ["-colorspace", "Gray", "-threshold", "50%", "-define", "png:bit-depth=1", "-define", "png:color-type=0"], "PNG:{}.png", "rgb", 0),
    ("png_grey4", ["-colorspace", "Gray", "-depth", "4", "-define", "png:bit-depth=4", "-define", "png:color-type=0"], "PNG:{}.png", "rgb", 0),
    ("png_grey8", ["-colorspace", "Gray", "-define", "png:color-type=0"], "PNG:{}.png", "rgb", 0),
    ("png_grey16", ["-colorspace", "Gray", "-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=0"], "PNG:{}.png", "rgb16", 0),
    ("png_grey_alpha", ["-colorspace", "Gray", "-define", "png:color-type=4"], "PNG:{}.png", "rgba", 0),
    ("png_palette", ["+dither", "-colors", "256"], "PNG8:{}.png", "rgb", 0),
    ("png_palette_transparent", ["+dither", "-colors", "255"], "PNG8:{}.png", "rgba_binary", 0),
    ("png_rgb", [], "PNG24:{}.png", "rgb", 0),
    ("png_rgba", [], "PNG32:{}.png", "rgba", 0),
    ("png_rgb16", ["-depth", "16"], "PNG48:{}.png", "rgb16", 0),
    ("png_rgba16", ["-depth", "16"], "PNG64:{}.png", "rgba16", 0),
    ("png_rgb_interlaced", ["-interlace", "PNG"], "PNG24:{}.png", "rgb", 0),
    ("png_rgba_interlaced", ["-interlace", "PNG"], "PNG32:{}.png", "rgba", 0),
    ("png_palette_interlaced", ["+dither", "-colors", "256", "-interlace", "PNG"], "PNG8:{}.png", "rgb", 0),
    # JPEG: baseline and progressive, chroma at 4:2:0 and 4:4:4, and grey.
    ("jpeg_baseline_420", ["-quality", "90", "-sampling-factor", "4:2:0", "-interlace", "None"], "JPEG:{}.jpg", "rgb", 4),
    ("jpeg_baseline_444", ["-quality", "90", "-sampling-factor", "4:4:4", "-interlace", "None"], "JPEG:{}.jpg", "rgb", 4),
    ("jpeg_progressive_420", ["-quality", "90", "-sampling-factor", "4:2:0", "-interlace", "JPEG"], "JPEG:{}.jpg", "rgb", 4),
    ("jpeg_progressive_444", ["-quality", "90", "-sampling-factor", "4:4:4", "-interlace", "JPEG"], "JPEG:{}.jpg", "rgb", 4),
    ("jpeg_grey", ["-quality", "90", "-colorspace", "Gray", "-interlace", "None"], "JPEG:{}.jpg", "rgb", 4),
    # DDS: DXT1 with and without alpha, DXT5, uncompressed 24 and 32 bits,
    # and a DXT5 with its chain of smaller levels (the first is compared).
    ("dds_dxt1", ["-define", "dds:compression=dxt1", "-define", "dds:mipmaps=0"], "DDS:{}.dds", "rgb", 2),
    ("dds_dxt1_alpha", ["-define", "dds:compression=dxt1", "-define", "dds:mipmaps=0"], "DDS:{}.dds", "rgba_binary", 2),
    ("dds_dxt5", ["-define", "dds:compression=dxt5", "-define", "dds:mipmaps=0"], "DDS:{}.dds", "rgba", 2),
    ("dds_dxt5_levels", ["-define", "dds:compression=dxt5"], "DDS:{}.dds", "rgba", 2),
    ("dds_r8g8b8", ["-define", "dds:compression=none", "-define", "dds:mipmaps=0"], "DDS:{}.dds", "rgb", 0),
    ("dds_a8r8g8b8", ["-define", "dds:compression=none", "-define", "dds:mipmaps=0"], "DDS:{}.dds", "rgba", 0),
]

# Made here from ImageMagick's output or the source pixels (see above).
# ImageMagick reads a 24-bit DDS as blue, green, red whatever its masks say,
# so the file in red, green, blue order is compared with its decode of the
# file it was made from, which holds the same picture.
DERIVED = [
    # name, format, tolerance, how[, the variant whose decode it is compared with]
    ("bmp8_top_down", "BMP", 0, lambda f, s: flip_bmp_top_down(f["bmp8_bottom_up"])),
    ("bmp24_top_down", "BMP", 0, lambda f, s: flip_bmp_top_down(f["bmp24_bottom_up"])),
    ("bmp32_top_down", "BMP", 0, lambda f, s: flip_bmp_top_down(f["bmp32_bottom_up"])),
    ("dds_b8g8r8", "DDS", 0, lambda f, s: dds_rgb_order(f["dds_r8g8b8"]), "dds_r8g8b8"),
    ("dds_dxt3", "DDS", 2, lambda f, s: dds_dxt3(f["dds_dxt5"], s["rgba"])),
    ("dds_r5g6b5", "DDS", 1, lambda f, s: dds_16bit(s["rgb"], "r5g6b5")),
    ("dds_a1r5g5b5", "DDS", 1, lambda f, s: dds_16bit(s["rgba_binary"], "a1r5g5b5")),
]


def make_sources(convert, out):
    """The source pictures: smooth colour ramps with a wave across them, and
    alpha rising from left to right with fully clear pixels on diagonals."""
    sources = {}
    base = os.path.join(out, "source_rgb.png")
    run(convert, "-size", f"{WIDTH}x{HEIGHT}", "xc:black", "-channel", "R", "-fx", "i/(w-1)", "-channel", "G",
        "-fx", "j/(h-1)", "-channel", "B", "-fx", "0.5+0.5*sin((i+2*j)/4)", "+channel", "-depth", "8", base)
    sources["rgb"] = base
    alpha = os.path.join(out, "source_rgba.png")
    run(convert, base, "-alpha", "set", "-channel", "A", "-fx", "(i+j)%7==0 ? 0 : 0.3+0.7*i/w", "+channel",
        "-depth", "8", alpha)
    sources["rgba"] = alpha
    # Alpha either clear or opaque: what DXT1 and a palette's transparency hold.
    binary = os.path.join(out, "source_rgba_binary.png")
    run(convert, alpha, "-channel", "A", "-threshold", "50%", "+channel", "-depth", "8", binary)
    sources["rgba_binary"] = binary
    # 16 bits a channel, with low bytes of their own.
    deep = os.path.join(out, "source_rgb16.png")
    run(convert, base, "-depth", "16", "-channel", "R", "-fx", "u+0.0003*sin(i*j)", "+channel", deep)
    sources["rgb16"] = deep
    deep_alpha = os.path.join(out, "source_rgba16.png")
    run(convert, deep, "-alpha", "set", "-channel", "A", "-fx", "0.2+0.79*(i+0.37*j)/(w+0.37*h)", "+channel",
        "-depth", "16", deep_alpha)
    sources["rgba16"] = deep_alpha
    return sources


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    convert, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    sources = make_sources(convert, out)
    pixels = {k: read_rgba8(convert, v) for k, v in sources.items() if not k.endswith("16")}
    lines = []
    files = {}
    paths = {}

    def reference(name, path, fmt, tolerance, decoded=None):
        """ImageMagick's decode of the file (or of the variant named
        `decoded`, which holds the same picture), and the file's line."""
        paths[name] = path
        ref = os.path.join(out, name + ".rgba")
        # Its decode keeps a file's rows in their stored order with the
        # origin as an orientation: turned upright, as the picture shows.
        run(convert, paths[decoded or name], "-auto-orient", "-depth", "16", "-endian", "MSB", "rgba:" + ref)
        if os.path.getsize(ref) != WIDTH * HEIGHT * 8:
            raise SystemExit(f"image_variants: ImageMagick decodes {path} to another size")
        lines.append(f"{name} {os.path.basename(path)} {fmt} {WIDTH} {HEIGHT} {tolerance}")

    for name, options, output, source, tolerance in VARIANTS:
        kind, pattern = output.split(":", 1)
        path = os.path.join(out, pattern.format(name))
        run(convert, sources[source], *options, f"{kind}:{path}")
        with open(path, "rb") as f:
            files[name] = f.read()
        fmt = {"BMP3": "BMP", "PNG8": "PNG", "PNG24": "PNG", "PNG32": "PNG", "PNG48": "PNG", "PNG64": "PNG"}.get(kind, kind)
        reference(name, path, fmt, tolerance)
    for name, fmt, tolerance, how, *decoded in DERIVED:
        path = os.path.join(out, name + "." + fmt.lower())
        with open(path, "wb") as f:
            f.write(how(files, pixels))
        reference(name, path, fmt, tolerance, *decoded)
    lines.sort()
    with open(os.path.join(out, "manifest.txt"), "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
