// classElection: an empire's senate: the seats of every political party,
// the ruling party, the empire's own party and the ability bonus that
// follows from whether that party rules. Owned by its empire; the party
// definitions are the galaxy's.
//
// Main thread, and the AI worker for its own empire.
#pragma once

#include <vector>

#include "data/game_types.h"
#include "platform/win_types.h"

class MemBuffer;

class classElection {
 public:
  // Frees the seats and makes n zeroed ones.
  void SetPartyCount(DWORD count);
  DWORD GetPartyCount() const { return static_cast<DWORD>(m_Seats.size()); }
  // Seats (percent) of a party; 0 outside the parties, and setting one
  // outside them does nothing.
  LONG GetSeats(LONG party) const;
  void SetSeats(LONG party, LONG seats);
  // Stored when below the party count, else -1.
  void SetRulingParty(LONG party);
  void SetOwnParty(LONG party);
  LONG GetRulingParty() const { return m_lRulingParty; }
  LONG GetOwnParty() const { return m_lOwnParty; }
  // The senate's bonus to an ability; 0 outside the ability indexes.
  LONG GetSenateBonus(int ability) const {
    return ability >= 0 && ability < NUM_ABILITIES ? m_SenateBonus[ability] : 0;
  }
  // The first party with the most seats rules; -1 without parties.
  LONG DetermineRulingParty();
  // The own party's bonus while it rules, else its penalty; and the
  // opposing party's penalty while that one rules.
  void RecalcSenateBonus();
  // A party's share of the votes at an approval (0 counts as 1); remaining
  // is what is left to the parties other than the own and the opposing one.
  LONG GetPartyVote(LONG party, LONG remaining, LONG approval) const;
  // The senate's support for a proposal of a kind (1 war on the slot, 2 a
  // change of government, others): each party's support weighted by its
  // seats into result (one entry per party), and their sum. 0 when the
  // owner does not exist.
  LONG PollPartySupport(std::vector<LONG>& result, LONG kind, LONG slot) const;

  // The record's body: owner, ruling party, own party, the seats behind
  // their byte length, the two 144-byte tables behind their lengths, the
  // spare word. The caller frames it with its length.
  void Save(MemBuffer& out) const;
  // Reads a body of size bytes; false (logged) when it is damaged: every
  // length is held to what the body still holds, and a table stored longer
  // than its 144 bytes is cut.
  bool Load(const void* data, DWORD size);
  // Back to a new empire's record.
  void Reset();

  LONG m_lCivilization = -1;
  LONG m_lRulingParty = -1;
  LONG m_lOwnParty = -1;
  std::vector<LONG> m_Seats;  // percent, by party id
  LONG m_SenateBonus[NUM_ABILITIES] = {};
  // Cleared, saved and loaded; no rule reads them.
  LONG m_Spare[NUM_ABILITIES] = {};
  LONG m_lSpare = 0;
};

// The public's support (10..90) for a war of the empire in slot on the
// empire in target, by their relation, might and the empire's alignment.
LONG CalcWarSupport(LONG slot, LONG target);
