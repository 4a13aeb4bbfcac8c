// Saved invasion tactics: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/high_score.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(invasion_tactic_record) { qvfuzz::LoadRecord<classInvasionTacticType>(data, size); }

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(invasion_tactic_record, seeds) {
  qvfuzz::SeedFromItems<classInvasionTacticType>(
      seeds, "Data/InvTactics.xml",
      [](classInvasionTacticType& record, const CPropertyBucket& item) { record.FromBucket(item); });
}
