// Saved trade-good slots: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/empire_records.h"
#include "fuzz/fuzz_target.h"
#include "platform/format.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(trade_slot_record) { qvfuzz::LoadRecord<classTradeGoodSlot>(data, size); }

QV_FUZZ_SEEDS(trade_slot_record, seeds) {
  classTradeGoodSlot slot;
  plat::CopyString(slot.m_Name, sizeof slot.m_Name, "Spice Crystals");
  slot.m_Values[4] = 9;
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{4}})
    seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { slot.Save(b); }));
}
