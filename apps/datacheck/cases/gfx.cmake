# The generated graphics tree.
qv_datacheck_cases("graphics files"
  "gfx_two_files_one_key|gfx/particles/particle.dds|@copy|gfx/particles/particle.png|gfx\\particles\\particle.png|same resource key as gfx\\particles\\particle.dds"
  "gfx_unreadable_png|gfx/explosions/broken.png|@copy|Data/English/Abilities.str|gfx\\explosions\\broken.png|does not decode"
  "gfx_missing_particle|gfx/particles/particle.png|@delete|-|gfx\\particles\\particle.png|missing"
  "gfx_missing_target_pointer|gfx/Shell/Target.png|@delete|-|gfx\\Shell\\Target.png|missing"
  "gfx_missing_ability_icon|gfx/Improvements/ImpStat_Generic.png|@delete|-|gfx\\Improvements\\ImpStat_Generic.png|missing"
  "gfx_missing_improvement_icon|gfx/Improvements/Icons/Imp_Farm1.png|@delete|-|gfx\\Improvements\\Icons\\Imp_Farm1.png|missing"
  "gfx_missing_map_cursor|gfx/Terrain/MapOverlay_Cursor.png|@delete|-|gfx\\Terrain\\MapOverlay_Cursor.png|missing"
  "gfx_missing_query_picture|gfx/Improvements/query/Query_Farm1.png|@delete|-|gfx\\Improvements\\query\\Query_Farm1.png|missing")
# The last animation key one value short of its count.
qv_datacheck_cases("graphics files"
  "gfx_short_animation_key|gfx/models/shockwave01.x|1.400000,1.000000,1.400000|1.400000,1.000000|gfx\\models\\shockwave01.x|does not parse")
# An effect file that is no effect.
qv_datacheck_cases("graphics files"
  "gfx_unreadable_effect|gfx/models/broken.fx|@copy|Data/English/Abilities.str|gfx\\models\\broken.fx|does not parse")
# A mining-base module whose station configuration was never made (the map
# would draw the base from it).
qv_datacheck_cases("ship graphics"
  "gfx_missing_mining_base_config|Data/AsteroidFieldMiningBaseModules.xml|<Model>MiningBaseMorale2</Model>|<Model>MiningBaseMorale9</Model>|Data\\ShipCfg\\S0_MiningBaseMorale9.shipcfg: missing|mining-base module 'MoraleMiningBase02'")
