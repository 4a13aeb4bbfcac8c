#!/usr/bin/env python3
"""The screen packages: one ".dxpack" per source in tools/screens/src, and
the tooltip table every package's tooltips go to.

A source nests its controls ([screen] with [[screen.control]], whose own
controls are [[screen.control.control]] and so on); each control has an
objid, a tag (none: a frame), a style of styles.toml, a rect [x, y, w, h]
relative to its parent or layout scripts, and optionally text, a font
style, a tooltip, numbered pictures and plain keys. The package holds
"package.ini" (flat OBJECT blocks, every parent before its children) and
the images the styles name, taken from the interface art in gfx/Interface.

Everything is written the same way every run: members sorted by name with
fixed times and one deflate level, LF line ends, images through fixed
encoders. Packages of the output folder that no source makes any more are
removed, so the folder never holds a stale screen.

With --ids, it writes instead one C++ header per manifest of
tools/screens/manifest: "<Package>.h" with a ControlId constant per OBJID
in the namespace ids::<Package>, which the screens name their controls by,
so an id the manifest does not list fails to compile. A header is written
only when its text changes (what includes it is not rebuilt for nothing),
headers no manifest makes any more are removed, and the stamp file is
touched.

usage:
  make_screens.py [--gfx GFX] [--screens OUT] [--tips FILE] [--members dds|png] [--sources DIR]
  make_screens.py --bench-set OUT [--gfx GFX] [--members dds|png]
  make_screens.py --ids OUT --stamp FILE [--manifests DIR]

Image members are DDS (A8R8G8B8, one level) unless --members png.
"""

import argparse
import io
import os
import struct
import sys
import tomllib
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "gfx"))

from gfxlib import output  # noqa: E402

# The states a style names, with the event each becomes.
STATE_EVENTS = (("normal", "Mouse away"), ("pressed", "Mouse down"), ("hover", "Mouse over"),
                ("disabled", "Hide"))
CONTROL_KEYS = {"objid", "tag", "style", "rect", "scripts", "text", "font", "tooltip", "keys",
                "pictures", "control"}
SCRIPT_NAMES = ("Object.Width", "Object.Height", "Object.Left", "Object.Right", "Object.Top",
                "Object.Bottom", "Object.Parent.Width", "Object.Parent.Height", "Object.Parent.Left",
                "Object.Parent.Right", "Object.Parent.Top", "Object.Parent.Bottom")
ZIP_TIME = (1980, 1, 1, 0, 0, 0)
DEFLATE_LEVEL = 6


class SourceError(Exception):
    pass


def load_toml(path):
    try:
        with open(path, "rb") as f:
            return tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as error:
        raise SourceError("%s: %s" % (path, error))


# ---- images -----------------------------------------------------------------

def dds_bytes(image):
    """An uncompressed A8R8G8B8 DDS of a Pillow RGBA image, one level."""
    w, h = image.size
    header = struct.pack("<4s7I44x", b"DDS ", 124, 0x100F, h, w, w * 4, 0, 0)
    pixel_format = struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    caps = struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    return header + pixel_format + caps + image.tobytes("raw", "BGRA")


class Art:
    """The interface art by file name, encoded once as members."""

    def __init__(self, gfx, members):
        self.folder = os.path.join(gfx, "Interface")
        self.members = members
        self.cache = {}

    def member(self, file):
        """The member name and bytes of an art file."""
        if file not in self.cache:
            path = os.path.join(self.folder, file)
            if not os.path.isfile(path):
                raise SourceError("image %s is not in %s (run tools/ui_art/make_ui_art.py first)"
                                  % (file, self.folder))
            if self.members == "png":
                with open(path, "rb") as f:
                    data = f.read()
                name = file
            else:
                from PIL import Image
                with Image.open(path) as image:
                    data = dds_bytes(image.convert("RGBA"))
                name = os.path.splitext(file)[0] + ".dds"
            self.cache[file] = (name, data)
        return self.cache[file]


# ---- packages ---------------------------------------------------------------

def colour_key(rgb):
    """A colour as the file writes it: 0xBBGGRR, in decimal."""
    r, g, b = (int(v) for v in rgb)
    return str(b << 16 | g << 8 | r)


def check_word(where, value):
    text = str(value)
    if not text or any(c in text for c in "\r\n") or text != text.strip():
        raise SourceError("%s: %r is not a one-line word" % (where, value))
    return text


class Package:
    def __init__(self, name, styles, art):
        self.name = name
        self.styles = styles
        self.art = art
        self.lines = []
        self.members = {}
        self.ids = set()
        self.tooltips = []

    def image(self, file):
        name, data = self.art.member(file)
        self.members[name] = data
        return name

    def font_lines(self, where, font_name):
        fonts = self.styles.get("font", {})
        if font_name not in fonts:
            raise SourceError("%s: no font style %r in styles.toml" % (where, font_name))
        font = fonts[font_name]
        lines = ["FONTNAME %s" % font.get("face", "DejaVu Sans"), "FONTSIZE %d" % int(font.get("size", -13))]
        if font.get("bold"):
            lines.append("FONTBOLD")
        if font.get("italic"):
            lines.append("FONTITALIC")
        lines.append("TEXTALIGN %d" % int(font.get("align", 0)))
        lines.append("FONTCOLOR %s" % colour_key(font.get("colour", [255, 255, 255])))
        hover = []
        if "hover_colour" in font:
            hover = ["EVENT Mouse over", "FONTCOLOR %s" % colour_key(font["hover_colour"]), "!EVENT"]
        return lines, hover

    def add(self, control, parent, where):
        unknown = set(control) - CONTROL_KEYS
        if unknown:
            raise SourceError("%s: unknown keys %s" % (where, ", ".join(sorted(unknown))))
        if "objid" not in control:
            raise SourceError("%s: a control without objid" % where)
        objid = check_word(where + " objid", control["objid"])
        where = "%s.%s" % (self.name, objid)
        if objid.lower() in self.ids:
            raise SourceError("%s: the objid is used twice" % where)
        self.ids.add(objid.lower())
        style = {}
        if "style" in control:
            styles = self.styles.get("style", {})
            if control["style"] not in styles:
                raise SourceError("%s: no style %r in styles.toml" % (where, control["style"]))
            style = styles[control["style"]]

        lines = ["OBJECT", "OBJID %s" % objid]
        if parent is not None:
            lines += ["PARENTID %s" % parent, "CHILD"]
        if "tag" in control:
            lines.append("TAG %s" % check_word(where + " tag", control["tag"]))
        if "rect" in control:
            rect = control["rect"]
            if len(rect) != 4 or not all(isinstance(v, int) for v in rect):
                raise SourceError("%s: rect is [x, y, width, height] in whole pixels" % where)
            lines += ["X %d" % rect[0], "Y %d" % rect[1], "EXPANDEDW %d" % rect[2], "EXPANDEDH %d" % rect[3]]
        for key, script in sorted(control.get("scripts", {}).items()):
            if key not in SCRIPT_NAMES:
                raise SourceError("%s: %r is no layout script key" % (where, key))
            lines.append("%s %s" % (key, check_word(where + " script", script)))
        for key, value in sorted(control.get("keys", {}).items()):
            if isinstance(value, bool):
                if value:
                    lines.append(check_word(where + " key", key))
            else:
                lines.append("%s %s" % (check_word(where + " key", key), check_word(where + " key", value)))

        tile = style.get("tile", [0, 0, 0, 0])
        tile_lines = ["TILESTARTX %d" % tile[0], "TILEENDX %d" % tile[1], "TILESTARTY %d" % tile[2],
                      "TILEENDY %d" % tile[3]] if any(tile) else []
        if style.get("tile_x"):
            tile_lines.append("TILEX")
        if style.get("tile_y"):
            tile_lines.append("TILEY")
        images = style.get("images", {})
        for state in images:
            if state not in dict(STATE_EVENTS):
                raise SourceError("%s: style state %r is none of %s" % (where, state,
                                                                         ", ".join(s for s, _ in STATE_EVENTS)))
        text = control.get("text")
        wrote_first = False
        for state, event in STATE_EVENTS:
            first = not wrote_first and (state in images or (state == "normal" and (tile_lines or text)))
            if state not in images and not first:
                continue
            lines.append("EVENT %s" % event)
            if state in images:
                lines.append("IMAGEFILE %s" % self.image(images[state]))
            if first:
                lines += tile_lines
                if text is not None:
                    lines.append("TEXT")
                    lines += [check_word(where + " text", t) for t in str(text).split("\n")]
                    lines.append("!TEXT")
                wrote_first = True
            lines.append("!EVENT")
        for n, picture in enumerate(control.get("pictures", []), start=1):
            lines += ["EVENT Image%02d" % n, "IMAGEFILE %s" % self.image(picture), "!EVENT"]
        lines.append("!OBJECT")
        self.lines += lines

        font = control.get("font", style.get("font"))
        if font is not None:
            font_lines, hover = self.font_lines(where, font)
            font_id = objid + "Font"
            if font_id.lower() in self.ids:
                raise SourceError("%s: the font object %s is used twice" % (where, font_id))
            self.ids.add(font_id.lower())
            self.lines += ["OBJECT", "OBJID %s" % font_id, "PARENTID %s" % objid, "TAG Font"] + font_lines + \
                hover + ["!OBJECT"]
        if "tooltip" in control:
            self.tooltips.append((objid, check_word(where + " tooltip", control["tooltip"])))
        for child in control.get("control", []):
            self.add(child, objid, where)

    def write(self, path):
        self.members["package.ini"] = ("\n".join(self.lines) + "\n").encode("latin-1")
        lower = {}
        for name in self.members:
            if name.lower() in lower:
                raise SourceError("%s: members %s and %s differ only in case" % (self.name, lower[name.lower()], name))
            lower[name.lower()] = name
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as package:
            for name in sorted(self.members):
                info = zipfile.ZipInfo(name, ZIP_TIME)
                info.compress_type = zipfile.ZIP_DEFLATED
                info.create_system = 3
                info.external_attr = 0o644 << 16
                package.writestr(info, self.members[name], compresslevel=DEFLATE_LEVEL)
        output.write_bytes(path, buffer.getvalue())


def make_package(source_path, styles, art):
    name = os.path.splitext(os.path.basename(source_path))[0]
    source = load_toml(source_path)
    if set(source) != {"screen"}:
        raise SourceError("%s: a source holds one [screen] table and nothing else" % source_path)
    package = Package(name, styles, art)
    try:
        package.add(source["screen"], None, name)
    except (AttributeError, KeyError, TypeError, ValueError) as error:
        raise SourceError("%s: %s" % (source_path, error))
    return package


def tooltip_table(packages):
    lines = ["// The tooltips of the screen packages: one table a package, one entry",
             "// an OBJID. Written by tools/screens/make_screens.py from the sources."]
    for package in packages:
        if not package.tooltips:
            continue
        lines += ["", "[TABLEALIAS %s]" % package.name]
        lines += ["[%s] %s" % (objid, text) for objid, text in package.tooltips]
    return "\n".join(lines) + "\n"


# Pictures the screens name by a path in the screens folder ("./screens/x"),
# drawn with the interface art and copied beside the packages.
LOOSE_PICTURES = ("question.png",)


def make_screens(screens, tips, gfx, members, src):
    styles = load_toml(os.path.join(HERE, "styles.toml"))
    art = Art(gfx, members)
    packages = [make_package(os.path.join(src, n), styles, art)
                for n in sorted(os.listdir(src)) if n.endswith(".toml")]
    os.makedirs(screens, exist_ok=True)
    made = set()
    for package in packages:
        file = package.name + ".dxpack"
        package.write(os.path.join(screens, file))
        made.add(file)
    for name in LOOSE_PICTURES:
        with open(os.path.join(gfx, name), "rb") as picture:
            output.write_bytes(os.path.join(screens, name), picture.read())
    for stale in sorted(os.listdir(screens)):
        if stale.lower().endswith(".dxpack") and stale not in made:
            os.remove(os.path.join(screens, stale))
    output.write_bytes(tips, tooltip_table(packages).encode("latin-1"))


# ---- the bench set ----------------------------------------------------------

class Sequence:
    """A fixed linear congruential sequence: the same set every run."""

    def __init__(self):
        self.state = 12345

    def next(self, low, high):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return low + (self.state >> 16) % (high - low + 1)


BENCH_KINDS = (("Button", "button"), ("StaticString", "label"), (None, "popup"), ("Checkbox", "check"),
               ("PictureFrame", "value"), ("Slider", "slider"), ("String", "entry"), ("ListBox", "list"))


def bench_package(name, objects, random, styles, art, row):
    """A screen (or list row) shaped like the game's: a frame with objects
    of the usual kinds in the shipped styles, some placed by scripts."""
    width, height = (random.next(300, 600), random.next(20, 40)) if row else (1024, 768)
    screen = {"objid": name, "style": "row" if row else "screen", "rect": [0, 0, width, height], "control": []}
    groups = []
    for i in range(1, objects):
        tag, style = BENCH_KINDS[random.next(0, len(BENCH_KINDS) - 1)]
        w, h = random.next(24, 200), random.next(16, 60)
        if row:
            w, h = min(w, width - 4), min(h, height - 4)
        control = {"objid": "%s_%d" % (name, i), "style": style,
                   "rect": [random.next(0, max(0, width - w)), random.next(0, max(0, height - h)), w, h]}
        if tag:
            control["tag"] = tag
        if i % 5 == 0:
            control["scripts"] = {"Object.Left": "(Object.Parent.Object.Width-Object.Width)/2"}
        if i % 7 == 0:
            control["tooltip"] = "Bench tooltip %d" % i
        parent = screen if i <= 4 or not groups else groups[random.next(0, len(groups) - 1)]
        parent["control"].append(control)
        if i <= 4:
            control["control"] = []
            groups.append(control)
        else:
            control["rect"] = [0, 0, min(w, 20), min(h, 12)]
    package = Package(name, styles, art)
    package.add(screen, None, name)
    return package


def make_bench_set(folder, gfx, members):
    styles = load_toml(os.path.join(HERE, "styles.toml"))
    art = Art(gfx, members)
    random = Sequence()
    os.makedirs(folder, exist_ok=True)
    for stale in os.listdir(folder):
        if stale.endswith(".dxpack"):
            os.remove(os.path.join(folder, stale))
    for i in range(111):
        bench_package("Screen%d" % i, random.next(20, 40), random, styles, art, False).write(
            os.path.join(folder, "Screen%d.dxpack" % i))
    for i in range(62):
        bench_package("Row%d" % i, random.next(5, 12), random, styles, art, True).write(
            os.path.join(folder, "Row%d.dxpack" % i))


# ---- control ids --------------------------------------------------------------

CPP_KEYWORDS = {"and", "auto", "bool", "break", "case", "char", "class", "const", "default", "delete",
                "do", "double", "else", "enum", "false", "float", "for", "if", "int", "long", "new",
                "not", "or", "private", "public", "return", "short", "signed", "static", "struct",
                "switch", "this", "true", "union", "unsigned", "void", "while"}


def control_id_name(objid):
    """The C++ name of an OBJID: itself, with any character a name cannot
    hold as an underscore."""
    name = "".join(c if c.isascii() and (c.isalnum() or c == "_") else "_" for c in objid)
    if not name or name[0].isdigit() or name in CPP_KEYWORDS:
        name = "id_" + name
    return name


def control_ids_header(package, manifest):
    screen = manifest.get("screen", package)
    lines = ["// Generated by tools/screens/make_screens.py --ids from",
             "// tools/screens/manifest/%s.toml; edit the manifest, not this file." % package,
             "// The controls of the %s package (%s) by name." % (package, screen),
             "#pragma once", "", '#include "ui/framework/control_id.h"', "",
             "namespace ids::%s {" % package, ""]
    seen = {}
    for control in manifest.get("control", []):
        objid = control.get("objid")
        if not isinstance(objid, str) or '"' in objid or "\\" in objid:
            raise SourceError("%s.toml: an objid that is not a plain name: %r" % (package, objid))
        name = control_id_name(objid)
        if name in seen:
            if seen[name] == objid:
                continue
            raise SourceError("%s.toml: %s and %s make one name %s" % (package, seen[name], objid, name))
        seen[name] = objid
        lines.append('inline constexpr ControlId %s{"%s"};' % (name, objid))
    lines += ["", "}  // namespace ids::%s" % package, ""]
    return "\n".join(lines)


def make_control_ids(folder, stamp, manifests):
    made = set()
    for entry in sorted(os.listdir(manifests)):
        if not entry.endswith(".toml"):
            continue
        package = entry[:-len(".toml")]
        if control_id_name(package) != package:
            raise SourceError("%s: a package name that is not a C++ name" % entry)
        text = control_ids_header(package, load_toml(os.path.join(manifests, entry)))
        path = os.path.join(folder, package + ".h")
        made.add(package + ".h")
        output.write_text_if_changed(path, text)
    for stale in sorted(os.listdir(folder)):
        if stale.endswith(".h") and stale not in made:
            os.remove(os.path.join(folder, stale))
    output.write_text(stamp, "%d headers\n" % len(made))


def main(argv):
    parser = argparse.ArgumentParser(description="Makes the screen packages and the tooltip table.")
    parser.add_argument("--gfx", default=os.path.join(ROOT, "gamedata", "gfx"))
    parser.add_argument("--screens", default=os.path.join(ROOT, "gamedata", "Screens"))
    parser.add_argument("--tips", default=os.path.join(ROOT, "gamedata", "Data", "English", "ToolTips.tips"))
    # DDS by default: an uncompressed A8R8G8B8 member needs no decoding, so
    # a screen builds faster than from PNG (the package-load benchmark
    # measures both); the zip's deflate keeps the package small.
    parser.add_argument("--members", choices=("png", "dds"), default="dds")
    parser.add_argument("--sources", default=os.path.join(HERE, "src"))
    parser.add_argument("--bench-set", metavar="FOLDER")
    parser.add_argument("--ids", metavar="FOLDER")
    parser.add_argument("--stamp", metavar="FILE")
    parser.add_argument("--manifests", default=os.path.join(HERE, "manifest"))
    args = parser.parse_args(argv)
    if args.ids and not args.stamp:
        parser.error("--ids needs --stamp")
    try:
        if args.ids:
            make_control_ids(args.ids, args.stamp, args.manifests)
        elif args.bench_set:
            make_bench_set(args.bench_set, args.gfx, args.members)
        else:
            make_screens(args.screens, args.tips, args.gfx, args.members, args.sources)
    except SourceError as error:
        print("make_screens: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
