// Saved star types: the record's body after a version byte that
// this record does not use (see fuzz/fuzz_target.h).
#include "data/star_types.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(star_type_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  StarType record;
  DWORD consumed = 0;
  record.Load(in.body, in.size, consumed);
}

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(star_type_record, seeds) {
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/StarTypes.xml")) {
    StarType record;
    record.LoadFromBucket(item);
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { record.Save(b); }));
  }
}
