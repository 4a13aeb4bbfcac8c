// A new game on a custom map: the sample map's owners get their planets,
// capitals and ships, the menace exists because the map holds a menace
// planet, start positions and owners nobody plays are cleared, a map that
// cannot give a galaxy leaves none, and a short AI-only game plays on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/edition.h"
#include "data/data_folders.h"
#include "data/race_config.h"
#include "data/ship_types.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_records.h"
#include "empire/civilization_ships.h"
#include "galaxy/ai_game.h"
#include "galaxy/custom_map_game.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/registry.h"
#include "tests/game/generation_types.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"

namespace {

using qvtest::SmallGalaxy;

// Each test gets its own galaxy and temporary folders. The constructor registers what creation
// looks up by name, Fill writes a setup record, and RunNewGame turns that record into a galaxy.
// The tests then stop the AI threads and read the result through PlanetNamed, Race and ShipsOf.
class CustomMapGame : public ::testing::Test {
 protected:
  // world and m_folders are declared at the end of the class but are built before this body runs,
  // so g() and the folders can be used here.
  CustomMapGame() {
    qvtest::AddGenerationTypes(g(), m_folders);
    // The designs the sample map's ships are of.
    for (const char* design : {"ColonyShip", "SurveyShip", "SpaceMiner", "Corvette", "Gunboat", "SpaceShark"})
      g().Ships().GetOrCreateShipType(design, true, false)->SetModel(design);
    // The names must match those Fill writes into RaceName: row 4 asks for "Race4", which is
    // stored here with RaceID 4, and Race(4) later finds its empire by that ID.
    for (int i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) {
      RaceConfig race;
      race.AddValue("Name", ("Race" + std::to_string(i)).c_str());
      race.AddInt("CivType", CIV_TYPE_MAJOR);
      race.AddInt("RaceID", i);
      StoreRaceConfig(race, true, -1);
    }
  }

  classGalaxy& g() { return world.Galaxy(); }

  // The setup rows given take part, each with its own race, nobody at
  // this machine (their empires take the first free slots).
  static void Fill(GameSetupRecord& setup, const std::string& map, std::vector<int> slots) {
    // Every row is switched off first, so only the rows listed in slots take part whatever the
    // record held before. The values in slots index RaceEnabled directly and must lie below
    // NUM_MAJOR_CIV_SLOTS.
    for (int i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) {
      setup.RaceEnabled[i] = 0;
      setup.RaceName[i] = "Race" + std::to_string(i);
    }
    for (int slot : slots) setup.RaceEnabled[slot] = 1;
    // This size makes creation read CustomMap instead of drawing a random galaxy. The two fields
    // belong together: the size without a map makes RunNewGame fail.
    setup.GalaxySize = GameSetupRecord::FIRST_CUSTOM_MAP_SIZE;
    setup.CustomMap = map;
    // A fixed seed that is kept makes every run create the same game, so whatever is still drawn
    // at random cannot change the outcome between runs.
    setup.Seed = 34;
    setup.KeepSeed = true;
    // With an observer there is no local player, so creation does not need one of the enabled rows
    // to be the player's.
    setup.Observer = true;
  }

  // Scans all planets and returns the first whose current name matches, or null. It compares the
  // name the game gave the planet, which a language copy can change: "B" in the map file may only
  // be found as "Bee".
  classPlanet* PlanetNamed(const char* name) {
    for (LONG i = 0; i < g().Objects().GetPlanetCount(); ++i)
      if (classPlanet* planet = g().Objects().GetPlanet(i);
          planet != nullptr && std::string(planet->GetName()) == name)
        return planet;
    return nullptr;
  }

  // Looks up by race ID, not by slot. Empires take the first free slots, so race 11 can sit in a
  // slot with another number; owners must therefore be compared with m_PlayerID and never with the
  // race number.
  classCivilization* Race(LONG race) { return g().Empires().GetCivOfRace(race); }

  // Takes a slot, not a race ID. Names come back in the order of the galaxy's ship list, and
  // callers compare whole vectors, so a change in that order fails them too. Fleets stand in the
  // same list and are left out.
  std::vector<std::string> ShipsOf(LONG slot) {
    std::vector<std::string> names;
    for (classStarShip* s = g().Objects().GetFirstShip(); s != nullptr;
         s = KXOwnedList<classStarShip>::Next(s))
      if (s->GetOwner() == slot && !s->IsFleet()) names.push_back(s->GetName());
    return names;
  }

  // Every planet with an owner has its colony, and every capital mark has
  // an owner.
  void ExpectOwnersHaveColonies() {
    for (LONG i = 0; i < g().Objects().GetPlanetCount(); ++i) {
      classPlanet* planet = g().Objects().GetPlanet(i);
      ASSERT_NE(planet, nullptr) << i;
      // Comparing the two conditions checks both directions: an owned planet without a colony
      // fails, and so does a colony on a planet with owner -1.
      EXPECT_EQ(planet->GetOwner() != -1, planet->GetColony() != nullptr) << planet->GetName();
      // Only marked planets are checked, since an owned planet need not be a capital.
      if (planet->m_lCapital != 0) {
        EXPECT_NE(planet->GetOwner(), -1) << planet->GetName();
      }
    }
  }

  SmallGalaxy world;
  qvtest::TempFolders m_folders;
  const std::string sample = qvtest::FixturePath("../../gamedata/Data/CustomMaps/lastLight.qv2map");
};

TEST_F(CustomMapGame, TheSampleMapsOwnersGetTheirPlanetsCapitalsAndShips) {
  GameSetupRecord setup;
  // Races 0 and 11 play the map's owners 0 and 11; race 4 has no owner on
  // the map and takes a start planet.
  Fill(setup, sample, {0, 4, 11});
  ASSERT_TRUE(RunNewGame(g(), setup));
  // Stopped before the checks, so that no AI thread works on the galaxy while the test reads it.
  g().Turn().StopAIThreads();
  EXPECT_TRUE(IsCustomMapGame(g()));
  // The record's GalaxySize only says that a map is used, so the 3 sectors have to come from the
  // map itself.
  EXPECT_EQ(g().Settings().GetSectorsAcross(), 3);

  const struct {
    LONG race;
    const char* capital;
    std::vector<std::string> ships;
  } owners[] = {{0, "Hearthlight", {"Hearth Pioneer", "Hearth Picket"}},
                {11, "Ovrel Watch", {"Watch Surveyor", "Watch Gunboat"}}};
  for (const auto& o : owners) {
    classCivilization* civ = Race(o.race);
    ASSERT_NE(civ, nullptr) << o.race;
    ASSERT_NE(civ->Planets().GetCapitalPlanet(false), nullptr) << o.race;
    EXPECT_STREQ(civ->Planets().GetCapitalPlanet(false)->GetName(), o.capital);
    EXPECT_EQ(civ->Planets().GetCapitalPlanet(false)->GetOwner(), civ->m_PlayerID);
    // The map's ships, not the three starting ships of a random map.
    EXPECT_EQ(ShipsOf(civ->m_PlayerID), o.ships) << o.race;
  }
  // A second planet of owner 0 that is not its capital: ownership has to reach all of an owner's
  // planets, not just the home.
  EXPECT_EQ(PlanetNamed("Hearth Reach")->GetOwner(), Race(0)->m_PlayerID);

  classCivilization* homeless = Race(4);
  ASSERT_NE(homeless, nullptr);
  ASSERT_NE(homeless->Planets().GetCapitalPlanet(false), nullptr);
  EXPECT_GE(homeless->Planets().GetCapitalPlanet(false)->GetPlanetClass(), 10);
  // Ships come only from the map here, so a race that matches no owner starts with a planet but
  // without ships.
  EXPECT_TRUE(ShipsOf(homeless->m_PlayerID).empty());

  // The map holds a menace planet: the menace plays its planets.
  classCivilization* menace = g().Empires().GetCivOfRace(RACE_ID_MENACE);
  ASSERT_NE(menace, nullptr);
  ASSERT_NE(menace->Planets().GetCapitalPlanet(false), nullptr);
  EXPECT_STREQ(menace->Planets().GetCapitalPlanet(false)->GetName(), "Maw Anchor");
  EXPECT_EQ(ShipsOf(menace->m_PlayerID), std::vector<std::string>{"Maw Hunter"});
  ExpectOwnersHaveColonies();
}

// The base game takes no asteroid field from a map; the expansion takes the
// sample map's.
TEST_F(CustomMapGame, OnlyTheExpansionTakesTheMapsAsteroidFields) {
  // Both games run in the same galaxy object, so the second RunNewGame also has to replace
  // everything the first one left.
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    ScopedEdition scoped(edition);
    GameSetupRecord setup;
    Fill(setup, sample, {0, 11});
    ASSERT_TRUE(RunNewGame(g(), setup));
    g().Turn().StopAIThreads();
    // Compares two truth values: the base game must have no field, and the expansion must have at
    // least one.
    EXPECT_EQ(g().Objects().GetAsteroidFieldCount() == 0, base);
    EXPECT_STREQ(Race(0)->Planets().GetCapitalPlanet(false)->GetName(), "Hearthlight");
  }
}

// A map of the data folder has its language's copy in the language's
// folder; the expansion names the map's objects from it, the base game does
// not localize a map.
TEST_F(CustomMapGame, OnlyTheExpansionNamesTheMapFromItsLanguageCopy) {
  namespace fs = std::filesystem;
  // The language has to be set before RunNewGame, which looks for the copy in that language's
  // folder.
  plat::RegistryWriteString(plat::RegistryRoot::LocalMachine, kProgramRegistryKey, "Language", "Elvish");
  for (const char* folder : {"/Data/Elvish/CustomMaps", "/OmnirankData/Elvish", "/Data/CustomMaps"})
    fs::create_directories(m_folders.Install() + folder);
  const std::string map = m_folders.Install() + "/Data/CustomMaps/tiny.qv2map";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the game reads it.
  std::ofstream(map) << "<QV2Map><Info><Size>0</Size><Stars>1</Stars><Planets>2</Planets></Info>"
                        "<Star Name=\"Sun\"><X>7</X><Y>7</Y></Star>"
                        "<Planet Name=\"A\"><Star>Sun</Star><X>8</X><Y>7</Y><Owner>0</Owner><Homeworld>1</Homeworld>"
                        "<Quality>12</Quality><CustomName>1</CustomName></Planet>"
                        "<Planet Name=\"B\"><Star>Sun</Star><X>9</X><Y>7</Y><Quality>12</Quality>"
                        "<CustomName>1</CustomName></Planet></QV2Map>";
  // The copy is matched by the planet's Name and holds only B. The expansion therefore shows B as
  // "Bee", while A, which the copy does not mention, keeps its name.
  std::ofstream(m_folders.Install() + "/Data/Elvish/CustomMaps/tiny.qv2map")
      << "<QV2Map><Planet Name=\"B\"><DisplayName>Bee</DisplayName></Planet></QV2Map>";
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    ScopedEdition scoped(edition);
    GameSetupRecord setup;
    Fill(setup, map, {0});
    ASSERT_TRUE(RunNewGame(g(), setup));
    g().Turn().StopAIThreads();
    EXPECT_EQ(PlanetNamed("Bee") != nullptr, !base);
    EXPECT_EQ(PlanetNamed("B") != nullptr, base);
    EXPECT_NE(PlanetNamed("A"), nullptr);
  }
  // The registry value is not tied to the fixture's lifetime, so it is set to English again for
  // the tests that follow.
  plat::RegistryWriteString(plat::RegistryRoot::LocalMachine, kProgramRegistryKey, "Language", "English");
}

TEST_F(CustomMapGame, StartsAndOwnersNobodyPlaysAreCleared) {
  // A is a start position owned by 2, B a start position without an owner, C and D are plain
  // planets of owners 5 and 7, and E belongs to nobody. No planet is the menace's.
  const std::string map = m_folders.WriteFile(
      "small.qv2map",
      "<QV2Map><Info><Size>0</Size><Stars>2</Stars><Planets>5</Planets><UmbrathMap>1</UmbrathMap></Info>"
      "<Star Name=\"Sun 1\"><X>7</X><Y>7</Y></Star><Star Name=\"Sun 2\"><X>30</X><Y>30</Y></Star>"
      "<Planet Name=\"A\"><Star>Sun 1</Star><X>8</X><Y>7</Y><Owner>2</Owner><Homeworld>1</Homeworld>"
      "<Quality>12</Quality><CustomName>1</CustomName></Planet>"
      "<Planet Name=\"B\"><Star>Sun "
      "1</Star><X>9</X><Y>7</Y><Homeworld>1</Homeworld><Quality>12</Quality><CustomName>1</CustomName>"
      "</Planet>"
      "<Planet Name=\"C\"><Star>Sun "
      "2</Star><X>31</X><Y>30</Y><Owner>5</Owner><Quality>12</Quality><CustomName>1</CustomName></Planet>"
      "<Planet Name=\"D\"><Star>Sun "
      "2</Star><X>32</X><Y>30</Y><Owner>7</Owner><Quality>12</Quality><CustomName>1</CustomName></Planet>"
      "<Planet Name=\"E\"><Star>Sun "
      "2</Star><X>33</X><Y>30</Y><Quality>12</Quality><CustomName>1</CustomName></Planet>"
      "</QV2Map>");
  GameSetupRecord setup;
  // Race 2 plays its own owner; race 0 takes the first owner left (5);
  // owner 7 has nobody.
  Fill(setup, map, {0, 2});
  ASSERT_TRUE(RunNewGame(g(), setup));
  g().Turn().StopAIThreads();
  ASSERT_NE(Race(0), nullptr);
  ASSERT_NE(Race(2), nullptr);
  EXPECT_EQ(PlanetNamed("A")->GetOwner(), Race(2)->m_PlayerID);
  EXPECT_EQ(Race(2)->Planets().GetCapitalPlanet(false), PlanetNamed("A"));
  // Race 0 has no owner 0 on this map, so it is matched to 5, the lowest owner left once race 2
  // has taken its own. That uses up the races, and D's owner 7 stays without one.
  EXPECT_EQ(PlanetNamed("C")->GetOwner(), Race(0)->m_PlayerID);
  // The unowned start position and the owner nobody plays are cleared.
  EXPECT_EQ(PlanetNamed("B")->m_lCapital, 0);
  EXPECT_EQ(PlanetNamed("B")->GetOwner(), -1);
  EXPECT_EQ(PlanetNamed("D")->GetOwner(), -1);
  // The menace exists only when the map holds a planet for it, and this map has none.
  EXPECT_EQ(g().Empires().GetCivOfRace(RACE_ID_MENACE), nullptr);
  ExpectOwnersHaveColonies();
}

TEST_F(CustomMapGame, AMapThatCannotGiveAGalaxyFailsAndLeavesNone) {
  // Each map gets one step further than the one before: no file, no size, a size without a star,
  // and a star whose only planet, at X 60, is not taken although Info announces one. A null text
  // means that the file is not written.
  const struct {
    const char* name;
    const char* text;
    const char* log;
  } cases[] = {
      {"missing.qv2map", nullptr, "gives no galaxy size"},
      {"nosize.qv2map", "<QV2Map><Info><Stars>1</Stars></Info></QV2Map>", "gives no galaxy size"},
      {"nostar.qv2map", "<QV2Map><Info><Size>0</Size></Info></QV2Map>", "holds no star"},
      {"noplanet.qv2map",
       "<QV2Map><Info><Size>0</Size><Planets>1</Planets></Info><Star Name=\"S\"><X>5</X><Y>5</Y></Star>"
       "<Planet Name=\"P\"><Star>S</Star><X>60</X><Y>5</Y></Planet></QV2Map>",
       "holds no planet"},
  };
  for (const auto& c : cases) {
    const std::string path =
        c.text != nullptr ? m_folders.WriteFile(c.name, c.text) : m_folders.Root() + "/" + c.name;
    GameSetupRecord setup;
    Fill(setup, path, {0});
    EXPECT_FALSE(RunNewGame(g(), setup)) << c.name;
    EXPECT_EQ(g().Objects().GetStarCount(), 0) << c.name;
    EXPECT_EQ(g().Objects().GetPlanetCount(), 0) << c.name;
    // A failed creation must also leave no empires, so every slot is checked, not just the one
    // enabled row.
    for (ULONG slot = 0; IsCivSlot(slot); ++slot) EXPECT_EQ(g().GetCivilization(slot), nullptr) << c.name;
    EXPECT_NE(world.Log().find(c.log), std::string::npos) << c.name;
  }
}

TEST_F(CustomMapGame, AShortAIOnlyGamePlaysOnTheSampleMap) {
  GameSetupRecord setup;
  Fill(setup, sample, {0, 4, 11});
  ASSERT_TRUE(RunNewGame(g(), setup));
  g().Turn().StopAIThreads();
  // The flag is global and would carry over into later tests, so its value is kept here and put
  // back after the run.
  const bool testMode = g_bAITestMode;
  g_bAITestMode = true;
  g_ulViewedPlayerID = CIV_SLOT_NONE;
  // The turns draw from their own random sequence, which is seeded before the first turn runs.
  g().Turn().SeedTurnRandom();
  {
    CAIGameRunner runner(g(), AIWorkerMode::Synchronous);
    ASSERT_TRUE(runner.RunTurns(5, 2000));
    ASSERT_EQ(runner.Records().size(), 5u);
    // Four are the three races of the setup and the menace, which the sample map brings in, so
    // none of them may be gone after five turns.
    EXPECT_GE(runner.Records().back().empiresAlive, 4);
    EXPECT_GT(runner.Records().back().planetsOwned, 0);
  }
  g_bAITestMode = testMode;
  ExpectOwnersHaveColonies();
}

}  // namespace
