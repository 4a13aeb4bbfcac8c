# Helpers of the scripts that play the programs in a real X window
# (player_session.sh, program_waits.sh): finding the program's window,
# closing the start-up warning box, and a digest of a screen region.
# They read WX and WY (the window's origin on the screen) and OUT, and tell
# a failure on descriptor 3, which the scripts keep for their own errors.

# The running script's name, to begin its notes with.
script_name() {
  local name="${0##*/}"
  echo "${name%.sh}"
}

# find_window TITLE: the top-level window whose title begins with TITLE
# (the programs add their version). xdotool's name search misses titles set
# as UTF-8, which SDL's are: the X server's own tree is read instead.
# The start-up warning box (close_start_warning) is captioned "Vastrim2"
# too, but has no window class: "Vastrim2": () in the list. Vastrim2's own
# window title starts with the same word, so the box is skipped here, or a
# box that opens between the two calls of start_program's poll is taken
# for the program's window.
find_window() {
  local id
  id=$(xwininfo -root -children 2>/dev/null | awk -v t="\"$1" 'index($0, t) && !index($0, "\": ()") { print $1; exit }')
  [ -n "$id" ] || return 1
  xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || return 1
  WINDOW="$id"
}

# On a machine whose display has no 3D-accelerated card (llvmpipe, as here)
# both programs warn at start-up, before their window opens, in a message
# box captioned "Vastrim2" that waits for the player: the script closes it
# as a player would, with Return. A machine with such a card shows none.
close_start_warning() {
  local id
  id=$(xwininfo -root -tree 2>/dev/null | awk '/"Vastrim2": \(/ { print $1; exit }')
  [ -n "$id" ] || return 0
  xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || return 0
  timeout 10 xdotool windowfocus "$id" key Return 2>/dev/null || return 0
  # The wait's poll swallows what its command prints: the note goes to a file.
  echo "$(script_name): the start-up warning box was closed with Return" >>"$OUT/start_warning"
}

# region_hash X Y W H: a digest of a screen region's pixels.
# A busy machine can keep the X server from answering in time: the picture
# is asked for again (three tries at most, as screenshot does); without one
# the step fails saying so, not at the assignment that wanted the digest.
region_hash() {
  local i digest
  for i in 1 2 3; do
    digest=$(timeout 10 import -window root -crop "${3}x${4}+$((WX + $1))+$((WY + $2))" rgb:- 2>/dev/null | md5sum) &&
      { echo "${digest%% *}"; return 0; }
  done
  echo "$(script_name): the X server gave no picture of the region $* in three tries" >&3
  return 1
}
