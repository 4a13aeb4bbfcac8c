// classElection: an empire's senate: the seats of every political party,
// the ruling party, the empire's own party and the ability bonus that
// follows from whether that party rules. Owned by its empire.
//
// Until the senate's rules exist nothing fills it: no party holds seats and
// the bonus of every ability is 0. Main thread, and the AI worker for its
// own empire.
#pragma once

#include <vector>

#include "data/game_types.h"
#include "platform/win_types.h"

class classElection {
 public:
  // The senate's bonus to an ability; 0 outside the ability indexes.
  LONG GetSenateBonus(int ability) const {
    return ability >= 0 && ability < NUM_ABILITIES ? m_SenateBonus[ability] : 0;
  }

  LONG m_lCivilization = -1;
  LONG m_lRulingParty = -1;
  LONG m_lOwnParty = -1;
  std::vector<LONG> m_Seats;  // percent, by party id
  LONG m_SenateBonus[NUM_ABILITIES] = {};
  // Cleared, saved and loaded; no rule reads them.
  LONG m_Spare[NUM_ABILITIES] = {};
  LONG m_lSpare = 0;
};
