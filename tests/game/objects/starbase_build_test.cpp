// Starbase construction and upgrade: the fee, the refusals, the starbase a
// constructor becomes, and the modules further constructors add.
#include <gtest/gtest.h>

#include <string>

#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_settings.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// Slot 0 is the local player. The tests need both slots because the fee, the popups and the
// messages depend on whether the owner is local.
constexpr LONG kLocalSlot = 0;
constexpr LONG kAiSlot = 1;

// A ship world with a local and an AI empire and one design able to construct starbases. Tests and
// table cases each make their own, so that no starbase, message or money carries over.
struct StarbaseWorld : ShipWorld {
  StarbaseWorld() {
    local = World().AddEmpire(kLocalSlot);
    ai = World().AddEmpire(kAiSlot);
    constructor = AbilityDesign("Constructor", "ConstructStarbase");
  }

  // A constructor of the owner sent to its own tile.
  classStarShip* Builder(LONG owner, LONG col, LONG row) {
    classStarShip* ship = Ship(constructor, col, row, owner, "Builder");
    ship->m_lDestTileX = col;
    ship->m_lDestTileY = row;
    return ship;
  }

  // Writes the fields directly instead of reading an item, so the ability value is exactly the one
  // given. The registry finds modules by name: a second call with the same name would change the
  // first module. It also assigns the number, which tests read from m_lModuleNumber.
  classStarbaseModule* Module(const char* name, LONG type, LONG ability, LONG value, LONG cost) {
    classStarbaseModule* module = Galaxy().Registries().GetOrCreateStarbaseModule(name);
    module->m_lStarbaseType = type;
    module->m_lAbility = ability;
    module->m_lAbilityValue = value;
    module->m_lCost = cost;
    return module;
  }

  classCivilization* local = nullptr;
  classCivilization* ai = nullptr;
  classShipTypes* constructor = nullptr;
};

TEST(StarbaseFee, FreeBelowHalfTheSectorsAcrossThenLessTheLogisticsShare) {
  struct Case {
    LONG existing;
    LONG logistics;
    bool onResource;
    LONG fee;
  };
  // 8 sectors across: four free; the fifth costs (4 - 4) x 150 = 0 too.
  const Case cases[] = {{0, 0, false, 0},   {3, 0, false, 0},    {4, 0, false, 0},
                        {5, 0, false, 150}, {5, 20, false, 120}, {6, 20, false, 240},
                        {5, 100, false, 0}, {5, 150, false, 0},  {6, 0, true, 0}};
  // The fee is 150 for each existing starbase beyond half the sectors across, less the logistics
  // percentage. With six existing and logistics 20 it is (6 - 4) x 150 = 300, less 60, so 240.
  // Logistics of 150 gives 0 and not a negative fee, and a starbase on a resource is free.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.existing) + " starbases, logistics " + std::to_string(c.logistics));
    StarbaseWorld w;
    ASSERT_EQ(w.Galaxy().Settings().SetGalaxySize(3, false), 0);
    ASSERT_EQ(w.Galaxy().Settings().GetSectorsAcross(), 8);
    // Standing 20 columns apart, they show that the fee counts the empire's starbases wherever
    // they are.
    for (LONG i = 0; i < c.existing; ++i) w.Starbase(STARBASE_TYPE_MILITARY, 20 * i + 2, 5, kLocalSlot);
    w.Starbase(STARBASE_TYPE_MILITARY, 30, 30, kAiSlot);  // another empire's counts for nothing
    w.local->Abilities().m_Ability[ABILITY_LOGISTICS] = c.logistics;
    classStarShip* builder = w.Builder(kLocalSlot, 40, 40);
    classResource resource;
    EXPECT_EQ(builder->CalcStarbaseFee(c.onResource ? &resource : nullptr), c.fee);
    // Leaves the empire one short of the fee, so 149 does not pay 150. When the fee is 0 the
    // treasury stands at -1, and the starbase must still be affordable.
    w.local->Treasury().AddTreasury(c.fee - 1);
    EXPECT_EQ(builder->CanAffordStarbase(c.onResource ? &resource : nullptr), c.fee == 0);
  }
}

TEST(StarbaseConstruction, AConstructorBecomesAStarbase) {
  StarbaseWorld w;
  w.local->Treasury().AddTreasury(1000);
  classStarShip* builder = w.Builder(kLocalSlot, 10, 10);
  builder->m_lStarbaseKind = 7;  // 4 or more builds a culture starbase
  // The return value is the ship itself: the constructor is turned into the starbase in place, so
  // pointers to it stay good. A refusal returns null.
  ASSERT_EQ(builder->BuildOrUpgradeStarbase(nullptr), builder);
  ASSERT_TRUE(builder->IsStarbase());
  // The ability goes with the change of design, so a finished starbase cannot construct another
  // one.
  EXPECT_FALSE(builder->HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE));
  EXPECT_EQ(builder->GetStarbase()->m_lType, STARBASE_TYPE_CULTURE);
  EXPECT_EQ(builder->GetDesign(), w.station);
  EXPECT_EQ(builder->m_lMovesLeft, 0);
  EXPECT_EQ(builder->CountOwnerStarbases(), 1);
  EXPECT_EQ(w.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_STARBASE], 1);
  // The first four are free.
  EXPECT_EQ(w.local->Treasury().GetTreasury(), 1000);
}

// A refused ConstructStarbase returns false and leaves the ship as it was. The local player gets
// one message for it, while the AI's resource starbase without a resource is noted in the log. The
// blocks use separate worlds, so the message counts start from nothing.
TEST(StarbaseConstruction, RefusalsClearTheOrders) {
  {
    SCOPED_TRACE("four starbases in the sector already");
    StarbaseWorld w;
    // Tiles (2, 2) to (5, 2) share a sector with the builder at (10, 10), which brings that sector
    // to its limit of four.
    for (LONG i = 0; i < 4; ++i) w.Starbase(STARBASE_TYPE_MILITARY, 2 + i, 2, kLocalSlot);
    classStarShip* builder = w.Builder(kLocalSlot, 10, 10);
    EXPECT_FALSE(builder->ConstructStarbase(STARBASE_TYPE_MILITARY, nullptr));
    EXPECT_FALSE(builder->IsStarbase());
    EXPECT_EQ(w.World().Ui().messages.size(), 1u);
    // A resource starbase ignores the limit.
    auto* resource = w.World().Place(new classResource(), 11, 11);
    w.Galaxy().Objects().SetResource(0, resource);
    classStarShip* miner = w.Builder(kLocalSlot, 11, 11);
    EXPECT_TRUE(miner->ConstructStarbase(STARBASE_TYPE_RESOURCE, resource));
    // The link runs both ways: the starbase points at the resource, and the resource stores the
    // starbase's ship index and takes its owner. Both ends must be undone when the starbase goes.
    EXPECT_EQ(miner->GetStarbase()->m_pResource, resource);
    EXPECT_EQ(resource->m_lStarbaseId, miner->GetIndex());
    EXPECT_EQ(resource->GetOwner(), kLocalSlot);
  }
  {
    SCOPED_TRACE("an asteroid field in the way");
    StarbaseWorld w;
    w.Galaxy().Objects().SetAsteroidField(0, w.World().Place(new CAsteroidField(), 10, 10));
    classStarShip* builder = w.Builder(kLocalSlot, 10, 10);
    EXPECT_FALSE(builder->ConstructStarbase(STARBASE_TYPE_ECONOMIC, nullptr));
    EXPECT_EQ(w.World().Ui().messages.size(), 1u);
  }
  {
    SCOPED_TRACE("a resource starbase with no resource");
    StarbaseWorld w;
    classStarShip* builder = w.Builder(kAiSlot, 10, 10);
    EXPECT_FALSE(builder->ConstructStarbase(STARBASE_TYPE_RESOURCE, nullptr));
    EXPECT_NE(w.World().Log().find("there was no resource"), std::string::npos);
  }
  {
    SCOPED_TRACE("another empire's starbase on the tile");
    StarbaseWorld w;
    w.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kAiSlot);
    classStarShip* builder = w.Builder(kLocalSlot, 10, 10);
    // Reaching an occupied tile would normally mean an upgrade, but another empire's starbase can
    // be neither upgraded nor built over.
    EXPECT_EQ(builder->BuildOrUpgradeStarbase(nullptr), nullptr);
    EXPECT_FALSE(builder->IsStarbase());
  }
}

TEST(StarbaseConstruction, ADestroyedResourceStarbaseGivesTheResourceBackWhereItStood) {
  StarbaseWorld w;
  auto* resource = w.World().Place(new classResource(), 11, 11);
  w.Galaxy().Objects().SetResource(0, resource);
  classStarShip* miner = w.Builder(kLocalSlot, 11, 11);
  ASSERT_TRUE(miner->ConstructStarbase(STARBASE_TYPE_RESOURCE, resource));
  // Copied by value before the ship is destroyed, since the checks below still need the place.
  const WorldPoint where = miner->GetPosition();
  auto resourceAt = [&](const WorldPoint& point) {
    LONG first = 1;
    return w.World().Mapper().GetResourceAtPoint(point, first, false);
  };
  // While the starbase stands, a lookup at its point must not find the resource, although the
  // resource object still exists.
  ASSERT_EQ(resourceAt(where), nullptr) << "the starbase stands in for its resource";
  // Somewhere else meanwhile: the resource comes back where the starbase was.
  resource->SetPosition(WorldPoint{50.0f, 50.0f, 0.0f});
  miner->Destroy(1);
  EXPECT_EQ(resource->GetOwner(), -1);
  EXPECT_EQ(resource->m_lStarbaseId, -1);
  EXPECT_EQ(resource->GetPosition().x, where.x);
  EXPECT_EQ(resource->GetPosition().y, where.y);
  // The right coordinates are not enough: the mapper must find the resource at that point again,
  // which it did not while the starbase stood there.
  EXPECT_EQ(resourceAt(where), resource);
}

TEST(StarbaseConstruction, OnlyTheLocalPlayerPaysTheFee) {
  for (const LONG owner : {kLocalSlot, kAiSlot}) {
    StarbaseWorld w;
    // Half of 3 sectors is taken as 1, so with two starbases standing the next one has a fee of
    // 150.
    ASSERT_EQ(w.Galaxy().Settings().SetGalaxySize(0, false), 0);
    for (LONG i = 0; i < 2; ++i) w.Starbase(STARBASE_TYPE_MILITARY, 2 + 10 * i, 20, owner);
    w.Galaxy().GetCivilization(static_cast<ULONG>(owner))->Treasury().AddTreasury(500);
    // 3 sectors across: one free starbase, the third costs (2 - 1) x 150.
    ASSERT_TRUE(w.Builder(owner, 40, 40)->ConstructStarbase(STARBASE_TYPE_MILITARY, nullptr));
    // The local player's 500 drops by 150 to 350; the AI builds the same starbase and keeps all
    // 500.
    EXPECT_EQ(w.Galaxy().GetCivilization(static_cast<ULONG>(owner))->Treasury().GetTreasury(),
              owner == kLocalSlot ? 350 : 500);
  }
}

TEST(StarbaseUpgrade, ARepairModuleOnlyHelpsADamagedStarbase) {
  StarbaseWorld w;
  classStarbaseModule* relay = w.Module("Relay", STARBASE_TYPE_MILITARY, SB_ATTACK_ASSIST, 2, 50);
  w.Module("Repairs", STARBASE_TYPE_ANY, SB_REPAIR_SB, 40, 30);
  classStarShip* starbase = w.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kAiSlot);
  starbase->m_lHitPoints = starbase->CalcMaxHitPoints();
  // With the relay built, the repair module is the only one left to offer. Whether an upgrade is
  // possible then depends on the damage alone.
  ASSERT_TRUE(starbase->GetStarbase()->AddModule(relay));

  classStarShip* builder = w.Builder(kAiSlot, 10, 10);
  EXPECT_FALSE(builder->CanUpgradeStarbase(starbase));
  starbase->m_lDamage = 10;
  EXPECT_TRUE(builder->CanUpgradeStarbase(starbase));
}

TEST(StarbaseUpgrade, AModuleIsChargedAndTheRuinStarNamed) {
  StarbaseWorld w;
  classStarbaseModule* relay = w.Module("Relay", STARBASE_TYPE_MILITARY, SB_ATTACK_ASSIST, 2, 80);
  classStarbaseModule* ruin = w.Module("Ruin", STARBASE_TYPE_MILITARY, SB_RUIN_STAR, 95, 10);
  classStarShip* starbase = w.Starbase(STARBASE_TYPE_MILITARY, 10, 10, kAiSlot);
  // The relay costs 80, which leaves 20 of the 100.
  w.ai->Treasury().AddTreasury(100);
  // The AI's constructor adds the module the AI chooses.
  ASSERT_EQ(w.Builder(kAiSlot, 10, 10)->UpgradeStarbase(starbase), 1);
  EXPECT_TRUE(starbase->GetStarbase()->HasModule(relay->m_lModuleNumber));
  EXPECT_EQ(w.ai->Treasury().GetTreasury(), 20);
  // From 90 the starbase takes the Ruin Star's name, but a Ruin Star needs
  // exactly 100.
  ASSERT_TRUE(starbase->AddStarbaseModule(ruin, w.Builder(kAiSlot, 10, 10)));
  // Searching backwards from position 0 can match only at the very start, so this tests the name's
  // prefix.
  EXPECT_EQ(starbase->GetName().rfind("RuinStar ", 0), 0u);
  EXPECT_FALSE(starbase->IsRuinStar());

  // The local player's constructor asks (popup kind 9); the answer adds
  // the module.
  classStarShip* own = w.Starbase(STARBASE_TYPE_MILITARY, 20, 20, kLocalSlot);
  // The answer is set in advance because the popup is asked and answered inside the
  // UpgradeStarbase call.
  w.World().Ui().answer = relay->m_lModuleNumber;
  EXPECT_EQ(w.Builder(kLocalSlot, 20, 20)->UpgradeStarbase(own), 1);
  EXPECT_TRUE(own->GetStarbase()->HasModule(relay->m_lModuleNumber));
}

}  // namespace
