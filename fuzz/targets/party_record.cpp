// Saved political parties: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/political_party.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(party_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  classPoliticalPartyType record;
  DWORD consumed = 0;
  record.Load(in.body, in.size, consumed, in.version);
}

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(party_record, seeds) {
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/PoliticalParties.xml")) {
    classPoliticalPartyType record;
    record.LoadFromBucket(item);
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { record.Save(b); }));
  }
}
