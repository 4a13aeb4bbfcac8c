# The generated graphics tree.
list(APPEND QV_CROSSREF_CASES
  "gfx_two_files_one_key|gfx/particles/particle.dds|@copy|gfx/particles/particle.png|gfx\\particles\\particle.png|same resource key as gfx\\particles\\particle.dds"
  "gfx_unreadable_png|gfx/explosions/broken.png|@copy|Data/English/Abilities.str|gfx\\explosions\\broken.png|does not decode"
  "gfx_missing_particle|gfx/particles/particle.png|@delete|-|gfx\\particles\\particle.png|missing")
