# An entry two string tables give different texts: the check must name both
# files and the entry. The research screen's "Never" is in both its own file
# and the game screen's, with the same text (allowed); one of them changed.
qv_datacheck_cases("string keys"
  "string_key_two_texts|Data/English/ResearchScreen.str|[Never] Never|[Never] Not in our lifetime|Data/English/GameScreen.str and Data/English/ResearchScreen.str|'ResearchWnd'/'Never'|two texts")
