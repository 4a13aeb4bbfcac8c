#!/usr/bin/env bash
# Makes the game's movies: each movie's script draws its raw frames, its tone
# and its still picture, and FFmpeg encodes frames and tone to WebM (VP8 and
# Vorbis) with one thread, fixed settings and its bit-exact flags, so two
# runs give the same bytes. Movies go to MOVIES_FOLDER (default
# gamedata/Movies), pictures to GFX_FOLDER (default gamedata/gfx), where the
# shell registers pictures; git ignores both.
#
# The windows' small clips (clips.py: the news robots, the technologies, the
# empires' portraits and attitudes) take their names from the data files
# in DATA_FOLDER (default gamedata/Data); technologies' clips go to
# MOVIES_FOLDER/techs and need no picture (their window stays empty).
#
# usage: tools/movies/make_movies.sh [MOVIES_FOLDER [GFX_FOLDER [DATA_FOLDER]]]
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
MOVIES="${1:-$HERE/../../gamedata/Movies}"
GFX="${2:-$HERE/../../gamedata/gfx}"
DATA="${3:-$HERE/../../gamedata/Data}"
# Pillow draws the frames: the system's python3, where Debian's python3-pil is.
PYTHON=/usr/bin/python3
mkdir -p "$MOVIES" "$MOVIES/techs" "$GFX"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# encode NAME WIDTH HEIGHT RATE: frames and tone of $WORK into NAME.webm.
encode() {
  local name="$1" width="$2" height="$3" rate="$4"
  ffmpeg -nostdin -hide_banner -loglevel error -y -threads 1 \
    -f rawvideo -pix_fmt rgb24 -video_size "${width}x${height}" -framerate "$rate" -i "$WORK/$name.rgb" \
    -i "$WORK/$name.wav" \
    -map 0:v -map 1:a -c:v libvpx -threads 1 -deadline good -cpu-used 4 -b:v 600k -g "$rate" -auto-alt-ref 0 \
    -pix_fmt yuv420p -c:a libvorbis -q:a 2 \
    -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \
    -f webm "$WORK/$name.webm"
  mv "$WORK/$name.webm" "$MOVIES/$name.webm"
}

"$PYTHON" -B "$HERE/intro.py" "$WORK/QV2UM_intro.rgb" "$WORK/QV2UM_intro.wav" "$WORK/QV2UM_intro.png"
encode QV2UM_intro 640 480 30
mv "$WORK/QV2UM_intro.png" "$GFX/QV2UM_intro.png"

# The clips in one FFmpeg run (inputs in pairs, one output each, with the
# settings above): starting FFmpeg once per clip would cost more than the
# clips themselves.
"$PYTHON" -B "$HERE/clips.py" "$DATA" "$WORK" > "$WORK/clips.txt"
# The title screen's and the galaxy setup's movies join the same run.
"$PYTHON" -B "$HERE/setup_clips.py" "$WORK" >> "$WORK/clips.txt"
# So do the outcome movies played before the end-of-game summary.
"$PYTHON" -B "$HERE/outcome_clips.py" "$WORK" >> "$WORK/clips.txt"
# And the two tutorials' movies.
"$PYTHON" -B "$HERE/tutorial_clips.py" "$WORK" >> "$WORK/clips.txt"
inputs=()
outputs=()
count=0
while IFS=$'\t' read -r folder name width height rate; do
  inputs+=(-f rawvideo -pix_fmt rgb24 -video_size "${width}x${height}" -framerate "$rate" -i "$WORK/$name.rgb"
           -i "$WORK/$name.wav")
  outputs+=(-map "$((2 * count)):v" -map "$((2 * count + 1)):a" -c:v libvpx -threads 1 -deadline good -cpu-used 4
            -b:v 600k -g "$rate" -auto-alt-ref 0 -pix_fmt yuv420p -c:a libvorbis -q:a 2
            -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -f webm "$MOVIES/$folder/$name.webm")
  if [ "$folder" = . ]; then mv "$WORK/$name.png" "$GFX/$name.png"; fi
  count=$((count + 1))
done < "$WORK/clips.txt"
if ((count)); then
  ffmpeg -nostdin -hide_banner -loglevel error -y -threads 1 "${inputs[@]}" "${outputs[@]}"
fi
"$PYTHON" -B "$HERE/meanwhile.py" "$WORK/mini_meanwhile.rgb" "$WORK/mini_meanwhile.wav" "$WORK/mini_meanwhile.png"
encode mini_meanwhile 160 96 30
mv "$WORK/mini_meanwhile.png" "$GFX/mini_meanwhile.png"
