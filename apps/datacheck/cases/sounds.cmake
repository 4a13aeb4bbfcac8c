# Sounds and music the code or the data names that no file provides, and a
# music file that is no MP3.
qv_datacheck_cases("sounds"
  "sound_missing_cue|Event Music/SenateVote.mp3|@delete|-|SenateVote: no file in Sfx, Music or Event Music|election window"
  "sound_missing_click|Sfx/Evil_Click3.wav|@delete|-|Evil_Click3: no file|clicks"
  "sound_missing_race_cue|Data/RaceConfig.xml|<RaceMusic>Race03</RaceMusic>|<RaceMusic>Race99</RaceMusic>|Race99: no file|race 'Orvanti' RaceMusic"
  "sound_missing_track|Music/vorkash02.mp3|@delete|-|vorkash02: no file in Music|galaxy's music"
  "sound_not_mp3|Music/war00.mp3|@copy|Data/English/Abilities.str|Music/war00.mp3: not an MP3 stream|galaxy's music")
