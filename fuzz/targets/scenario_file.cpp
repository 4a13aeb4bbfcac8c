// Scenario files: the input is the file. It is read, its texts reloaded from
// itself as from a language copy, its events asked against an empty galaxy,
// and its state saved.
#include <fstream>
#include <string>

#include "core/membuffer.h"
#include "data/scenario.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(scenario_file) {
  const std::string path = qvfuzz::ScratchFile("fuzz.qv2scenario");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  GalaxyScope scope;
  // A new scenario holds its creator's reference already.
  const CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
  scenario->LoadFromFile(path.c_str());
  scenario->ReloadTexts(path.c_str());
  scenario->FindTriggeredEvent(scope.Galaxy());
  MemBuffer saved(nullptr);
  scenario->SaveState(saved);
  GetScenarioTitle(path.c_str());
}

QV_FUZZ_SEED_FILES(scenario_file, "gamedata/Data/English/Scenarios/*.qv2scenario",
                   "gamedata/Data/English/Campaigns/*.qv2scenario");
