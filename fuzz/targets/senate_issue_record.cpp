// Saved Rovere Zavozuz issues: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/rz_issue.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(senate_issue_record) { qvfuzz::LoadRecord<classRZIssueType>(data, size); }

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(senate_issue_record, seeds) {
  qvfuzz::SeedFromItems<classRZIssueType>(
      seeds, "Data/RZIssues.xml",
      [](classRZIssueType& record, const CPropertyBucket& item) { record.LoadFromBucket(item); });
}
