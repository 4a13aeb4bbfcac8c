// The cheat keys on the small test galaxy: when they act at all, and the
// commands' edge cases, each ending in state checks.
#include "shell/cheat_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/planet_improvement.h"
#include "data/random_event_type.h"
#include "data/ship_types.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_treasury.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_units.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "render9/null_device.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/shell_program/key_test_support.h"
#include "tests/support/test_support.h"
#include "ui/framework/named_textures.h"

namespace {

constexpr DWORD kCtrlM = 0x300, kCtrlB = 0x900, kCtrlL = 0x7000, kCtrlP = 0x10000, kCtrlZ = 0x50000,
                kCtrlShiftZ = 0x60000, kCtrlV = 0x70000, kCtrlE = 0x80000, kShiftU = 0x90000,
                kCtrlShiftC = 0x2000000;

class CheatKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    for (LONG slot : {0, 1, 2}) world.AddEmpire(slot);
    screens.SetGalaxyMap(true);
  }
  void Press(DWORD action) { HandleCheatKey(nullptr, action, 1); }
  LONG Treasury() { return world.Galaxy().GetCivilization(0)->Treasury().GetTreasury(); }

  qvtest::SmallGalaxy world;
  HeadlessShellScreens screens;
  CGameSession session;
  keytest::KeyShellScope shell{&screens, &session, true};
};

// Money only in cheat mode, outside ranked games, with the map shown, on a
// press; then the cheat flag stays.
TEST_F(CheatKeys, TheyActOnlyInCheatModeUnrankedWithTheMapShown) {
  struct Case {
    const char* name;
    int cheat;
    UINT mode;
    bool map;
    std::uintptr_t pressed;
    bool acts;
  } cases[] = {{"off", 0, 0, true, 1, false},
               {"ranked", 1, 2, true, 1, false},
               {"map hidden", 1, 0, false, 1, false},
               {"released", 1, 0, true, 0, false},
               {"on", 1, 0, true, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_ShellSettings.cheat = c.cheat;
    session.SetGameMode(c.mode);
    screens.SetGalaxyMap(c.map);
    world.Galaxy().Saves().m_lCheater = 0;
    const LONG before = Treasury();
    HandleCheatKey(nullptr, kCtrlM, c.pressed);
    EXPECT_EQ(Treasury() - before, c.acts ? 10000 : 0);
    EXPECT_EQ(world.Galaxy().Saves().m_lCheater, c.acts ? 1 : 0);
  }
}

TEST_F(CheatKeys, ObserverViewGivesBackThePlayerAndPlayAsChangesItForGood) {
  Press(kCtrlZ);
  EXPECT_EQ(g_ulLocalPlayerID, CIV_SLOT_NONE);
  EXPECT_TRUE(IsCheatObserverOn());
  Press(kCtrlZ);
  EXPECT_EQ(g_ulLocalPlayerID, 0u);
  EXPECT_FALSE(IsCheatObserverOn());
  world.Galaxy().Saves().m_lCheater = 0;
  classStarShip* theirs = world.AddShip(4, 4, 2);
  world.Galaxy().Units().SetSelectedShip(theirs);
  Press(kCtrlShiftZ);
  EXPECT_EQ(g_ulLocalPlayerID, 2u);
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 0);  // playing as another sets no flag
}

TEST_F(CheatKeys, EdgeCasesOfPlanetsDesignsAndSpies) {
  // A planet of class 36 stays there.
  world.AddStar(4, 4);
  classPlanet* planet = world.AddPlanet(5, 4, 0);
  planet->SetPlanetClass(36);
  world.Galaxy().Units().SetSelectedPlanet(planet);
  Press(kCtrlP);
  EXPECT_EQ(planet->GetPlanetClass(), 36);
  // Shift+U is bound and does nothing; Ctrl+B without a current "Battleship"
  // only logs.
  world.Galaxy().Saves().m_lCheater = 0;
  Press(kShiftU);
  Press(kCtrlB);
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 0);
  EXPECT_NE(world.Log().find("Battleship has been obsoleted"), std::string::npos);
  // Everything known of everyone, empty slots too, but not of the pirates.
  classCivilization* pirates = world.Galaxy().GetCivilization(1);
  pirates->Banner().m_Name = "Pirates!";
  classCivilization* local = world.Galaxy().GetCivilization(0);
  Press(kCtrlE);
  EXPECT_EQ(local->Espionage().m_EspionageLevel[2], 4);
  EXPECT_EQ(local->Espionage().m_EspionageLevel[20], 4);
  EXPECT_EQ(local->Espionage().m_EspionageLevel[1], 0);
  EXPECT_EQ(local->Espionage().m_EspionageLevel[0], 0);
}

// Ctrl+V: every living major empire without votes gets 1000 to 20999, the
// others keep theirs, and the assembly opens; the game stays uncheated.
TEST_F(CheatKeys, VotesGoToTheMajorEmpiresWithoutAndTheAssemblyOpens) {
  classCivilization* local = world.Galaxy().GetCivilization(0);
  classCivilization* voter = world.Galaxy().GetCivilization(1);
  classCivilization* gone = world.Galaxy().GetCivilization(2);
  classCivilization* minor = world.AddEmpire(20);
  voter->Influence().m_InfluenceTotal = 7;
  gone->Banner().m_Eliminated = 1;
  Press(kCtrlV);
  EXPECT_GE(local->Influence().m_InfluenceTotal, 1000);
  EXPECT_LE(local->Influence().m_InfluenceTotal, 20999);
  EXPECT_EQ(voter->Influence().m_InfluenceTotal, 7);
  EXPECT_EQ(gone->Influence().m_InfluenceTotal, 0);
  EXPECT_EQ(minor->Influence().m_InfluenceTotal, 0);
  ASSERT_FALSE(screens.Calls().empty());
  EXPECT_EQ(screens.Calls().back(), "QueuePopup 18 0");
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 0);
}

// The commands that only ask the screens: recorded seam calls, and no
// cheat flag for the windows.
TEST_F(CheatKeys, ScreenCommandsAskTheScreens) {
  world.AddStar(4, 4);
  world.Galaxy().Units().SetSelectedPlanet(world.AddPlanet(5, 4, 1));
  struct Case {
    DWORD action;
    const char* call;
    LONG cheater;
  } cases[] = {{0xA00000, "OpenAgentPlacementWindow", 0},
               {0x7000000, "UISaveCustomMap", 0},
               {kCtrlE, "UpdateAgentButton", 1},
               {0x5000000, "UpdateAgentButton", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    screens.ClearCalls();
    world.Galaxy().Saves().m_lCheater = 0;
    Press(c.action);
    EXPECT_EQ(screens.Calls(), std::vector<std::string>{c.call});
    EXPECT_EQ(world.Galaxy().Saves().m_lCheater, c.cheater);
  }
}

// Each empire with a ship takes the free planet nearest its first ship.
TEST_F(CheatKeys, ColonisingTakesTheNearestFreePlanet) {
  world.AddStar(10, 10);
  classPlanet* far = world.AddPlanet(20, 10, -1);
  classPlanet* near = world.AddPlanet(11, 10, -1);
  for (classPlanet* p : {far, near}) p->SetPlanetClass(5);
  world.AddShip(12, 10, 0);
  Press(kCtrlL);
  EXPECT_EQ(near->GetOwner(), 0);
  EXPECT_EQ(far->GetOwner(), 0);  // the pass repeats while planets remain
}

// Ctrl+O: one more anomaly, in the first empty entry, on a free tile.
TEST_F(CheatKeys, OneMoreAnomalyGoesOnAFreeTile) {
  world.AddStar(1, 1);
  world.Galaxy().Registries().GetOrCreateAnomalyType("Nebula");
  world.Galaxy().Objects().SetObjectCounts(world.Galaxy().Objects().GetStarCount(),
                                           world.Galaxy().Objects().GetPlanetCount(), 2, 0, 0, 0);
  Press(0x8000);
  const classAnomaly* anomaly = world.Galaxy().Objects().GetAnomaly(0);
  ASSERT_NE(anomaly, nullptr);
  EXPECT_EQ(world.Galaxy().Objects().GetAnomaly(1), nullptr);
  EXPECT_FALSE(anomaly->GetTileX() == 1 && anomaly->GetTileY() == 1);
  EXPECT_FALSE(world.Mapper().IsBlocked(1, 1));  // the blocked set is cleared again
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 1);
}

// Ctrl+Shift+E: every event of type 1 opens, about the local capital.
TEST_F(CheatKeys, EventsOfTypeOneOpenAboutTheCapital) {
  keytest::KeyScreenDoors screen;
  classRandomEventType* plague = world.Galaxy().Registries().GetOrCreateRandomEventType("Plague");
  world.Galaxy().Registries().GetOrCreateRandomEventType("Boom")->m_EventType = 2;
  plague->m_EventType = 1;
  world.AddStar(4, 4);
  classPlanet* capital = world.AddPlanet(5, 4, 0);
  world.Galaxy().GetCivilization(0)->Planets().m_CapitalPlanet = capital;
  Press(0x500000);
  ASSERT_EQ(screen.randomEvents.size(), 1u);
  EXPECT_EQ(screen.randomEvents[0].first, plague);
  EXPECT_EQ(screen.randomEvents[0].second, capital);
}

// The commands that make and finish things, on the colony world (slot 0 the
// local player, slot 1 a computer empire).
class CheatBuilds : public ::testing::Test {
 protected:
  void SetUp() override { screens.SetGalaxyMap(true); }
  void Press(DWORD action) { HandleCheatKey(nullptr, action, 1); }
  LONG ShipsOfDesign(const classShipTypes* design, LONG owner) {
    return world.Galaxy().Objects().CountShipsOfType(design, owner, false);
  }
  // A colony of the owner with a starport, building a warship.
  classColony* Shipyard(LONG col, LONG owner) {
    classColony* colony = world.AddColony(col, 20, owner, 1000);
    colony->m_lStarport = 1;
    EXPECT_EQ(colony->BuildShip(world.warship, 0), 1);
    return colony;
  }

  qvtest::ColonyWorld world;
  HeadlessShellScreens screens;
  keytest::KeyShellScope shell{&screens, nullptr, true};
};

// Ctrl+C: another ship of the selected one's design and owner on its tile;
// a fleet is not copied.
TEST_F(CheatBuilds, CopyingAShipPutsAnotherOfItsDesignBesideIt) {
  classStarShip* scout = world.Ship(world.scout, 7, 8, 1, "Scout");
  world.Galaxy().Units().SetSelectedShip(scout);
  Press(0x200);
  ASSERT_EQ(ShipsOfDesign(world.scout, 1), 2);
  classStarShip* copy = nullptr;
  for (classStarShip* s = world.Galaxy().Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext()))
    if (s != scout && s->GetDesign() == world.scout) copy = s;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetOwner(), 1);
  EXPECT_EQ(copy->GetTileX(), 7);
  EXPECT_EQ(copy->GetTileY(), 8);
  EXPECT_TRUE(copy->IsActive());
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 1);

  CFleet* fleet = world.Fleet(3, 3, 1, 1, {world.Ship(world.scout, 3, 3, 1)});
  world.Galaxy().Units().SetSelectedShip(fleet);
  Press(0x200);
  EXPECT_EQ(ShipsOfDesign(world.scout, 1), 3);  // the fleet's member only
}

// Ctrl+J finishes the local player's ships at once, Ctrl+Shift+J everyone's.
TEST_F(CheatBuilds, FinishingProjectsLaunchesTheShipsNow) {
  classColony* own = Shipyard(20, 0);
  classColony* theirs = Shipyard(30, 1);
  Press(0x5000);
  EXPECT_EQ(ShipsOfDesign(world.warship, 0), 1);
  EXPECT_EQ(ShipsOfDesign(world.warship, 1), 0);
  EXPECT_STREQ(own->GetMilitaryProject(), "");
  Press(0x6000);
  EXPECT_EQ(ShipsOfDesign(world.warship, 1), 1);
  EXPECT_STREQ(theirs->GetMilitaryProject(), "");
  EXPECT_EQ(ShipsOfDesign(world.warship, 0), 1);  // nothing left to finish
}

// Ctrl+Shift+F: a space truck's mining base is built at once.
TEST_F(CheatBuilds, ATrucksMiningBaseIsBuiltAtOnce) {
  world.Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase00", "Outpost", "", 4, 5, 100, "",
                                                       "", "Model00", "Thumb00");
  auto* field = world.World().Place(new CAsteroidField(), 20, 20);
  field->SetIndex(0);
  world.Galaxy().Objects().SetAsteroidField(0, field);
  world.Galaxy().Objects().SetObjectCounts(0, world.Galaxy().Objects().GetPlanetCount(), 0, 0, 1, 0);
  world.ai->Treasury().AddTreasury(500);
  world.AddColony(20, 30, 1, 5000);  // the field is worked for a colony nearby
  classStarShip* truck = world.Ship(world.AbilityDesign("Truck", "SpaceTruck"), 20, 20, 1, "Truck");
  ASSERT_TRUE(truck->BuildMiningBase(field, MINING_BASE_RESEARCH));
  ASSERT_EQ(world.Galaxy().Objects().GetMiningBase(0), nullptr);
  world.Galaxy().Units().SetSelectedShip(truck);
  Press(0x1000000);
  EXPECT_NE(world.Galaxy().Objects().GetMiningBase(0), nullptr);
  EXPECT_EQ(truck->GetMiningTargetID(), -1);
}

// Ctrl+Shift+I: one more agent for the selected planet's owner.
TEST_F(CheatBuilds, AnAgentForThePlanetsOwner) {
  classColony* colony = world.AddColony(10, 10, 1, 1000);
  world.Galaxy().Units().SetSelectedPlanet(colony->GetPlanet());
  const LONG before = world.ai->Espionage().m_AgentsAvailable;
  Press(0x5000000);
  EXPECT_EQ(world.ai->Espionage().m_AgentsAvailable, before + 1);
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 1);
}

// Ctrl+Shift+C: the selected planet's foreign owner gets an agent and
// plants it on the local player's colony, on the tile its spies would take;
// the local player hears of it. The local player's own planet plants none.
TEST_F(CheatBuilds, TheEspionageTestPlantsADetectedAgent) {
  // Outlives the fixture's world: the surface's improvement is its record.
  static const qvtest::DatabaseRef database = qvtest::LoadDatabase(R"(<PlanetImprovements>
  <Improvement><S_InternalName>Bureau</S_InternalName><Cost>50</Cost><EconomicBonus>10</EconomicBonus>
    <CanHaveAgents>1</CanHaveAgents></Improvement>
</PlanetImprovements>)");
  world.Galaxy().Improvements().SetPlanetImpDatabase(database.Get());
  constexpr PlanetTile kBureau{2, 3};
  classColony* own = world.AddColony(30, 30, 0, 100);
  qvtest::SurfaceProbe* surface = world.AttachSurface(own);
  IPlanetImprovement* bureau = nullptr;
  ASSERT_TRUE(database->FindRecord("Bureau")->CreateImprovement(&bureau));
  surface->PutOnTile(bureau, kBureau, true);
  bureau->Release();
  classColony* theirs = world.AddColony(10, 10, 1, 100);

  world.Galaxy().Units().SetSelectedPlanet(own->GetPlanet());
  Press(kCtrlShiftC);
  EXPECT_FALSE(surface->HasAgent(kBureau.row, kBureau.column));
  EXPECT_EQ(world.ai->Espionage().m_AgentsMade, 0);

  world.Galaxy().Units().SetSelectedPlanet(theirs->GetPlanet());
  const DWORD news = world.local->Messages().GetQueuedMessageCount();
  Press(kCtrlShiftC);
  ASSERT_TRUE(surface->HasAgent(kBureau.row, kBureau.column));
  EXPECT_EQ(surface->GetAgentOwner(kBureau.row, kBureau.column), 1);
  EXPECT_EQ(world.ai->Espionage().m_AgentsMade, 1);
  EXPECT_EQ(world.ai->Espionage().m_AgentsAvailable, 0);  // the new agent stands on the tile
  EXPECT_EQ(world.ai->Espionage().GetAgentsOnCiv(0), 1);
  ASSERT_EQ(world.local->Messages().GetQueuedMessageCount(), news + 1);
  EXPECT_EQ(world.local->Messages().GetQueuedMessage(news)->m_Kind, 22);  // a foreign agent detected
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 1);
}

// Ctrl+I: the selected ship's numbers, its destination and its last battle,
// in the debug log and a message window; the game stays uncheated.
TEST_F(CheatBuilds, ShipInfoShowsTheNumbersTheDestinationAndTheLastBattle) {
  classStarShip* scout = world.Ship(world.scout, 7, 8, 1, "Scout");
  classStarShip* raider = world.Ship(world.scout, 8, 8, 0, "Raider");
  classColony* colony = world.AddColony(12, 8, 1, 100);
  scout->m_pTargetPlanet = colony->GetPlanet();
  scout->m_lExperience = 17;
  scout->LogFleetEntry(raider->GetIndex(), scout->GetIndex(), 12, 1, 0, 0, 0);
  world.Galaxy().Units().SetSelectedShip(scout);
  Press(0x400000);
  ASSERT_FALSE(screens.Calls().empty());
  const std::string shown = screens.Calls().back();
  EXPECT_EQ(shown.rfind("UIShowMessageBox Ship Name: Scout\n", 0), 0u) << shown;
  for (const std::string& line :
       {std::string("Experience: 17\n"),
        std::string("Planet Destination: ") + colony->GetPlanet()->GetName() + "\n",
        std::string("Log of Last Battle\nRaider attacks Scout and causes 12 damage. Ship Killed: 1\n")})
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  EXPECT_NE(world.World().Log().find("Ship Name: Scout"), std::string::npos);
  scout->m_pTargetPlanet = nullptr;
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 0);
}

// Ctrl+T moves the selected ship to the tile under the pointer, Ctrl+B makes
// a battleship there and Ctrl+Shift+B a constructor that becomes a starbase
// at once; without a map point, or with one off the map, nothing moves and
// nothing is made.
TEST_F(CheatBuilds, ShipsGoToTheTileUnderThePointer) {
  classShipTypes* battleship = world.AbilityDesign("Battleship", "Survey");
  world.AbilityDesign("Constructor", "ConstructStarbase");
  // A resource under the pointer, so that every starbase type may stand there.
  world.Galaxy().Objects().SetResource(0, world.World().Place(new classResource(), 12, 13));
  classStarShip* scout = world.Ship(world.scout, 3, 3, 0, "Scout");
  world.Galaxy().Units().SetSelectedShip(scout);
  auto starbases = [&] {
    LONG count = 0;
    for (classStarShip* s = world.Galaxy().Objects().GetFirstShip(); s != nullptr;
         s = static_cast<classStarShip*>(s->GetNext()))
      count += s->IsStarbase() ? 1 : 0;
    return count;
  };
  struct Case {
    const char* name;
    bool point;
    float x, y;
    bool acts;
  } cases[] = {{"no map point", false, 1234.0f, 1367.0f, false},
               {"off the map", true, -250.0f, 1367.0f, false},
               {"on tile (12, 13)", true, 1234.0f, 1367.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens.SetMapPointUnderPointer(c.point, c.x, c.y);
    world.Galaxy().Saves().m_lCheater = 0;
    Press(0x100);
    EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 1);
    EXPECT_EQ(scout->GetTileX(), c.acts ? 12 : 3);
    EXPECT_EQ(scout->GetTileY(), c.acts ? 13 : 3);
    Press(0x900);
    Press(0x1000);
    EXPECT_EQ(ShipsOfDesign(battleship, 0), c.acts ? 1 : 0);
    EXPECT_EQ(starbases(), c.acts ? 1 : 0);
  }
  // The moved ship stands on the tile's centre, filed there, and sees from it.
  EXPECT_EQ(scout->GetPosition().x, 1250.0f);
  EXPECT_EQ(scout->GetPosition().y, 1350.0f);
  EXPECT_EQ(scout->GetRevealTileX(), 12);
  EXPECT_EQ(scout->GetRevealTileY(), 13);
  std::vector<classStarShip*> there;
  world.World().Mapper().GetShipsOnTile(12, 13, there, 0, true);
  EXPECT_NE(std::find(there.begin(), there.end(), scout), there.end());
  for (classStarShip* s = world.Galaxy().Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext())) {
    if (s == scout) continue;
    SCOPED_TRACE(s->GetName());
    EXPECT_TRUE(s->IsActive());
    EXPECT_EQ(s->GetOwner(), 0);
    EXPECT_EQ(s->GetTileX(), 12);
    EXPECT_EQ(s->GetTileY(), 13);
    EXPECT_NE(s->IsStarbase(), s->GetDesign() == battleship);
  }
}

// Ctrl+Shift+X: besides the resource reports, the window images the texture
// painters share are listed by name in the user data folder.
TEST_F(CheatKeys, TheResourceReportListsThePaintersTextures) {
  qvtest::TempFolders folders;
  // Only this test's images: the windows of earlier program tests may have
  // named theirs.
  ReleaseAllNamedTextures();
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &device), S_OK);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  AddNamedTexture("Gfx/Screens/Frame.png", texture);
  AddNamedTexture("Gfx/Screens/Frame.png", texture);
  Press(0x90000000);
  std::stringstream report;
  report << std::ifstream(folders.User() + "/TextureMapperTextures.txt").rdbuf();
  EXPECT_EQ(report.str(), "Gfx/Screens/Frame.png: 2\n");
  EXPECT_EQ(world.Galaxy().Saves().m_lCheater, 0);
  ReleaseAllNamedTextures();
  texture->Release();
  device->Release();
}

TEST(CheatDamageRange, NeedsTwoHardPoints) {
  struct Case {
    LONG n;
    float a, b;
    LONG first, last;
  } cases[] = {{0, 0.5f, 0.5f, 0, 0}, {1, 0.0f, 0.0f, 0, 0}, {2, 0.0f, 0.9f, 0, 1},
               {2, 1.0f, 0.0f, 0, 0}, {5, 0.5f, 1.0f, 2, 4}, {5, 0.0f, 0.0f, 0, 1}};
  for (const Case& c : cases) {
    const CheatHardpointRange range = CheatDamageRange(c.n, c.a, c.b);
    EXPECT_EQ(range.first, c.first) << c.n << " " << c.a;
    EXPECT_EQ(range.last, c.last) << c.n << " " << c.a;
  }
}

}  // namespace
