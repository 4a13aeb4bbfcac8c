// The invasion process around the game model's resolver: an invasion
// between two computer empires resolves on its first update, as the
// resolver alone resolves it from the same seed; one the local player
// defends waits for the window, its values drawn anew each update, and
// resolves once when it is killed.
#include "battle/invasion_process.h"

#include <gtest/gtest.h>

#include <string>

#include "empire/civilization.h"
#include "flow/process_types.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"

namespace {

// Slot 1 lands 100 troops on a planet of 50 people owned by defenderSlot.
struct InvasionScene {
  InvasionScene(unsigned seed, LONG defenderSlot) : w(seed) {
    if (defenderSlot > 1) w.World().AddEmpire(defenderSlot);
    colony = w.AddColony(6, 5, defenderSlot, 50);
    planet = colony->GetPlanet();
    colony->m_lMorale = 50;
    troops = w.Ship(w.transport, 5, 5, 1, "Lander");
    troops->m_lCargoCount = 100;
  }
  std::string Outcome() const {
    return std::to_string(planet->GetOwner()) + " " + std::to_string(planet->GetPopulation()) + " " +
           std::to_string(troops->IsRemoved());
  }

  qvtest::ColonyWorld w;
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
  classStarShip* troops = nullptr;
};

TEST(InvasionProcess, BetweenComputerEmpiresItResolvesOnTheFirstUpdateAsTheResolverDoes) {
  // One galaxy at a time: each scene makes the program's galaxy.
  LONG expected = INVASION_UNRESOLVED;
  std::string outcome;
  {
    InvasionScene alone(11, 2);
    InvasionResolver resolver(alone.planet, alone.troops, nullptr);
    expected = resolver.ResolveAtOnce();
    outcome = alone.Outcome();
  }
  ASSERT_NE(expected, INVASION_UNRESOLVED);
  {
    InvasionScene viewed(11, 2);
    auto* invasion = new CInvasionProcess(viewed.planet, viewed.troops, nullptr);
    SmartPtr<CProcess> process(invasion);
    EXPECT_EQ(process->GetType(), PROCESS_INVASION);
    EXPECT_TRUE(invasion->IsResolveAtOnce());
    process->OnUpdate(0);
    EXPECT_TRUE(process->IsDead());
    EXPECT_EQ(invasion->GetResult(), expected);
    EXPECT_EQ(viewed.Outcome(), outcome);
  }
  // The immediate-answer path hands no process back.
  InvasionScene started(11, 2);
  LONG result = INVASION_UNRESOLVED;
  EXPECT_FALSE(StartInvasion(started.planet, started.troops, nullptr, &result));
  EXPECT_EQ(result, expected);
  EXPECT_EQ(started.Outcome(), outcome);
}

TEST(InvasionProcess, ThePlayersInvasionWaitsRecomputesAndResolvesOnceWhenKilled) {
  InvasionScene scene(5, 0);  // the local player defends
  LONG result = -1;
  SmartPtr<CProcess> process = StartInvasion(scene.planet, scene.troops, nullptr, &result);
  ASSERT_TRUE(process);
  EXPECT_EQ(result, INVASION_UNRESOLVED);
  auto* invasion = static_cast<CInvasionProcess*>(process.get());
  EXPECT_FALSE(invasion->IsResolveAtOnce());
  const std::string before = scene.Outcome();
  for (int i = 0; i < 20; ++i) process->OnUpdate(16);
  EXPECT_FALSE(process->IsDead());
  EXPECT_EQ(scene.Outcome(), before);  // nothing applied while the window shows it
  EXPECT_GT(invasion->Resolver().Attacker().value, 0);

  process->Kill();
  EXPECT_TRUE(process->IsDead());
  const LONG first = invasion->GetResult();
  EXPECT_NE(first, INVASION_UNRESOLVED);
  const std::string after = scene.Outcome();
  process->Kill();  // once only
  process->OnUpdate(16);
  EXPECT_EQ(invasion->GetResult(), first);
  EXPECT_EQ(scene.Outcome(), after);
}

TEST(InvasionProcess, AnInvasionThatCannotStartDiesWithoutAnOutcome) {
  InvasionScene scene(3, 2);
  LONG result = -1;
  EXPECT_FALSE(StartInvasion(scene.planet, nullptr, nullptr, &result));
  EXPECT_EQ(result, INVASION_UNRESOLVED);
  EXPECT_EQ(scene.planet->GetOwner(), 2);
}

}  // namespace
