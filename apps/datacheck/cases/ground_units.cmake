# A ground unit model without the dying animation, and one without its shadow.
qv_datacheck_cases("ground units"
  "ground_unit_animation|gfx/models/S0_Soldier.X|AnimationSet Shot|AnimationSet Fall|S0_Soldier.X|no animation set 'Shot'"
  "ground_unit_shadow|gfx/models/S0_Tank_Shadow.png|@delete|-|S0_Tank.X|no ground shadow")
