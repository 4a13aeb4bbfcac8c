// GalaxyVictory: victory and defeat and the end of a game.
//
// Reached as classGalaxy::Victory(); its state lives in the classGalaxy object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classStarShip;

class GalaxyVictory : public GalaxyPart {
 public:
  static bool IsVictoryCode(LONG code);
  bool IsGameOver() const { return m_lGameOver != 0; }

  // Tests the victory and defeat rules in order; 1 with the code set when
  // the game is over, else 0 with the code 0.
  LONG CheckVictory();
  // True, with code 7, when another major empire holds the victory
  // technology.
  bool CheckAITechVictory();
  // Ends the game with the code (0: when CheckVictory finds it over).
  // Does nothing in an AI-only test game, which runs until it is stopped.
  void EndGame(LONG code);
  // The movie of a game-over code outside scenarios; null for none.
  static const char* GetGameOverMovie(LONG code);
  void ShowCulturalDefeatWarning(LONG slot);
  // The victory displays' figures: the text ("%lu%%", "0%" or the
  // localized "OFF") and the percentage.
  LONG GetConquestProgress(std::string& out) const;
  LONG GetCultureProgress(std::string& out);
  LONG CheckStatusOfAllianceVictory(std::string& out) const;
  LONG GetTechProgress(std::string& out) const;

  // The removed ships waiting to be deleted, owned.
  const std::vector<std::unique_ptr<classStarShip>>& GetRemovedShips() const { return m_RemovedShips; }

  LONG m_lWinnerSlot = -1;
  LONG m_lCultureVictoryTurns = 0;

  LONG m_VictoryRules[NUM_VICTORY_RULES] = {};

  // Turn engine (not saved unless said).
  LONG m_lGameOver = 0;
  LONG m_lCulturalDefeatWarned = 0;

  LONG m_lAITechWinAnnounced = 0;

  LONG GetGameOverCode() const { return m_lGameOver; }

 private:
  friend class GalaxyClearing;
  friend class GalaxyObjects;
  friend class GalaxyState;
  explicit GalaxyVictory(classGalaxy& galaxy);
  ~GalaxyVictory();

  std::vector<std::unique_ptr<classStarShip>> m_RemovedShips;
};
