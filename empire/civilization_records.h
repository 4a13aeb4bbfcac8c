// CivRecords: the empire's saved record and its empire-side records.
//
// Reached as classCivilization::Records(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class MemBuffer;

class CivRecords : public CivPart {
 public:
  // Writes the trade-good slots, the local player's messages in use and the
  // two lease lists, in that order.
  void SaveEmpireRecords(MemBuffer& buffer) const;
  // Reads what SaveEmpireRecords wrote. 0 on success; nonzero (logged) when a
  // count or a record does not fit.
  int LoadEmpireRecords(MemBuffer& in, DWORD version);
  // The empire's record of the "Civs" section (civilization_save.cpp): the
  // slot and the AI personality first (the loader makes the empire from
  // them), then the empire's saved fields and SaveEmpireRecords. Returns the
  // body length. Load reads a body into this new empire: 0, or 1 (logged)
  // when the record is damaged.
  DWORD SaveCivRecord(MemBuffer& buffer) const;
  int LoadCivRecord(const void* data, DWORD size, DWORD& consumed, DWORD version);
  // After a saved game's ships are loaded: every loaded route links its
  // freighter by id (a freighter that is gone clears the route), a freighter
  // of another owner is logged and given to this empire, and the routes are
  // counted again.
  void ResolveTradeRoutesAfterLoad();

 private:
  friend class CivilizationState;
  explicit CivRecords(classCivilization& civ);
  ~CivRecords();
};
