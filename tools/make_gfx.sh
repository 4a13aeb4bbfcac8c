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
mkdir -p "$OUT"
for script in $(LC_ALL=C ls "$ROOT"/tools/gfx/*.py); do
  python3 -B "$script" "$OUT"
done
