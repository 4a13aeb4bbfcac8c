// The cheat keys on the small test galaxy: when they act at all, and the
// commands' edge cases, each ending in state checks.
#include "shell/cheat_keys.h"

#include <gtest/gtest.h>

#include "empire/civilization.h"
#include "flow/game_session.h"
#include "galaxy/galaxy.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "tests/game/small_galaxy.h"

namespace {

constexpr DWORD kCtrlM = 0x300, kCtrlB = 0x900, kCtrlL = 0x7000, kCtrlP = 0x10000, kCtrlZ = 0x50000,
                kCtrlShiftZ = 0x60000, kCtrlE = 0x80000, kShiftU = 0x90000;

class CheatKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    for (LONG slot : {0, 1, 2}) world.AddEmpire(slot);
    g_ulLocalPlayerID = 0;
    g_ShellSettings.cheat = 1;
    screens.SetGalaxyMap(true);
    SetShellScreens(&screens);
    g_pGameSession = &session;
    ResetCheatKeyState();
  }
  void TearDown() override {
    ResetCheatKeyState();
    g_pGameSession = nullptr;
    SetShellScreens(nullptr);
    g_ShellSettings.cheat = 0;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
  }
  void Press(DWORD action) { HandleCheatKey(nullptr, action, 1); }
  LONG Treasury() { return world.Galaxy().GetCivilization(0)->GetTreasury(); }

  qvtest::SmallGalaxy world;
  HeadlessShellScreens screens;
  CGameSession session;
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
    world.Galaxy().m_lCheater = 0;
    const LONG before = Treasury();
    HandleCheatKey(nullptr, kCtrlM, c.pressed);
    EXPECT_EQ(Treasury() - before, c.acts ? 10000 : 0);
    EXPECT_EQ(world.Galaxy().m_lCheater, c.acts ? 1 : 0);
  }
}

TEST_F(CheatKeys, ObserverViewGivesBackThePlayerAndPlayAsChangesItForGood) {
  Press(kCtrlZ);
  EXPECT_EQ(g_ulLocalPlayerID, CIV_SLOT_NONE);
  EXPECT_TRUE(IsCheatObserverOn());
  Press(kCtrlZ);
  EXPECT_EQ(g_ulLocalPlayerID, 0u);
  EXPECT_FALSE(IsCheatObserverOn());
  world.Galaxy().m_lCheater = 0;
  classStarShip* theirs = world.AddShip(4, 4, 2);
  world.Galaxy().SetSelectedShip(theirs);
  Press(kCtrlShiftZ);
  EXPECT_EQ(g_ulLocalPlayerID, 2u);
  EXPECT_EQ(world.Galaxy().m_lCheater, 0);  // playing as another sets no flag
}

TEST_F(CheatKeys, EdgeCasesOfPlanetsDesignsAndSpies) {
  // A planet of class 36 stays there.
  world.AddStar(4, 4);
  classPlanet* planet = world.AddPlanet(5, 4, 0);
  planet->SetPlanetClass(36);
  world.Galaxy().SetSelectedPlanet(planet);
  Press(kCtrlP);
  EXPECT_EQ(planet->GetPlanetClass(), 36);
  // Shift+U is bound and does nothing; Ctrl+B without a current "Battleship"
  // only logs.
  world.Galaxy().m_lCheater = 0;
  Press(kShiftU);
  Press(kCtrlB);
  EXPECT_EQ(world.Galaxy().m_lCheater, 0);
  EXPECT_NE(world.Log().find("Battleship has been obsoleted"), std::string::npos);
  // Everything known of everyone, empty slots too, but not of the pirates.
  classCivilization* pirates = world.Galaxy().GetCivilization(1);
  pirates->m_Name = "Pirates!";
  classCivilization* local = world.Galaxy().GetCivilization(0);
  Press(kCtrlE);
  EXPECT_EQ(local->m_EspionageLevel[2], 4);
  EXPECT_EQ(local->m_EspionageLevel[20], 4);
  EXPECT_EQ(local->m_EspionageLevel[1], 0);
  EXPECT_EQ(local->m_EspionageLevel[0], 0);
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
