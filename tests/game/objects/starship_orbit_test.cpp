// Ships entering and leaving orbit, taking troops and colonists aboard,
// and founding colonies.
#include <gtest/gtest.h>

#include "empire/civilization_planets.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// Each test builds its own small galaxy, puts ships, planets and colonies on chosen tiles and
// makes one orbit or ownership change. It then checks every side of that change: the ship's cargo
// and orbit, the colony's population, and the planet's slots or owner. The sides have to agree,
// because people and orbit slots move between objects and must be neither lost nor counted twice.
constexpr LONG kLocal = 0;
constexpr LONG kAI = 1;

TEST(ShipOrbit, LeavingTakesPeopleAboardOrStays) {
  struct Case {
    const char* what;
    LONG owner;
    LONG population;
    bool leaves;
    LONG cargo;
  };
  // Troop ships take half the people, at most the transport's 500.
  const Case cases[] = {{"an AI transport fills up", kAI, 5000, true, 500},
                        {"half of a few", kAI, 600, true, 300},
                        {"too few for one soldier", kAI, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColonyWorld w;
    classColony* colony = w.AddColony(10, 10, c.owner, c.population);
    classPlanet* planet = colony->GetPlanet();
    classStarShip* transport = w.Ship(w.transport, 10, 10, c.owner, "Transport");
    ASSERT_TRUE(transport->ChangeOrbit(planet));
    EXPECT_EQ(transport->m_pOrbitedPlanet, planet);
    EXPECT_FALSE(transport->IsActive());

    // A null planet means leave orbit, and the result says whether the ship left. Of 5000 people
    // half is 2500, cut to 500; of 600 it is 300; of 1 it rounds down to 0, and the ship stays.
    EXPECT_EQ(transport->ChangeOrbit(nullptr, 2), c.leaves);
    EXPECT_EQ(transport->m_lCargoCount, c.cargo);
    EXPECT_EQ(colony->GetPopulation(), c.population - c.cargo);
    EXPECT_EQ(transport->IsActive(), c.leaves);
    EXPECT_EQ(transport->m_pOrbitedPlanet == nullptr, c.leaves);
    // A ship that stays still holds its one slot, leaving 9 free; a departure gives the slot back.
    EXPECT_EQ(planet->CountFreeOrbitSlots(), c.leaves ? classPlanet::MAX_ORBIT_SLOTS : 9);
    if (c.leaves) {
      // Direction 2 is one tile to the left.
      EXPECT_EQ(transport->GetTileX(), 9);
      EXPECT_EQ(transport->GetTileY(), 10);
    }
  }
}

TEST(ShipOrbit, ColonisingNeedsColonyModulesAndFoundsTheColony) {
  ColonyWorld w;
  classPlanet* planet = w.World().AddPlanet(12, 12, -1);
  planet->SetActive(false);
  planet->m_lPlanetClass = 8;
  planet->m_lHabitability = 1;
  classStarShip* warship = w.Ship(w.warship, 12, 12, kLocal);
  EXPECT_FALSE(warship->CanColonize(planet, true));
  EXPECT_EQ(w.World().Ui().messages.size(), 1u);

  classStarShip* settler = w.Ship(w.settler, 12, 12, kLocal, "Settler");
  settler->m_lCargoCount = 150;
  ASSERT_TRUE(settler->CanColonize(planet, false));
  classColony* colony = w.Galaxy().Ownership().ColonizePlanetWithShip(planet, settler);
  ASSERT_NE(colony, nullptr);
  EXPECT_EQ(planet->GetOwner(), kLocal);
  EXPECT_EQ(colony->GetOwner(), kLocal);
  // The settler's 150 people become the population and its cargo drops to 0, so they are moved,
  // not copied.
  EXPECT_EQ(colony->GetPopulation(), 150);
  EXPECT_EQ(settler->m_lCargoCount, 0);
  EXPECT_EQ(w.local->Planets().m_ColonyCount, 1);
  EXPECT_EQ(colony->m_lAcquisitionKind, 1);
}

TEST(PlanetOwner, AbandoningMovesTheHomeColoniesAndCounts) {
  ColonyWorld w;
  classColony* lost = w.AddColony(10, 10, kAI, 1000);
  classColony* kept = w.AddColony(20, 20, kAI, 1000);
  classStarShip* ship = w.Ship(w.warship, 30, 30, kAI);
  // The ship's home is the colony about to go, so abandoning it must give the ship another one.
  ship->SetHomeColony(lost);
  w.Galaxy().Ownership().AbandonPlanet(lost->GetPlanet()->GetIndex());
  // Index 0 is the colony added first, the lost one. Its entry becomes null, while the planet
  // stays with owner -1.
  EXPECT_EQ(w.Galaxy().Objects().GetColony(0), nullptr);
  EXPECT_EQ(ship->GetHomeColony(), kept);
  EXPECT_EQ(w.ai->Planets().m_ColonyCount, 1);
  EXPECT_EQ(w.Galaxy().Objects().GetPlanet(0)->GetOwner(), -1);
}

}  // namespace
