#!/bin/sh
# Breaks one cross-reference in a scratch copy of the data and expects the
# data check to fail with a message that holds every EXPECT text (the file and
# the record).
#   break_crossref.sh DATACHECK GAMEDATA WORKDIR FILE FROM TO EXPECT...
# FILE is relative to GAMEDATA; the first line holding FROM gets it replaced
# by TO (plain text, no patterns). FROM "@copy" instead creates FILE as a copy
# of the file TO; FROM "@delete" deletes FILE (TO is not used).
set -eu
datacheck=$1 gamedata=$2 work=$3 file=$4 from=$5 to=$6
shift 6
if [ "$#" -eq 0 ]; then
  echo "break_crossref: no expected text given; the case would check nothing" >&2
  exit 2
fi

rm -rf "$work"
mkdir -p "$work/home"
cp -R "$gamedata" "$work/gamedata"
target="$work/gamedata/$file"
if [ "$from" = "@copy" ]; then
  cp "$work/gamedata/$to" "$target"
elif [ "$from" = "@delete" ]; then
  rm "$target"
else
  if ! grep -qF -- "$from" "$target"; then
    echo "break_crossref: '$from' not found in $file; the case needs updating" >&2
    exit 2
  fi
  # awk with index() replaces plain text, so names need no escaping.
  awk -v from="$from" -v to="$to" '
    !done && (i = index($0, from)) { $0 = substr($0, 1, i - 1) to substr($0, i + length(from)); done = 1 }
    { print }' "$target" > "$target.new"
  mv "$target.new" "$target"
fi

status=0
QV2_INSTALL_DIR="$work/gamedata" QV2_USER_DIR="$work/home/data" QV2_CONFIG_DIR="$work/home/config" \
  "$datacheck" > "$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
if [ "$status" -eq 0 ]; then
  echo "break_crossref: the data check passed broken data ($file: $from -> $to)" >&2
  exit 1
fi
# One error line must hold all the expected texts.
lines=$(grep -F "error:" "$work/out.txt" || true)
for expect in "$@"; do
  lines=$(printf '%s\n' "$lines" | grep -F -- "$expect" || true)
done
if [ -z "$lines" ]; then
  echo "break_crossref: no error line names all of: $*" >&2
  exit 1
fi
rm -rf "$work"
