# The random events: an amount a mod sets beyond what the rules hold (the
# reader keeps a million and logs it), an event picture that is not there,
# and the movie an event message without a picture falls back on.
qv_datacheck_cases("data loader"
  "event_weight_limit|Data/Events.xml|<MoralityWeight>5<|<MoralityWeight>5000000<|Data/Events.xml|MoralityWeight 5000000 is outside")
qv_datacheck_cases("graphics files"
  "event_missing_picture|Data/Events.xml|CometShower.png<|LostComets.png<|LostComets.png: missing|random event CometShower"
  "event_missing_meanwhile_movie|Movies/mini_meanwhile.webm|@delete|-|Movies/mini_meanwhile.webm: missing")
