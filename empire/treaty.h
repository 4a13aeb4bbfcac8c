// ITreaty: an agreement between two empires (breaking an alliance, a
// declaration of war, sharing a share of the economy or the research, or
// ending such sharing), held by both parties' treaty lists.
//
// A treaty is reference counted: each party's list holds one reference
// (classCivilization::AddTreaty takes it, UpdateTreaties gives it back once
// the treaty is no longer in force), and the maker holds the reference the
// Create* function hands out (a CCoreRef) until both parties hold theirs.
// The parties are borrowed and may be null; a party that is destroyed first
// ends every treaty it is in, so the other side drops it on its next
// upkeep. Main thread, and the AI worker under the game-state lock.
//
// The kinds: 1 A breaks its alliance with B, 2 A declares war on B, 3 A
// gives B a percent of its gross income each turn, 4 the same of its
// research, 5 and 6 end A's sharing of kind 3 or 4 with B. The sharing kinds
// stay in force and pay each turn; the others act once when executed.
#pragma once

#include "core/core_unknown.h"
#include "platform/win_types.h"

class MemBuffer;
class classCivilization;

constexpr LONG TREATY_BREAK_ALLIANCE = 1;
constexpr LONG TREATY_DECLARE_WAR = 2;
// The kinds of sharing treaty, as GetTreatyShareBonus asks for them: a share
// of the economy (the giver's income) or of the research.
constexpr LONG TREATY_SHARE_ECONOMY = 3;
constexpr LONG TREATY_SHARE_RESEARCH = 4;
constexpr LONG TREATY_BREAK_SHARE_ECONOMY = 5;
constexpr LONG TREATY_BREAK_SHARE_RESEARCH = 6;
constexpr LONG NUM_TREATY_KINDS = 6;
// The percent the trade screen and the AI give a sharing treaty.
constexpr LONG TREATY_DEFAULT_SHARE_PERCENT = 10;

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

// What a sharing treaty answers besides ITreaty.
class IShareBonusTreaty {
 public:
  virtual LONG GetSharePercent() = 0;
  // The amount paid per turn, as the last UpdateShare left it.
  virtual LONG GetShareAmount() = 0;

 protected:
  ~IShareBonusTreaty() = default;
};

// The amount a treaty pays per turn when it is a sharing treaty, else 0.
LONG GetTreatyShareAmount(ITreaty* treaty);
LONG GetTreatySharePercent(ITreaty* treaty);

// New inactive treaties (amount 0 for the sharing kinds) with the maker's
// reference.
CCoreRef<ITreaty> CreateBreakAllianceTreaty(classCivilization* first, classCivilization* second);
CCoreRef<ITreaty> CreateDeclareWarTreaty(classCivilization* first, classCivilization* second);
CCoreRef<ITreaty> CreateShareEconomyTreaty(classCivilization* first, classCivilization* second, LONG percent);
CCoreRef<ITreaty> CreateShareResearchTreaty(classCivilization* first, classCivilization* second,
                                            LONG percent);
CCoreRef<ITreaty> CreateBreakShareEconomyTreaty(classCivilization* first, classCivilization* second);
CCoreRef<ITreaty> CreateBreakShareResearchTreaty(classCivilization* first, classCivilization* second);
// A treaty of a kind 1..6 (percent for the sharing kinds); null for another
// kind.
CCoreRef<ITreaty> CreateTreatyOfKind(LONG kind, classCivilization* first, classCivilization* second,
                                     LONG percent);

// The kind's display name from the "Treaties" string table ("Generic" for a
// kind outside 1..6).
const char* GetTreatyName(LONG kind);
// Whether first may propose that kind to second.
bool IsTreatyAvailable(LONG kind, classCivilization* first, classCivilization* second);
// The price the AI puts on a sharing treaty; 0 for the other kinds or a
// missing empire.
LONG GetTreatyValue(LONG kind, classCivilization* first, classCivilization* second);
// The same price from the giver's stored colony income, so that valuing a
// treaty on a screen changes nothing.
LONG PeekTreatyValue(LONG kind, classCivilization* first, classCivilization* second);

// The "Treaties" section of a saved game, after its tag (treaty_save.cpp):
// the count, then for each active treaty held by a living empire (once,
// though both parties hold it) its kind and its length-prefixed body
// (active byte, first and second party slots or -1, and the percent of the
// sharing kinds).
void SaveTreatiesSection(MemBuffer& out);
// Reads what SaveTreatiesSection wrote and hands each treaty to its first
// and then its second party; the amounts are worked out anew. 0 on
// success. A count that the bytes left cannot hold, a kind outside 1..6 or
// a body running past the end fails the load (logged with the record) and
// adds no treaty to any empire; a slot outside the empire table reads as no
// party, and a body shorter than its kind's reads zeros for what it lacks.
LONG LoadTreatiesSection(MemBuffer& in, DWORD version);
