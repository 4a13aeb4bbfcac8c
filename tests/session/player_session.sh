#!/usr/bin/env bash
# A player's session in a real X window: both programs on a virtual X
# display (Xvfb) with SDL's X11 video driver and Mesa's GL on llvmpipe, input
# from xdotool as real X events, screenshots from the X server. No headless
# option, no recording device, no message posted into the window's queue.
#
#   tests/session/player_session.sh [--part NAME] QV2UMBRATH VASTRIM2 INSTALL OUT GOLDENS
#
# Without --part the whole main session plays. A part (part_NAME.sh beside
# this script) starts as the main session does, plays its own steps where
# the session passes its places (part_step, below), and ends with its own
# screens from the new game's galaxy view: each part stays short, so that a
# failure points at its screens and each fits its own time limit.
#
# The new game's galaxy is made from a fixed seed (QV_SESSION_SEED in the
# environment gives another), which the script prints: a failing run is
# played again with the same galaxy.
#
# OUT receives each step's screenshot, the debug logs and the speed figures
# the script prints; GOLDENS holds the few screens compared at full size
# region by region (golden, below). Every wait is a bounded poll on what the
# step needs; a wait that runs out fails with the last screenshot and the
# log's tail.
set -euo pipefail
# A program that crashes leaves a core for the failure's report (fail).
ulimit -c unlimited 2>/dev/null || true
# The script's own error output, kept apart: a step polled by within or
# wait_for runs with its output thrown away, and a failure found there must
# still be told.
exec 3>&2

SCRIPT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=x_window.sh
source "$SCRIPT_DIR/x_window.sh"
PART=main
# Set once a part's own steps begin.
IN_PART=0
if [ "${1:-}" = --part ]; then
  PART="${2:-}"
  shift 2 || true
  [[ "$PART" =~ ^[a-z_]+$ ]] && [ -f "$SCRIPT_DIR/part_$PART.sh" ] ||
    { echo "player_session: no part \"$PART\" (part_NAME.sh beside the script)" >&2; exit 2; }
fi
QV2="$(realpath "$1")"
VASTRIM="$(realpath "$2")"
INSTALL="$(realpath "$3")"
OUT="$(realpath -m "$4")"
GOLDENS="$(realpath -m "$5")"

for tool in Xvfb xdotool import compare xwininfo; do
  command -v "$tool" >/dev/null || { echo "player_session: $tool is missing (./dev installs it)" >&2; exit 1; }
done
# The screen comparison's Python: the system's, with Debian's PIL.
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import PIL' 2>/dev/null || { echo "player_session: $PYTHON has no PIL (./dev installs it)" >&2; exit 1; }

SEED="${QV_SESSION_SEED:-150}"
[[ "$SEED" =~ ^[0-9]{1,9}$ ]] || { echo "player_session: QV_SESSION_SEED must be a number, not \"$SEED\"" >&2; exit 2; }

rm -rf "$OUT"
mkdir -p "$OUT/shots"
HOME_DIR="$OUT/home"
# A first run: empty user and configuration folders, made by the program.
export HOME="$HOME_DIR"
export XDG_DATA_HOME="$HOME_DIR/.local/share"
export XDG_CONFIG_HOME="$HOME_DIR/.config"
unset QV2_USER_DIR QV2_CONFIG_DIR
export QV2_INSTALL_DIR="$INSTALL"
mkdir -p "$HOME_DIR"
USER_DIR="$XDG_DATA_HOME/QV2Umbrath"
CONFIG_DIR="$XDG_CONFIG_HOME/QV2Umbrath"
LOG="$USER_DIR/debug.err"
export SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true
# No sound card on a test machine: SDL's silent output, as on a desktop
# without one.
export SDL_AUDIODRIVER=dummy
# The window's steps lose the device once through this file (the render
# layer's test trigger): whichever present finds it takes it.
export QV_FORCE_DEVICE_LOST_FILE="$OUT/lose_device"

PIDS=()
# What the script started goes at its end, whatever happened: asked first,
# then killed after five seconds.
cleanup() {
  local rc=$? p i
  # A stop that fail did not tell (a command that failed outside a check,
  # under set -e) still says where the script was.
  if ((rc != 0)) && [ "${FAILED_TOLD:-0}" != 1 ]; then
    echo "player_session: FAILED: the script stopped with $rc after: ${LAST_STEP:-its start} (${LAST_ERROR:-no failed command seen})" >&3
    x_server_note >&3
  fi
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for i in $(seq 50); do
    local alive=0
    for p in "${PIDS[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    ((alive)) || break
    sleep 0.1
  done
  for p in "${PIDS[@]}"; do kill -9 "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
# The last command that failed where set -e ends the script, for the
# report of a stop that fail did not tell.
set -o errtrace
trap 'LAST_ERROR="line $LINENO: $BASH_COMMAND"' ERR
# x_server_note: whether the session's X server still ran; a program that
# lost its display says so in its output, and this tells whose end it was.
x_server_note() {
  [ "${#PIDS[@]}" -gt 0 ] || return 0
  kill -0 "${PIDS[0]}" 2>/dev/null && echo "player_session: the X server (Xvfb) still runs" ||
    echo "player_session: the X server (Xvfb) had ended"
}

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# ---- the display: Xvfb picks a free display number itself and writes it
# to the descriptor, so parallel runs never clash.
DISPLAY_FILE="$OUT/display"
: >"$DISPLAY_FILE"
# The programs' start-up warning (close_start_warning, below) is a message
# box SDL draws with a core X font. A desktop has such fonts; a bare X
# server may have none, and then SDL leaves the box out quietly. The server
# gets one font (the DejaVu face ./dev installs for the font tests), so the
# box shows on every machine, as on a player's desktop.
XFONTS="$OUT/xfonts"
mkdir -p "$XFONTS"
ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$XFONTS/DejaVuSans.ttf"
printf '1\nDejaVuSans.ttf -misc-dejavu sans-medium-r-normal--0-0-0-0-p-0-iso8859-1\n' >"$XFONTS/fonts.dir"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -fp "$XFONTS,built-ins" \
  3>"$DISPLAY_FILE" 2>"$OUT/xvfb.log" &
PIDS+=($!)

LAST_SHOT=""
# screenshot NAME: the whole screen, from the X server.
# A busy machine can keep the X server from answering in time: a shot that
# came out empty is taken again (three tries at most), so a later compare
# never reads a missing file.
screenshot() {
  LAST_SHOT="$OUT/shots/$1.png"
  local i
  for i in 1 2 3; do
    timeout 20 import -window root "$LAST_SHOT" 2>/dev/null && [ -s "$LAST_SHOT" ] && return 0
  done
  return 0
}

fail() {
  FAILED_TOLD=1
  echo "player_session: FAILED: $*" >&3
  x_server_note >&3
  screenshot "failure" || true
  echo "player_session: last screenshot: $LAST_SHOT" >&3
  sketch "$LAST_SHOT" >&3 || true
  if [ -f "$LOG" ]; then
    echo "---- the debug log's tail ($LOG):" >&3
    tail -n 40 "$LOG" >&3
  fi
  # A program that died says why on its own output (a crash, a failed
  # assertion), which the debug log never holds.
  if [ -n "${PROGRAM_OUT:-}" ] && [ -f "$PROGRAM_OUT" ]; then
    echo "---- the program's output's tail ($PROGRAM_OUT):" >&3
    grep -v '^Debug Message' "$PROGRAM_OUT" | tail -n 20 >&3
  fi
  # A crash leaves its core in the program's folder (the machine's core
  # pattern, with the limit the script raised): its threads' stacks say
  # where it died.
  local core
  core=$(find "$HOME_DIR" -maxdepth 1 -type f -name 'core*' 2>/dev/null | head -n 1)
  if [ -n "$core" ] && [ -n "${PROGRAM_EXE:-}" ] && command -v gdb >/dev/null; then
    echo "---- the crash's stacks ($core):" >&3
    timeout 120 gdb -batch -nx -ex "thread apply all bt 12" "$PROGRAM_EXE" "$core" 2>/dev/null |
      grep -E '^(Thread|#)' | head -n 150 >&3 || true
  fi
  exit 1
}

# within SECONDS COMMAND...: polls COMMAND until it succeeds; 1 when it
# did not within SECONDS.
within() {
  local limit="$1"
  shift
  local until
  until=$(awk -v t="$(now)" -v l="$limit" 'BEGIN { printf "%.3f", t + l }')
  while ! "$@" >/dev/null 2>&1; do
    awk -v t="$(now)" -v u="$until" 'BEGIN { exit !(t > u) }' && return 1
    sleep 0.05
  done
  return 0
}
# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, or
# fails the session saying what did not come.
wait_for() {
  local limit="$1" what="$2"
  shift 2
  LAST_STEP="the wait for $what"
  within "$limit" "$@" || fail "no $what after ${limit} s"
}

# sketch SHOT: the window's part of a screenshot as 64 x 24 characters of
# lightness, so that a failure on a machine whose files are gone (CI) still
# shows what was on the screen.
sketch() {
  [ -f "$1" ] || return 0
  echo "---- the window at the failure, in lightness (' ' dark to '@' light):"
  convert "$1" -crop "${WW}x${WH}+${WX}+${WY}" +repage -filter Box -resize '64x24!' \
    -colorspace Gray -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ()]+' 'NR > 1 { v[$1, $2] = $3 } END {
      ramp = " .:-=+*#%@"
      for (y = 0; y < 24; y++) {
        line = ""
        for (x = 0; x < 64; x++) line = line substr(ramp, int(v[x, y] * 9 / 255) + 1, 1)
        print "|" line "|"
      }
    }'
}

display_ready() { [ -s "$DISPLAY_FILE" ]; }
wait_for 20 "X display" display_ready
export DISPLAY=":$(head -n 1 "$DISPLAY_FILE")"
wait_for 20 "X server answer" xwininfo -root
echo "player_session: display $DISPLAY"

log_has() { [ -f "$LOG" ] && grep -qF -- "$1" "$LOG"; }
# log_count TEXT: how many lines of the log hold TEXT.
log_count() { if [ -f "$LOG" ]; then grep -cF -- "$1" "$LOG" || true; else echo 0; fi; }
log_more_than() { [ "$(log_count "$1")" -gt "$2" ]; }

WINDOW=""
# The window's size (the programs' first-run default); its origin on the
# screen comes once it shows.
WW=1024
WH=768
WX=0
WY=0
# The window's origin on the screen, for clicks in window coordinates.
window_origin() {
  eval "$(timeout 10 xdotool getwindowgeometry --shell "$WINDOW")"
  WX=$X
  WY=$Y
}
# click X Y [BUTTON]: a real pointer move and click at window coordinates.
# Every X client call is bounded: a server that stops answering fails the
# step instead of hanging it. (xdotool's --sync waits for a pointer motion
# that never comes when the pointer is there already.)
click() {
  timeout 10 xdotool mousemove $((WX + $1)) $((WY + $2)) click "${3:-1}" || fail "xdotool could not click"
}
key() { timeout 10 xdotool key --delay 30 "$@" || fail "xdotool could not press $*"; }


# golden NAME [X,Y,W,H...]: the step's screenshot, the window's part of it
# at full size, against its golden (screen_compare.py): each 64 x 64
# region's mean difference per pixel and channel at most GOLDEN_BOUND. A
# renderer's rounding, anti-aliasing and a twinkling star stay far below
# it; a window moved, missing or dark goes far above. The rectangles (window
# coordinates) are left out: parts that animate by themselves. Regions over
# the bound are framed in red in NAME.marked.png. QV_GOLDEN_WRITE=1
# (tools/update_goldens.sh --write) writes the golden instead. With
# "--as GOLDEN" after NAME, the step's screen is the one another step's
# golden shows (the same screen reached another way): it is compared with
# that golden, and never writes it.
GOLDEN_BOUND=10
# The picture checks within one run (a resized window, a reset device)
# compare layouts: both pictures shrunk to 64 x 48, or 64 x 10 for the foot
# of the game screen, by the root mean square of their differences.
GOLDEN_TOLERANCE=0.13
golden() {
  local name="$1" window="$OUT/shots/$1.window.png" golden="$GOLDENS/$1.png" rect result code=0 borrowed=0
  shift
  if [ "${1:-}" = --as ]; then
    golden="$GOLDENS/$2.png"
    borrowed=1
    shift 2
  fi
  local ignore=()
  for rect in "$@"; do ignore+=(--ignore "$rect"); done
  convert "$OUT/shots/$name.png" -crop "${WW}x${WH}+${WX}+${WY}" +repage -strip "$window"
  if [ "${QV_GOLDEN_WRITE:-0}" = 1 ]; then
    # The shared start's goldens are the main session's: a part compares
    # them and writes only its own.
    ((borrowed)) || { [ "$PART" != main ] && [ "$IN_PART" = 0 ]; } && return
    mkdir -p "$GOLDENS"
    cp "$window" "$golden"
    echo "player_session: wrote $golden"
    return
  fi
  [ -f "$golden" ] || fail "no golden $golden (tools/update_goldens.sh --write makes it)"
  result=$("$PYTHON" -B "$SCRIPT_DIR/screen_compare.py" "$window" "$golden" --bound "$GOLDEN_BOUND" \
    --marked "$OUT/shots/$name.marked.png" "${ignore[@]}") || code=$?
  echo "$result" | sed "s/^screen_compare:/player_session: $name:/"
  ((code == 0)) || fail "$name: the screen differs from $golden (the regions over the bound: $OUT/shots/$name.marked.png)"
}

PROGRAM_PID=""
PROGRAM_OUT=""
# start_program EXE TITLE [full]: starts it windowed (with "full", at full
# screen as the preferences say, without -W) and waits for its window.
start_program() {
  local exe="$1" title="$2" options=(-W -SEED "$SEED")
  [ "${3:-}" = full ] && options=(-SEED "$SEED")
  PROGRAM_OUT="$OUT/$(basename "$exe").out"
  PROGRAM_EXE="$exe"
  LAST_STEP="the start of $(basename "$exe")"
  (cd "$HOME_DIR" && exec "$exe" "${options[@]}") >"$PROGRAM_OUT" 2>&1 &
  PROGRAM_PID=$!
  PIDS+=("$PROGRAM_PID")
  running_with_window() {
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$(basename "$exe") ended before its window showed"
    close_start_warning
    find_window "$title"
  }
  rm -f "$OUT/start_warning"
  wait_for 30 "window titled $title" running_with_window
  [ -f "$OUT/start_warning" ] && sort -u "$OUT/start_warning"
  window_origin
}
# wait_exit SECONDS: the program ends by itself; its exit code must be 0.
wait_exit() {
  local limit="$1" rc=0
  program_gone() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }
  wait_for "$limit" "exit of the program" program_gone
  wait "$PROGRAM_PID" || rc=$?
  [ "$rc" -eq 0 ] || fail "the program exited with $rc"
}

# skip_intro_to_menu: Escape until the main menu shows (a first run plays
# the intro; Escape skips it).
skip_intro_to_menu() {
  local until
  until=$(awk -v t="$(now)" 'BEGIN { printf "%.3f", t + 60 }')
  wait_for 30 "shell start-up" log_has "Shell initialization complete"
  while ! log_has "The main menu is shown."; do
    awk -v t="$(now)" -v u="$until" 'BEGIN { exit !(t > u) }' && fail "no main menu after 60 s"
    key Escape
    # An Escape pressed while the intro was still starting is lost: without
    # the menu after half a second it is pressed again.
    within 0.5 log_has "The main menu is shown." && break
  done
  # The loop's own status is its last command's: a menu that came after the
  # half second's look, and ended the loop at its test, would be a failure
  # under set -e, and end the session without a word.
  return 0
}

# The title screen's buttons, in window coordinates.
TITLE_NEW_GAME=(859 236)
TITLE_QUIT=(859 632)

# A part's steps (part_NAME.sh) are functions named after the place in the
# session where they play: part_race_editor in the new game's race editor,
# part_galaxy_view on the new game's galaxy view, where the part goes on to
# its end.
if [ "$PART" != main ]; then
  # shellcheck source=/dev/null
  source "$SCRIPT_DIR/part_$PART.sh"
fi
# part_step PLACE: the part's steps at PLACE, if it has any; they write
# their own goldens.
part_step() {
  [ "$PART" != main ] && declare -F "part_$1" >/dev/null || return 0
  IN_PART=1
  "part_$1"
  IN_PART=0
}

SPEED=()
# passed: the speed figures gathered, and the verdict.
passed() {
  echo "player_session: speed (llvmpipe, $(nproc) cores):"
  local line
  for line in "${SPEED[@]}"; do echo "  $line"; done
  echo "player_session: passed; screenshots in $OUT/shots"
}

# ---- step 1: the first start, to the title screen.
t0=$(now)
start_program "$QV2" "Vastrim2: Umbrath"
skip_intro_to_menu
T_TITLE=$(since "$t0")
SPEED+=("start-up to the title screen: $T_TITLE s")
[ -d "$USER_DIR" ] || fail "no user data folder $USER_DIR"
[ -d "$CONFIG_DIR" ] || fail "no configuration folder $CONFIG_DIR"
[ -f "$USER_DIR/Prefs.ini" ] || fail "no preferences file $USER_DIR/Prefs.ini"
grep -qx "DisplayWidth=1024" "$USER_DIR/Prefs.ini" || fail "the preferences file lacks the default width"
# The title's buttons come once start-up is done: the first one turns from
# grey to the enabled blue.
TITLE_SHOT=01_title
title_ready() {
  screenshot "$TITLE_SHOT"
  local pixel
  pixel=$(convert "$LAST_SHOT" -format "%[fx:int(255*p{$((WX + TITLE_NEW_GAME[0])),$((WY + TITLE_NEW_GAME[1] - 10))}.b)]" info:)
  [ "$pixel" -gt 90 ]
}
wait_for 30 "enabled title buttons" title_ready
# The title's galaxy turns in its box.
golden 01_title 44,236,488,368
echo "player_session: title screen after $T_TITLE s"

# ---- step 2: a new game: the galaxy setup's smallest size, the race
# screen, the race editor, the opponents (three of the five offered kept:
# four empires), and the game screen. The command line's seed makes the
# galaxy.
GALAXY_SIZE_DOWN=(437 129)
GALAXY_NEXT=(921 729)
RACE_NEXT=(929 728)
EDITOR_DONE=(911 728)
OPPONENTS_NEXT=(929 744)
# The opponent screen's nine slots in a row (the first five filled on a
# first run), and the chosen slot's Remove button.
OPPONENT_SLOTS=(0 166 1024 124)
opponent_slot() { echo $((76 + 108 * ($1 - 1))) 228; }
OPPONENT_REMOVE=(803 606)
RESEARCH_DONE=(945 724)
PLANET_DONE=(955 742)

# settled [X Y W H]: two screenshots in a row show the same pixels in the
# region (the whole window by default): what a click opened has drawn.
# Animated screens are watched on a still part of them.
settled() {
  local region=("${@:-0}")
  [ $# -eq 4 ] || region=(0 0 "$WW" "$WH")
  local before
  before=$(region_hash "${region[@]}")
  # Nothing tells that a window has finished drawing: the one settle left
  # in the session, the same pixels over a fifth of a second.
  sleep 0.2
  [ "$before" = "$(region_hash "${region[@]}")" ]
}
# pixel X Y: the red, green and blue of one window pixel, from the X server.
pixel() {
  timeout 10 import -window root -crop "1x1+$((WX + $1))+$((WY + $2))" -depth 8 rgb:- 2>/dev/null | od -An -tu1
}
# save_dialog_shown: the save and load dialog's blue title strip above its
# dark list, where neither the title screen nor the galaxy map has them (a
# change of the region alone can be the map behind it moving).
save_dialog_shown() {
  local r g b
  read -r r g b <<<"$(pixel 512 130)"
  [ "${b:-0}" -gt 110 ] && [ "${r:-255}" -lt 100 ] || return 1
  read -r r g b <<<"$(pixel 512 400)"
  [ "${r:-255}" -lt 30 ] && [ "${g:-255}" -lt 30 ] && [ "${b:-255}" -lt 40 ]
}
save_dialog_gone() { ! save_dialog_shown; }
# The news window (an empire's new trade good, an event elsewhere) comes by
# itself at the start of a game and after a turn, in front of everything,
# and holds the turn until it is read: its blue title strip, its dark body
# and its light Done button at the foot. An achievement's planet scene can
# fill the middle of the body, so the body is also looked at in the gap
# between that scene and the improvement's picture.
NEWS_DONE=(718 572)
# The middle of the news, message and alien message windows' bodies, and
# an event's picture and story: a window closed shows something else there,
# and so does the next one of the kind that takes its place.
POPUP_BODY=(412 300 200 160)
EVENT_AREA=(40 100 560 300)
# gone_or_replaced CHECK X Y W H HASH: the window CHECK tells is gone, or
# the region no longer shows HASH.
gone_or_replaced() { ! "$1" || changed "$2" "$3" "$4" "$5" "$6"; }
news_body() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2")"
  [ "${r:-0}" -ge 20 ] && [ "${r:-0}" -le 40 ] && [ "${b:-0}" -ge 50 ] && [ "${b:-0}" -le 72 ]
}
news_shown() {
  local r g b
  read -r r g b <<<"$(pixel 512 176)"
  [ "${b:-0}" -gt 120 ] && [ "${r:-255}" -lt 90 ] || return 1
  news_body 512 400 || news_body 612 264 || return 1
  read -r r g b <<<"$(pixel "${NEWS_DONE[@]}")"
  [ "${r:-0}" -gt 150 ]
}
# read_news: the news shown, if any, read and closed (Done).
read_news() {
  read_event
  read_message
  read_alien
  news_shown || return 0
  screenshot "news_$(date +%s%N)"
  local before
  before=$(region_hash "${POPUP_BODY[@]}")
  click "${NEWS_DONE[@]}"
  echo "player_session: news read and closed"
  wait_for 10 "the news closed (or the next one in its place)" gone_or_replaced news_shown "${POPUP_BODY[@]}" "$before"
}
# An event's screen (a ship's first anomaly, a discovery) comes in front of
# the map with its picture and its story, and holds the turn until its Done
# is pressed: the button's blue where the side panel is dark.
EVENT_DONE=(914 726)
event_shown() {
  local x r g b
  for x in 860 900; do
    read -r r g b <<<"$(pixel "$x" 726)"
    [ "${r:-0}" -ge 40 ] && [ "${r:-0}" -le 70 ] && [ "${b:-0}" -ge 95 ] && [ "${b:-0}" -le 135 ] || return 1
  done
}
# A message (what a ship found at an anomaly) comes in the message box in
# the middle of the window: its blue title strip over its dark body and
# its one button, Done, at the foot on the right.
MESSAGE_DONE=(640 489)
message_shown() {
  local r g b
  read -r r g b <<<"$(pixel 512 255)"
  [ "${r:-0}" -ge 50 ] && [ "${r:-0}" -le 75 ] && [ "${b:-0}" -ge 120 ] && [ "${b:-0}" -le 150 ] || return 1
  read -r r g b <<<"$(pixel 512 400)"
  [ "${r:-255}" -lt 40 ] && [ "${b:-255}" -lt 70 ] || return 1
  read -r r g b <<<"$(pixel 600 489)"
  [ "${r:-0}" -ge 40 ] && [ "${r:-0}" -le 70 ] && [ "${b:-0}" -ge 95 ] && [ "${b:-0}" -le 135 ]
}
read_message() {
  message_shown || return 0
  screenshot "message_$(date +%s%N)"
  local before
  before=$(region_hash "${POPUP_BODY[@]}")
  click "${MESSAGE_DONE[@]}"
  echo "player_session: a message read and closed"
  wait_for 10 "the message closed (or the next one in its place)" gone_or_replaced message_shown "${POPUP_BODY[@]}" "$before"
}
# Another empire's words (a first contact, a greeting) come in the alien
# message window in the middle of the window: its blue title strip over a
# dark body, and its two buttons, Speak To and Done, at the foot. Done
# closes it without starting a talk.
ALIEN_DONE=(713 504)
alien_shown() {
  local r g b x
  read -r r g b <<<"$(pixel 780 250)"
  [ "${r:-0}" -ge 50 ] && [ "${r:-0}" -le 75 ] && [ "${b:-0}" -ge 120 ] && [ "${b:-0}" -le 150 ] || return 1
  read -r r g b <<<"$(pixel 512 400)"
  [ "${r:-255}" -lt 40 ] && [ "${b:-255}" -lt 70 ] || return 1
  for x in 600 760; do
    read -r r g b <<<"$(pixel "$x" 503)"
    [ "${r:-0}" -ge 40 ] && [ "${r:-0}" -le 70 ] && [ "${b:-0}" -ge 95 ] && [ "${b:-0}" -le 135 ] || return 1
  done
}
read_alien() {
  alien_shown || return 0
  screenshot "alien_$(date +%s%N)"
  local before
  before=$(region_hash "${POPUP_BODY[@]}")
  click "${ALIEN_DONE[@]}"
  echo "player_session: another empire's message read and closed"
  wait_for 10 "the other empire's message closed (or the next one in its place)" gone_or_replaced alien_shown "${POPUP_BODY[@]}" "$before"
}
# popup_shown: news, an event's screen, a message or another empire's
# words hold the turn.
popup_shown() { news_shown || event_shown || message_shown || alien_shown; }
read_event() {
  event_shown || return 0
  screenshot "event_$(date +%s%N)"
  local before
  before=$(region_hash "${EVENT_AREA[@]}")
  click "${EVENT_DONE[@]}"
  echo "player_session: an event's screen read and closed"
  wait_for 10 "the event's screen closed (or the next one in its place)" gone_or_replaced event_shown "${EVENT_AREA[@]}" "$before"
}
# changed X Y W H HASH: the region no longer shows HASH.
changed() { [ "$(region_hash "$1" "$2" "$3" "$4")" != "$5" ]; }
# click_and_wait NAME X Y [X Y W H]: clicks and waits until the window's
# picture changed and the region settled again.
click_and_wait() {
  local name="$1" before region=("${@:4}")
  [ ${#region[@]} -eq 4 ] || region=(0 0 "$WW" "$WH")
  # A movie playing elsewhere on the screen changes the whole window all
  # the time: the watched region tells the switch.
  before=$(region_hash "${region[@]}")
  click "$2" "$3"
  wait_for 30 "a change after $name" changed "${region[@]}" "$before"
  wait_for 30 "a settled screen after $name" settled "${region[@]}"
}

click_and_wait "New game" "${TITLE_NEW_GAME[@]}" 0 680 "$WW" 88
click "${GALAXY_SIZE_DOWN[@]}"
click_and_wait "the galaxy setup's Next" "${GALAXY_NEXT[@]}" 0 680 "$WW" 88
# The editor opens on its overview, whose colony ship turns: the button
# bar settles.
click_and_wait "the race screen's Next" "${RACE_NEXT[@]}" 0 680 "$WW" 88
part_step race_editor
click_and_wait "the race editor's Done" "${EDITOR_DONE[@]}"
# Slots 5 and 4 chosen and removed, as a player takes opponents out.
for slot in 5 4; do
  read -r slot_x slot_y <<<"$(opponent_slot "$slot")"
  click "$slot_x" "$slot_y"
  wait_for 30 "a settled opponent screen" settled
  click_and_wait "the opponent screen's Remove (slot $slot)" "${OPPONENT_REMOVE[@]}" "${OPPONENT_SLOTS[@]}"
done
screenshot 02_opponents
t0=$(now)
hidden=$(log_count "Screens: HideLoadingDialog")
click "${OPPONENTS_NEXT[@]}"
# The loading dialog stays while the galaxy is made; the game's first
# screen replaces it (a quick start can do both between two looks).
wait_for 60 "the new game" log_has "UIBeginGameHelper: New Game Started"
log_has "Galaxy seed: $SEED" || fail "the new galaxy was not made from the seed $SEED"
echo "player_session: the galaxy's seed is $SEED (QV_SESSION_SEED=$SEED plays it again)"
wait_for 60 "the game's first screen" log_more_than "Screens: HideLoadingDialog" "$hidden"
wait_for 30 "a settled game screen" settled 0 680 "$WW" 88
SPEED+=("new game (the opponents' Next) to the game's first screen: $(since "$t0") s")
grep -qx "GalaxySize=0" "$USER_DIR/Prefs.ini" || fail "the new game's setup was not the smallest galaxy"
grep -qx "NumOpponents=3" "$USER_DIR/Prefs.ini" || fail "the new game's setup did not keep three opponents"
# The galaxy's making logs one line per empire it creates.
EMPIRES=$(log_count ": Intellence -> ")
[ "$EMPIRES" -eq 4 ] || fail "the new game has $EMPIRES empires, not 4"
echo "player_session: the new game has $EMPIRES empires"
screenshot 02_opening
# The game opens on the research screen; its bottom-right button leads to
# the home planet's screen, whose own leads to the galaxy view.
STILL_PLANET=(0 580 330 188)
# The console left of the side panel (whose ship picture turns).
STILL_GAME=(0 610 750 158)
# The top bar's date.
DATE=(12 8 150 20)
click_and_wait "the research screen's button" "${RESEARCH_DONE[@]}" "${STILL_PLANET[@]}"
# The game's first news can come in front of the planet screen at any
# moment of these first seconds: read before the picture is taken.
for attempt in 1 2 3; do
  read_news
  wait_for 30 "a settled planet screen" settled "${STILL_PLANET[@]}"
  screenshot 03_planet
  news_shown || break
done
# The planet turns in its picture.
golden 03_planet 12,62,128,128
# The planet's map animates: the game screen's top bar (its own, with the
# map's slider) tells the switch.
top_bar=$(region_hash 0 0 "$WW" 34)
click "${PLANET_DONE[@]}"
wait_for 30 "the galaxy view" changed 0 0 "$WW" 34 "$top_bar"
wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
T_NEW_GAME=$(since "$t0")
SPEED+=("new game (the opponents' Next) to the galaxy view: $T_NEW_GAME s")
screenshot 02_game
# The seed's galaxy, the camera at rest over the home planet; the home
# star's surface and the side panel's ship turn.
golden 02_game 308,370,112,112 756,614,62,64

# The save and load dialog (window coordinates): shown in the middle of the
# screen, its name field above the list, its buttons Save, Load, Delete and
# Done along its foot. Watched down to its buttons: below them the ship side
# panel's picture turns.
SAVE_DIALOG=(212 124 600 490)
SAVE_NAME_FIELD=(512 211)
SAVE_BUTTON=(296 608)
LOAD_BUTTON=(440 608)
TITLE_SAVES=(860 325)
SAVE_NAME="PlayerSession"
# The quit question's box (440 x 270) opens in the middle of the window; its
# Yes is at (174, 241) in the box.
QUIT_BOX=($(((WW - 440) / 2)) $(((WH - 270) / 2)))
QUIT_YES=($((QUIT_BOX[0] + 174)) $((QUIT_BOX[1] + 241)))

# answer_quit_question SHOT HASH WHAT: the quit question comes (its box
# no longer shows HASH) and the program still runs (else WHAT closed the
# game without asking); yes ends it with exit code 0.
answer_quit_question() {
  wait_for 30 "the quit question" changed "${QUIT_BOX[@]}" 440 270 "$2"
  # Watched inside its frame: the map behind it goes on moving.
  wait_for 10 "a settled quit question" settled $((QUIT_BOX[0] + 8)) $((QUIT_BOX[1] + 8)) 424 254
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$3 closed a running game without asking"
  screenshot "$1"
  click "${QUIT_YES[@]}"
  wait_exit 30
  log_has "WM_CLOSE message received." || fail "the quit question's yes did not close the window"
}
# quit_by_close_button SHOT: the window manager's close button in a running
# game asks the quit question.
quit_by_close_button() {
  local question_area
  question_area=$(region_hash "${QUIT_BOX[@]}" 440 270)
  timeout 20 python3 "$SCRIPT_DIR/wm_close.py" "$WINDOW" || fail "the close button could not be pressed"
  answer_quit_question "$1" "$question_area" "the close button"
}
# The button bar's Menu opens the options screen (980 x 700, in the middle
# of the window, the game screen hidden behind it), whose Quit along its
# foot asks the quit question in a game.
MENU_BUTTON=(133 750)
OPTIONS_FOOT=(42 682 940 32)
OPTIONS_QUIT=(274 698)
# quit_by_menu SHOT: the menu's Quit asks the quit question.
quit_by_menu() {
  local foot question_area
  foot=$(region_hash "${OPTIONS_FOOT[@]}")
  click "${MENU_BUTTON[@]}"
  wait_for 30 "the options screen" changed "${OPTIONS_FOOT[@]}" "$foot"
  wait_for 30 "a settled options screen" settled "${OPTIONS_FOOT[@]}"
  screenshot 04_options
  question_area=$(region_hash "${QUIT_BOX[@]}" 440 270)
  click "${OPTIONS_QUIT[@]}"
  answer_quit_question "$1" "$question_area" "the menu's Quit"
}
# state_hash WHAT: the state hash of the log's last line saying WHAT.
state_hash() { grep -F -- "$1" "$LOG" | tail -n 1 | sed -n 's/.*state hash \([0-9a-f]*\).*/\1/p'; }

# ---- step 3: playing. The game opens with its camera at rest over the
# player's start, the home planet in the middle of the map.
HOME_ON_MAP=(512 322)
# The button bar's Find: the next unit that waits for orders.
FIND_BUTTON=(50 750)
SIDE_PANEL=(758 618 258 112)
SIDE_VIEW=(982 626)
# The ship side panel's line of orders ("No orders" while it has none); its
# picture turns, its text stays.
SHIP_ORDERS=(814 656 130 14)
# Its moves left this turn ("Moves: 3 / 3").
SHIP_MOVES=(758 712 90 16)
# The planet screen's surface: 12 x 6 tiles; the tiles a project can go on
# are lit green.
SURFACE=(338 64 476 236)
PROJECT_LIST=(826 90 188 330)
FIRST_PROJECT=(900 100)
PROJECT_BUILD=(400 696)
BUILD_QUEUE=(826 452 188 260)
# Points around the map's centre (where Find puts the ship), for its move.
MAP_POINTS=("512 200" "640 322" "512 460" "384 322")
END_TURN=(946 750)
TURN_BUTTON=(884 741 124 18)

# choose_home_planet: a click on the home planet in the middle of the map
# shows it in the side panel.
choose_home_planet() {
  local side
  side=$(region_hash "${SIDE_PANEL[@]}")
  click "${HOME_ON_MAP[@]}"
  wait_for 30 "the home planet in the side panel" changed "${SIDE_PANEL[@]}" "$side"
  wait_for 30 "a settled side panel" settled "${SIDE_PANEL[@]}"
}
# lit_tile: the window coordinates of the surface tile most lit green (a
# tile a project can go on), from the X server's picture.
lit_tile() {
  timeout 10 import -window root -crop "${SURFACE[2]}x${SURFACE[3]}+$((WX + SURFACE[0]))+$((WY + SURFACE[1]))" \
    -filter Box -resize '12x6!' -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ()]+' -v x0="${SURFACE[0]}" -v y0="${SURFACE[1]}" -v w="${SURFACE[2]}" -v h="${SURFACE[3]}" '
      NR > 1 { g = $4 - ($3 + $5) / 2; if (best == "" || g > best) { best = g; bx = $1; by = $2 } }
      END { printf "%d %d\n", x0 + (bx + 0.5) * w / 12, y0 + (by + 0.5) * h / 6 }'
}

# The galaxy view's button bar (Find to Shipyard; the turn button beside it
# glows), which the screens that fill the window cover.
BUTTON_BAR=(0 740 870 26)

# The other parts of the session go their own way from the galaxy view.
if [ "$PART" != main ]; then
  part_step galaxy_view
  passed
  exit 0
fi

read_news
# The home planet first, then its screen, where an improvement is queued.
choose_home_planet
screenshot 03_home_planet_chosen
top_bar=$(region_hash 0 0 "$WW" 34)
click "${SIDE_VIEW[@]}"
wait_for 30 "the planet screen" changed 0 0 "$WW" 34 "$top_bar"
wait_for 30 "a settled planet screen" settled "${STILL_PLANET[@]}"
read -r TILE_X TILE_Y <<<"$(lit_tile)"
[ -n "${TILE_Y:-}" ] || fail "no tile of the surface could be told"
projects=$(region_hash "${PROJECT_LIST[@]}")
click "$TILE_X" "$TILE_Y"
wait_for 30 "the tile's projects" changed "${PROJECT_LIST[@]}" "$projects"
wait_for 30 "a settled project list" settled "${PROJECT_LIST[@]}"
queue=$(region_hash "${BUILD_QUEUE[@]}")
click "${FIRST_PROJECT[@]}"
wait_for 30 "a settled project list" settled "${PROJECT_LIST[@]}"
click "${PROJECT_BUILD[@]}"
wait_for 30 "the project in the build queue" changed "${BUILD_QUEUE[@]}" "$queue"
wait_for 30 "a settled build queue" settled "${BUILD_QUEUE[@]}"
screenshot 03_improvement_queued
top_bar=$(region_hash 0 0 "$WW" 34)
click "${PLANET_DONE[@]}"
wait_for 30 "the galaxy view" changed 0 0 "$WW" 34 "$top_bar"
wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
# A ship: Find selects the next of the player's ships that waits for
# orders (the side panel shows it, the map centres on it); a right click on
# the map orders its move, and the panel's line of orders shows the
# destination instead of "No orders".
read_news
side=$(region_hash "${SIDE_PANEL[@]}")
click "${FIND_BUTTON[@]}"
wait_for 30 "a ship in the side panel" changed "${SIDE_PANEL[@]}" "$side"
wait_for 30 "a settled ship side panel" settled "${SHIP_ORDERS[@]}"
wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
screenshot 03_ship_selected
orders=$(region_hash "${SHIP_ORDERS[@]}")
# The ship lies anywhere in the galaxy, its edge maybe close: a point
# outside it takes no order, so the four directions are tried in turn. A
# point within this turn's reach (an anomaly next to the start) takes the
# ship there at once: its moves are spent and its orders line stays, and an
# anomaly's event screen may come.
moves=$(region_hash "${SHIP_MOVES[@]}")
move_taken() {
  changed "${SHIP_ORDERS[@]}" "$orders" || changed "${SHIP_MOVES[@]}" "$moves" || popup_shown
}
ordered=0
for point in "${MAP_POINTS[@]}"; do
  read -r px py <<<"$point"
  click "$px" "$py" 3
  within 4 move_taken && { ordered=1; break; }
done
((ordered)) || fail "no right click around the ship gave it a move order in the side panel"
screenshot 03_ship_ordered
echo "player_session: the ship took the right click's move order"
# End Turn three times: the turn button hides while the turn runs and comes
# back for the next one with the next date. On the smallest galaxy a turn
# can pass between two looks, so a new date tells a turn that ran too.
# end_turn_shown: the turn button's blue (lighter under the pointer) where
# the bar is dark while the turn runs.
end_turn_shown() {
  local r g b
  read -r r g b <<<"$(pixel 900 750)"
  [ "${b:-0}" -gt 100 ] && [ "${r:-0}" -ge 40 ] && [ "${r:-0}" -le 100 ]
}
turn_button_back() {
  # News coming with the turn holds it until read.
  popup_shown && { read_news; return 1; }
  changed "${DATE[@]}" "$date_then" && end_turn_shown && settled "${TURN_BUTTON[@]}"
}
# turn_started: the turn button hid, or the turn already ran. News or an
# event's screen that came in front of it (the ship's move can end at an
# anomaly) took the click: read, and End Turn pressed again.
turn_started() {
  if popup_shown; then
    read_news
    click "${END_TURN[@]}"
    return 1
  fi
  changed "${TURN_BUTTON[@]}" "$shown" || changed "${DATE[@]}" "$date_then"
}
# The wait itself is the game's own figure: the frame loop logs, for each
# End Turn, the time from the press to the frame that shows the turn button
# again, and how much of it went to frames that showed a move, a popup or a
# battle (the script's polling of screenshots would add its own seconds).
END_TURN_LINE="End Turn: the turn button is back after"
END_TURN_TARGET_MS=150
date_before=$(region_hash "${DATE[@]}")
for turn in 1 2 3; do
  read_news
  shown=$(region_hash "${TURN_BUTTON[@]}")
  date_then=$(region_hash "${DATE[@]}")
  end_turn_lines=$(log_count "$END_TURN_LINE")
  click "${END_TURN[@]}"
  wait_for 30 "the turn button hidden (turn $turn)" turn_started
  wait_for 60 "the turn button back (turn $turn)" turn_button_back
  wait_for 10 "the End Turn log line (turn $turn)" log_more_than "$END_TURN_LINE" "$end_turn_lines"
  read -r total beyond shown_frames frames <<<"$(grep -F "$END_TURN_LINE" "$LOG" | tail -n 1 |
    sed -n 's/.*back after \([0-9.]*\) ms, \([0-9]*\) frames; \([0-9.-]*\) ms beyond the \([0-9]*\) frames.*/\1 \3 \4 \2/p')"
  verdict=$(awk -v b="${beyond:-1e9}" -v t="$END_TURN_TARGET_MS" 'BEGIN { print (b <= t ? "met" : "MISSED") }')
  SPEED+=("End Turn to the turn button's return (turn $turn, the game's log): ${total:-?} ms in ${frames:-?} frames; beyond the ${shown_frames:-?} frames that showed a move, a popup or a battle: now ${beyond:-?} ms / target <= $END_TURN_TARGET_MS ms / $verdict")
done
wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
[ "$(region_hash "${DATE[@]}")" != "$date_before" ] || fail "the top bar's date did not change over three turns"
screenshot 03_after_three_turns
convert "$LAST_SHOT" -crop "${WW}x34+${WX}+${WY}" +repage "$OUT/shots/03_top_bar.png"

# The galaxy view's button bar and the top bar's date, as the game is saved:
# the loaded game must show both again.
# date_glyphs FILE: the date's light letters only, as a black and white
# picture (the map's labels, which can reach into the top bar while its
# camera moves, are darker, but their light edges remain: two pictures of
# one date differ by a few pixels, of two dates by a few hundred).
date_glyphs() {
  timeout 10 import -window root -crop "${DATE[2]}x${DATE[3]}+$((WX + DATE[0]))+$((WY + DATE[1]))" png:- 2>/dev/null |
    convert - -colorspace Gray -threshold 70% "$1"
}
same_date() {
  local differing
  differing=$( (compare -metric AE "$1" "$2" null: 2>&1 || true) | sed -n 's/^\([0-9]*\).*/\1/p')
  [ -n "$differing" ] && [ "$differing" -le 60 ]
}
read_news
SAVED_BUTTON_BAR=$(region_hash "${BUTTON_BAR[@]}")
date_glyphs "$OUT/shots/04_saved_date.png"
galaxy_view_shown() { [ "$(region_hash "${BUTTON_BAR[@]}")" = "$SAVED_BUTTON_BAR" ]; }

# ---- the window a player meets, on the galaxy view of the running game:
# made larger and smaller from outside, switched to full screen and back as
# a desktop does, covered by another window that takes the focus, its
# device lost once, and its frame rate while the map scrolls.
#
# The window's size on the screen, and the rectangle in it that shows the
# program's picture (PX PY PW PH, window coordinates): the client area stays
# WW x WH and is shown whole and undistorted, centred, with black bars where
# the window's shape differs (the same rounding as the program's).
SHOWN_W=$WW
SHOWN_H=$WH
PX=0
PY=0
PW=$WW
PH=$WH
shown_geometry() {
  eval "$(timeout 10 xdotool getwindowgeometry --shell "$WINDOW")"
  WX=$X
  WY=$Y
  SHOWN_W=$WIDTH
  SHOWN_H=$HEIGHT
  if ((SHOWN_W * WH >= SHOWN_H * WW)); then
    PH=$SHOWN_H
    PW=$(((2 * SHOWN_H * WW + WH) / (2 * WH)))
    ((PW > SHOWN_W)) && PW=$SHOWN_W
    PX=$(((SHOWN_W - PW) / 2))
    PY=0
  else
    PW=$SHOWN_W
    PH=$(((2 * SHOWN_W * WH + WW) / (2 * WW)))
    ((PH > SHOWN_H)) && PH=$SHOWN_H
    PY=$(((SHOWN_H - PH) / 2))
    PX=0
  fi
}
# shown_x X, shown_y Y: where the window shows the client area's X or Y.
shown_x() { echo $((PX + $1 * PW / WW)); }
shown_y() { echo $((PY + $1 * PH / WH)); }
# click_shown X Y: a click at the client-area point X Y where the window
# shows it now.
click_shown() {
  click "$(shown_x "$1")" "$(shown_y "$2")"
}
# layout_of SHOT OUT [whole]: the picture's part of SHOT at the size it is
# shown, as golden shrinks it: its foot (the console and the button bar,
# whose places tell the layout; the galaxy map above them moves with its
# camera), or with "whole" all of it.
layout_of() {
  local crop="${PW}x$((158 * PH / WH))+$((WX + PX))+$((WY + PY + 610 * PH / WH))" size='64x10!'
  [ "${3:-}" = whole ] && crop="${PW}x${PH}+$((WX + PX))+$((WY + PY))" size='64x48!'
  convert "$1" -crop "$crop" +repage -filter Box -resize "$size" -strip "$2"
}
# layout_difference A B: the root mean square of two layouts' differences.
layout_difference() {
  (compare -metric RMSE "$1" "$2" null: 2>&1 || true) | sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p'
}
# bars_black SHOT: the window's parts beside the picture are black, every
# pixel of them (nothing a larger picture left there): the window with its
# picture blacked out has no light pixel.
bars_black() {
  ((PX > 0 || PY > 0)) || return 0
  local lightest
  lightest=$(convert "$1" -crop "${SHOWN_W}x${SHOWN_H}+${WX}+${WY}" +repage -fill black \
    -draw "rectangle $PX,$PY $((PX + PW - 1)),$((PY + PH - 1))" -format '%[fx:maxima]' info: 2>/dev/null) || return 1
  awk -v l="${lightest:-1}" 'BEGIN { exit !(l == 0) }'
}
# laid_out NAME: a screenshot whose layout is the galaxy view's at the
# program's own size, at golden's tolerance, between black bars.
laid_out() {
  screenshot "$1"
  layout_of "$LAST_SHOT" "$OUT/shots/$1.layout.png"
  local rmse
  rmse=$(layout_difference "$OUT/shots/$1.layout.png" "$OUT/shots/07_window_before.layout.png")
  [ -n "$rmse" ] && awk -v r="$rmse" -v t="$GOLDEN_TOLERANCE" 'BEGIN { exit !(r <= t) }' && bars_black "$LAST_SHOT"
}
# resized W H NAME: the window at W x H on the screen, laid out again.
resized() {
  timeout 10 xdotool windowsize "$WINDOW" "$1" "$2" || fail "xdotool could not resize the window"
  shown_is() { shown_geometry && [ "$SHOWN_W" = "$1" ] && [ "$SHOWN_H" = "$2" ]; }
  wait_for 10 "a window of $1 x $2" shown_is "$1" "$2"
  wait_for 20 "the galaxy view laid out at $1 x $2" laid_out "$3"
}
# The button bar's Planets button and the planet list it opens over the
# galaxy view (window coordinates at 1024 x 768).
PLANETS_BUTTON=(230 750)
LIST_DIALOG=(214 42 596 630)
# planets_list_opens NAME: the Planets button, clicked where the window
# shows it now, opens the planet list, and closes it again: the pointer
# reaches the control under it.
planets_list_opens() {
  local list=(${LIST_DIALOG[@]}) area before
  area=("$(shown_x "${list[0]}")" "$(shown_y "${list[1]}")" "$((list[2] * PW / WW))" "$((list[3] * PH / WH))")
  before=$(region_hash "${area[@]}")
  click_shown "${PLANETS_BUTTON[@]}"
  wait_for 20 "the planet list ($1)" changed "${area[@]}" "$before"
  wait_for 20 "a settled planet list ($1)" settled "${area[@]}"
  screenshot "$1"
  local open
  open=$(region_hash "${area[@]}")
  # Closed by the same button: after the list's own Close the button takes
  # one more click before it opens the list again.
  click_shown "${PLANETS_BUTTON[@]}"
  wait_for 20 "the planet list's close ($1)" changed "${area[@]}" "$open"
}
# full_screen on|off: what a desktop's window manager does when the player
# asks for full screen (its key, wmctrl's EWMH request): the window's
# _NET_WM_STATE says so and the window covers the screen; off, both go back.
# The session runs no window manager, so the script does its part.
full_screen() {
  if [ "$1" = on ]; then
    timeout 10 xprop -id "$WINDOW" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_FULLSCREEN ||
      fail "xprop could not set the window's state"
    timeout 10 xdotool windowmove "$WINDOW" 0 0 || fail "xdotool could not move the window"
    read -r SCREEN_W SCREEN_H <<<"$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
    resized "$SCREEN_W" "$SCREEN_H" 07_window_full_screen
  else
    timeout 10 xprop -id "$WINDOW" -remove _NET_WM_STATE || fail "xprop could not clear the window's state"
    timeout 10 xdotool windowmove "$WINDOW" "$2" "$3" || fail "xdotool could not move the window"
    resized "$WW" "$WH" 07_window_back_from_full_screen
  fi
}

window_steps() {
  local t0 home_x home_y
  t0=$(now)
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
  screenshot 07_window_before
  layout_of "$LAST_SHOT" "$OUT/shots/07_window_before.layout.png"
  home_x=$WX
  home_y=$WY

  # Larger and smaller, from outside, then full screen: the picture
  # follows the window, and clicks land where the controls are shown.
  resized 1200 900 07_window_larger
  resized 800 600 07_window_smaller
  # Of another shape (16:9, as a window manager's tiling may make it): the
  # picture keeps its own, between bars left and right.
  timeout 10 xdotool windowmove "$WINDOW" 0 0 || fail "xdotool could not move the window"
  resized 1280 720 07_window_wide
  # Full screen (another shape again, 5:4: bars above and below) and back,
  # as the desktop does it; a click lands on the control shown under it.
  full_screen on
  planets_list_opens 07_window_full_screen_list
  full_screen off "$home_x" "$home_y"
  window_origin
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
  echo "player_session: the window laid out at 1200 x 900, 800 x 600, 1280 x 720, full screen and back ($(since "$t0") s)"

  # Another window raised over it takes the focus; taken away, the part it
  # covered shows the game again while the game waits for the focus; with
  # the focus back a click works.
  timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "xdotool could not focus the game"
  local cover=(300 200 320 120) xm covered
  xmessage -geometry "${cover[2]}x${cover[3]}+$((WX + cover[0]))+$((WY + cover[1]))" \
    "Another program's window over the game" >/dev/null 2>&1 &
  # Not among PIDS: it goes here, or with the display at the end.
  xm=$!
  xmessage_window() {
    XM_WINDOW=$(xwininfo -root -children 2>/dev/null | awk '/"xmessage"/ { print $1; exit }')
    [ -n "$XM_WINDOW" ] && xwininfo -id "$XM_WINDOW" 2>/dev/null | grep -q "Map State: IsViewable"
  }
  wait_for 20 "the other window" xmessage_window
  timeout 10 xdotool windowfocus --sync "$XM_WINDOW" || fail "xdotool could not focus the other window"
  # Without the focus the game runs no frame: its turning ship stands.
  wait_for 20 "the game waiting without the focus" settled "${SIDE_PANEL[@]}"
  screenshot 07_window_covered
  covered=$(region_hash "${cover[@]}")
  kill "$xm" 2>/dev/null || true
  wait "$xm" 2>/dev/null || true
  wait_for 20 "the game's picture where the other window was" changed "${cover[@]}" "$covered"
  screenshot 07_window_uncovered
  local paused
  paused=$(region_hash "${SIDE_PANEL[@]}")
  timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "xdotool could not focus the game again"
  # SDL reports the focus back a moment after the X server gave it (it
  # waits out a focus that only flickers): until then the game runs no
  # frame, and a click then is lost. Its frames running again (the side
  # panel's ship turns) tell it has the focus.
  wait_for 20 "the game running again with the focus" changed "${SIDE_PANEL[@]}" "$paused"
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
  planets_list_opens 07_window_refocused_list
  echo "player_session: the focus lost to another window and back; the click after it works ($(since "$t0") s)"

  # The device lost once (nothing in the GL stand-in loses it: the test's
  # trigger file): reset, every window drawn again as before.
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
  screenshot 07_window_before_device_lost
  layout_of "$LAST_SHOT" "$OUT/shots/07_window_before_device_lost.layout.png" whole
  local resets
  resets=$(log_count "Attempting to reset device.")
  : >"$QV_FORCE_DEVICE_LOST_FILE"
  taken() { [ ! -e "$QV_FORCE_DEVICE_LOST_FILE" ]; }
  wait_for 20 "the device lost" taken
  wait_for 20 "the device's reset" log_more_than "Attempting to reset device." "$resets"
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended at the device's loss"
  log_has "ValidateDevice::" && fail "the lost device could not be reset"
  wait_for 30 "the galaxy view drawn again after the reset" laid_out 07_window_after_device_lost
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
  # Every window, the galaxy map's scene too, drawn as before the loss.
  screenshot 07_window_after_device_lost
  layout_of "$LAST_SHOT" "$OUT/shots/07_window_after_device_lost.layout.png" whole
  local rmse
  rmse=$(layout_difference "$OUT/shots/07_window_after_device_lost.layout.png" \
    "$OUT/shots/07_window_before_device_lost.layout.png")
  awk -v r="${rmse:-1}" -v t="$GOLDEN_TOLERANCE" 'BEGIN { exit !(r <= t) }' ||
    fail "after the device's reset the window differs from before by ${rmse:-?} (07_window_after_device_lost.png)"
  echo "player_session: the device lost and reset; the window differs from before by $rmse (at most $GOLDEN_TOLERANCE)"

  # Frames per second while the map scrolls (the pointer on the left edge,
  # then on the right one), from the game's own frame rate display
  # (Ctrl+F), which logs its figure every two seconds. The first figure
  # counts from before it was shown: the two after it, one a side, are the
  # ones.
  local figures shown_lines
  shown_lines=$(log_count "Frame rate:")
  key ctrl+f
  wait_for 10 "the frame rate display" log_more_than "Frame rate:" "$shown_lines"
  shown_lines=$(log_count "Frame rate:")
  # Each edge for one figure: the pointer moves as a figure is logged.
  timeout 10 xdotool mousemove $((WX + 2)) $((WY + 300)) || fail "xdotool could not move the pointer"
  wait_for 10 "a frame rate figure while the map scrolls left" log_more_than "Frame rate:" "$shown_lines"
  timeout 10 xdotool mousemove $((WX + WW - 3)) $((WY + 300)) || fail "xdotool could not move the pointer"
  wait_for 10 "a frame rate figure while the map scrolls right" log_more_than "Frame rate:" $((shown_lines + 1))
  timeout 10 xdotool mousemove $((WX + WW / 2)) $((WY + 300)) || fail "xdotool could not move the pointer"
  figures=$(grep -F "Frame rate:" "$LOG" | tail -n +$((shown_lines + 1)) | head -n 2 |
    sed -n 's/.*Frame rate: *\([0-9.]*\).*/\1/p' | tr '\n' ' ')
  key ctrl+f
  SPEED+=("frames per second on the galaxy view while it scrolls (two-second figures, left then right, 1024 x 768): ${figures:-none}")
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
  SPEED+=("the window's steps: $(since "$t0") s")
}
window_steps

# ---- step 4: the save dialog (Ctrl+L), a typed name, Save; the game is
# saved in the user folder and its state hash logged; out through the
# menu's Quit and its question.
key ctrl+l
wait_for 30 "the save dialog" save_dialog_shown
wait_for 30 "a settled save dialog" settled "${SAVE_DIALOG[@]}"
click "${SAVE_NAME_FIELD[@]}"
# Whatever name the dialog offers goes first.
key End
timeout 10 xdotool key --delay 20 --repeat 32 BackSpace || fail "xdotool could not clear the name"
timeout 10 xdotool type --delay 30 "$SAVE_NAME" || fail "xdotool could not type the name"
screenshot 04_save_dialog
saved_line="Save Game: \"$SAVE_NAME\" saved, state hash"
t0=$(now)
click "${SAVE_BUTTON[@]}"
wait_for 60 "the saved game" log_has "$saved_line"
SPEED+=("save: $(since "$t0") s")
# Backspace's key-down cleared the name; the character the window system
# sends after it was taken quietly.
log_has "Tried to enter unprintable character" && fail "a key typed into the name field was logged as unprintable"
SAVE_FILE="$USER_DIR/$SAVE_NAME.sav"
[ -s "$SAVE_FILE" ] || fail "no save file $SAVE_FILE"
SAVE_HASH=$(state_hash "$saved_line")
[ -n "$SAVE_HASH" ] || fail "the save's log line has no state hash"
echo "player_session: saved $SAVE_FILE, state hash $SAVE_HASH"
wait_for 30 "the save dialog's close" save_dialog_gone
# Out through the menu, as a player quits.
quit_by_menu 04_quit_question
cp "$LOG" "$OUT/QV2Umbrath-1.debug.err"

# ---- step 5: start again, and load that save through the title's save
# and load dialog: the loaded game's state hash is the saved one's.
t0=$(now)
start_program "$QV2" "Vastrim2: Umbrath"
skip_intro_to_menu
TITLE_SHOT=05_title
wait_for 30 "enabled title buttons" title_ready
SPEED+=("second start-up to the title screen: $(since "$t0") s")
click "${TITLE_SAVES[@]}"
wait_for 30 "the load dialog" save_dialog_shown
wait_for 30 "a settled load dialog" settled "${SAVE_DIALOG[@]}"
screenshot 05_load_dialog
# Outside a game the newest save is the one selected.
loaded_line="Load Game: \"$SAVE_NAME"
t0=$(now)
click "${LOAD_BUTTON[@]}"
wait_for 60 "the loaded game" log_has "$loaded_line"
LOAD_HASH=$(state_hash "$loaded_line")
[ -n "$LOAD_HASH" ] || fail "the load's log line has no state hash"
[ "$LOAD_HASH" = "$SAVE_HASH" ] ||
  fail "the loaded game's state hash $LOAD_HASH is not the saved one's $SAVE_HASH"
echo "player_session: loaded $SAVE_NAME, state hash $LOAD_HASH (the saved one's)"
SPEED+=("load (the dialog's Load) to the logged state hash: $(since "$t0") s")
screenshot 05_after_load
# The loaded game opens as a new one does, on the research screen, whose
# button leads to the home planet's screen, whose own leads to the galaxy
# view; it shows the saved game's date.
research_button=(900 712 100 26)
loading_button=$(region_hash "${research_button[@]}")
wait_for 60 "the loaded game's research screen" changed "${research_button[@]}" "$loading_button"
wait_for 30 "a settled research screen" settled "${STILL_PLANET[@]}"
click_and_wait "the research screen's button" "${RESEARCH_DONE[@]}" "${STILL_PLANET[@]}"
click "${PLANET_DONE[@]}"
wait_for 60 "the loaded game's galaxy view" galaxy_view_shown
wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
SPEED+=("load (the dialog's Load) to the galaxy view: $(since "$t0") s")
screenshot 05_game
date_glyphs "$OUT/shots/05_loaded_date.png"
same_date "$OUT/shots/04_saved_date.png" "$OUT/shots/05_loaded_date.png" ||
  fail "the loaded game's top bar does not show the saved game's date (04_saved_date.png, 05_loaded_date.png)"
echo "player_session: the loaded game shows the saved game's date"
cp "$LOG" "$OUT/QV2Umbrath-2.debug.err"
# A running loaded game: the close button asks, yes ends the program.
quit_by_close_button 05_quit_question

# ---- Vastrim2 in the same display, to its title screen, and out through
# the title's Quit. The two share the user folders, so it starts after the
# other has ended; it finds the first run's preferences. It starts at full
# screen, as a player's first start does (the preferences' default): the
# window covers the screen by itself, with no window manager to ask, and
# shows the title whole between black bars.
t0=$(now)
start_program "$VASTRIM" "Vastrim2" full
read -r SCREEN_W SCREEN_H <<<"$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
covers_screen() {
  xwininfo -id "$WINDOW" 2>/dev/null | awk -v w="$SCREEN_W" -v h="$SCREEN_H" '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { ww = $2 } /Height:/ { wh = $2 }
    END { exit !(x == 0 && y == 0 && ww == w && wh == h) }'
}
wait_for 10 "Vastrim2's window covering the screen ($SCREEN_W x $SCREEN_H)" covers_screen
skip_intro_to_menu
T_VASTRIM=$(since "$t0")
SPEED+=("Vastrim2 start-up to the title screen: $T_VASTRIM s")
shown_geometry
# The title drawn in the picture's rectangle (not black), nothing beside it.
title_shown() {
  screenshot 06_vastrim2_title
  bars_black "$LAST_SHOT" || return 1
  local mean
  mean=$(convert "$LAST_SHOT" -crop "${PW}x${PH}+$((WX + PX))+$((WY + PY))" +repage -format '%[fx:mean]' info: \
    2>/dev/null) || return 1
  awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.02) }'
}
wait_for 20 "Vastrim2's title whole between black bars at full screen" title_shown
echo "player_session: Vastrim2 at full screen covers the screen ($SHOWN_W x $SHOWN_H), its title in ${PW} x ${PH} at ${PX},${PY}"
# Out through the window manager's close button: at the title nothing asks.
timeout 20 python3 "$SCRIPT_DIR/wm_close.py" "$WINDOW" || fail "the close button could not be pressed"
wait_exit 30
cp "$LOG" "$OUT/Vastrim2.debug.err"

passed
