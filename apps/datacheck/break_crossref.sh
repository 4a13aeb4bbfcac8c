#!/bin/sh
# Breaks one cross-reference in a scratch copy of the data and expects the
# data check to fail with a message that holds every EXPECT text (the file and
# the record).
#   break_crossref.sh [--check CHECK] DATACHECK GAMEDATA WORKDIR FILE FROM TO EXPECT...
# FILE is relative to GAMEDATA; the first line holding FROM gets it replaced
# by TO (plain text, no patterns). FROM "@copy" instead creates FILE as a copy
# of the file TO; FROM "@delete" deletes FILE (TO is not used).
# With --check, only that check runs (the data is loaded in full all the
# same) and the message must be its own: a case then costs the check it
# tests, not every check of the data (under AddressSanitizer the graphics
# checks took most of a whole run).
set -eu
check=
if [ "${1:-}" = --check ]; then
  check=$2
  shift 2
fi
datacheck=$1 gamedata=$2 work=$3 file=$4 from=$5 to=$6
shift 6
if [ "$#" -eq 0 ]; then
  echo "break_crossref: no expected text given; the case would check nothing" >&2
  exit 2
fi

rm -rf "$work"
mkdir -p "$work/home"
# The copy is made of hard links where the file system allows (a copy of
# every byte cost more than the check itself outside the sanitizers): the
# data check only reads the install folder, and the broken file is never
# written in place but replaced by a file of its own, so the checkout's
# data stays as it is.
if ! cp -Rl "$gamedata" "$work/gamedata" 2>/dev/null; then
  rm -rf "$work/gamedata"
  cp -R "$gamedata" "$work/gamedata"
fi
target="$work/gamedata/$file"
if [ "$from" = "@copy" ]; then
  rm -f "$target"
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
if [ -n "$check" ]; then
  QV2_INSTALL_DIR="$work/gamedata" QV2_USER_DIR="$work/home/data" QV2_CONFIG_DIR="$work/home/config" \
    "$datacheck" "$check" > "$work/out.txt" 2>&1 || status=$?
else
  QV2_INSTALL_DIR="$work/gamedata" QV2_USER_DIR="$work/home/data" QV2_CONFIG_DIR="$work/home/config" \
    "$datacheck" > "$work/out.txt" 2>&1 || status=$?
fi
cat "$work/out.txt"
if [ "$status" -eq 2 ]; then
  echo "break_crossref: the data check refused its arguments" >&2
  exit 1
fi
if [ "$status" -eq 0 ]; then
  echo "break_crossref: the data check passed broken data ($file: $from -> $to)" >&2
  exit 1
fi
# One error line must hold all the expected texts. Each error line is taken
# with the check it was reported under ("check<TAB>error: ..."): a check's
# line is "  NAME  ok" or "  NAME  FAILED: counts", its errors follow.
lines=$(awk '
  /^  [^ ]/ { name = substr($0, 3); sub(/ +(ok|FAILED)(: .*)?$/, "", name); next }
  /^    error: / { print name "\t" $0 }' "$work/out.txt")
for expect in "$@"; do
  lines=$(printf '%s\n' "$lines" | grep -F -- "$expect" || true)
done
if [ -z "$lines" ]; then
  echo "break_crossref: no error line names all of: $*" >&2
  exit 1
fi
if [ -n "$check" ] && ! printf '%s\n' "$lines" | awk -F '\t' -v c="$check" '$1 == c { found = 1 } END { exit !found }'; then
  echo "break_crossref: the error naming all of '$*' is not the check '$check''s own" >&2
  exit 1
fi
echo "break_crossref: caught by: $(printf '%s\n' "$lines" | cut -f1 | sort -u | tr '\n' ';')"
rm -rf "$work"
