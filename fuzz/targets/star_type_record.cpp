// Saved star types: the record's body after a version byte that
// this record does not use (see fuzz/fuzz_target.h).
#include "data/star_types.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(star_type_record) { qvfuzz::LoadRecord<StarType>(data, size); }

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(star_type_record, seeds) {
  qvfuzz::SeedFromItems<StarType>(
      seeds, "Data/StarTypes.xml",
      [](StarType& record, const CPropertyBucket& item) { record.LoadFromBucket(item); });
}
