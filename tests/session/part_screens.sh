# The session's screens part (player_session.sh --part screens): on the new
# game's galaxy view, the home planet's screen opened by a double click on
# the map, a technology picked on the research screen, a ship designed and
# saved in the designer, and that ship built at the home planet's starport.
# Out through the close button's quit question.

# double_click X Y: two real clicks in a row at window coordinates, as a
# player's double click (the X server stamps both; the pause between them is
# well inside a desktop's double-click time).
double_click() {
  timeout 10 xdotool mousemove $((WX + $1)) $((WY + $2)) click --repeat 2 --delay 80 1 ||
    fail "xdotool could not double-click"
}
# back_to_galaxy_view BUTTON_X BUTTON_Y: a screen's button that leads back to
# the galaxy view, and the view settled.
back_to_galaxy_view() {
  local bar
  bar=$(region_hash "${BUTTON_BAR[@]}")
  click "$1" "$2"
  wait_for 30 "the galaxy view" changed "${BUTTON_BAR[@]}" "$bar"
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
}
# planet_screen_by_double_click: the home planet's screen, opened from the
# map by a double click on the planet.
planet_screen_by_double_click() {
  local bar
  read_news
  bar=$(region_hash "${BUTTON_BAR[@]}")
  double_click "${HOME_ON_MAP[@]}"
  wait_for 30 "the planet screen after a double click on the home planet" changed "${BUTTON_BAR[@]}" "$bar"
  wait_for 30 "a settled planet screen" settled "${STILL_PLANET[@]}"
}

part_galaxy_view() {
  local t_part console yard
  t_part=$(now)
  # ---- the planet screen by a double click: the home planet's own screen,
  # the one the new game showed (its golden), reached from the map.
  planet_screen_by_double_click
  screenshot 08_planet_by_double_click
  golden 08_planet_by_double_click --as 03_planet 12,62,128,128
  back_to_galaxy_view "${PLANET_DONE[@]}"
  echo "player_session: a double click on the home planet opened its planet screen"

  # ---- research: the button bar's Research opens the research screen; a
  # double click on a technology of its list picks it and closes the screen;
  # the galaxy view's console tells the new choice.
  RESEARCH_BUTTON=(590 750)
  # The list's second technology (the first is the one the game picked).
  RESEARCH_SECOND=(150 137)
  RESEARCH_LIST=(16 78 288 300)
  CONSOLE=(402 618 296 110)
  console=$(region_hash "${CONSOLE[@]}")
  click_and_wait "the Research button" "${RESEARCH_BUTTON[@]}" "${RESEARCH_LIST[@]}"
  screenshot 09_research_screen
  double_click "${RESEARCH_SECOND[@]}"
  wait_for 30 "the galaxy view's console telling the picked technology" changed "${CONSOLE[@]}" "$console"
  wait_for 30 "a settled game screen" settled "${STILL_GAME[@]}"
  screenshot 09_research_chosen
  # The home star's surface and the side panel's planet turn.
  golden 09_research_chosen 308,370,112,112 758,618,60,60
  echo "player_session: a technology picked on the research screen shows on the console"

  # ---- the designer: the button bar's Shipyard, its New (the designer on
  # an empty design), the smallest hull, Save, a name and OK; the shipyard
  # lists the new design, and its file is in the user folder.
  SHIPYARD_BUTTON=(680 750)
  YARD_LIST=(16 162 306 520)
  YARD_NEW=(404 714)
  YARD_DONE=(953 714)
  # The shipyard's and the designer's turning ship.
  YARD_MODEL=(340 104 400 360)
  DESIGNER_HULLS=(8 178 304 292)
  DESIGNER_TINY_HULL=(150 287)
  DESIGNER_STATS=(792 186 224 150)
  DESIGNER_SAVE=(826 713)
  # The save's dialog: the name field and OK.
  DESIGN_DIALOG=(300 236 420 220)
  DESIGN_NAME_FIELD=(340 278)
  DESIGN_OK=(431 524)
  DESIGN_NAME="Lantern"
  DESIGN_FILE="$USER_DIR/ships/$DESIGN_NAME.xml"
  [ -e "$DESIGN_FILE" ] && fail "a design file $DESIGN_FILE stands before the design was made"
  click_and_wait "the Shipyard button" "${SHIPYARD_BUTTON[@]}" "${YARD_LIST[@]}"
  screenshot 10_shipyard
  click_and_wait "the shipyard's New" "${YARD_NEW[@]}" "${DESIGNER_HULLS[@]}"
  click_and_wait "the tiny hull" "${DESIGNER_TINY_HULL[@]}" "${DESIGNER_STATS[@]}"
  screenshot 10_designer_hull
  click_and_wait "the designer's Save" "${DESIGNER_SAVE[@]}" "${DESIGN_DIALOG[@]}"
  click "${DESIGN_NAME_FIELD[@]}"
  key End
  timeout 10 xdotool key --delay 20 --repeat 32 BackSpace || fail "xdotool could not clear the name"
  timeout 10 xdotool type --delay 30 "$DESIGN_NAME" || fail "xdotool could not type the name"
  screenshot 10_design_named
  yard=$(region_hash "${YARD_LIST[@]}")
  click "${DESIGN_OK[@]}"
  design_saved() { [ -s "$DESIGN_FILE" ]; }
  wait_for 30 "the design's file $DESIGN_FILE" design_saved
  wait_for 30 "the shipyard's list again" changed "${YARD_LIST[@]}" "$yard"
  wait_for 30 "a settled shipyard list" settled "${YARD_LIST[@]}"
  screenshot 10_shipyard_new_design
  golden 10_shipyard_new_design "${YARD_MODEL[0]},${YARD_MODEL[1]},${YARD_MODEL[2]},${YARD_MODEL[3]}"
  echo "player_session: the design $DESIGN_NAME saved ($DESIGN_FILE) and listed in the shipyard"
  back_to_galaxy_view "${YARD_DONE[@]}"

  # ---- the new design built: the home planet's screen, its Starport, the
  # design picked in the starport's list, Done; the planet screen's shipyard
  # shows it under construction.
  STARPORT_BUTTON=(87 552)
  STARPORT_LIST=(16 126 306 330)
  # The starport's list: Nothing, Colony Ship, then the new design.
  STARPORT_THIRD=(150 226)
  STARPORT_DETAILS=(760 70 250 240)
  STARPORT_DONE=(947 714)
  planet_screen_by_double_click
  click_and_wait "the planet screen's Starport" "${STARPORT_BUTTON[@]}" "${STARPORT_LIST[@]}"
  click_and_wait "the new design in the starport's list" "${STARPORT_THIRD[@]}" "${STARPORT_DETAILS[@]}"
  screenshot 11_starport_chosen
  back_to_galaxy_view "${STARPORT_DONE[@]}"
  planet_screen_by_double_click
  screenshot 11_planet_building
  golden 11_planet_building 12,62,128,128
  echo "player_session: the home planet's shipyard builds $DESIGN_NAME"
  back_to_galaxy_view "${PLANET_DONE[@]}"

  SPEED+=("the screens part from the galaxy view: $(since "$t_part") s")
  quit_by_close_button 12_quit_question
}
