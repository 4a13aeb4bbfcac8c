# Broken starbase modules.
qv_datacheck_cases("starbase modules"
  "module_ability|Data/StarbaseModules.xml|<StarbaseAbility>SlowEnemies<|<StarbaseAbility>SlowFoes<|Data/StarbaseModules.xml|'SnareField'|unknown ability 'SlowFoes'"
  "module_requirement|Data/StarbaseModules.xml|<Module_Requirement>SlipstreamBeacon<|<Module_Requirement>LostBeacon<|Data/StarbaseModules.xml|'SnareField'|unknown module 'LostBeacon'"
  "module_tech|Data/StarbaseModules.xml|<Tech_Requirement>Gravitic Drive<|<Tech_Requirement>Lost Drive<|Data/StarbaseModules.xml|'SnareField'|unknown technology 'Lost Drive'"
  "module_first_required|Data/StarbaseModules.xml|<Module_Requirement>TargetingRelay<|<Module_Requirement>EmergencyRepairs<|Data/StarbaseModules.xml|'ScreenProjector'|first module"
  "module_type_missing|Data/StarbaseModules.xml|<Type>Mining<|<Type>General<|Data/StarbaseModules.xml|resource type")
