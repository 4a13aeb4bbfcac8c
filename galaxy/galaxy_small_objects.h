// GalaxySmallObjects: new mining bases, anomaly names, the monster race and explored space.
//
// Reached as classGalaxy::SmallObjects(); its state lives in the classGalaxy object.
#pragma once

#include <set>
#include <utility>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CAsteroidFieldMiningBase;

class GalaxySmallObjects : public GalaxyPart {
 public:
  // Anomalies, resources, asteroid fields and mining bases
  // (galaxy_small_objects.cpp).
  // A new mining base: on the map, named "<Mining Outpost> <n>", not yet
  // in the table (null, logged, when it cannot be made).
  CAsteroidFieldMiningBase* NewMiningBase();
  // Stores a base at its field's index and counts it. A removed base that
  // still waits there for the turn start's purge goes (its ships stop
  // heading for it).
  bool AddMiningBase(LONG index, CAsteroidFieldMiningBase* base);
  // How many names the string tables hold for an anomaly name group
  // ("Anomalies" entries "Anomaly<group><variant>", variants 0.. up to the
  // first missing one).
  LONG CountAnomalyNameVariants(LONG group) const;
  // The empire whose beasts anomalies wake: the menace empire's slot (-1
  // none). A game without it has no monsters.
  LONG GetMonsterSlot() const;
  bool AreMonstersEnabled() const { return GetMonsterSlot() != -1; }

  void MarkExplored(LONG col, LONG row);
  bool HasExploredCell() const { return !m_ExploredCells.empty(); }
  bool IsTileExplored(LONG col, LONG row) const;
  void ClearExploration();

 private:
  friend class GalaxyState;
  explicit GalaxySmallObjects(classGalaxy& galaxy);
  ~GalaxySmallObjects();

  std::set<std::pair<LONG, LONG>> m_ExploredCells;
};
