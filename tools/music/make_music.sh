#!/usr/bin/env bash
# Makes the game's music: theme.py synthesises the title theme into a WAV,
# and FFmpeg encodes it to MP3 (the music folder holds MP3 files) with one
# thread, no tags and its bit-exact flags, so two runs give the same bytes.
# The music goes to MUSIC_FOLDER (default gamedata/Music), which git ignores.
#
# usage: tools/music/make_music.sh [MUSIC_FOLDER]
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="${1:-$HERE/../../gamedata/Music}"
# The system's python3, which ./dev installs (see tools/sfx/make_sfx.sh).
PYTHON=/usr/bin/python3
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$PYTHON" -B "$HERE/theme.py" "$WORK/UM_MainTheme.wav"
ffmpeg -nostdin -hide_banner -loglevel error -y -threads 1 -i "$WORK/UM_MainTheme.wav" \
  -c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0 \
  -map_metadata -1 -fflags +bitexact -flags:a +bitexact -f mp3 "$WORK/UM_MainTheme.mp3"
mv "$WORK/UM_MainTheme.mp3" "$OUT/UM_MainTheme.mp3"
# The credits' track, the same way.
"$PYTHON" -B "$HERE/space04.py" "$WORK/space04.wav"
ffmpeg -nostdin -hide_banner -loglevel error -y -threads 1 -i "$WORK/space04.wav" \
  -c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0 \
  -map_metadata -1 -fflags +bitexact -flags:a +bitexact -f mp3 "$WORK/space04.mp3"
mv "$WORK/space04.mp3" "$OUT/space04.mp3"
