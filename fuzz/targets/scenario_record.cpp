// Saved scenarios ("Scenario Data"): byte 0 is the save version, the rest the
// record's body (see fuzz/fuzz_target.h). A record that loads is saved again.
#include <string>

#include "core/membuffer.h"
#include "data/scenario.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(scenario_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  CScenario* scenario = new CScenario();
  DWORD consumed = 0;
  if (scenario->LoadState(in.body, in.size, consumed, in.version)) {
    MemBuffer saved(nullptr);
    scenario->SaveState(saved);
  }
  scenario->Release();
}

// The bundled scenarios, saved as our own SaveState writes them, read as the
// current version and as version 47.
QV_FUZZ_SEEDS(scenario_record, seeds) {
  const std::string root = std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/English/";
  for (const char* file : {"Scenarios/shatteredAccord.qv2scenario", "Campaigns/rimStand.qv2scenario"}) {
    CScenario* scenario = new CScenario();
    scenario->LoadFromFile((root + file).c_str());
    for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{47}})
      seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { scenario->SaveState(b); }));
    scenario->Release();
  }
}
