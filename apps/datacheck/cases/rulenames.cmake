# Records the game rules look up by a fixed name, renamed in the bundled data:
# the check must name the data file and the record the rules miss.
qv_datacheck_cases("rule names"
  "rulename_technology|Data/TechTree.xml|<Culture ID=\"Galactic Understanding\">|<Culture ID=\"Galactic Insight\">|Data/TechTree.xml|technology 'Galactic Understanding'|looks it up by name"
  "rulename_improvement|Data/PlanetImprovements.xml|<S_InternalName>TempleOfEvil<|<S_InternalName>TempleOfDarkness<|Data/PlanetImprovements.xml|improvement 'TempleOfEvil'|looks it up by name"
  "rulename_design|Data/QV2Ships.xml|<Ship Name=\"SpaceShark\">|<Ship Name=\"VoidBeast\">|Data/QV2Ships.xml|ship design 'SpaceShark'|looks it up by name"
  "rulename_component|Data/QV2Types.xml|<Module Name=\"AdvTroopsModule\">|<Module Name=\"HeavyTroopsModule\">|Data/QV2Types.xml|ship part 'AdvTroopsModule'|looks it up by name"
  "rulename_ship_style|Data/English/ShipStyles/Morvanes.xml|<ShipStyle Name=\"Morvanes Style\">|<ShipStyle Name=\"Swarm Style\">|Data/English/ShipStyles|ship style 'Morvanes Style'|looks it up by name"
  "rulename_star_system|Data/CustomPlanets.xml|<StarSystem Name=\"CustomDefault\">|<StarSystem Name=\"Fallback\">|Data/CustomPlanets.xml|star system 'CustomDefault'|looks it up by name"
  "rulename_rz_issue|Data/RZIssues.xml|<InternalName>NeutralZones<|<InternalName>BufferZones<|Data/RZIssues.xml|Rovere Zavozuz issue 'NeutralZones'|looks it up by name"
  "rulename_tech_category|Data/TechTree.xml|<Category>Communiations<|<Category>Communications<|Data/TechTree.xml|technology category 'Communiations'|is on no technology"
  "rulename_tech_model|Data/TechTree.xml|<Model>UniversalTranslator<|<Model>Tech_Culture<|Data/TechTree.xml|technology model 'UniversalTranslator'")
