# Broken custom maps: a planet of no star of the map, a ship of no design, a
# resource of no resource type, a "Race" element naming no race, and an
# "Info" count that differs from the elements.
qv_datacheck_cases("custom maps"
  "map_star|Data/CustomMaps/lastLight.qv2map|<Star>Ulaneis</Star>|<Star>Nowhere</Star>|Data/CustomMaps/lastLight.qv2map|Planet 'Lastlight'|'Nowhere'"
  "map_design|Data/CustomMaps/lastLight.qv2map|<Type>Gunboat</Type>|<Type>Dreadnought</Type>|Data/CustomMaps/lastLight.qv2map|Ship 'Watch Gunboat'|'Dreadnought'"
  "map_resource|Data/CustomMaps/lastLight.qv2map|<Y>12</Y><Type>1</Type>|<Y>12</Y><Type>9</Type>|Data/CustomMaps/lastLight.qv2map|Resource at (22, 12)|type 9"
  "map_race|Data/CustomMaps/lastLight.qv2map|<Ovrel>11</Ovrel>|<Ovrelian>11</Ovrelian>|Data/CustomMaps/lastLight.qv2map|Race element 'Ovrelian'"
  "map_count|Data/CustomMaps/lastLight.qv2map|<Ships>5</Ships>|<Ships>6</Ships>|Data/CustomMaps/lastLight.qv2map|Info counts 6 Ship elements")
