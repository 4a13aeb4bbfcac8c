// Asteroid fields, mining bases, their module chain and records, and the
// space trucks' work on them.
#include "objects/asteroid_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/save_version.h"
#include "data/ship_types.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/battle_port.h"
#include "tests/game/colony_world.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::ColonyWorld;

// The empire that the work tests reach as w.ai when they fill or read its treasury.
constexpr LONG kOwner = 1;

// A world with the research chain ResearchMiningBase00 -> 01 -> 02 (costs
// 100, 60, 40; bonuses 5, 3, 2; first module built in buildTurns turns),
// an asteroid field at (20, 20) and a colony of the owner ten tiles away.
struct MiningWorld : ColonyWorld {
  // A value of 0 makes the first module complete within the call that orders it; the other tests
  // keep 2 or do not depend on it.
  explicit MiningWorld(LONG buildTurns = 2) {
    Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase00", "Outpost", "ResearchMiningBase01",
                                                   buildTurns, 5, 100, "", "", "Model00", "Thumb00");
    Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase01", "Lab", "ResearchMiningBase02", 3,
                                                   3, 60, "", "", "Model01", "Thumb01");
    Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase02", "Array", "", 4, 2, 40, "", "",
                                                   "Model02", "Thumb02");
    colony = AddColony(20, 30, kOwner, 5000);
    field = World().Place(new CAsteroidField(), 20, 20);
    field->SetIndex(0);
    Galaxy().Objects().SetAsteroidField(0, field);
    // All counts are set in one call, so the planet count is read back and passed on unchanged.
    // This has to come after AddColony, or the colony's planet would not be counted.
    Galaxy().Objects().SetObjectCounts(0, Galaxy().Objects().GetPlanetCount(), 0, 0, 1, 0);
  }

  // The type is set on the field first because BuildMiningBase reads it from there; with
  // MINING_BASE_NONE the result is null.
  CAsteroidFieldMiningBase* BuildBase(LONG type = MINING_BASE_RESEARCH) {
    field->SetMiningBaseType(type);
    return field->BuildMiningBase(kOwner);
  }

  // A space truck of the owner on the field's tile.
  classStarShip* Truck() {
    // The design is made at the first call and kept, so that two trucks of one test share it.
    if (truck == nullptr) truck = AbilityDesign("Truck", "SpaceTruck");
    return Ship(truck, 20, 20, kOwner, "Truck");
  }

  classShipTypes* truck = nullptr;
  classColony* colony = nullptr;
  CAsteroidField* field = nullptr;
};

TEST(MiningBase, BuildingNeedsAChosenTypeAndStartsWithTheFirstModule) {
  MiningWorld w;
  // One step of progress is made first, so that the attempt without a type can be seen to set it
  // back to 0.
  w.field->AddBuildProgress();
  EXPECT_EQ(w.BuildBase(MINING_BASE_NONE), nullptr);
  EXPECT_EQ(w.field->GetBuildProgress(), 0);
  EXPECT_EQ(w.field->GetMiningBaseID(), -1);

  CAsteroidFieldMiningBase* base = w.BuildBase();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(w.Galaxy().Objects().GetMiningBase(0), base);
  // The field refers to its base by index, and -1 means that it has none. The index must match the
  // slot the base was stored in.
  EXPECT_EQ(w.field->GetMiningBaseID(), 0);
  EXPECT_EQ(base->GetOwner(), kOwner);
  EXPECT_FALSE(base->IsCaptured());
  EXPECT_EQ(base->m_lBonusTotal, 5);
  EXPECT_EQ(base->GetModelName(), "Model00");
  EXPECT_EQ(base->GetNextModule()->GetInternalName(), "ResearchMiningBase01");
  // The test names no planet: the new base has picked the owner's colony by itself.
  EXPECT_EQ(base->GetBonusPlanet(), w.colony->GetPlanet());
}

TEST(MiningBase, TheRefundIsHalfOfEachModuleUpToTheNext) {
  MiningWorld w;
  CAsteroidFieldMiningBase* base = w.BuildBase();
  // Only the first module stands, so the refund is half of its cost, 100 / 2 = 50. Each upgrade
  // then adds half of 60 and half of 40.
  EXPECT_EQ(base->GetRefundValue(), 50);
  base->CompleteUpgrade();
  base->CompleteUpgrade();
  EXPECT_EQ(base->GetRefundValue(), 50 + 30 + 20);
  // The bonuses of the three modules add up: 5 + 3 + 2 = 10.
  EXPECT_EQ(base->m_lBonusTotal, 10);
  base->CompleteUpgrade();  // the chain has ended: nothing changes
  EXPECT_EQ(base->m_lBonusTotal, 10);
}

TEST(MiningBase, AChainThatLoopsBackEndsTheWalk) {
  MiningWorld w;
  CAsteroidFieldMiningBase* base = w.BuildBase();
  // A hand-made chain: 00 -> Loop -> 00 -> ...
  w.Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase00", "Outpost", "Loop", 2, 5, 100, "",
                                                   "", "", "");
  w.Galaxy().Registries().RegisterMiningBaseModule("Loop", "Loop", "ResearchMiningBase00", 2, 1, 10, "", "",
                                                   "", "");
  base->m_CurrentModule = "Loop";
  // Without a next module the walk has no place to stop, so the loop between the two modules would
  // keep it going if nothing limited its steps.
  base->m_NextModule.clear();
  // Each of the four modules counts at most once per step of the walk.
  EXPECT_LE(base->GetRefundValue(), 4 * 50);
  EXPECT_GT(base->GetRefundValue(), 0);
}

TEST(MiningBase, ThePlanetBonusFallsOffWithDistance) {
  struct Case {
    LONG distance;
    LONG total;
    LONG expected;
  };
  // d - 1 tiles beyond the first take 10 % each, down to a third; never 0.
  const Case cases[] = {{1, 10, 10}, {3, 10, 8}, {12, 10, 3}, {12, 1, 1}, {30, 100, 33}};
  // At distance 3 two tiles take 20 % of 10 and leave 8. At 12 the loss would be 110 %, so the
  // floor of a third holds: 10 / 3 gives 3, and 1 / 3 would give 0 but is raised to 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    MiningWorld w;
    CAsteroidFieldMiningBase* base = w.BuildBase();
    // The planet lies in the field's own row, so the distance is just the difference in x.
    classPlanet* planet = w.AddColony(20 + c.distance, 20, kOwner, 100)->GetPlanet();
    // The base would otherwise go on feeding the colony of the fixture. After the change that
    // colony gets 0, as the last check shows.
    base->SetBonusPlanet(planet);
    base->m_lBonusTotal = c.total;
    EXPECT_EQ(base->GetPlanetBonus(planet, MINING_BASE_RESEARCH, true), c.expected);
    // Without the distance rule the full total is given. A wrong base type or another planet
    // yields 0 in either case.
    EXPECT_EQ(base->GetPlanetBonus(planet, MINING_BASE_RESEARCH, false), c.total);
    EXPECT_EQ(base->GetPlanetBonus(planet, MINING_BASE_MORALE, true), 0);
    EXPECT_EQ(base->GetPlanetBonus(w.colony->GetPlanet(), MINING_BASE_RESEARCH, true), 0);
  }
}

TEST(MiningBase, CapturedOnlyWhenItHadAnOwner) {
  CAsteroidFieldMiningBase base;
  // A new base has no owner, so the first one set is its builder; only a change from one owner to
  // another counts as capture.
  base.SetOwner(kOwner);
  EXPECT_FALSE(base.IsCaptured());
  base.SetOwner(2);
  EXPECT_TRUE(base.IsCaptured());
}

TEST(MiningWork, AWorkOfNoTurnsCompletesAndChargesAtOnce) {
  MiningWorld w(0);
  w.ai->Treasury().AddTreasury(500);
  classStarShip* truck = w.Truck();
  ASSERT_TRUE(truck->BuildMiningBase(w.field, MINING_BASE_RESEARCH));
  // The first module costs 100, so 400 of the 500 remain.
  EXPECT_EQ(w.ai->Treasury().GetTreasury(), 400);
  EXPECT_NE(w.Galaxy().Objects().GetMiningBase(0), nullptr);
  EXPECT_EQ(truck->m_pMiningTarget, nullptr);
  // The truck's moves are spent even though the work took no turns.
  EXPECT_EQ(truck->m_lMovesLeft, 0);
}

TEST(MiningWork, TurnsOfWorkAndAnEmptyTreasury) {
  MiningWorld w(2);
  classStarShip* truck = w.Truck();
  // The order is accepted with an empty treasury: the cost is charged when the work completes, not
  // when it begins.
  ASSERT_TRUE(truck->BuildMiningBase(w.field, MINING_BASE_RESEARCH));
  EXPECT_EQ(truck->m_lMiningTurns, 2);
  EXPECT_TRUE(w.Galaxy().Objects().HasShipAtAsteroidField(0));
  // A second truck finds the field taken.
  EXPECT_FALSE(w.Truck()->BuildMiningBase(w.field, MINING_BASE_RESEARCH));
  truck->AdvanceMiningWork();
  // One of the two turns is done; the next call completes the work and asks for the money.
  EXPECT_EQ(w.field->GetBuildProgress(), 1);
  truck->AdvanceMiningWork();
  // Nothing in the treasury: the work stops and no base stands.
  EXPECT_EQ(truck->m_pMiningTarget, nullptr);
  EXPECT_EQ(w.Galaxy().Objects().GetMiningBase(0), nullptr);
}

TEST(MiningBase, DemolishingGivesTheFieldBack) {
  MiningWorld w;
  CAsteroidFieldMiningBase* base = w.BuildBase();
  base->Demolish();
  // The base is marked as removed and not deleted by the call, so it can still be asked about its
  // state.
  EXPECT_TRUE(base->IsRemoved());
  EXPECT_EQ(base->GetAsteroidField(), nullptr);
  EXPECT_EQ(w.field->GetMiningBaseID(), -1);
  EXPECT_EQ(w.field->GetOwner(), -1);
  // The field's planet leaving its owner demolishes a base that has no
  // planet of the owner left to feed.
  CAsteroidFieldMiningBase* again = w.BuildBase();
  // The owner's colony goes to empire 0, which leaves the base with nobody to feed.
  w.colony->GetPlanet()->ChangeOwner(0, true, true, OWNER_CHANGE_NONE);
  EXPECT_TRUE(again->IsRemoved());
}

TEST(MiningBase, ABattleOutcomeDemolishesTheBaseAndLiftsTheBan) {
  MiningWorld w;
  CAsteroidFieldMiningBase* base = w.BuildBase();
  classStarShip* ship = w.Truck();
  // The three settings stand for a battle under way. The outcome has to undo them, and
  // g_bPreventMoveShip above all: it is a global that outlives this world and would carry over
  // into later tests.
  base->SetUnderAttack(true);
  ship->m_lAboutToAttack = 1;
  g_bPreventMoveShip = true;
  // The headless display of such a battle applies it at once.
  GetBattlePort().SimpleShipBattleVsMiningBase(ship, base);
  EXPECT_TRUE(base->IsRemoved());
  EXPECT_EQ(w.field->GetMiningBaseID(), -1);
  EXPECT_FALSE(g_bPreventMoveShip);
  EXPECT_EQ(ship->m_lAboutToAttack, 0);
  // A second outcome for the same battle changes nothing more.
  ApplyMiningBaseBattleOutcome(ship, base);
  EXPECT_TRUE(base->IsRemoved());
}

template <class T>
std::vector<BYTE> SaveOf(const T& object) {
  MemBuffer buffer(nullptr);
  object.Save(&buffer);
  return qvtest::WrittenBytes(buffer);
}

// The body of a one-chunk record.
template <class T>
LONG LoadBody(T& object, const std::vector<BYTE>& bytes, DWORD version) {
  // Skips the four leading bytes that Save writes. The result is that of Load, 0 for success; the
  // number of bytes used is dropped.
  DWORD used = 0;
  return object.Load(bytes.data() + 4, static_cast<DWORD>(bytes.size() - 4), &used, version);
}

TEST(MiningRecords, FieldAndBaseRoundTrip) {
  MiningWorld w;
  CAsteroidFieldMiningBase* base = w.BuildBase();
  // The upgrade, the assignments and the warning move the records away from their initial values,
  // so that a value lost on the way shows up in the comparison.
  base->CompleteUpgrade();
  base->SetAssignment(3, 1);
  base->SetWarnedOfDefection(true);
  w.field->SetAssignment(7, 1);

  const std::vector<BYTE> fieldBytes = SaveOf(*w.field);
  CAsteroidField field;
  field.SetSectorMapper(&w.World().Mapper());
  ASSERT_EQ(LoadBody(field, fieldBytes, SAVE_VERSION), 0);
  EXPECT_EQ(SaveOf(field), fieldBytes);
  EXPECT_EQ(field.GetAssignment(7), 1);

  const std::vector<BYTE> baseBytes = SaveOf(*base);
  CAsteroidFieldMiningBase copy;
  copy.SetSectorMapper(&w.World().Mapper());
  ASSERT_EQ(LoadBody(copy, baseBytes, SAVE_VERSION), 0);
  EXPECT_EQ(SaveOf(copy), baseBytes);
  EXPECT_EQ(copy.GetCurrentModule()->GetInternalName(), "ResearchMiningBase01");
  EXPECT_TRUE(copy.WasWarnedOfDefection());
  // The copies were never placed in the world, so they are cut loose from its mapper before they
  // go out of scope.
  copy.SetSectorMapper(nullptr);
  field.SetSectorMapper(nullptr);
}

TEST(MiningRecords, OlderRecordsListSlotsAndUnknownModulesAreDropped) {
  MiningWorld w;
  CAsteroidField field;
  // Version 42: after the count a list of slots; 40 is no slot.
  MemBuffer older(nullptr);
  field.QVObject::Save(&older);
  // Six values lead up to the count; of these, 11 comes back as the size and 55 as the random
  // seed.
  for (LONG value : {2, 1, -1, 11, 55, 0}) older.WriteValue(value);
  older.WriteValue(DWORD{3});
  // Slots run from 0 to 35, so 40 is passed over while 3 and 7 are set, and the load still
  // succeeds.
  for (LONG slot : {3, 40, 7}) older.WriteValue(slot);
  const std::vector<BYTE> body = qvtest::WrittenBytes(older);
  DWORD used = 0;
  ASSERT_EQ(field.Load(body.data(), static_cast<DWORD>(body.size()), &used, 42), 0);
  EXPECT_EQ(field.GetAssignment(3), 1);
  EXPECT_EQ(field.GetAssignment(7), 1);
  EXPECT_EQ(field.GetSize(), 11);
  EXPECT_EQ(field.GetRandomSeed(), 55);

  // A newer record with more than 36 flags keeps the first 36.
  MemBuffer longer(nullptr);
  field.QVObject::Save(&longer);
  for (LONG value : {2, 1, -1, 11, 55, 0}) longer.WriteValue(value);
  longer.WriteValue(DWORD{40});
  // Here the position is the slot and the value its flag. Flag 35 is the last one kept; flag 39
  // lies beyond the end and must be read over without being stored.
  for (LONG slot = 0; slot < 40; ++slot) longer.WriteValue(slot == 35 || slot == 39 ? LONG{1} : LONG{0});
  const std::vector<BYTE> longBody = qvtest::WrittenBytes(longer);
  CAsteroidField wide;
  ASSERT_EQ(wide.Load(longBody.data(), static_cast<DWORD>(longBody.size()), &used, SAVE_VERSION), 0);
  // The four surplus flags count as used too, so that reading can go on behind the record.
  EXPECT_EQ(used, longBody.size());
  EXPECT_EQ(wide.GetAssignment(35), 1);
  EXPECT_EQ(wide.GetAssignment(3), 0);

  CAsteroidFieldMiningBase base;
  base.m_CurrentModule = "NoSuchModule";
  base.m_NextModule = "ResearchMiningBase02";
  const std::vector<BYTE> bytes = SaveOf(base);
  CAsteroidFieldMiningBase copy;
  ASSERT_EQ(LoadBody(copy, bytes, SAVE_VERSION), 0);
  EXPECT_EQ(copy.GetCurrentModule(), nullptr);
  // The two names are looked up separately: the unknown current module is dropped with a log line,
  // and the known next module stays.
  EXPECT_EQ(copy.GetNextModule()->GetInternalName(), "ResearchMiningBase02");
  EXPECT_NE(w.World().Log().find("Cannot find asteroid field mining base module: NoSuchModule"),
            std::string::npos);

  // A record cut inside its flags fails.
  std::vector<BYTE> cut = SaveOf(*w.field);
  // Ten bytes are two and a half flags of four bytes, so the data ends in the middle of one.
  cut.resize(cut.size() - 10);
  CAsteroidField broken;
  EXPECT_EQ(LoadBody(broken, cut, SAVE_VERSION), 1);
}

TEST(MiningRecords, TwoFieldsOfOneSeedSaveTheSameBytes) {
  std::vector<BYTE> first;
  for (int round = 0; round < 2; ++round) {
    // Seeded before the field is constructed, so that random draws made from its constructor
    // onwards are the same in both rounds.
    crt_srand(77);
    CAsteroidField field;
    field.SetName("Field");
    field.SetTilePosition(4, 5);
    const std::vector<BYTE> bytes = SaveOf(field);
    if (round == 0)
      first = bytes;
    else
      EXPECT_EQ(bytes, first);
  }
}

}  // namespace
