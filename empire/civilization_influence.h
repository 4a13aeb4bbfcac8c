// CivInfluence: the empire's influence.
//
// Reached as classCivilization::Influence(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivInfluence : public CivPart {
 public:
  // The empire's weight in a sector for the sector owners: 0 everywhere, so
  // every sector owner stays -1 (no rule of the game gives an empire a
  // weight of its own there).
  LONG GetSectorValue(LONG column, LONG row) const;

  LONG m_InfluenceTotal = 0;
  LONG m_InfluencePerTurn = 0;

  // The turn's influence of the empire's planets on the map, raised by its
  // Culture ability, ten times (eleven with an openness of 100); stored in
  // m_InfluencePerTurn.
  LONG CalcInfluencePerTurn();
  // 0..125: how open the other living major empires are toward this one.
  LONG CalcOpenness() const;

 private:
  friend class CivilizationState;
  explicit CivInfluence(classCivilization& civ);
  ~CivInfluence();
};
