// ITreaty: an agreement between two empires (breaking an alliance, a
// declaration of war, sharing a share of the economy or the research, or
// ending such sharing), held by both parties' treaty lists.
//
// A treaty is reference counted: each party's list holds one reference
// (classCivilization::AddTreaty takes it, UpdateTreaties gives it back once
// the treaty is no longer in force), and whoever makes a treaty gives back
// the reference the maker handed out once both parties hold theirs. The
// parties are borrowed and may be null; a party that is destroyed first
// ends every treaty it is in, so the other side drops it on its next
// upkeep. Main thread, and the AI worker for its own empire's treaties.
#pragma once

#include "platform/win_types.h"

class MemBuffer;
class classCivilization;

// The kinds of sharing treaty, as GetTreatyShareBonus asks for them: a share
// of the economy (the giver's income) or of the research.
constexpr LONG TREATY_SHARE_ECONOMY = 3;
constexpr LONG TREATY_SHARE_RESEARCH = 4;

class ITreaty {
 public:
  virtual DWORD GetKind() = 0;
  // The party that gives (declares, breaks); null when none.
  virtual classCivilization* GetFirstParty() = 0;
  virtual classCivilization* GetSecondParty() = 0;
  // Carries the treaty out when accepted; in every case stores accepted as
  // whether it is in force (so Execute(false) ends it).
  virtual void Execute(bool accepted) = 0;
  virtual bool IsActive() = 0;
  // Recomputes the amount a sharing treaty pays each turn; nothing for the
  // other kinds.
  virtual void UpdateShare() = 0;
  // The treaty's body record; Save returns its length, Load 0.
  virtual DWORD Save(MemBuffer& buffer) = 0;
  virtual LONG Load(const void* data, DWORD size, DWORD& consumed, DWORD unused) = 0;
  virtual LONG AddRef() = 0;
  // The new count; the treaty is gone when it reaches 0.
  virtual LONG Release() = 0;

 protected:
  ~ITreaty() = default;
};
