# Broken surface data: a class range without one of the descriptions a
# habitability kind asks for, a description whose class range is empty, and
# a RAW height map whose size does not match its name.
qv_datacheck_cases("planet descriptions"
  "description_missing_kind|Data/PlanetDescriptions.xml|<Name>Toxic</Name>|<Name>Noxious</Name>|Data/PlanetDescriptions.xml|planet class 1|\"Toxic\"")
qv_datacheck_cases("data loader"
  "description_empty_range|Data/PlanetDescriptions.xml|<ClassRange>25,36</ClassRange>|<ClassRange>36,25</ClassRange>|Data/PlanetDescriptions.xml|Gardenworld|serves no planet class")
qv_datacheck_cases("height maps"
  "height_map_size|Data/HeightMaps/p5_h1_w384_h192.raw|@copy|Data/HeightMaps/p4_h1_w256_h128.raw|Data/HeightMaps/p5_h1_w384_h192.raw|32768 bytes|384 x 192")
