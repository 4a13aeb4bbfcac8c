// Saved turn event logs: byte 0 is the save version (not read by the log),
// the rest the record's body (see fuzz/fuzz_target.h). Each input loads
// into a fresh log of a scratch galaxy, so the dump's lookups find nothing.
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/turn_event_log.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(turn_event_log_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scope;
  CQV2TurnEventLog log;
  DWORD consumed = 0;
  if (log.Load(in.body, in.size, consumed) == 0) log.Dump(false);
}

// One event of every kind, an empty log, as our own Save writes them.
QV_FUZZ_SEEDS(turn_event_log_record, seeds) {
  CQV2TurnEventLog log;
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { log.Save(b); }));
  for (LONG type = TURN_EVENT_MOVE_SHIP; type <= TURN_EVENT_UPGRADE_STARBASE; ++type) {
    std::unique_ptr<CTurnEvent> event = log.CreateNewEvent(type);
    for (DWORD i = 0; i < event->MemberCount(); ++i) event->Members()[i] = static_cast<LONG>(type * 10 + i);
    log.Append(std::move(event));
  }
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { log.Save(b); }));
}
