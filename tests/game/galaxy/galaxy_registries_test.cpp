/*
 * Checks the galaxy's tables of data definitions: anomaly types, issues, parties, invasion
 * tactics, resources, mining base modules and random events. Property buckets go in through the
 * On...Item methods, which find a record by its internal name or create one, and then fill it.
 * Loading a name twice therefore changes the existing record and leaves its place and the count
 * alone. Other tests cover full tables, the serial that marks a changed module table, and random
 * picks, whose draws from the shared random stream are part of the expected behaviour.
 */
#include "galaxy/galaxy_registries.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "core/property_bucket.h"
#include "data/high_score.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_senate.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "platform/crt_rand.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Stores every value as text; tests that need a true integer call AddInt on the result.
CPropertyBucket Item(std::initializer_list<std::pair<const char*, const char*>> values) {
  CPropertyBucket item;
  for (const auto& v : values) item.AddValue(v.first, v.second);
  return item;
}

TEST(GalaxyRegistries, ARefillReadsIntoTheFirstDefinition) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // Names longer than the records keep are refilled too, not duplicated.
  const std::string longName(300, 'n');
  // The second pass registers the same names again, so all counts must stay what one pass gives.
  for (int pass = 0; pass < 2; ++pass) {
    const std::string title = pass == 0 ? "First" : "Second";
    g.Registries().OnAnomalyTypeItem(Item({{"InternalName", "Derelict"}, {"Title", title.c_str()}}));
    g.Registries().OnAnomalyTypeItem(Item({{"InternalName", longName.c_str()}}));
    g.Registries().OnRZIssueItem(Item({{"InternalName", "Tariffs"}}));
    g.Registries().OnRZIssueItem(Item({{"InternalName", longName.c_str()}}));
    g.Registries().OnPoliticalPartyItem(Item({{"InternalName", longName.c_str()}}));
    g.Registries().OnInvasionTacticItem(Item({{"InternalName", "Drop"}}));
    g.Registries().OnResourceTypeItem(Item({{"InternalName", "Ore"}, {"ID", "7"}}));
    g.Registries().RandomEventTypeFromBucket(Item({{"InternalName", "Flood"}}));
  }
  EXPECT_EQ(g.Registries().GetAnomalyTypeCount(), 2);
  EXPECT_EQ(g.Registries().FindAnomalyTypeByName("Derelict")->m_Title, "Second");
  // Identifiers start at 0, so 1 is the long name. The record keeps 49 of its 300 characters, and
  // a search comparing the full name would miss it and add a duplicate.
  EXPECT_EQ(g.Registries().FindAnomalyTypeById(1)->m_InternalName, std::string(49, 'n'));
  EXPECT_EQ(g.Registries().GetRZIssueCount(), 2);
  EXPECT_EQ(g.Registries().GetPoliticalPartyCount(), 1);
  EXPECT_EQ(g.Registries().GetInvasionTacticCount(), 1);
  EXPECT_EQ(g.Registries().GetResourceTypeCount(), 1);
  // The identifier is the 7 from the data, not the entry's position, which is 0 here.
  EXPECT_EQ(g.Registries().FindResourceTypeById(7), g.Registries().FindResourceTypeByName("Ore"));
  EXPECT_EQ(g.Registries().GetRandomEventTypeCount(), 1);
  // An item without an internal name has no key to register under and is turned down.
  EXPECT_EQ(g.Registries().OnAnomalyTypeItem(Item({{"Title", "no name"}})), nullptr);
}

TEST(GalaxyRegistries, AnAnomalyRarityBelowOneIsReadAsOne) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  const struct {
    const char* rarity;
    LONG kept;
  } cases[] = {{"0", 1}, {"-3", 1}, {"1", 1}, {"6", 6}};
  // All cases refill the one Rift record, so each result also shows that the earlier rarity was
  // overwritten.
  for (const auto& c : cases)
    EXPECT_EQ(g.Registries()
                  .OnAnomalyTypeItem(Item({{"InternalName", "Rift"}, {"Commoness", c.rarity}}))
                  ->m_lCommonness,
              c.kept)
        << c.rarity;
  // The log shows the value as the data gave it, before it was raised.
  EXPECT_NE(world.Log().find("Anomaly type Rift: rarity -3 counts as 1"), std::string::npos);
}

TEST(GalaxyRegistries, APartysOwnIdWinsAndTheCounterStillGrows) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  CPropertyBucket own = Item({{"InternalName", "Greens"}, {"DisplayName", "Green Party"}});
  own.AddInt("ID", 40);
  EXPECT_EQ(g.Registries().OnPoliticalPartyItem(own)->m_ID, 40);
  classPoliticalPartyType* next = g.Registries().OnPoliticalPartyItem(Item({{"InternalName", "Miners"}}));
  // Greens used up number 0 of the counter although it brought its own 40, so Miners gets 1,
  // neither 0 nor 41.
  EXPECT_EQ(next->m_ID, 1);
  EXPECT_EQ(g.Registries().FindPoliticalPartyByName("Green Party"),
            g.Registries().FindPoliticalPartyById(40));
  // Miners has no display name, and an empty search must not match that empty field.
  EXPECT_EQ(g.Registries().FindPoliticalPartyByName(""), nullptr);
  // The opposing party is found by display name as well.
  g.Registries().OnPoliticalPartyItem(Item({{"InternalName", "Miners"}, {"OpposingParty", "Green Party"}}));
  // Opposing parties are given by name and turned into identifiers in a separate step, once the
  // parties are registered. The refill reused the Miners record, so next still points to it.
  g.Registries().LinkOpposingParties();
  EXPECT_EQ(next->m_OpposingID, 40);
}

TEST(GalaxyRegistries, AModsMiningBaseModuleKeepsItsPlaceAndTheCount) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  CPropertyBucket drill = Item({{"InternalName", "Drill"}, {"NextModule", "Bore"}});
  drill.AddInt("Cost", 50);
  g.Registries().OnMiningBaseModuleItem(drill);
  g.Registries().OnMiningBaseModuleItem(Item({{"InternalName", "Bore"}}));
  // The second Drill leaves out NextModule on purpose, to see what happens to a value the mod does
  // not repeat.
  CPropertyBucket mod = Item({{"InternalName", "Drill"}, {"DisplayName", "Deep Drill"}});
  mod.AddInt("Cost", 80);
  CAsteroidFieldMiningBaseModule* refilled = g.Registries().OnMiningBaseModuleItem(mod);
  EXPECT_EQ(g.Registries().GetMiningBaseModuleCount(), 2);
  EXPECT_EQ(g.Registries().FindMiningBaseModule("Drill"), refilled);
  EXPECT_EQ(refilled->m_lCost, 80);
  EXPECT_EQ(refilled->m_DisplayName, "Deep Drill");
  // The earlier "Bore" is gone: a refill does not merge, so a mod has to repeat the values it
  // wants to keep.
  EXPECT_EQ(refilled->m_NextModule, "");  // every value is stored again
  EXPECT_EQ(g.Registries().FindMiningBaseModule(""), nullptr);
}

TEST(GalaxyRegistries, TheModulesSerialChangesWithTheTableAndNeverRepeatsAnotherGalaxys) {
  SmallGalaxy first;
  classGalaxy& g = first.Galaxy();
  const ULONG made = g.Registries().GetMiningBaseModulesSerial();
  g.Registries().OnMiningBaseModuleItem(Item({{"InternalName", "Drill"}}));
  const ULONG registered = g.Registries().GetMiningBaseModulesSerial();
  EXPECT_NE(registered, made);
  EXPECT_EQ(g.Registries().GetMiningBaseModulesSerial(), registered);  // reading changes nothing
  // Emptying the table counts as a change too, and must not bring back the serial the empty table
  // had at the start.
  g.DataLoad().ClearDataDefinitions();
  const ULONG cleared = g.Registries().GetMiningBaseModulesSerial();
  EXPECT_NE(cleared, registered);
  // A later galaxy's table, even one with the same modules, is another.
  SmallGalaxy second;
  // The first galaxy went through the same step. If each galaxy counted from its own start, this
  // serial would equal the one stored in registered.
  second.Galaxy().Registries().OnMiningBaseModuleItem(Item({{"InternalName", "Drill"}}));
  for (ULONG earlier : {made, registered, cleared})
    EXPECT_NE(second.Galaxy().Registries().GetMiningBaseModulesSerial(), earlier);
}

TEST(GalaxyRegistries, ARegistrationPastATablesCapacityIsRefusedAndLogged) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  for (LONG i = 0; i < classGalaxy::MAX_INVASION_TACTICS; ++i)
    ASSERT_NE(g.Registries().GetOrCreateInvasionTactic(("Tactic" + std::to_string(i)).c_str()), nullptr);
  EXPECT_EQ(g.Registries().GetOrCreateInvasionTactic("OneTooMany"), nullptr);
  EXPECT_EQ(g.Registries().GetInvasionTacticCount(), classGalaxy::MAX_INVASION_TACTICS);
  // The search for an existing name comes before the capacity check, so a full table still answers
  // for its own entries.
  EXPECT_NE(g.Registries().GetOrCreateInvasionTactic("Tactic5"), nullptr);  // finding still works
  EXPECT_NE(world.Log().find("OneTooMany not added"), std::string::npos);

  for (LONG i = 0; i < classGalaxy::MAX_ANOMALY_TYPES; ++i)
    g.Registries().GetOrCreateAnomalyType(("Anomaly" + std::to_string(i)).c_str());
  EXPECT_EQ(g.Registries().GetOrCreateAnomalyType("Overflow"), nullptr);
  // An anomaly type's number is its index, so the last one is the capacity minus one, and the
  // capacity itself is already outside.
  EXPECT_EQ(g.Registries().GetAnomalyType(classGalaxy::MAX_ANOMALY_TYPES - 1)->m_lNumber,
            classGalaxy::MAX_ANOMALY_TYPES - 1);
  EXPECT_EQ(g.Registries().GetAnomalyType(classGalaxy::MAX_ANOMALY_TYPES), nullptr);
}

TEST(GalaxyRegistries, RandomEventDefinitionsEndWithoutOneOfTheKind) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  EXPECT_EQ(g.Registries().GetRandomEventDef(2), nullptr);  // empty table
  g.Registries().GetOrCreateRandomEventType("Flood")->m_EventType = 1;
  g.Registries().GetOrCreateRandomEventType("Plague")->m_EventType = 3;
  g.Registries().GetOrCreateRandomEventType("Boom")->m_EventType = 3;
  EXPECT_EQ(g.Registries().GetRandomEventDef(2), nullptr);  // entries, none of the kind
  // With a single event of kind 1 the random choice has only one possible result.
  EXPECT_EQ(g.Registries().GetRandomEventDef(1), g.Registries().FindEventDefByName("Flood"));
  bool seen[2] = {};
  // Two events share kind 3. At even odds, fifty draws all but rule out missing one of them.
  for (int i = 0; i < 50; ++i) {
    classRandomEventType* def = g.Registries().GetRandomEventDef(3);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->m_EventType, 3);
    seen[def->m_InternalName == "Boom" ? 1 : 0] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(GalaxyRegistries, RandomIssuesAndTheNeutralZones) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // No issues: none, and the chance of twenty is drawn all the same.
  crt_srand(5);
  EXPECT_EQ(g.Registries().PickRandomRZIssue(), nullptr);
  const int afterEmpty = crt_rand();
  // Replays the seed and throws away one number. The next one matches only if the pick from the
  // empty table used exactly one draw.
  crt_srand(5);
  crt_rand();
  EXPECT_EQ(crt_rand(), afterEmpty);

  g.Registries().GetOrCreateRZIssue("Tariffs");
  // The pick treats the issue of this name specially; here it is entry 1 and Tariffs is entry 0.
  classRZIssueType* zones = g.Registries().GetOrCreateRZIssue("NeutralZones");
  // One draw picks the entry, one the chance; replay the stream to know them.
  int zonesAnswers = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    crt_srand(seed);
    const int entry = crt_rand() % 2;
    // A remainder of 1 hits the chance: a draw of 41 gives the neutral zones even when entry 0 was
    // picked.
    const bool chance = crt_rand() % 20 == 1;
    // Seeds again so that the pick sees the same two numbers the test has just read.
    crt_srand(seed);
    classRZIssueType* picked = g.Registries().PickRandomRZIssue();
    EXPECT_EQ(picked, chance ? zones : g.Registries().GetRZIssue(entry)) << seed;
    zonesAnswers += chance ? 1 : 0;
  }
  // Makes sure the 400 seeds reached the special case at least once, otherwise the loop would
  // prove little.
  EXPECT_GT(zonesAnswers, 0);

  g.Senate().m_RZLaws[33][0] = 1;  // the law keeps the neutral zones off the agenda
  for (unsigned seed = 1; seed <= 400; ++seed) {
    crt_srand(seed);
    const int entry = crt_rand() % 2;
    crt_srand(seed);
    // The law only switches off the one-in-twenty replacement. Entry 1 is still NeutralZones, and
    // an ordinary draw returns it.
    EXPECT_EQ(g.Registries().PickRandomRZIssue(), g.Registries().GetRZIssue(entry)) << seed;
  }
  EXPECT_EQ(g.Registries().GetRZIssue(2), nullptr);  // at the counter: an empty entry
}

}  // namespace
