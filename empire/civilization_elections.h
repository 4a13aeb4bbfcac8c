// CivElections: government, parties and elections.
//
// Reached as classCivilization::Elections(); its state lives in the classCivilization object.
#pragma once

#include <memory>
#include <vector>

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class classElection;

class CivElections : public CivPart {
 public:
  LONG m_PoliticalParty = 0;

  // The empire's own party rules its senate (always, without a senate).
  bool IsLeadersPartyInPower() const;

  // Leaving government 0 schedules an election for the next turn; entering
  // it stops them.
  void SetGovernment(LONG type);
  LONG CountUnhappyColonies() const;
  // The party whose bonuses suit the AI best (weighted draws); 0 when none
  // scores.
  LONG ChooseAIParty() const;
  // Fills the senate with the empire's own party (chosen first when it
  // names no party: the local player's preference, an AI's choice).
  void SetupElection();
  LONG GetRulingParty() const;
  // The own party's opposing party; 0 when missing.
  LONG GetOpposingParty() const;
  // "Political Party String Not Found" when the party is missing (the
  // senate is then set up again).
  const char* GetPartyName();
  const char* GetRulingPartyName();
  // The ruling party's seats in percent, which is its support; 0 without
  // a senate or a ruling party.
  LONG GetRulingPartySupport() const;
  // The party that leads the senate's seats (the first of equals);
  // "Political Party String Not Found" without one. Changes nothing.
  const char* GetLeadingPartyName() const;
  LONG GetOwnPartySeats() const;
  LONG GetSenateBonus(int ability) const;
  void SetSenateSeats(const LONG* seats, LONG count);
  // The senate's support for a proposal (classElection); 100 without one.
  LONG PollPartySupport(std::vector<LONG>& result, LONG kind, LONG slot) const;
  // The AI's election: seats drawn by approval, a new ruling party, the
  // next election 25 turns on.
  void HoldElection();
  // The local player's election, which the senate screen's vote button
  // holds (an unattended game holds it at once): the own party's and its
  // rival's shares by approval, the other parties' from what is left, the
  // rest given out at random; the senate takes the shares, the party with
  // most seats rules, the senate bonus follows and the next election is 25
  // turns on. shares gets one percentage per party id of the galaxy.
  struct PlayerElection {
    bool ruledBefore = false;
    // The own party rules now: the vote passed.
    bool rulesNow = false;
  };
  PlayerElection HoldPlayerElection(std::vector<LONG>& shares);

  LONG m_Government = 0;

  classElection* GetElection() const { return m_Election.get(); }

  LONG m_NextElectionTurn = -1;

 private:
  friend class CivAbilities;
  friend class CivSaveRecord;
  friend class CivilizationState;
  explicit CivElections(classCivilization& civ);
  ~CivElections();

  std::unique_ptr<classElection> m_Election;
};
