#include "galaxy/game_setup.h"

#include "core/debug_log.h"
#include "data/campaign.h"
#include "data/scenario.h"
#include "platform/files.h"
#include "platform/safeguards.h"

GameSetupRecord g_GameSetup;

GameSetupRecord::GameSetupRecord() {
  for (int i = 0; i < NUM_RACES; ++i) {
    RaceEnabled[i] = 1;
    RaceIntelligence[i] = 5;
    RaceRelations[i] = 0;
  }
}

GameSetupRecord::~GameSetupRecord() {
  // The setup screens write these files for one game only (an unpacked map
  // or scenario) and ask for them to go with the record.
  if (DeleteCustomMapFile != 0 && !CustomMap.empty() && !plat::DeleteFile(CustomMap))
    DebugMessage("Could not delete the custom map file %s", CustomMap.c_str());
  if (DeleteScenarioFile != 0 && !Scenario.empty() && !plat::DeleteFile(Scenario))
    DebugMessage("Could not delete the scenario file %s", Scenario.c_str());
}
