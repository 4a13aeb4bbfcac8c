# Broken scenarios and campaigns: a technology the tree lacks, an event race
# outside the race table, an event count above the sections, a conversation
# file that is not there, a mission whose scenario or map file is missing,
# and a branch past the last mission.
qv_datacheck_cases("scenarios and campaigns"
  "scenario_tech|Data/English/Scenarios/shatteredAccord.qv2scenario|Starting0=Trade|Starting0=Lost Trade|Data/English/Scenarios/shatteredAccord.qv2scenario|Starting|'Lost Trade'"
  "scenario_event_race|Data/English/Scenarios/shatteredAccord.qv2scenario|race=11|race=17|Data/English/Scenarios/shatteredAccord.qv2scenario|[EVENT2] race 17"
  "scenario_event_count|Data/English/Scenarios/shatteredAccord.qv2scenario|count=6|count=9|Data/English/Scenarios/shatteredAccord.qv2scenario|[EVENT] count 9"
  "scenario_conversation|Data/English/Scenarios/shatteredAccord.qv2scenario|Conversation=AccordTalk.xml|Conversation=AccordLost.xml|Data/English/Scenarios/shatteredAccord.qv2scenario|Conversation 'AccordLost.xml'"
  "mission_tech|Data/English/Campaigns/rimStand.qv2scenario|Starting1=Deflector Shields|Starting1=Lost Shields|Data/English/Campaigns/rimStand.qv2scenario|'Lost Shields'"
  "mission_scenario|Data/English/Campaigns/emberRim.qv2campaign|Scenario=rimConvoy|Scenario=rimLost|Data/English/Campaigns/emberRim.qv2campaign|[Mission1] Scenario|'rimLost'"
  "mission_map|Data/English/Campaigns/emberRim.qv2campaign|Map=lastLight|Map=rimGone|Data/English/Campaigns/emberRim.qv2campaign|[Mission2] Map|'rimGone'"
  "mission_branch|Data/English/Campaigns/emberRim.qv2campaign|Win=3|Win=9|Data/English/Campaigns/emberRim.qv2campaign|[Mission1] Win 9")
