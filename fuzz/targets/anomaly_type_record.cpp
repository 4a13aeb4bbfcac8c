// Saved anomaly and resource types: byte 0 is the save version, byte 1 says
// which of the two records the rest is (even: an anomaly type, odd: a
// resource type; see fuzz/fuzz_target.h).
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "objects/anomaly.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(anomaly_type_record) {
  if (size < 2) return;
  const bool resource = (data[1] & 1) != 0;
  qvfuzz::RecordInput in = qvfuzz::SplitRecord(data + 1, size - 1);
  in.version = data[0];
  DWORD consumed = 0;
  if (resource) {
    classResourceType type;
    type.Load(in.body, in.size, &consumed, in.version);
  } else {
    classAnomalyType type;
    type.Load(in.body, in.size, &consumed, in.version);
  }
}

// The bundled types, saved as our own Save writes them (resource types also
// in the layout of version 11, which our Save does not write).
QV_FUZZ_SEEDS(anomaly_type_record, seeds) {
  GalaxyScope scratch;
  const auto withKind = [](qvfuzz::Bytes seed, unsigned char kind) {
    seed.insert(seed.begin() + 1, kind);
    return seed;
  };
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/Anomalies.xml"))
    if (const classAnomalyType* type = scratch.Galaxy().Registries().OnAnomalyTypeItem(item))
      seeds.push_back(withKind(
          qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { type->Save(&b); }), 0));
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/ResourceTypes.xml"))
    if (const classResourceType* type = scratch.Galaxy().Registries().OnResourceTypeItem(item))
      seeds.push_back(withKind(
          qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { type->Save(&b); }), 1));
  qvfuzz::Bytes old = {11, 1, 3, 0, 0, 0, 4, 0, 0, 0};
  for (const char* text : {"Desc", "Mode", "Inte", "Titl", "Imag"}) old.insert(old.end(), text, text + 4);
  for (const unsigned char b : {20, 0, 0, 0, 7, 0, 0, 0}) old.push_back(b);
  seeds.push_back(old);
}
