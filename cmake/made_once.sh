#!/usr/bin/env bash
# Runs a content generator unless its output already comes from the same
# inputs: the generators write into the checkout (gamedata/), which every
# build folder shares, and a build folder's ninja runs a command its own log
# has not seen, so without this each build folder of a checkout (CI makes
# three) would generate the same files again.
#
#   cmake/made_once.sh STAMP INPUT... -- COMMAND [ARG...]
#
# STAMP holds a hash of the INPUT files' names and contents. When it holds
# the hash of the inputs as they are, the command is skipped and STAMP only
# touched; otherwise the command runs and STAMP gets the new hash. A stamp
# of another generator may be an input: it holds that generator's hash.
set -euo pipefail

stamp="$1"
shift
inputs=()
while (($#)) && [ "$1" != -- ]; do
  inputs+=("$1")
  shift
done
[ "${1:-}" = -- ] || { echo "made_once.sh: no -- before the command" >&2; exit 2; }
shift

hash="$(sha256sum "${inputs[@]}" | sha256sum | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ]; then
  touch "$stamp"
  exit 0
fi
rm -f "$stamp"
"$@"
mkdir -p "$(dirname "$stamp")"
printf '%s\n' "$hash" >"$stamp"
