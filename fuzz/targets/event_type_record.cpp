// Saved random event types: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/random_event_type.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(event_type_record) { qvfuzz::LoadRecord<classRandomEventType>(data, size); }

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(event_type_record, seeds) {
  qvfuzz::SeedFromItems<classRandomEventType>(
      seeds, "Data/Events.xml",
      [](classRandomEventType& record, const CPropertyBucket& item) { record.LoadFromBucket(item); });
}
