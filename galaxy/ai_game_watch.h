// What the record of an observed AI-only game (aigame, and the programs'
// AI test runs) follows between turns: the turn each empire fell, the wars,
// peaces and treaties it has seen begin, and the cheap invariants of
// aigame's --check. It only reads the galaxy.
//
// Main thread, between turns (no AI round running).
#pragma once

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/game_types.h"
#include "platform/win_types.h"

class classGalaxy;

namespace aigame {

// The sizes that only grow during a game: the empires' queued messages and
// the galaxy's design list.
struct GrowingSizes {
  LONG queuedMessages = 0;
  LONG designs = 0;
};
GrowingSizes MeasureGrowingSizes(const classGalaxy& galaxy);

// The process's peak resident memory in KB (0 when the system does not
// say).
long PeakResidentKb();

class CGameWatch {
 public:
  // Once after each finished turn.
  void Observe(const classGalaxy& galaxy, LONG turn);
  // The turn the empire of that slot was first seen fallen; 0 while it
  // lives (or when it had fallen before the watch began).
  LONG FellOn(LONG slot) const { return m_fellOn[slot]; }
  LONG WarsSeen() const { return m_wars; }
  LONG PeacesSeen() const { return m_peaces; }
  LONG TreatiesSeen() const { return m_treaties; }

  // The invariants, one line per broken one: no fallen empire owns a
  // planet; every active treaty is in both parties' lists; every id in an
  // AI's ship map names that ship, or names none (and is dropped at the
  // start of the next AI moves); no agent counter is negative.
  static std::vector<std::string> CheckInvariants(const classGalaxy& galaxy);

 private:
  bool m_first = true;
  LONG m_fellOn[NUM_CIV_SLOTS] = {};
  bool m_atWar[NUM_CIV_SLOTS][NUM_CIV_SLOTS] = {};
  // Active treaties of the last turn: kind and the two parties' slots.
  std::set<std::tuple<LONG, LONG, LONG>> m_active;
  LONG m_wars = 0;
  LONG m_peaces = 0;
  LONG m_treaties = 0;
};

}  // namespace aigame
