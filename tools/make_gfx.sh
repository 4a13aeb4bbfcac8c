#!/usr/bin/env bash
# Makes the generated graphics: runs each tools/gfx/*.py in name order into
# one graphics folder (default: gamedata/gfx, which git ignores). Every script
# writes through a temporary name and a rename, and writes the same bytes on
# every machine.
#
# usage: tools/make_gfx.sh [GFX_FOLDER]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/gamedata/gfx}"
# The system's python3, which ./dev installs: a python3 found earlier on the
# PATH may be a version manager's launcher, which costs more than a second
# of start-up for each script, more than most scripts take to run.
PYTHON=/usr/bin/python3
mkdir -p "$OUT"
for script in $(LC_ALL=C ls "$ROOT"/tools/gfx/*.py); do
  "$PYTHON" -B "$script" "$OUT"
done
