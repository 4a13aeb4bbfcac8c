// CivRace: the race settings: party, personality values and the AI's ratings.
//
// Reached as classCivilization::Race(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivRace : public CivPart {
 public:
  // The AI's intelligence rating; top AI empires (above 95) build larger
  // hulls.
  DWORD GetAIIntelligenceRating() const { return static_cast<DWORD>(m_IntelligenceRating); }
  void SetAIIntelligenceRating(DWORD rating) { m_IntelligenceRating = static_cast<LONG>(rating); }
  LONG m_IntelligenceRating = 0;

  LONG m_CPUUsage = 0;
  LONG m_AIAbilities = 50;
  LONG m_Aggression = 50;
  LONG m_FinancialResources = 100;

  LONG GetCPUUsage() const { return m_CPUUsage; }

  // Takes over what a race definition gives an empire from another empire:
  // names, pictures, movies, personality values, abilities, colours, ship
  // and module style, political party and descriptions. The race id, the
  // empire type, research, treasury and every per-game table stay: the
  // race screens give a preview empire of one slot the edited race's
  // settings without making it another slot's race. Itself does nothing.
  void CopyRaceSettings(const classCivilization& other);

  void SetCPUUsage(LONG value) { m_CPUUsage = value; }

 private:
  friend class CivilizationState;
  explicit CivRace(classCivilization& civ);
  ~CivRace();
};

// Writes one race file from an empire's settings (civilization_race.cpp).
// true when it was written.
bool WriteRaceXml(const char* path, classCivilization* civ);
