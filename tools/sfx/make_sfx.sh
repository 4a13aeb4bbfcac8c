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
mkdir -p "$OUT"
for script in $(LC_ALL=C ls "$HERE"/*.py); do
  python3 -B "$script" "$OUT"
done
