// Saved Rovere Zavozuz issues: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/rz_issue.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(senate_issue_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  classRZIssueType record;
  DWORD consumed = 0;
  record.Load(in.body, in.size, consumed, in.version);
}

// The bundled data items, saved as our own Save writes them.
QV_FUZZ_SEEDS(senate_issue_record, seeds) {
  for (const CPropertyBucket& item : qvfuzz::BundledItems("Data/RZIssues.xml")) {
    classRZIssueType record;
    record.LoadFromBucket(item);
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { record.Save(b); }));
  }
}
