// CivDefeat: an empire leaving the game.
//
// Reached as classCivilization::Defeat(); its state lives in the classCivilization object.
#pragma once

#include <vector>

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class classStarShip;

class CivDefeat : public CivPart {
 public:
  // Whether the empire is out of the game: true once eliminated; while its
  // population (as last counted) is above 0 false; else it is destroyed
  // now and true.
  bool CheckEliminated();

  // Leaves the game (never an empire of the special powers): routes,
  // agents, ships, mining bases and treaties wound up.
  void DestroyCivilization();
  // Hands the ships to the slot's empire; orders aimed at them are cleared.
  void GiveShipsTo(const std::vector<classStarShip*>& ships, LONG slot);
  // Disbands the empire's fleets and sorts its ships into warships and the
  // others.
  void SortShipsForSurvival(std::vector<classStarShip*>& warships, std::vector<classStarShip*>& others);
  // The living empires toward which this one's relation is at least the
  // minimum, in slot order.
  void FindFriendlyEmpires(std::vector<classCivilization*>& out, LONG minimumRelation) const;
  // Expels every agent of the owner from this empire's planets.
  void RemoveForeignAgentsOf(LONG owner);
  // Drops every placed agent of this empire, counting each off its target.
  void WithdrawAllAgents();

 private:
  friend class CivilizationState;
  explicit CivDefeat(classCivilization& civ);
  ~CivDefeat();

  // The surviving-ships rule of DestroyCivilization.
  void HandOutSurvivingShips();
};
