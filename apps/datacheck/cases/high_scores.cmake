# Broken default high scores: an element the writer always writes is
# missing, and a record's stamp is not its file's name.
qv_datacheck_cases("default high scores"
  "high_score_element|Umbrath/Data/DefaultHighScores/2231021408151203.xml|<LeaderName>Admiral Sefa Orlund</LeaderName>|<Leader>Admiral Sefa Orlund</Leader>|Umbrath/Data/DefaultHighScores/2231021408151203.xml|<LeaderName> is missing"
  "high_score_stamp|Umbrath/Data/DefaultHighScores/2231021408151203.xml|<GameID>2231021408151203|<GameID>../../x|Umbrath/Data/DefaultHighScores/2231021408151203.xml|<GameID>")
