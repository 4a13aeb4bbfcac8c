// Saved political parties: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/political_party.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(party_record) { qvfuzz::LoadRecord<classPoliticalPartyType>(data, size); }

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(party_record, seeds) {
  qvfuzz::SeedFromItems<classPoliticalPartyType>(
      seeds, "Data/PoliticalParties.xml",
      [](classPoliticalPartyType& record, const CPropertyBucket& item) { record.LoadFromBucket(item); });
}
