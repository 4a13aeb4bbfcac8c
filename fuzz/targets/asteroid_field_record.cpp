// Saved asteroid fields and mining bases: byte 0 is the save version, byte
// 1 says which of the two records the rest is (even: a field, odd: a base;
// see fuzz/fuzz_target.h). Each input is loaded into a fresh object filed
// with a sector mapper of its own, in a galaxy with the bundled mining-base
// modules, so that a base's module names are looked up.
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "objects/asteroid_field.h"
#include "platform/safeguards.h"

namespace {

void AddBundledModules(classGalaxy& galaxy) {
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/AsteroidFieldMiningBaseModules.xml"))
    galaxy.Registries().OnMiningBaseModuleItem(item);
}

}  // namespace

QV_FUZZ_TARGET(asteroid_field_record) {
  if (size < 2) return;
  const bool base = (data[1] & 1) != 0;
  const std::uint8_t version = data[0];
  qvfuzz::RecordInput in = qvfuzz::SplitRecord(data + 1, size - 1);
  in.version = version;
  GalaxyScope scratch;
  AddBundledModules(scratch.Galaxy());
  if (base)
    qvfuzz::LoadFiledObject<CAsteroidFieldMiningBase>(in);
  else
    qvfuzz::LoadFiledObject<CAsteroidField>(in);
}

// A field and a base of our own Save, and the field in the older layout.
QV_FUZZ_SEEDS(asteroid_field_record, seeds) {
  GalaxyScope scratch;
  AddBundledModules(scratch.Galaxy());
  const auto withKind = [](qvfuzz::Bytes seed, unsigned char kind) {
    seed.insert(seed.begin() + 1, kind);
    return seed;
  };
  CAsteroidField field;
  field.SetName("Seed Field");
  field.SetMiningBaseType(MINING_BASE_MORALE);
  field.SetAssignment(4, 1);
  for (const DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{42}})
    seeds.push_back(withKind(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { field.Save(&b); }), 0));
  CAsteroidFieldMiningBase base;
  base.SetName("Seed Base");
  base.SetType(MINING_BASE_INDUSTRIAL);
  base.CompleteUpgrade();
  base.SetAssignment(2, 1);
  seeds.push_back(
      withKind(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { base.Save(&b); }), 1));
}
