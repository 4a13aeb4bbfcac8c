#!/usr/bin/env python3
"""Round trip of one package: reads every object back through the game's
converter (dxpackcheck --dump) and compares its TAG, parent, rectangle,
state images and font with what the source and the styles asked for.

usage: round_trip.py CHECKER PACKAGE SOURCE STYLES WIDTHxHEIGHT
"""

import re
import subprocess
import sys
import tomllib

# The converter keeps no state-1 image for these: their controls draw
# their own face.
NO_NORMAL_IMAGE = {"String", "StaticString", "FormattedText", "ListBoxEntry", "PictureBox", "PictureFrame",
                   "SlideShow", "ScaledImage"}
STATES = {"normal": 1, "pressed": 2, "hover": 3, "disabled": 4}
SCRIPT_ORDER = ("Object.Width", "Object.Height", "Object.Left", "Object.Right", "Object.Top", "Object.Bottom")


def evaluate(expression):
    """Strictly left to right, parentheses first, as the layout scripts are."""
    tokens = re.findall(r"\d+|[-+*/()]", expression)
    position = 0

    def run():
        nonlocal position
        value, op = 0, "+"
        while position < len(tokens):
            token = tokens[position]
            position += 1
            if token == ")":
                break
            if token in "+-*/":
                op = token
                continue
            operand = run() if token == "(" else int(token)
            if op == "+":
                value += operand
            elif op == "-":
                value -= operand
            elif op == "*":
                value *= operand
            else:
                value = int(value / operand) if operand else 0
        return value

    return run()


def expected_objects(source, styles, width, height):
    found = []

    def walk(control, parent, parent_tag, grandparent):
        tag = control.get("tag", "")
        style = styles.get("style", {}).get(control.get("style", ""), {})
        x, y, w, h = control.get("rect", [0, 0, 0, 0])
        names = {"System.ScreenWidth": width, "System.ScreenHeight": height}
        for key in SCRIPT_ORDER:
            script = control.get("scripts", {}).get(key)
            if script is None:
                continue
            values = dict(names, **{"Object.Width": w, "Object.Height": h, "Object.Left": x, "Object.Top": y})
            for name in sorted(values, key=len, reverse=True):
                script = script.replace(name, str(values[name]))
            result = evaluate(script)
            if key == "Object.Width":
                w = result
            elif key == "Object.Height":
                h = result
            elif key == "Object.Left":
                x = result
            elif key == "Object.Top":
                y = result
        images = style.get("images", {})
        states = {}
        for state, number in STATES.items():
            image = images.get(state, images.get("normal") if number > 1 else None)
            if image is not None and not (number == 1 and tag in NO_NORMAL_IMAGE):
                states[number] = image
        for n, picture in enumerate(control.get("pictures", []), start=1):
            states[n + 5] = picture
        found.append({"object": control["objid"], "tag": tag, "parent": parent or "",
                      "rect": [x, y, w, h], "states": states})
        font_name = control.get("font", style.get("font"))
        if font_name is not None:
            font = styles["font"][font_name]
            rgb = "%02X%02X%02X" % tuple(font.get("colour", [255, 255, 255]))
            hover = "%02X%02X%02X" % tuple(font["hover_colour"]) if "hover_colour" in font else rgb
            align = font.get("align", 0)
            font_parent = parent if tag == "ListBoxEntry" else control["objid"]
            found.append({"object": control["objid"] + "Font", "tag": "Font", "parent": font_parent or "",
                          "font": "%s %d %d %s %s %d" % (font.get("face", "DejaVu Sans"), font.get("size", -13),
                                                         1 if font.get("bold") else 0, rgb, hover,
                                                         align if align in (0, 2) else 1)})
        for child in control.get("control", []):
            walk(child, control["objid"], tag, parent)

    walk(source["screen"], None, "", None)
    return {o["object"]: o for o in found}


def read_dump(text):
    objects, current = {}, None
    for line in text.splitlines():
        word, _, rest = line.partition(" ")
        if word == "object":
            current = objects.setdefault(rest, {"object": rest, "states": {}})
        elif word == "rect":
            current["rect"] = [int(v) for v in rest.split()]
        elif word == "state":
            number, image = rest.split(" ", 1)
            current["states"][int(number)] = image
        elif word in ("tag", "parent", "font"):
            current[word] = rest
    return objects


def main(checker, package, source_path, styles_path, size):
    width, height = (int(v) for v in size.split("x"))
    with open(source_path, "rb") as f:
        source = tomllib.load(f)
    with open(styles_path, "rb") as f:
        styles = tomllib.load(f)
    run = subprocess.run([checker, "--dump", package, "--size", size], stdout=subprocess.PIPE, text=True)
    if run.returncode != 0:
        print("round_trip: the checker could not read %s" % package)
        return 1
    read = read_dump(run.stdout)
    wanted = expected_objects(source, styles, width, height)
    faults = []
    if sorted(read) != sorted(wanted):
        faults.append("objects differ: read %s, source %s" % (sorted(set(read) - set(wanted)),
                                                              sorted(set(wanted) - set(read))))
    for name, want in wanted.items():
        got = read.get(name)
        if got is None:
            continue
        for key in ("tag", "parent", "font"):
            if key in want and got.get(key, "") != want[key]:
                faults.append("%s: %s %r, the source says %r" % (name, key, got.get(key, ""), want[key]))
        if "rect" in want and got.get("rect") != want["rect"]:
            faults.append("%s: rect %s, the source says %s" % (name, got.get("rect"), want["rect"]))
        if "states" in want:
            # Members keep the art's name; only the extension follows the member format.
            strip = lambda states: {k: v.rsplit(".", 1)[0] for k, v in states.items()}  # noqa: E731
            if strip(got["states"]) != strip(want["states"]):
                faults.append("%s: states %s, the source says %s" % (name, got["states"], want["states"]))
    for fault in faults:
        print("round_trip: " + fault)
    print("round_trip: %d objects, %d faults" % (len(wanted), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
