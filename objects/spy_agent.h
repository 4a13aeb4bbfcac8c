// classSpyAgent: one empire's espionage agent on a tile of another empire's
// planet. The empires keep their agents in lists (their own agents abroad,
// foreign agents at home) and own the records.
//
// The references win over the stored numbers: a slot or index getter
// answers the referenced object's slot or index when the reference is set,
// else the stored number. Threads: as the empires.
#pragma once

#include <string>

#include "platform/win_types.h"

class classCivilization;
class classPlanet;

class classSpyAgent {
 public:
  classSpyAgent() = default;
  classSpyAgent(classCivilization* owner, classCivilization* target, classPlanet* planet,
                const char* improvementName, LONG row, LONG column);

  void Reset();
  LONG GetOwnerIndex() const;
  LONG GetTargetIndex() const;
  LONG GetPlanetIndex() const;
  // The slot and the empire of that slot (none for -1).
  void SetOwnerIndex(LONG slot);
  void SetTargetIndex(LONG slot);
  // The index and the planet of that index (none for -1 or past the table).
  void SetPlanetIndex(LONG index);
  // The tile; the improvement name becomes the name of the improvement on
  // that tile of the planet's surface, or "No Improvement".
  void SetTile(classPlanet* planet, LONG row, LONG column);
  // The name of the improvement the agent sits on ("No Improvement" when
  // the tile holds none).
  void SetRecordName(const std::string& name) { m_ImprovementName = name; }

  classCivilization* GetOwner() const { return m_pOwner; }
  classCivilization* GetTarget() const { return m_pTarget; }
  classPlanet* GetPlanet() const { return m_pPlanet; }
  const std::string& GetImprovementName() const { return m_ImprovementName; }
  LONG GetRow() const { return m_lRow; }
  LONG GetColumn() const { return m_lColumn; }

 private:
  classCivilization* m_pOwner = nullptr;  // borrowed
  LONG m_lOwner = -1;
  classCivilization* m_pTarget = nullptr;  // borrowed
  LONG m_lTarget = -1;
  std::string m_ImprovementName;
  classPlanet* m_pPlanet = nullptr;  // borrowed
  LONG m_lPlanet = -1;
  LONG m_lRow = 0;
  LONG m_lColumn = 0;
};
