# Ship parts the AI empires' designs rely on.
list(APPEND QV_CROSSREF_CASES
  "constructor_module_tech|Data/QV2Types.xml|<Ability>ConstructStarbase</Ability>|<Ability>ConstructStarbase</Ability><Tech_Requirement>Orbital Platforms</Tech_Requirement>|'ConstructorModule'|Orbital Platforms|cannot build"
  "missile_weapon_spent|Data/QV2Types.xml|<Class>M</Class>|<Class>M</Class><Ability>Missile</Ability>|'GuidedMissile'|spent after its first battle")
