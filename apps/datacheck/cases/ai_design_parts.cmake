# Ship parts the AI empires' designs rely on.
qv_datacheck_cases("ship parts and designs"
  "constructor_module_tech|Data/QV2Types.xml|<Ability>ConstructStarbase</Ability>|<Ability>ConstructStarbase</Ability><Tech_Requirement>Orbital Platforms</Tech_Requirement>|'ConstructorModule'|Orbital Platforms|cannot build"
  "missile_weapon_spent|Data/QV2Types.xml|<Class>M</Class>|<Class>M</Class><Ability>Missile</Ability>|'GuidedMissile'|spent after its first battle")
