#!/usr/bin/env bash
# Rewrites the bundled RAW height maps in gamedata/Data/HeightMaps from the
# game's own generator with fixed seeds (apps/heightmaps). The output is the
# same on every run; commit it when the list of maps changes.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
JOBS="${JOBS:-$(nproc)}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$JOBS" --target make_height_maps
./build/apps/heightmaps/make_height_maps gamedata/Data/HeightMaps
