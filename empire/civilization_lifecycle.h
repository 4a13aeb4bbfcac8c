// CivLifecycle: an empire made ready for a new game.
//
// Reached as classCivilization::Lifecycle(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"

class CivLifecycle : public CivPart {
 public:
  // Resets every per-game table for a new game: run by the galaxy right
  // after construction, by the events that make an empire during a game
  // and by the race screens on their temporary empires.
  void InitNewGame();

 private:
  friend class CivDefeat;
  friend class CivSaveRecord;
  friend class CivilizationState;
  explicit CivLifecycle(classCivilization& civ);
  ~CivLifecycle();

  // Deletes the role designs still waiting for publication (the galaxy's
  // design list does not hold them yet) and clears the role slots.
  void DeletePendingRoleDesigns();
  // Tells every treaty still in force to end, then drops them all.
  void EndAllTreaties();
  // The end-of-game summary's record holders back to none.
  void ResetRecordHolders();
};
