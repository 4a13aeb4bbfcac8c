// Saved mining-base modules: byte 0 is the save version, the rest the
// record's body (see fuzz/fuzz_target.h).
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "objects/asteroid_field.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(mining_module_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  CAsteroidFieldMiningBaseModule module;
  DWORD consumed = 0;
  module.Load(in.body, in.size, &consumed, in.version);
}

// The bundled modules, saved as our own Save writes them.
QV_FUZZ_SEEDS(mining_module_record, seeds) {
  GalaxyScope scratch;
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/AsteroidFieldMiningBaseModules.xml")) {
    CAsteroidFieldMiningBaseModule* module = scratch.Galaxy().Registries().OnMiningBaseModuleItem(item);
    if (module == nullptr) continue;
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { module->Save(&b); }));
  }
}
