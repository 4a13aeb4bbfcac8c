// The command line's -SEED reaches a game begun from the remembered setup
// (the setup screens' own galaxy creation), through the program's start-up:
// the same seed makes the same galaxy again, another seed another one, and
// the seed each galaxy was made from is logged.
#include <gtest/gtest.h>

#include <string>

#include "composed_program.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/game_setup.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"

namespace {

class ProgramSeedTest : public ComposedProgramTest {
 protected:
  void TearDown() override {
    ComposedProgramTest::TearDown();
    // The next test's setup chooses its own seed.
    g_ShellSettings.setupSeed = -1;
    g_GameSetup.KeepSeed = false;
  }
};

// The galaxy as a player first meets it: its stars' names and places, and
// each empire's name and capital.
std::string Galaxy() {
  std::string galaxy;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetStarCount(); ++i) {
    const classStar* star = g_pGalaxy->Objects().GetStar(i);
    if (star == nullptr || !star->IsActive()) continue;
    galaxy += star->GetName() + " " + std::to_string(star->GetPosition().x) + "," +
              std::to_string(star->GetPosition().y) + "; ";
  }
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(slot);
    if (civ == nullptr) continue;
    classPlanet* capital = civ->Planets().GetCapitalPlanet(false);
    galaxy += civ->Banner().m_DisplayName + " at " + (capital != nullptr ? capital->GetName() : "-") + "; ";
  }
  return galaxy;
}

bool Logged(const std::string& log, LONG seed) {
  return log.find("Galaxy seed: " + std::to_string(seed)) != std::string::npos;
}

TEST_F(ProgramSeedTest, TheCommandLinesSeedMakesTheSetupsGalaxyAgainAndAnotherSeedAnother) {
  LoadSettings("-SEED 4242");
  EXPECT_EQ(g_ShellSettings.setupSeed, 4242);
  ASSERT_TRUE(StartGame());
  EXPECT_TRUE(Logged(Log(), 4242)) << LogTail();
  const std::string quickStart = Galaxy();
  ASSERT_FALSE(quickStart.empty());

  // Two more new games of the same setup and seed: the same galaxy.
  for (int game = 0; game < 2; ++game) {
    ASSERT_TRUE(RestartGameFromRememberedSetup()) << LogTail();
    EXPECT_EQ(Galaxy(), quickStart);
  }

  ApplyCommandLine("-SEED 4243");
  ASSERT_TRUE(RestartGameFromRememberedSetup()) << LogTail();
  EXPECT_TRUE(Logged(Log(), 4243)) << LogTail();
  EXPECT_NE(Galaxy(), quickStart);
}

// Without -SEED (or with a bad one, which stops the program) the setup's
// galaxy takes the clock's seed as before.
TEST_F(ProgramSeedTest, WithoutAGoodSeedTheSetupKeepsTheClocksSeed) {
  const struct {
    const char* commandLine;
    LONG setupSeed;
  } cases[] = {{"", -1}, {"-SEED 0", 0}, {"-SEED -3", -1}, {"-SEED x", -1}, {"-SEED 2147483647", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    LoadSettings(c.commandLine);
    EXPECT_EQ(g_ShellSettings.setupSeed, c.setupSeed);
    UnloadPreferences();
  }
}

}  // namespace
