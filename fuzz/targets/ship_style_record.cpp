// Saved ship styles: the record's body after a version byte that
// this record does not use (see fuzz/fuzz_target.h).
#include "data/ship_style.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(ship_style_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  CShipStyle record;
  DWORD consumed = 0;
  record.Load(in.body, in.size, consumed);
}

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(ship_style_record, seeds) {
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/English/ShipStyles/Aurelid.xml")) {
    CShipStyle record;
    record.FromBucket(item);
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { record.Save(b); }));
  }
}
