// GalaxyState: the whole galaxy, every topic of classGalaxy in one object.
//
// The places that create a galaxy make one: the programs, GalaxyScope and
// the tools and tests that need a galaxy of their own. The operations on the
// whole game (saving and loading, clearing, the state hash, a new game and
// the map generation) reach every topic's members through it
// (GalaxyPart::Self). Everything else includes the header of the topic it
// uses (galaxy/galaxy_topics.h names them) and never this one.
//
// The topics are bases, so the galaxy stays one object whose members are
// those of the one class it was; they are constructed in the order of the
// state they hold and destroyed in the reverse order. Construction empties
// every table, reads the game options from the preferences and installs the
// data-set switch while a galaxy lives. Destruction stops the workers and
// deletes the map objects and the empires while the definitions they point
// into (improvement records, designs, styles) still stand, then the
// definitions. Main thread, while no worker runs.
#pragma once

#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_music.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_small_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/galaxy_wonders.h"

class GalaxyState final : public classGalaxy,
                          public GalaxyTechs,
                          public GalaxySettings,
                          public GalaxyShips,
                          public GalaxyImprovements,
                          public GalaxyCalendar,
                          public GalaxyEvents,
                          public GalaxyTurn,
                          public GalaxyObjects,
                          public GalaxyVictory,
                          public GalaxyUnits,
                          public GalaxyEmpires,
                          public GalaxySaves,
                          public GalaxySmallObjects,
                          public GalaxyGeneration,
                          public GalaxyWonders,
                          public GalaxyLists,
                          public GalaxyCivTurn,
                          public GalaxyDataLoad,
                          public GalaxyCreation,
                          public GalaxySenate,
                          public GalaxyRatings,
                          public GalaxyScenario,
                          public GalaxyClearing,
                          public GalaxyRegistries,
                          public GalaxyOwnership,
                          public GalaxyOrders,
                          public GalaxyShipRegistry,
                          public GalaxyFleets,
                          public GalaxyMusic,
                          public GalaxyDescriptions,
                          public GalaxyEndGameRecord,
                          public GalaxyMessages,
                          public GalaxyMap {
 public:
  GalaxyState();
  ~GalaxyState();

  // The whole galaxy of a galaxy: every classGalaxy is a GalaxyState.
  static GalaxyState& Of(classGalaxy& galaxy) { return static_cast<GalaxyState&>(galaxy); }
  static const GalaxyState& Of(const classGalaxy& galaxy) { return static_cast<const GalaxyState&>(galaxy); }
};

inline GalaxyState& GalaxyPart::Self() { return GalaxyState::Of(m_Galaxy); }
inline const GalaxyState& GalaxyPart::Self() const { return GalaxyState::Of(m_Galaxy); }
