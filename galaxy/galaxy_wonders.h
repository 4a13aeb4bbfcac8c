// GalaxyWonders: the wonders and trade goods built so far.
//
// Reached as classGalaxy::Wonders(); its state lives in the classGalaxy object.
//
//
// The galaxy-unique improvements built so far: the special identifiers of
// the wonders (improvement type 2) and trade goods (type 3), and where
// each stands by internal name. Entries are only added while a game runs
// and go when the galaxy is cleared; the "Galaxy" section saves them.
#pragma once

#include <map>
#include <set>
#include <string>

#include "galaxy/galaxy_topics.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class IPlanetImprovement;

class GalaxyWonders : public GalaxyPart {
 public:
  // The completed improvement that stands where the wonder (trade good) of
  // that exact name was recorded; null otherwise.
  IPlanetImprovement* FindWonder(const char* name) const;
  IPlanetImprovement* FindWonderByName(const std::string& name) const;
  IPlanetImprovement* FindTradeGood(const std::string& name) const;

  // Where a built improvement stands: its planet's index (MAX_PLANETS when
  // the planet is not in the table) and its surface cell.
  struct ImprovementLocation {
    LONG planetIndex = MAX_PLANETS;
    LONG column = 0;
    LONG row = 0;
  };
  // Keyed by internal name; names that differ only in case are one key.
  using LocationMap = std::map<std::string, ImprovementLocation, NameLessNoCase>;

  bool IsWonderBuilt(LONG specialId) const { return m_WonderIds.count(specialId) != 0; }
  bool IsTradeGoodBuilt(LONG specialId) const { return m_TradeGoodIds.count(specialId) != 0; }
  // A completed improvement of its own kind enters its identifier and its
  // location; anything else (null, another type) changes nothing.
  void RegisterWonder(IPlanetImprovement* improvement);
  void RegisterTradeGood(IPlanetImprovement* improvement);
  // Records where the improvement stands unless the map already holds its
  // name: the first location of a name stays.
  void RecordImprovementLocation(IPlanetImprovement* improvement, LocationMap& map);
  // The completed improvement standing at the location recorded for the
  // name, when its internal name equals the name exactly; null otherwise
  // (also for a name found only by its case-blind key).
  IPlanetImprovement* FindPlacedImprovement(const char* name, const LocationMap& map) const;
  const std::set<LONG>& GetWonderIds() const { return m_WonderIds; }
  const std::set<LONG>& GetTradeGoodIds() const { return m_TradeGoodIds; }
  LocationMap& WonderLocations() { return m_WonderLocations; }
  LocationMap& TradeGoodLocations() { return m_TradeGoodLocations; }
  // Empties the four containers.
  void ClearWondersAndTradeGoods();

 private:
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxyWonders(classGalaxy& galaxy);
  ~GalaxyWonders();

  std::set<LONG> m_WonderIds;
  std::set<LONG> m_TradeGoodIds;
  LocationMap m_WonderLocations;
  LocationMap m_TradeGoodLocations;
};
