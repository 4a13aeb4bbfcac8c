# The session's options part (player_session.sh --part options): in the new
# game's race editor, the race saved twice under its own name (the second
# time the name is listed: the overwrite question comes, and Yes writes);
# on the galaxy view, three options changed, each seen taking effect; then
# a last start, whose device is made with the multisampling chosen.

# The race editor's Save, and the message box's buttons (its Done, the
# question's Yes).
EDITOR_SAVE=(311 727)
QUESTION_YES=(466 490)
# The question's text and buttons, inside the box; the race's turning ship
# shows beside it.
QUESTION_AREA=(300 272 424 236)
EDITOR_SHIP_ABOVE=(492 176 256 74)
EDITOR_SHIP_BESIDE=(731 250 17 182)

part_race_editor() {
  local race_file="$USER_DIR/Terran Concord.customracexml" written question
  [ -e "$race_file" ] && fail "a race file $race_file stands before the race was saved"
  # The first Save: a new name, saved at once.
  click "${EDITOR_SAVE[@]}"
  wait_for 30 "the race editor's saved message" message_shown
  race_saved() { [ -s "$race_file" ]; }
  wait_for 10 "the race file $race_file" race_saved
  read_message
  written=$(stat -c %y "$race_file")
  # The second Save: the name is listed now; the question comes first.
  question=$(region_hash "${QUESTION_AREA[@]}")
  click "${EDITOR_SAVE[@]}"
  wait_for 30 "the overwrite question" changed "${QUESTION_AREA[@]}" "$question"
  wait_for 30 "a settled overwrite question" settled "${QUESTION_AREA[@]}"
  [ "$(stat -c %y "$race_file")" = "$written" ] || fail "the race file was written before the question was answered"
  screenshot 12_race_overwrite_question
  golden 12_race_overwrite_question "${EDITOR_SHIP_ABOVE[0]},${EDITOR_SHIP_ABOVE[1]},${EDITOR_SHIP_ABOVE[2]},${EDITOR_SHIP_ABOVE[3]}" \
    "${EDITOR_SHIP_BESIDE[0]},${EDITOR_SHIP_BESIDE[1]},${EDITOR_SHIP_BESIDE[2]},${EDITOR_SHIP_BESIDE[3]}"
  click "${QUESTION_YES[@]}"
  rewritten() { [ "$(stat -c %y "$race_file")" != "$written" ]; }
  wait_for 30 "the race file written again after Yes" rewritten
  wait_for 30 "the race editor's saved message" message_shown
  read_message
  echo "player_session: the race saved under a listed name: asked first, written after Yes"
}

part_galaxy_view() {
  local t_part t0 foot
  t_part=$(now)
  # ---- options: the menu's options screen; multisampling raised (Video),
  # ship damage hidden and the tactical map zoom moved (Display and Battles);
  # Continue. The two that apply at once say so in the log as they reach the
  # drawing; multisampling asks for a restart, and the next start's device
  # is made with it.
  OPTIONS_LEFT=(42 126 304 540)
  OPTIONS_TAB_DISPLAY=(321 98)
  OPTIONS_TAB_VIDEO=(701 98)
  OPTIONS_CONTINUE=(115 697)
  MULTISAMPLE_UP=(313 270)
  MULTISAMPLE_VALUE=(190 262 110 20)
  SHIP_DAMAGE_BOX=(373 302)
  SHIP_DAMAGE_ROW=(362 292 24 20)
  # The tactical zoom's slider: a click on its track right of the knob.
  TACTICAL_TRACK=(250 489)
  TACTICAL_VALUE=(240 460 60 16)
  read_news
  foot=$(region_hash "${OPTIONS_FOOT[@]}")
  click "${MENU_BUTTON[@]}"
  wait_for 30 "the options screen" changed "${OPTIONS_FOOT[@]}" "$foot"
  wait_for 30 "a settled options screen" settled "${OPTIONS_FOOT[@]}"
  click_and_wait "the options' Video tab" "${OPTIONS_TAB_VIDEO[@]}" "${OPTIONS_LEFT[@]}"
  click_and_wait "multisampling's up arrow" "${MULTISAMPLE_UP[@]}" "${MULTISAMPLE_VALUE[@]}"
  screenshot 12_options_video
  click_and_wait "the options' Display and Battles tab" "${OPTIONS_TAB_DISPLAY[@]}" "${OPTIONS_LEFT[@]}"
  click_and_wait "the ship damage box" "${SHIP_DAMAGE_BOX[@]}" "${SHIP_DAMAGE_ROW[@]}"
  click_and_wait "the tactical zoom's track" "${TACTICAL_TRACK[@]}" "${TACTICAL_VALUE[@]}"
  screenshot 12_options_display
  click "${OPTIONS_CONTINUE[@]}"
  wait_for 30 "the ship damage effects hidden" log_has "Options: ship damage effects hidden."
  wait_for 30 "the tactical zoom applied" log_has "Options: the map's overlays change their look at zoom"
  echo "player_session: $(grep -F "Options: the map's overlays" "$LOG" | tail -n 1 | sed 's/^Debug Message: *//')"
  wait_for 30 "the notice that multisampling needs a restart" message_shown
  screenshot 12_restart_notice
  read_message
  grep -qx "Multisample=1" "$USER_DIR/Prefs.ini" || fail "the preferences file does not hold the raised multisampling"
  grep -qx "ShowShipDamage=0" "$USER_DIR/Prefs.ini" || fail "the preferences file still shows ship damage"
  echo "player_session: ship damage hidden and the tactical zoom moved at once; multisampling waits for a restart"

  SPEED+=("the options part from the galaxy view: $(since "$t_part") s")
  quit_by_close_button 13_quit_question
  cp "$LOG" "$OUT/QV2Umbrath-1.debug.err"
  # The next start makes its device with the multisampling chosen.
  t0=$(now)
  start_program "$QV2" "Vastrim2: Umbrath"
  skip_intro_to_menu
  log_has "Multisample: 1" || fail "the next start's device was not made with the multisampling chosen"
  echo "player_session: the next start's device: $(grep -F "Attempting to create D3DDevice" "$LOG" | tail -n 1 | sed 's/^Debug Message: *//')"
  SPEED+=("the start with multisampling to the title screen: $(since "$t0") s")
  timeout 20 python3 "$SCRIPT_DIR/wm_close.py" "$WINDOW" || fail "the close button could not be pressed"
  wait_exit 30
}
