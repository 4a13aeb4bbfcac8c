// Saved starbase records: byte 0 is the save version, the rest the record's
// body (see fuzz/fuzz_target.h). The bundled modules are registered, so a
// record without vectors rebuilds them from real modules.
#include <vector>

#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

namespace {

void RegisterBundledModules(classGalaxy& galaxy) {
  static const std::vector<CPropertyBucket> s_items = qvfuzz::BundledItems("Data/StarbaseModules.xml");
  for (const CPropertyBucket& item : s_items) galaxy.Registries().OnStarbaseModuleItem(item);
  galaxy.Registries().ResolveStarbaseModuleReferences();
}

}  // namespace

QV_FUZZ_TARGET(starbase_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scratch;
  RegisterBundledModules(scratch.Galaxy());
  classStarbase starbase(static_cast<DWORD>(scratch.Galaxy().Registries().GetStarbaseModuleCount()));
  DWORD consumed = 0;
  starbase.Load(in.body, in.size, &consumed, in.version);
}

// A starbase of each type with some of the bundled modules built, saved as
// our own Save writes it, and the same without its vectors.
QV_FUZZ_SEEDS(starbase_record, seeds) {
  GalaxyScope scratch;
  classGalaxy& galaxy = scratch.Galaxy();
  RegisterBundledModules(galaxy);
  for (LONG type = STARBASE_TYPE_MILITARY; type <= STARBASE_TYPE_RESOURCE; ++type) {
    classStarbase starbase(static_cast<DWORD>(galaxy.Registries().GetStarbaseModuleCount()));
    starbase.m_lType = type;
    starbase.m_Pairs = {{type, -1}};
    for (const auto& module : galaxy.Registries().GetStarbaseModules())
      if (module->m_lStarbaseType == type || module->m_lStarbaseType == STARBASE_TYPE_ANY)
        starbase.AddModule(module.get());
    seeds.push_back(
        qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { starbase.Save(&b); }));
  }
}
