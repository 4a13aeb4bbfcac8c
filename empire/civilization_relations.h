// CivRelations: relations with the other empires: war, peace and alliances.
//
// Reached as classCivilization::Relations(); its state lives in the classCivilization object.
#pragma once

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivRelations : public CivPart {
 public:
  // 5 towards its own slot, 0 for a slot outside the slots, else the stored
  // level.
  DWORD GetRelation(ULONG slot) const;
  // Stores the level; a slot outside the slots or a level above 10 stores
  // nothing. When the local player is one side of a game in progress the
  // galaxy chooses its music anew (stored or not).
  void SetRelation(ULONG slot, DWORD level);
  DWORD GetRelationWithCiv(const classCivilization* other) const;
  // One step up (capped at 8) or down (inside 2..8 only). Toward the local
  // player the player's own view follows first; between two computer
  // empires only this side's view moves.
  void ImproveRelation(ULONG slot);
  void WorsenRelation(ULONG slot);
  // An allied pair (this side at 9) falls to 7 on both sides.
  void BreakAlliance(ULONG slot);
  // Ends a war (either side at 1) at level 4 on both sides, stamps the
  // peace turn and lets the ships of both sides drop their orders against
  // the other.
  void MakePeace(ULONG slot);
  // War on both sides with everything it drags along: grievances, the war
  // news, the neutral ground, cancelled routes, allies drawn in (each ally
  // declares war itself, so a war spreads through alliance chains), the two
  // war-triggered super abilities, the offence of a broken share treaty and
  // the aggressor's treaties with the victim ended. A pair already at war on
  // both sides changes nothing, which ends the recursion: its depth is at
  // most the number of slot pairs.
  void DeclareWar(ULONG slot);
  // The Organizer's call to arms: empires of this one's ethics that like it
  // declare war on the attacker (the local player is asked instead).
  void SummonOrganizerAllies(ULONG attacker);
  // The Dominator's free war fleet, at most once a turn: 2..100 ships of
  // the "SolarWing" design by this empire's strength at its capital. The
  // number of ships made.
  LONG LaunchDominatorFleet();
  // Moves this empire's units (armed ones only when asked) off the tiles of
  // the zone owner's zone of control to the nearest tile outside it; the
  // number moved.
  LONG EnforceNeutralGround(ULONG zoneOwner, bool armedOnly);
  // Own ships and fleets (trade freighters excepted) whose first or second
  // target belongs to the slot drop their orders; -1: every one does.
  void CancelShipOrdersAgainst(LONG slot);
  // Ends this empire's active treaties in which other is the second party
  // or, unless secondPartyOnly, the first.
  void CancelTreatiesWith(classCivilization* other, bool secondPartyOnly);
  // The strongest major empire at war with this one (slot), -1 for none.
  LONG GetStrongestEnemy() const;
  // The strongest other living major empire; null for none.
  classCivilization* GetStrongestRival() const;
  // (own Diplomacy + 100) / (other's Diplomacy + 100), both +25 when this
  // empire is good.
  float GetStrengthRatio(classCivilization* other);
  void StampDiplomacyTurn(ULONG slot);
  // Slots outside the slots store nothing.
  void SetGrievance(ULONG slot, float value);
  // The player leaves the game; the galaxy decides whether it ends.
  void Retire();
  bool IsAtWarWith(ULONG slot) const { return GetRelation(slot) == RELATION_WAR; }

  DWORD m_Relation[NUM_CIV_SLOTS] = {};
  // The turn the Dominator war fleet was last launched, -1 never.
  LONG m_DominatorFleetTurn = -1;
  LONG m_WarDeclaredTurn[NUM_CIV_SLOTS] = {};
  // A per-slot table only the saved game keeps.
  LONG m_SavedSlotTurns[NUM_CIV_SLOTS] = {};
  LONG m_PeaceTurn[NUM_CIV_SLOTS] = {};
  LONG m_LastDiplomacyTurn[NUM_CIV_SLOTS] = {};
  // 0, or the kind of a scheduled declaration of war on the slot.
  DWORD m_PendingWar[NUM_CIV_SLOTS] = {};
  // 1 when this empire has met that slot (itself included).
  LONG m_CivMet[NUM_CIV_SLOTS] = {};

  // Main thread, the galaxy's end of turn: declares the wars scheduled in
  // m_PendingWar, each after its speech when the local player with the
  // translator is the target (ai/speech.cpp).
  void ExecuteScheduledWars();

 private:
  friend class CivilizationState;
  explicit CivRelations(classCivilization& civ);
  ~CivRelations();
};
