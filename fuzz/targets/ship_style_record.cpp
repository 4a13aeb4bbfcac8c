// Saved ship styles: the record's body after a version byte that
// this record does not use (see fuzz/fuzz_target.h).
#include "data/ship_style.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(ship_style_record) { qvfuzz::LoadRecord<CShipStyle, 1>(data, size); }

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(ship_style_record, seeds) {
  qvfuzz::SeedFromItems<CShipStyle>(
      seeds, "Data/English/ShipStyles/Aurelid.xml",
      [](CShipStyle& record, const CPropertyBucket& item) { record.FromBucket(item); });
}
