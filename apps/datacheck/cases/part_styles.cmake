# An extra without its model in a race style, in a generic style, and a hull
# without its model under a style's prefix: the designer would leave them
# out of its lists without a word.
qv_datacheck_cases("part style models"
  "part_style_missing_extra|gfx/models/S3_HullBracing.x|@delete|-|gfx\\models\\S3_HullBracing.x|part 'HullBracing' in style S3"
  "part_style_missing_generic_extra|gfx/models/S100_DockingRing.x|@delete|-|gfx\\models\\S100_DockingRing.x|part 'DockingRing' in style S100"
  "part_style_missing_hull|gfx/models/HUM_SmallHull.x|@delete|-|gfx\\models\\HUM_SmallHull.x|part 'SmallHull' in style HUM")
