#!/usr/bin/env bash
# Makes the generated sound effects: runs each tools/sfx/*.py in name order
# into one sound folder (default: gamedata/Sfx, which git ignores). Every
# script synthesises its sounds with Python's wave module from fixed numbers,
# writes through a temporary name and a rename, and writes the same bytes on
# every machine.
#
# usage: tools/sfx/make_sfx.sh [SFX_FOLDER]
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="${1:-$HERE/../../gamedata/Sfx}"
# The system's python3, which ./dev installs: a python3 found earlier on the
# PATH may be a version manager's launcher, which costs more than a second
# of start-up for each script, more than most scripts take to run.
PYTHON=/usr/bin/python3
mkdir -p "$OUT"
for script in $(LC_ALL=C ls "$HERE"/*.py); do
  "$PYTHON" -B "$script" "$OUT"
done
