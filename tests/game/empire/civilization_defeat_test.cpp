// An empire leaves the game: its ships shared out, its agents withdrawn.
#include "empire/civilization_defeat.h"

#include <gtest/gtest.h>

#include <vector>

#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_settings.h"
#include "objects/spy_agent.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// The friends take slots from 4 upward, so neither the loser's slot nor the pirates' can clash
// with them.
constexpr LONG kLoser = 2;
constexpr LONG kPirates = 20;

// One way of sharing out the fleet. The friends are empires that the loser holds at relation 7.
// The owners list needs an entry for each warship, because the checks index it by warship.
struct SharingCase {
  const char* name;
  LONG ethics;
  int warships;
  int friends;
  bool pirates;
  // Who holds each warship afterwards, in order.
  std::vector<LONG> owners;
};

// Sharing while game option 5 is on. The evil loser's ships all go to the pirates. Of the neutral
// loser's five, the pirates take the first two, and the friends in slots 4 and 5 take turns at the
// rest.
TEST(CivilizationDefeat, SurvivingWarshipsGoToFriendsAndPirates) {
  const SharingCase cases[] = {
      {"evil", ETHICS_EVIL, 3, 0, true, {kPirates, kPirates, kPirates}},
      {"neutral, two friends", ETHICS_NEUTRAL, 5, 2, true, {kPirates, kPirates, 4, 5, 4}},
      {"neutral, one friend, no pirates", ETHICS_NEUTRAL, 1, 1, false, {4}},
      {"good, three friends", ETHICS_GOOD, 4, 3, false, {4, 5, 6, 4}},
      // The fifth ship is left behind with the beaten empire.
      {"good, two friends", ETHICS_GOOD, 5, 2, false, {4, 4, 5, 5, kLoser}},
  };
  for (const SharingCase& c : cases) {
    ShipWorld world;
    world.Galaxy().Settings().SetGameOption(5, 1);
    classCivilization* loser = world.Empire(kLoser);
    loser->Ethics().m_EthicalType = c.ethics;
    loser->Ethics().m_Alignment = c.ethics == ETHICS_EVIL ? 10 : c.ethics == ETHICS_GOOD ? 90 : 50;
    classCivilization* pirates = nullptr;
    if (c.pirates) {
      pirates = world.Empire(kPirates);
      // Marked as gone beforehand, so that the last check of the case shows the pirates being
      // brought back into the game.
      pirates->Banner().m_Eliminated = 1;
      world.Galaxy().Empires().SetSpecialRaceSlot(26, kPirates);
    }
    for (int f = 0; f < c.friends; ++f) {
      world.Empire(4 + f);
      loser->Relations().SetRelation(static_cast<ULONG>(4 + f), 7);
    }
    std::vector<classStarShip*> warships;
    // Made in order, so that index i here matches entry i of the owners list.
    for (int i = 0; i < c.warships; ++i) warships.push_back(world.Ship(world.warship, 2 + i, 2, kLoser));
    classStarShip* freighter = world.Ship(world.freighter, 2, 6, kLoser);

    loser->Defeat().DestroyCivilization();
    EXPECT_EQ(loser->Banner().m_Eliminated, 1) << c.name;
    for (size_t i = 0; i < warships.size(); ++i) {
      EXPECT_FALSE(warships[i]->IsRemoved()) << c.name << " ship " << i;
      EXPECT_EQ(warships[i]->GetOwner(), c.owners[i]) << c.name << " ship " << i;
    }
    EXPECT_TRUE(freighter->IsRemoved()) << c.name;
    if (pirates != nullptr) {
      EXPECT_EQ(pirates->Banner().m_Eliminated, 0) << c.name;
    }
  }
}

TEST(CivilizationDefeat, WithoutTheOptionEveryShipIsDestroyed) {
  ShipWorld world;
  world.Galaxy().Settings().SetGameOption(5, 0);
  classCivilization* loser = world.Empire(kLoser);
  world.Empire(4);
  loser->Relations().SetRelation(4, 9);  // a friend who would take it with the option on
  classStarShip* ship = world.Ship(world.warship, 3, 3, kLoser);
  // The check carries out the defeat itself: nothing here calls DestroyCivilization, yet the ship
  // must be gone.
  EXPECT_TRUE(loser->Defeat().CheckEliminated());  // no population
  EXPECT_TRUE(ship->IsRemoved());
}

// Slots 1 and 5 lie below and above the spy's slot 2, so a walk over the empires that stopped at
// its own slot, or began after it, would miss one of them.
TEST(CivilizationDefeat, AgentsInEmpiresOnBothSidesOfTheSlotAreWithdrawn) {
  ShipWorld world;
  classCivilization* spy = world.Empire(kLoser);
  classCivilization* low = world.Empire(1);
  classCivilization* high = world.Empire(5);
  for (classCivilization* target : {low, high}) {
    // The target's list and the spy's own list get separate objects, and the count per empire is
    // set by a third call, so the defeat has three records to clear for each target.
    target->Espionage().AddForeignAgent(new classSpyAgent(spy, target, nullptr, nullptr, 2, 3));
    spy->Espionage().AddOwnAgent(new classSpyAgent(spy, target, nullptr, nullptr, 2, 3));
    spy->Espionage().AddAgentsOnCiv(static_cast<ULONG>(target->m_PlayerID), 1);
  }
  spy->Defeat().DestroyCivilization();
  EXPECT_TRUE(spy->Espionage().GetOwnAgents().empty());
  EXPECT_TRUE(low->Espionage().GetForeignAgents().empty());
  EXPECT_TRUE(high->Espionage().GetForeignAgents().empty());
  EXPECT_EQ(spy->Espionage().GetAgentsOnCiv(1) + spy->Espionage().GetAgentsOnCiv(5), 0);
}

}  // namespace
