// Saved anomalies and space resources: byte 0 is the save version, byte 1
// says which of the two records the rest is (even: an anomaly, odd: a
// resource; see fuzz/fuzz_target.h). Each input is loaded into a fresh
// object filed with a sector mapper of its own, in a galaxy with the
// bundled anomaly and resource types.
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "objects/anomaly.h"
#include "platform/safeguards.h"

namespace {

void AddBundledTypes(classGalaxy& galaxy) {
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/Anomalies.xml"))
    galaxy.Registries().OnAnomalyTypeItem(item);
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/ResourceTypes.xml"))
    galaxy.Registries().OnResourceTypeItem(item);
}

}  // namespace

QV_FUZZ_TARGET(anomaly_record) {
  if (size < 2) return;
  const bool resource = (data[1] & 1) != 0;
  qvfuzz::RecordInput in = qvfuzz::SplitRecord(data + 1, size - 1);
  in.version = data[0];
  GalaxyScope scratch;
  AddBundledTypes(scratch.Galaxy());
  if (resource)
    qvfuzz::LoadFiledObject<classResource>(in);
  else
    qvfuzz::LoadFiledObject<classAnomaly>(in);
}

QV_FUZZ_SEEDS(anomaly_record, seeds) {
  GalaxyScope scratch;
  AddBundledTypes(scratch.Galaxy());
  const auto withKind = [](qvfuzz::Bytes seed, unsigned char kind) {
    seed.insert(seed.begin() + 1, kind);
    return seed;
  };
  classAnomaly anomaly;
  anomaly.SetName("Seed Anomaly");
  anomaly.SetType(0);
  seeds.push_back(
      withKind(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { anomaly.Save(&b); }), 0));
  classResource resource;
  resource.SetName("Seed Resource");
  resource.SetResourceType(scratch.Galaxy().Registries().FindResourceTypeById(1));
  seeds.push_back(
      withKind(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { resource.Save(&b); }), 1));
}
