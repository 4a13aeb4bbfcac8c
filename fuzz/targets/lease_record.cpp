// Saved leases: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/empire_records.h"
#include "fuzz/fuzz_target.h"
#include "platform/format.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(lease_record) { qvfuzz::LoadRecord<classLease>(data, size); }

QV_FUZZ_SEEDS(lease_record, seeds) {
  classLease lease;
  lease.m_PerTurnPayment = 12;
  lease.m_Price = 300;
  lease.m_Turns = 20;
  lease.m_Name = "Orbital dock lease";
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{49}})
    seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { lease.Save(b); }));
}
