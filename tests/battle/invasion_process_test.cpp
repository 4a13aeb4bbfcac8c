// The invasion process around the game model's resolver: an invasion
// between two computer empires resolves on its first update, as the
// resolver alone resolves it from the same seed; one the local player
// defends waits for the window, its values drawn anew each update, and
// resolves once when it is killed. The fight the window plays beside it
// (ground units running and shooting, drawn every frame) leaves the outcome
// as it is without them.
#include "battle/invasion_process.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/ground_units.h"
#include "battle_test_support.h"
#include "flow/process_types.h"
#include "graphics/display_random.h"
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
    EXPECT_EQ(invasion->GetOutcomeCode(), expected);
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
  const LONG first = invasion->GetOutcomeCode();
  EXPECT_NE(first, INVASION_UNRESOLVED);
  const std::string after = scene.Outcome();
  process->Kill();  // once only
  process->OnUpdate(16);
  EXPECT_EQ(invasion->GetOutcomeCode(), first);
  EXPECT_EQ(scene.Outcome(), after);
}

// The invasion window's fight on the recording device: two forces of three
// of the game's unit models running at each other, shooting at random and,
// every fifth frame, a forced shot of the window.
struct GroundFight {
  GroundFight() {
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.fx", "*.X", "*.png"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    g_DisplayRandom.Seed(120);
    for (int i = 0; i < 3; ++i) {
      Add(attackers, defenders, D3DXVECTOR3(-60.0f, 0.0f, 30.0f * static_cast<float>(i)));
      Add(defenders, attackers, D3DXVECTOR3(60.0f, 0.0f, 30.0f * static_cast<float>(i)));
    }
    attackers.SetRunning(true);
    defenders.SetRunning(true);
  }
  ~GroundFight() { window.GetProcessManager()->DetachAll(); }
  void Add(GroundForce& force, GroundForce& enemy, const D3DXVECTOR3& at) {
    auto* unit = new CGroundUnit();
    unit->Create(window.GetScene(), &force, "S0_Soldier.X", 0.0f, 1.0f, at, D3DXCOLOR(1, 1, 1, 1), 10);
    unit->SetSpeed(12.0f);
    unit->SetWeapon("Slug.x", "", "Exp_03.png", "", 0, 1);
    unit->SetEnemyForce(&enemy);
    force.AddUnit(unit);
  }
  void Frame(int frame) {
    const int shooter = frame % 5 == 0 ? frame / 5 % 3 : -1;
    attackers.Update(window.GetScene(), window.GetProcessManager(), 0.033f, shooter, shooter, 2);
    defenders.Update(window.GetScene(), window.GetProcessManager(), 0.033f, shooter, shooter, 2);
    window.GetProcessManager()->UpdateProcesses(33);
    window.GetScene()->Update(0.033f);
    window.GetScene()->Render();
  }

  battletest::HeadlessSceneWindow window;  // outlives the forces' models
  GroundForce attackers;
  GroundForce defenders;
};

TEST(InvasionProcess, TheOutcomeIsTheSameWithAndWithoutTheFightShown) {
  // The local player defends, so the process waits for the window; the
  // window's fight draws from the display stream only.
  auto invade = [](bool shown, LONG* losses) {
    InvasionScene scene(23, 0);
    std::unique_ptr<GroundFight> fight;
    if (shown) fight = std::make_unique<GroundFight>();
    SmartPtr<CProcess> process = StartInvasion(scene.planet, scene.troops, nullptr);
    EXPECT_TRUE(process);
    if (!process) return std::string();
    for (int frame = 0; frame < 60; ++frame) {
      if (fight) fight->Frame(frame);
      process->OnUpdate(33);
    }
    process->Kill();
    if (fight) *losses = fight->attackers.GetLosses() + fight->defenders.GetLosses();
    const auto* invasion = static_cast<const CInvasionProcess*>(process.get());
    const InvasionSide& a = invasion->Resolver().Attacker();
    const InvasionSide& d = invasion->Resolver().Defender();
    return std::to_string(invasion->GetOutcomeCode()) + " " + std::to_string(a.value) + " " +
           std::to_string(d.value) + " " + std::to_string(a.troopsLeft) + " " + std::to_string(d.troopsLeft) +
           " " + scene.Outcome();
  };
  LONG losses = 0;
  const std::string unseen = invade(false, &losses);
  const std::string seen = invade(true, &losses);
  EXPECT_GT(losses, 0);  // the forced shots landed: the fight was played
  EXPECT_EQ(seen, unseen);
}

TEST(InvasionProcess, AnInvasionThatCannotStartDiesWithoutAnOutcome) {
  InvasionScene scene(3, 2);
  LONG result = -1;
  EXPECT_FALSE(StartInvasion(scene.planet, nullptr, nullptr, &result));
  EXPECT_EQ(result, INVASION_UNRESOLVED);
  EXPECT_EQ(scene.planet->GetOwner(), 2);
}

}  // namespace
