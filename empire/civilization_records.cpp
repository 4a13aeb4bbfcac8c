// An empire's saved small records: trade-good slots, news messages, leases.
#include "empire/civilization_records.h"

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/empire_records.h"
#include "empire/civilization.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_messages.h"
#include "platform/safeguards.h"

// Any index in range yields its slot, whether or not the message in it is in use, so callers test
// m_InUse themselves.
ONNMessage* CivMessages::GetMessageSlot(int index) const {
  return index >= 0 && index < NUM_MESSAGE_SLOTS ? &m_Messages[index] : nullptr;
}

classTradeGoodSlot* CivImprovements::GetTradeGoodSlot(int index) const {
  return index >= 0 && index < NUM_TRADE_GOOD_SLOTS ? &m_TradeGoods[index] : nullptr;
}

namespace {

void SaveLeaseList(MemBuffer& buffer, const KXOwnedList<classLease>& list) {
  buffer.WriteValue(static_cast<DWORD>(list.Count()));
  for (const classLease* lease = list.First(); lease; lease = list.Next(lease)) lease->Save(buffer);
}

// Hands the next record (u32 length, then the body) to load; false when the
// record does not fit or fails to load.
template <typename Loader>
bool LoadNextRecord(MemBuffer& in, Loader load) {
  // A zero length is valid and calls load with a null body. The next record's position follows
  // from this length, not from what load reports in consumed.
  DWORD length = 0;
  if (!in.ReadValue(length)) return false;
  const void* body = length ? in.ReadPointer(length) : nullptr;
  if (length && !body) return false;
  DWORD consumed = 0;
  return load(body, length, consumed) == 0;
}

bool LoadLeaseList(MemBuffer& in, KXOwnedList<classLease>& list, DWORD version) {
  DWORD count = 0;
  if (!in.ReadValue(count)) return false;
  // Each lease takes at least its length word and three numbers.
  if (count > in.BytesLeft() / 16) {
    // With 40 bytes left, at most 40 / 16 = 2 leases can fit, so a count of 3 stops here before
    // anything is allocated.
    DebugError("Lease count %u does not fit the saved empire record", count);
    return false;
  }
  for (DWORD i = 0; i < count; ++i) {
    // The unique_ptr frees a lease that fails to load; the list takes ownership only after
    // success. Leases appended earlier stay in the list on failure.
    auto lease = std::make_unique<classLease>();
    if (!LoadNextRecord(in, [&](const void* d, DWORD s, DWORD& c) { return lease->Load(d, s, c, version); }))
      return false;
    list.Append(lease.release());
  }
  return true;
}

}  // namespace

void CivRecords::SaveEmpireRecords(MemBuffer& buffer) const {
  buffer.WriteValue(static_cast<DWORD>(NUM_TRADE_GOOD_SLOTS));
  for (int i = 0; i < NUM_TRADE_GOOD_SLOTS; ++i) Self().m_TradeGoods[i].Save(buffer);
  // Messages are written for the local player only, with no marker in the record. Loading must see
  // the same player ids, or the message count would be taken for the lease count.
  if (static_cast<ULONG>(Civ().m_PlayerID) == g_ulLocalPlayerID) {
    DWORD inUse = 0;
    for (int i = 0; i < NUM_MESSAGE_SLOTS; ++i) inUse += Self().m_Messages[i].m_InUse == 1 ? 1 : 0;
    buffer.WriteValue(inUse);
    for (int i = 0; i < NUM_MESSAGE_SLOTS; ++i) {
      if (Self().m_Messages[i].m_InUse == 1) Self().m_Messages[i].Save(buffer);
    }
  }
  SaveLeaseList(buffer, Self().m_Leases);
  SaveLeaseList(buffer, Self().m_Agreements);
}

int CivRecords::LoadEmpireRecords(MemBuffer& in, DWORD version) {
  DWORD slots = 0;
  in.ReadValue(slots);
  if (slots > NUM_TRADE_GOOD_SLOTS) {
    DebugError("Trade-good slot count %u above %d in a saved empire", slots, NUM_TRADE_GOOD_SLOTS);
    return 1;
  }
  // A record with fewer slots than NUM_TRADE_GOOD_SLOTS is accepted; the slots beyond its count
  // are left as they were.
  for (DWORD i = 0; i < slots; ++i) {
    classTradeGoodSlot* slot = &Self().m_TradeGoods[i];
    if (!LoadNextRecord(in, [&](const void* d, DWORD s, DWORD& c) { return slot->Load(d, s, c, version); })) {
      return 1;
    }
  }
  if (static_cast<ULONG>(Civ().m_PlayerID) == g_ulLocalPlayerID) {
    DWORD count = 0;
    in.ReadValue(count);
    if (count > NUM_MESSAGE_SLOTS) {
      DebugError("Message count %u above %d in a saved empire", count, NUM_MESSAGE_SLOTS);
      return 1;
    }
    for (DWORD i = 0; i < count; ++i) {
      // Saved messages are packed from slot 0: those from slots 0, 2 and 5 come back in 0, 1 and
      // 2, so a slot index does not survive a save.
      ONNMessage* m = &Self().m_Messages[i];
      if (!LoadNextRecord(in, [&](const void* d, DWORD s, DWORD& c) { return m->Load(d, s, c, version); })) {
        return 1;
      }
      m->m_InUse = 1;
    }
  }
  if (!LoadLeaseList(in, Self().m_Leases, version) || !LoadLeaseList(in, Self().m_Agreements, version)) return 1;
  // The slot and message counts are read without testing the result, so a failed read there is
  // left to this check.
  return in.GetError() ? 1 : 0;
}
