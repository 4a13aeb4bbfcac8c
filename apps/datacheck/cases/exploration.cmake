# Broken anomaly types, resource types and mining-base modules.
list(APPEND QV_CROSSREF_CASES
  "anomaly_outcome|Data/Anomalies.xml|<Type>12<|<Type>13<|Data/Anomalies.xml|'BeastNest'|not 0 to 12"
  "anomaly_name_fallback|Data/English/Exploration.str|[Anomaly00]|[Anomaly0X]|'Anomalies'/'Anomaly00'"
  "resource_duplicate_id|Data/ResourceTypes.xml|<ID>7<|<ID>3<|Data/ResourceTypes.xml|'DeepOreBelt'|ID 3"
  "mining_chain_cycle|Data/AsteroidFieldMiningBaseModules.xml|<NextModule></NextModule>|<NextModule>ResearchMiningBase01</NextModule>|Data/AsteroidFieldMiningBaseModules.xml|comes back to 'ResearchMiningBase01'"
  "mining_next_unknown|Data/AsteroidFieldMiningBaseModules.xml|<NextModule>MoraleMiningBase02<|<NextModule>MoraleMiningBase09<|Data/AsteroidFieldMiningBaseModules.xml|'MoraleMiningBase01'|unknown next module 'MoraleMiningBase09'"
  "mining_tech_unknown|Data/AsteroidFieldMiningBaseModules.xml|<TechRequirement>Asteroid Refineries<|<TechRequirement>Lost Refineries<|Data/AsteroidFieldMiningBaseModules.xml|'IndustrialMiningBase01'|unknown technology 'Lost Refineries'"
  "mining_first_missing|Data/AsteroidFieldMiningBaseModules.xml|<InternalName>PopulationMiningBase00<|<InternalName>PopulationMiningBaseX<|Data/AsteroidFieldMiningBaseModules.xml|PopulationMiningBase00")
