#!/usr/bin/env bash
# What a player waits for in the real program, measured: QV2Umbrath in a
# real X window on a virtual display (Xvfb, SDL's X11 driver, Mesa's
# llvmpipe), driven with X input, every time read from the program's own
# debug log lines (never from screenshots, whose polling adds its own
# seconds). A measuring tool, not a test: it prints now / target / met or
# MISSED per figure and fails only when the program does not get there.
#
#   tests/session/program_waits.sh QV2UMBRATH INSTALL OUT [LARGE_SIZE]
#
# The figures:
#   start-up to the title's buttons, the intro left out (-NOINTRO) and the
#     start-up warning box's wait for the player taken off (the first start
#     of a new user, then a later one);
#   setup's last Next to the game's first screen, and on to the galaxy view
#     (the first screen's and the planet screen's buttons; the player's own
#     time between the clicks left out), at the smallest galaxy and at
#     LARGE_SIZE (the setup's size index, default 5: the largest);
#   End Turn to the turn button's return beyond the frames that showed a
#     move, a popup or a battle (three turns);
#   the galaxy view's frames a second, idle and while it scrolls.
#
# OUT receives the program's logs and a screenshot where a step could not
# go on. QV_WAITS_SEED gives another galaxy seed (default 150).
set -euo pipefail
# The script's own error output, kept apart from what polled steps print.
exec 3>&2
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/x_window.sh"

QV2="$(realpath "$1")"
INSTALL="$(realpath "$2")"
OUT="$(realpath -m "$3")"
LARGE_SIZE="${4:-5}"
SEED="${QV_WAITS_SEED:-150}"
[[ "$SEED" =~ ^[0-9]{1,9}$ ]] || { echo "program_waits: QV_WAITS_SEED must be a number" >&2; exit 2; }
[[ "$LARGE_SIZE" =~ ^[0-9]$ ]] || { echo "program_waits: LARGE_SIZE must be a size index 0-9" >&2; exit 2; }
for tool in Xvfb xdotool import xwininfo; do
  command -v "$tool" >/dev/null || { echo "program_waits: $tool is missing (./dev installs it)" >&2; exit 1; }
done

rm -rf "$OUT"
mkdir -p "$OUT/home"
export HOME="$OUT/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
unset QV2_USER_DIR QV2_CONFIG_DIR
export QV2_INSTALL_DIR="$INSTALL"
export SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true
export SDL_AUDIODRIVER=dummy
USER_DIR="$XDG_DATA_HOME/QV2Umbrath"
LOG="$USER_DIR/debug.err"
PREFS="$USER_DIR/Prefs.ini"

PIDS=()
# The program goes before the X server it draws on.
cleanup() {
  local p i
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null || true; done
  sleep 1
  for p in "${PIDS[@]}"; do kill -9 "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

now() { date +%s.%N; }
fail() {
  echo "program_waits: FAILED: $*" >&2
  timeout 20 import -window root "$OUT/failure.png" 2>/dev/null || true
  [ -f "$LOG" ] && tail -n 20 "$LOG" >&2
  exit 1
}
# within SECONDS COMMAND...: polls COMMAND until it succeeds; 1 after SECONDS.
within() {
  local until
  until=$(awk -v t="$(now)" -v l="$1" 'BEGIN { printf "%.3f", t + l }')
  shift
  while ! "$@" >/dev/null 2>&1; do
    awk -v t="$(now)" -v u="$until" 'BEGIN { exit !(t > u) }' && return 1
    sleep 0.05
  done
}
wait_for() {
  local limit="$1" what="$2"
  shift 2
  within "$limit" "$@" || fail "no $what after $limit s"
}

DISPLAY_FILE="$OUT/display"
: >"$DISPLAY_FILE"
# One core X font, so that SDL draws the start-up warning box as on a
# desktop (a bare X server may have none, and the box would not show).
mkdir -p "$OUT/xfonts"
ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$OUT/xfonts/DejaVuSans.ttf"
printf '1\nDejaVuSans.ttf -misc-dejavu sans-medium-r-normal--0-0-0-0-p-0-iso8859-1\n' >"$OUT/xfonts/fonts.dir"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -fp "$OUT/xfonts,built-ins" \
  3>"$DISPLAY_FILE" 2>"$OUT/xvfb.log" &
PIDS+=($!)
display_ready() { [ -s "$DISPLAY_FILE" ]; }
wait_for 20 "X display" display_ready
export DISPLAY=":$(head -n 1 "$DISPLAY_FILE")"
wait_for 20 "X server answer" xwininfo -root

WINDOW=""
WX=0
WY=0
log_count() { if [ -f "$LOG" ]; then grep -cF -- "$1" "$LOG" || true; else echo 0; fi; }
log_more_than() { [ "$(log_count "$1")" -gt "$2" ]; }
# last_figure TEXT SED: the SED capture of the log's last line holding TEXT.
last_figure() { grep -F -- "$1" "$LOG" | tail -n 1 | sed -n "$2"; }
click() { timeout 10 xdotool mousemove $((WX + $1)) $((WY + $2)) click 1 || fail "xdotool could not click"; }
changed() { [ "$(region_hash "$1" "$2" "$3" "$4")" != "$5" ]; }
settled() {
  local before
  before=$(region_hash "$@")
  sleep 0.2
  [ "$before" = "$(region_hash "$@")" ]
}
# click_and_wait X Y [X Y W H]: a click, then the region (the window's foot
# by default: the screens' button bars) changed and settled again.
click_and_wait() {
  local region=("${@:3}") before
  [ ${#region[@]} -eq 4 ] || region=(0 680 1024 88)
  before=$(region_hash "${region[@]}")
  click "$1" "$2"
  wait_for 60 "a change after the click at $1,$2" changed "${region[@]}" "$before"
  wait_for 60 "a settled screen after the click at $1,$2" settled "${region[@]}"
}

PROGRAM_PID=""
START_LINE="Start-up: the main menu is shown after"
# start_program: QV2Umbrath windowed without the intro, to its main menu.
start_program() {
  # Each start begins its own log: the last one's is kept beside it.
  [ -f "$LOG" ] && mv "$LOG" "$OUT/debug.$(date +%s%N).err"
  (cd "$HOME" && exec "$QV2" -W -NOINTRO -SEED "$SEED") >>"$OUT/QV2Umbrath.out" 2>&1 &
  PROGRAM_PID=$!
  PIDS+=("$PROGRAM_PID")
  menu_shown() {
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before its main menu"
    close_start_warning
    log_more_than "$START_LINE" 0 && find_window "Vastrim2: Umbrath"
  }
  wait_for 60 "main menu" menu_shown
  eval "$(timeout 10 xdotool getwindowgeometry --shell "$WINDOW")"
  WX=$X
  WY=$Y
}
stop_program() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  gone() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }
  within 20 gone || kill -9 "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
}

FIGURES=()
# figure WHAT NOW TARGET SENSE UNIT: one line of now / target / met or
# MISSED (SENSE: le, the figure at most the target; ge, at least).
figure() {
  local verdict
  verdict=$(awk -v n="${2:-}" -v t="$3" -v s="$4" 'BEGIN {
    if (n == "") { print "MISSED (no figure)"; exit }
    print ((s == "le" ? n + 0 <= t + 0 : n + 0 >= t + 0) ? "met" : "MISSED") }')
  FIGURES+=("$1: now ${2:-?} $5 / target $([ "$4" = le ] && echo "<=" || echo ">=") $3 $5 / $verdict")
}
start_up_figure() {
  local total warnings
  read -r total warnings <<<"$(last_figure "$START_LINE" 's/.*after \([0-9]*\) ms; \([0-9]*\) ms of it.*/\1 \2/p')"
  figure "start-up to the title's buttons ($1; the warning box's ${warnings:-?} ms left out)" \
    "$(awk -v t="${total:-}" -v w="${warnings:-0}" 'BEGIN { if (t != "") printf "%.2f", (t - w) / 1000 }')" 1 le s
}

TITLE_NEW_GAME=(859 236)
GALAXY_NEXT=(921 729)
RACE_NEXT=(929 728)
EDITOR_DONE=(911 728)
OPPONENTS_NEXT=(929 744)
RESEARCH_DONE=(945 724)
PLANET_DONE=(955 742)
NEWS_DONE=(718 572)
STILL_PLANET=(0 580 330 188)
STILL_GAME=(0 610 750 158)
NEW_GAME_LINE="New game: the game's first screen is drawn"
CLICK_LINE="Click: the next frame is drawn"
# The news window, which can come in front of the first screens: its blue
# title strip and its light Done button.
news_shown() {
  local r g b
  read -r r g b <<<"$(timeout 10 import -window root -crop "1x1+$((WX + 512))+$((WY + 176))" -depth 8 rgb:- 2>/dev/null | od -An -tu1)"
  [ "${b:-0}" -gt 120 ] && [ "${r:-255}" -lt 90 ] || return 1
  read -r r g b <<<"$(timeout 10 import -window root -crop "1x1+$((WX + NEWS_DONE[0]))+$((WY + NEWS_DONE[1]))" -depth 8 rgb:- 2>/dev/null | od -An -tu1)"
  [ "${r:-0}" -gt 150 ]
}
read_news() {
  local i
  for i in 1 2 3 4; do
    news_shown || return 0
    click "${NEWS_DONE[@]}"
    sleep 1
  done
}
# click_figure X Y REGION...: clicks, waits for the screen, and gives the
# program's figure for the click's next frame (under the log's threshold
# when it logged none).
click_figure() {
  local clicks
  clicks=$(log_count "$CLICK_LINE")
  click_and_wait "$@"
  if log_more_than "$CLICK_LINE" "$clicks"; then
    grep -F -- "$CLICK_LINE" "$LOG" | tail -n +$((clicks + 1)) | head -n 1 | sed -n 's/.*drawn \([0-9]*\) ms.*/\1/p'
  else
    echo 0
  fi
}

# new_game SIZE: from the title through the setup (the galaxy of SIZE, the
# race, the editor, five opponents) to the galaxy view.
new_game() {
  local size="$1" first research planet
  # The setup opens on the remembered size (the preferences' GalaxySetup).
  sed -i '/^GalaxySize=/d' "$PREFS"
  if grep -qx '\[GalaxySetup\]' "$PREFS"; then
    sed -i "/^\[GalaxySetup\]\$/a GalaxySize=$size" "$PREFS"
  else
    printf '\n[GalaxySetup]\nGalaxySize=%s\n' "$size" >>"$PREFS"
  fi
  start_program
  start_up_figure "a later start"
  click_and_wait "${TITLE_NEW_GAME[@]}"
  click_and_wait "${GALAXY_NEXT[@]}"
  click_and_wait "${RACE_NEXT[@]}"
  click_and_wait "${EDITOR_DONE[@]}"
  local made
  made=$(log_count "$NEW_GAME_LINE")
  click "${OPPONENTS_NEXT[@]}"
  wait_for 120 "the new game's first screen (size $size)" log_more_than "$NEW_GAME_LINE" "$made"
  first=$(last_figure "$NEW_GAME_LINE" 's/.*drawn \([0-9]*\) ms.*/\1/p')
  figure "setup's last Next to the game's first screen (size $size)" \
    "$(awk -v f="$first" 'BEGIN { printf "%.2f", f / 1000 }')" 3 le s
  wait_for 60 "a settled first screen" settled 0 680 1024 88
  read_news
  research=$(click_figure "${RESEARCH_DONE[@]}" "${STILL_PLANET[@]}")
  read_news
  wait_for 60 "a settled planet screen" settled "${STILL_PLANET[@]}"
  planet=$(click_figure "${PLANET_DONE[@]}" 0 0 1024 34)
  wait_for 60 "a settled galaxy view" settled "${STILL_GAME[@]}"
  read_news
  figure "setup's last Next to the galaxy view (size $size; the first screen ${first} ms, the planet screen ${research} ms, the galaxy view ${planet} ms, clicks under 100 ms counted 0)" \
    "$(awk -v a="$first" -v b="$research" -v c="$planet" 'BEGIN { printf "%.2f", (a + b + c) / 1000 }')" 3 le s
}

# ---- the first start of a new user, to the main menu.
start_program
[ -f "$PREFS" ] || fail "no preferences file $PREFS"
start_up_figure "the first start of a new user"
stop_program

# ---- the largest galaxy, then the smallest, on which the play goes on.
new_game "$LARGE_SIZE"
stop_program
new_game 0

# ---- the galaxy view's frames a second: idle (the pointer in the middle,
# nothing pressed), then scrolling (the pointer on the left edge). The
# frame rate display (Ctrl+F) logs a figure every two seconds; the one
# logged while the display comes up counts from before it.
FRAME_LINE="Frame rate:"
frame_rate() {
  local lines
  lines=$(log_count "$FRAME_LINE")
  wait_for 20 "a frame rate figure" log_more_than "$FRAME_LINE" $((lines + 1))
  grep -F -- "$FRAME_LINE" "$LOG" | tail -n 1 | sed -n 's/.*Frame rate: *\([0-9.]*\).*/\1/p'
}
timeout 10 xdotool mousemove $((WX + 512)) $((WY + 300))
timeout 10 xdotool key ctrl+f
wait_for 20 "the frame rate display" log_more_than "$FRAME_LINE" 0
figure "galaxy view frames a second, idle" "$(frame_rate)" 60 ge fps
timeout 10 xdotool mousemove $((WX + 2)) $((WY + 300))
figure "galaxy view frames a second, scrolling" "$(frame_rate)" 45 ge fps
timeout 10 xdotool mousemove $((WX + 512)) $((WY + 300))
timeout 10 xdotool key ctrl+f

# ---- End Turn three times: Return is the game screen's End Turn key. News
# that holds the turn is read.
END_TURN_LINE="End Turn: the turn button is back after"
for turn in 1 2 3; do
  wait_for 60 "a settled galaxy view" settled "${STILL_GAME[@]}"
  lines=$(log_count "$END_TURN_LINE")
  timeout 10 xdotool key Return
  turn_back() {
    log_more_than "$END_TURN_LINE" "$lines" && return 0
    read_news
    return 1
  }
  wait_for 120 "the turn button back (turn $turn)" turn_back
  read -r total frames beyond shown <<<"$(last_figure "$END_TURN_LINE" \
    's/.*back after \([0-9.]*\) ms, \([0-9]*\) frames; \([0-9.-]*\) ms beyond the \([0-9]*\) frames.*/\1 \2 \3 \4/p')"
  figure "End Turn to the turn button's return beyond the $shown frames that showed a move, a popup or a battle (turn $turn; $total ms in $frames frames)" \
    "$beyond" 150 le ms
  read_news
done
stop_program

echo "program_waits: QV2Umbrath, seed $SEED, 1024 x 768 on llvmpipe; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for line in "${FIGURES[@]}"; do echo "program_waits: $line"; done
