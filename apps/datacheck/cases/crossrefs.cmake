# Broken cross-references between the bundled data files.
qv_datacheck_cases("cross-references"
  "tech_requirement|Data/TechTree.xml|<Industry ID=\"Medium Scale Building\">|<Industry ID=\"Medium Scale Building\"><Requires>Lost Basics</Requires>|Data/TechTree.xml|'Medium Scale Building'|'Lost Basics'"
  "tech_cycle|Data/TechTree.xml|<Requires>None<|<Requires>Large Scale Building<|Data/TechTree.xml|requires itself|Manufacturing Basics"
  "part_tech|Data/QV2Types.xml|<Hull Name=\"MediumHull\">|<Hull Name=\"MediumHull\"><Tech_Requirement>Lost Hulls</Tech_Requirement>|Data/QV2Types.xml|'MediumHull'|'Lost Hulls'"
  "design_component|Data/QV2Ships.xml|<Ship Name=\"ColonyShip\">|<Ship Name=\"ColonyShip\"><Component>LostModule</Component>|Data/QV2Ships.xml|'ColonyShip'|'LostModule'"
  "style_slot|Data/English/ShipStyles/Human.xml|<AIFrigate1>FrigateTemplate1_t<|<AIFrigate1>LostTemplate_t<|Human.xml|'Rovevu Rarevoza Style'|'LostTemplate_t'"
  "race_style|Data/RaceConfig.xml|<ShipStyle>Vorkash Empire Style<|<ShipStyle>Vorkash Lost Style<|Data/RaceConfig.xml|'Vorkash'|'Vorkash Lost Style'"
  "race_party|Data/RaceConfig.xml|<PoliticalParty>3<|<PoliticalParty>12<|Data/RaceConfig.xml|political party '12'"
  "race_tech|Data/RaceConfig.xml|<Race Name=\"Human\">|<Race Name=\"Human\"><Tech>Lost Trade</Tech>|Data/RaceConfig.xml|'Human'|'Lost Trade'"
  "improvement_tech|Data/PlanetImprovements.xml|<S_InternalName>AdvancedStarport</S_InternalName>|<S_TechRequirement>Lost Hulls</S_TechRequirement><S_InternalName>AdvancedStarport</S_InternalName>|Data/PlanetImprovements.xml|'AdvancedStarport'|'Lost Hulls'"
  "improvement_upgrade_cycle|Data/PlanetImprovements.xml|<S_InternalName>BasicStarport</S_InternalName>|<S_InternalName>BasicStarport</S_InternalName><S_UpgradeTarget>AdvancedStarport</S_UpgradeTarget>|Data/PlanetImprovements.xml|upgrades itself|BasicStarport"
  "tactic_tech|Data/InvTactics.xml|<Tech_Requirement>Plasma Beams<|<Tech_Requirement>Lost Beams<|Data/InvTactics.xml|invasion tactic|'Lost Beams'"
  "starting_ship|Data/QV2Ships.xml|<Ship Name=\"SurveyShip\">|<Ship Name=\"Surveyor\">|Data/QV2Ships.xml|'SurveyShip'|starts with"
  "altcost_unknown_good|Data/QV2Types.xml|<AltCostPrereq>TG:TG_SingingCrystal<|<AltCostPrereq>TG:TG_LostCrystal<|Data/QV2Types.xml|'XRayLaser'|'TG_LostCrystal'"
  "altcost_wrong_kind|Data/QV2Types.xml|<AltCostPrereq>GA:GravityAccelerators<|<AltCostPrereq>TG:GravityAccelerators<|Data/QV2Types.xml|'GravityAccelerators'|not a trade good"
  "altcost_prefix|Data/QV2Types.xml|<AltCostPrereq>GA:GravityAccelerators<|<AltCostPrereq>XX:GravityAccelerators<|Data/QV2Types.xml|'XX:GravityAccelerators'|never applies"
  "senate_law_seat|Data/RZIssues.xml|<Attribute>3<|<Attribute>4<|Data/RZIssues.xml|'WarTax'|passes law 4|position 3"
  "mod_design_component|Mods/Sample/Data/ShipDefs/Prospector.xml|<Component>DeepCoreScoop<|<Component>LostScoop<|mod Data/ShipDefs/Prospector.xml|'Prospector'|'LostScoop'"
  "mod_tech_requirement|Mods/Sample/Data/Techs/ProspectorTechs.xml|<Requires>Orbital Mining<|<Requires>Lost Mining<|mod Data/Techs/ProspectorTechs.xml|'Deep Core Drilling'|'Lost Mining'")
qv_datacheck_cases("ship parts and designs"
  "colony_hull_tech|Data/QV2Types.xml|<Hull Name=\"CargoHull\">|<Hull Name=\"CargoHull\"><Tech_Requirement>Trade</Tech_Requirement>|Data/QV2Types.xml|'Cargo'|colony ship")
qv_datacheck_cases("install folder"
  "english_copy_hides_main|Data/English/RZIssues.xml|@copy|Data/RZIssues.xml|Data/English/RZIssues.xml|hides Data/RZIssues.xml")
