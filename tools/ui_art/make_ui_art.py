#!/usr/bin/env python3
"""The interface art: runs every step module of tools/ui_art/steps/ in name
order, each as make(out_folder, art), where art is the parsed art.toml
(colours, sizes and hot spots). Steps draw with Pillow, never from random
draws, and write PNGs through tools/gfx/gfxlib's fixed-option writer, so two
runs give the same bytes.

usage: make_ui_art.py [GFX_FOLDER]   (default: gamedata/gfx)
"""

import importlib.util
import os
import sys
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "gfx"))
sys.path.insert(0, HERE)


def load_art():
    with open(os.path.join(HERE, "art.toml"), "rb") as f:
        return tomllib.load(f)


def step_files():
    folder = os.path.join(HERE, "steps")
    names = sorted(n for n in os.listdir(folder) if n.endswith(".py") and not n.startswith("_"))
    return [os.path.join(folder, n) for n in names]


def run(out_folder):
    art = load_art()
    os.makedirs(out_folder, exist_ok=True)
    for path in step_files():
        name = "ui_art_step_" + os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        module.make(out_folder, art)


if __name__ == "__main__":
    run(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "gamedata", "gfx"))
