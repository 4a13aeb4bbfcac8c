// GalaxyEndGameRecord: the end-game record and custom maps.
//
// Reached as classGalaxy::EndGameRecord(); its state lives in the classGalaxy object.
#pragma once

#include <string>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classCivilization;

class GalaxyEndGameRecord : public GalaxyPart {
 public:
  // Appends the record of the game as it ends to text and writes it to the
  // user data folder ("Omnirank" for a ranked game, else "SandboxGames"),
  // named by the game start stamp. A stamp that is not the game's own digits
  // is replaced by a fresh one first. A file that cannot be written is
  // logged; text still receives the record.
  void WriteEndGameRecord(std::string& text);
  // The twelve built-in high-score records, into the install folder's
  // "Umbrath/Data/DefaultHighScores" (overwritten when there).
  void WriteDefaultHighScores();
  // The empire the end-game record speaks of: the local player's; in an
  // AI-only test game the viewed one; null for none.
  classCivilization* GetEndGameEmpire() const;
  // Saves the galaxy in play as "<user data>/CustomMaps/<title>.QV2Map", the
  // title's forbidden characters made "_". 0 when written; 0x80004005 for an
  // empty title or a file that cannot be written.
  HRESULT SaveCustomMap(const char* title, const char* description);

 private:
  friend class GalaxyState;
  explicit GalaxyEndGameRecord(classGalaxy& galaxy);
  ~GalaxyEndGameRecord();
};

// The file name a custom map's title gives (without folder or extension):
// control characters and < > : " / \ % ? | . , become "_".
std::string CustomMapFileName(const std::string& title);
