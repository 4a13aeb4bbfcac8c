#!/usr/bin/env bash
# Makes the game's music: theme.py synthesises the title theme into a WAV,
# tracks.py every track the galaxy's music chooser names and event_music.py
# the event music (the empires' cues, the senate's, the news) as raw 32-bit
# samples, and one FFmpeg run encodes them all to MP3 (the music folders
# hold MP3 files) with one thread, no tags and its bit-exact flags, so two
# runs give the same bytes. Starting FFmpeg once per file would cost more
# than most files take to encode.
#
# The music goes to MUSIC_FOLDER (default gamedata/Music), the event music
# to EVENT_FOLDER (default "Event Music" beside MUSIC_FOLDER); git ignores
# both.
#
# usage: tools/music/make_music.sh [MUSIC_FOLDER [EVENT_FOLDER]]
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="${1:-$HERE/../../gamedata/Music}"
EVENTS="${2:-$(dirname "$OUT")/Event Music}"
# The system's python3, which ./dev installs (see tools/sfx/make_sfx.sh).
PYTHON=/usr/bin/python3
mkdir -p "$OUT" "$EVENTS"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The encoder's settings: mono MP3 at a constant bit rate, without the
# header frame and tags that would carry the encoder's name and the time.
MP3=(-c:a libmp3lame -write_xing 0 -id3v2_version 0 -map_metadata -1 -fflags +bitexact -flags:a +bitexact -f mp3)

"$PYTHON" -B "$HERE/theme.py" "$WORK/UM_MainTheme.wav"
"$PYTHON" -B "$HERE/tracks.py" "$WORK" > "$WORK/list.txt"
"$PYTHON" -B "$HERE/event_music.py" "$WORK" >> "$WORK/list.txt"

inputs=(-i "$WORK/UM_MainTheme.wav")
outputs=(-map 0:a -b:a 64k "${MP3[@]}" "$WORK/UM_MainTheme.mp3")
count=1
while IFS=$'\t' read -r folder name rate gain; do
  inputs+=(-f s32le -ar "$rate" -ac 1 -i "$WORK/$name.s32")
  # LAME's quicker analysis (its "-q 7"): the same bit rate, a third of the
  # encoding's time, nothing a player hears in these pieces.
  outputs+=(-map "$count:a" -af "volume=$gain" -b:a 32k -compression_level 7 "${MP3[@]}" "$WORK/$folder/$name.mp3")
  count=$((count + 1))
done < "$WORK/list.txt"
mkdir -p "$WORK/Music" "$WORK/Event Music"
ffmpeg -nostdin -hide_banner -loglevel error -y -threads 1 "${inputs[@]}" "${outputs[@]}"

mv "$WORK/UM_MainTheme.mp3" "$OUT/UM_MainTheme.mp3"
while IFS=$'\t' read -r folder name rate gain; do
  if [ "$folder" = Music ]; then
    mv "$WORK/Music/$name.mp3" "$OUT/$name.mp3"
  else
    mv "$WORK/Event Music/$name.mp3" "$EVENTS/$name.mp3"
  fi
done < "$WORK/list.txt"
