# Broken definitions of what lies on the map, broken star types, and a data
# file the loader cannot parse.
qv_datacheck_cases("data loader"
  "anomaly_never_drawn|Data/Anomalies.xml|<Commoness>3</Commoness>|<Commoness>0</Commoness>|Data/Anomalies.xml|CustomsBeacon: rarity 0 counts as 1"
  "star_type_number|Data/StarTypes.xml|<Type>1</Type>|<Type>0</Type>|Data/StarTypes.xml|no star type has the id 1"
  "loader_parse_error|Data/RZIssues.xml|<RZIssues>|<RZIssues><Broken|Data/RZIssues.xml|Could not parse data file")
qv_datacheck_cases("anomalies and resources"
  "resource_id_gap|Data/ResourceTypes.xml|<ID>3</ID>|<ID>7</ID>|Data/ResourceTypes.xml|no resource type has ID 3")
qv_datacheck_cases("mining-base modules"
  "mining_next_unknown|Data/AsteroidFieldMiningBaseModules.xml|<NextModule>ResearchMiningBase01<|<NextModule>ResearchMiningBase09<|Data/AsteroidFieldMiningBaseModules.xml|'ResearchMiningBase00'|unknown module 'ResearchMiningBase09'"
  "mining_chain_loop|Data/AsteroidFieldMiningBaseModules.xml|<NextModule></NextModule>|<NextModule>ResearchMiningBase00</NextModule>|Data/AsteroidFieldMiningBaseModules.xml|'ResearchMiningBase00'|comes back on itself"
  "mining_base_missing|Data/AsteroidFieldMiningBaseModules.xml|<InternalName>MoraleMiningBase00<|<InternalName>MoraleMiningBaseA<|Data/AsteroidFieldMiningBaseModules.xml|'MoraleMiningBase00'|starts with"
  "mining_tech|Data/AsteroidFieldMiningBaseModules.xml|<TechRequirement>Habitat Improvement<|<TechRequirement>Lost Habitats<|Data/AsteroidFieldMiningBaseModules.xml|'MoraleMiningBase01'|unknown technology 'Lost Habitats'")
