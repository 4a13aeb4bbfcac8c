/*
 * Covers the lifetime and isolation of galaxy state: which galaxy is current, which empire a slot
 * number names, where definitions are kept, and in what order a galaxy's parts are destroyed.
 * GalaxyScope makes a galaxy current through g_pGalaxy and restores that pointer and the slot
 * globals when it ends, so nested scopes must unwind in reverse order. Free functions such as
 * FindComponentDef work on whichever galaxy is current, so their answers change with the scope.
 */
#include "galaxy/galaxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/custom_planets.h"
#include "data/game_types.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/race_config.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_scope.h"
#include "tests/support/log_capture.h"

TEST(GalaxyScope, PutsThePreviousGalaxyAndSlotsBackOnEveryWayOut) {
  GalaxyState outer;
  // Given a galaxy, the scope only makes it current; without an argument, as below, it supplies
  // one of its own.
  GalaxyScope outerScope(outer);
  g_ulLocalPlayerID = 4;
  {
    GalaxyScope owned;
    EXPECT_EQ(g_pGalaxy, &owned.Galaxy());
    EXPECT_NE(g_pGalaxy, &outer);
    g_ulLocalPlayerID = 9;
    g_bAITestMode = true;
  }
  // The slot values set inside the block are undone with the pointer: the local slot returns from
  // 9 to 4, and the test mode is off again.
  EXPECT_EQ(g_pGalaxy, &outer);
  EXPECT_EQ(g_ulLocalPlayerID, 4u);
  EXPECT_FALSE(g_bAITestMode);
  GalaxyState inner;
  try {
    GalaxyScope scope(inner);
    g_ulViewedPlayerID = 2;
    // Leaves the block by exception, so the restoring has to happen in the scope's destructor
    // during unwinding.
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(g_pGalaxy, &outer);
  EXPECT_EQ(g_ulViewedPlayerID, CIV_SLOT_NONE);
}

TEST(GalaxySlots, SlotThirtySixIsTheViewedEmpireOnlyInAnAITestGameWithoutLocalPlayer) {
  GalaxyScope scope;  // puts the slot globals back
  classGalaxy& galaxy = scope.Galaxy();
  classCivilization* local = new CivilizationState();
  classCivilization* viewed = new CivilizationState();
  galaxy.SetCivilization(3, local);
  galaxy.SetCivilization(7, viewed);
  struct Case {
    const char* name;
    ULONG localSlot, viewedSlot;
    bool aiTest;
    ULONG asked;
    classCivilization* expected;
  } cases[] = {
      {"a plain slot", 3, CIV_SLOT_NONE, false, 7, viewed},
      {"an empty slot", 3, CIV_SLOT_NONE, false, 8, nullptr},
      {"36 in a game with a local player", 3, 7, false, CIV_SLOT_VIEWED, nullptr},
      {"36 in an AI test game with a local player", 3, 7, true, CIV_SLOT_VIEWED, nullptr},
      {"36 in an AI test game without local player", CIV_SLOT_NONE, 7, true, CIV_SLOT_VIEWED, viewed},
      {"36 when nothing is viewed", CIV_SLOT_NONE, CIV_SLOT_NONE, true, CIV_SLOT_VIEWED, nullptr},
      {"36 without the test mode", CIV_SLOT_NONE, 7, false, CIV_SLOT_VIEWED, nullptr},
      {"above 36", CIV_SLOT_NONE, 7, true, 37, nullptr},
  };
  // The three globals are set afresh for each case, so no case depends on the one before. Slot 36
  // needs all three conditions at once: test mode on, no local player, and a viewed slot that
  // holds an empire. Slot 37 gives null even when they are met.
  for (const Case& c : cases) {
    g_ulLocalPlayerID = c.localSlot;
    g_ulViewedPlayerID = c.viewedSlot;
    g_bAITestMode = c.aiTest;
    EXPECT_EQ(galaxy.GetCivilization(c.asked), c.expected) << c.name;
  }
}

TEST(GalaxyDefinitions, EachGalaxyHoldsItsOwnAndWithoutOneNothingIsKept) {
  // Fills every kind of definition the galaxy holds.
  auto fill = [] {
    CPropertyBucket part;
    part.AddValue("Name", "Laser");
    RegisterComponentDef(part);
    RaceConfig race;
    race.AddValue("Name", "Tillan");
    StoreRaceConfig(race, true, -1);
    RegisterAbilityTag(ABILITY_SPEED, "Haste");
    pugi::xml_document doc;
    doc.load_string("<CUSTOMPLANETS><StarSystem Name='Veyra'/></CUSTOMPLANETS>");
    LoadCustomStarSystems(doc);
  };
  // What each kind finds of it; the default tags are always there.
  auto found = [] {
    // One flag per kind of definition, in a fixed order, so that a single vector comparison covers
    // all four.
    return std::vector<bool>{FindComponentDef("Laser") != nullptr, FindRaceConfig("Tillan") != nullptr,
                             FindAbilityTag("Haste") == ABILITY_SPEED,
                             FindCustomStarSystem("Veyra") != nullptr};
  };
  const std::vector<bool> all(4, true), none(4, false);

  GalaxyScope first;
  fill();
  EXPECT_EQ(found(), all);
  {
    GalaxyScope second;
    // The inner galaxy starts without the outer one's definitions, yet it has the default ability
    // tags. Once its scope ends, the outer definitions are found again.
    EXPECT_EQ(found(), none);
    EXPECT_EQ(FindAbilityTag("WeaponsAbility"), ABILITY_WEAPONS);
  }
  EXPECT_EQ(found(), all);

  g_pGalaxy = nullptr;     // until the first scope puts the previous galaxy back
  qvtest::LogCapture log;  // the refused registration is logged
  // With no current galaxy, the registrations have nowhere to go. The lookups must still cope, and
  // even a default tag answers -1.
  fill();
  EXPECT_EQ(found(), none);
  EXPECT_EQ(FindAbilityTag("WeaponsAbility"), -1);
}

// The empires hold completed improvements, which rely on the improvement
// database outliving them; the galaxy holds the database's last reference.
TEST(GalaxyOwnership, EmpiresAndTheirImprovementsGoBeforeTheImprovementDatabase) {
  // Lives outside the galaxy, so the destructors can write to it and the test can read it after
  // the galaxy has gone.
  struct Alive {
    bool database = true;
    bool databaseWhenImprovementWent = false;
  } alive;
  class TrackedDatabase : public CPlanetImpDatabase {
   public:
    explicit TrackedDatabase(Alive* alive) : m_alive(alive) {}
    ~TrackedDatabase() override { m_alive->database = false; }
    Alive* m_alive;
  };
  class TrackedImprovement : public CPlanetImprovement {
   public:
    explicit TrackedImprovement(Alive* alive) : m_alive(alive) {}
    // Copies the database flag at the moment of destruction. The copy is true only if the database
    // still existed then, and it stays false if the improvement is never destroyed.
    ~TrackedImprovement() override { m_alive->databaseWhenImprovementWent = m_alive->database; }
    Alive* m_alive;
  };

  auto galaxy = std::make_unique<GalaxyState>();
  galaxy->Improvements().SetPlanetImpDatabase(new TrackedDatabase(&alive));
  auto* civ = new CivilizationState();
  galaxy->SetCivilization(2, civ);
  // The CCoreRef is a temporary that ends with this statement, after which the improvement relies
  // on the empire's hold.
  civ->Improvements().AddOwnedImprovement(CCoreRef<TrackedImprovement>(new TrackedImprovement(&alive)).Get());
  galaxy.reset();
  EXPECT_FALSE(alive.database);
  EXPECT_TRUE(alive.databaseWhenImprovementWent);
}
