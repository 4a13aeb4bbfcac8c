# Broken string tables: a text the game asks for is missing, carries other
# conversions than the game passes, or its file cannot be read to the end;
# and a mod text that breaks the same rules.
# CMake does not split a list inside square brackets, so every case keeps its
# brackets paired: the parse error hides its "]" behind a comment.
qv_datacheck_cases("string tables"
  "string_missing|Data/English/Common.str|[Fleet] Fleet|[Fleets] Fleet|Data/English|'Common'/'Fleet'|missing"
  # The save lists' word before a file's date: without it every row read
  # the table's missing-text notice.
  "string_missing_save_time|Data/English/SaveScreens.str|[Time] Saved|[Times] Saved|Data/English|'SaveGame'/'Time'|missing"
  # A text a screen names by literal, which only the list found in the
  # screens' sources requires: the alert's button.
  "string_missing_screen_text|Data/English/MessageBoxes.str|[DoneBtn] Done|[DoneButton] Done|Data/English|'AlertWnd'/'DoneBtn'|missing"
  "string_wrong_conversion|Data/English/Menus.str|[GameLengthWeekPlural] %lu weeks|[GameLengthWeekPlural] %s weeks|Data/English/Menus.str|'HighScoresWnd'/'GameLengthWeekPlural'|%s"
  "string_extra_conversion|Data/English/RZLaws.str|[NoTrade] The|[NoTrade] %d The|Data/English/RZLaws.str|'RZLaws'/'NoTrade'|shown as written"
  "string_parse_error|Data/English/Treaties.str|[DeclareWar] Declaration|[DeclareWar // Declaration]|Data/English/Treaties.str|Missing closing bracket"
  "string_template_variable|Data/English/PlanetWnd.str|[Upgrading] (replaces %NAME%)|[Upgrading] (replaces %PLANET%)|Data/English/PlanetWnd.str|'PlanetWnd'/'Upgrading'|variable"
  "mod_string_conversion|Mods/Sample/Data/Prospectors.str|[SpaceMiner] Prospector|[SpaceMiner] Prospector %s|mod Data/Prospectors.str|'GalaxySetup'/'SpaceMiner'|shown as written")
