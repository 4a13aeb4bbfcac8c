// Anomalies: their outcomes for the exploring ship, the re-roll of barred
// outcomes, the popups; space resources; the type records.
#include "objects/anomaly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/component_def.h"
#include "data/save_version.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_small_objects.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::ColonyWorld;

// Empires 0 and 1 are the ones the tests reach as w.local and w.ai when they check a treasury.
// Number 5 gets an empire only in tests that call AllowMonsters.
constexpr LONG kLocal = 0;
constexpr LONG kAI = 1;
constexpr LONG kMonsters = 5;

// A world with a survey design and anomaly types made by the test.
struct AnomalyWorld : ColonyWorld {
  // The explorers need the Survey ability: OnExplored gives a ship without it a message and no
  // outcome.
  AnomalyWorld() { surveyor = AbilityDesign("Surveyor", "Survey"); }

  // The record is fetched by name or created, so a second call with the same name, as with Nest or
  // Cash below, sets the fields of that record anew. Tests that want several types must give them
  // different names.
  classAnomalyType* Type(const char* name, LONG outcome, LONG quantity = 100, float power = 100.0f,
                         LONG kind = 0) {
    classAnomalyType* type = Galaxy().Registries().GetOrCreateAnomalyType(name);
    type->m_lType = outcome;
    type->m_lQuantity = quantity;
    type->m_fPower = power;
    type->m_lClass = kind;
    type->m_Image = "gfx\\anomalies\\test.png";
    type->m_Description = std::string("Explored: ") + name;
    return type;
  }

  // The object's own index and its slot in the galaxy must agree, so both come from next, which
  // moves on only after the second use: the first anomaly gets 0, the second 1. The type is handed
  // over by its number, so it has to be a registered one.
  classAnomaly* Anomaly(const classAnomalyType* type, LONG col = 10, LONG row = 10) {
    auto* anomaly = World().Place(new classAnomaly(), col, row);
    anomaly->SetIndex(next);
    Galaxy().Objects().SetAnomaly(next++, anomaly);
    anomaly->SetType(type->m_lNumber);
    return anomaly;
  }

  // The default tile is the same as that of Anomaly, so a ship made without coordinates stands on
  // the anomaly it explores.
  classStarShip* Explorer(LONG owner, LONG col = 10, LONG row = 10) {
    return Ship(surveyor, col, row, owner, "Explorer");
  }

  // The monster empire with the beast's design.
  void AllowMonsters() {
    // A monster outcome stays barred until the game has monsters, so this must run before the
    // anomaly is explored. The empire is added first, then the menace race is pointed at its slot,
    // and last comes the design under the name the game keeps for it.
    World().AddEmpire(kMonsters);
    Galaxy().Empires().SetSpecialRaceSlot(static_cast<ULONG>(RACE_ID_MENACE), kMonsters);
    auto* beast = new classShipTypes();
    beast->SetName(classGalaxy::MONSTER_DESIGN);
    beast->AddComponent(FindComponentDef("TestHull"));
    beast->AddComponent(FindComponentDef("TestDriver"));
    Galaxy().Ships().AddShipType(beast);
  }

  classShipTypes* surveyor = nullptr;
  LONG next = 0;
};

TEST(AnomalyOutcome, ABarredOutcomeIsRolledAgainBoundedByTheTypes) {
  {
    // The three other types all pay 100, so the check holds whichever of them the new roll picks.
    // The anomaly itself takes on the new type, which is why its type is read back afterwards.
    SCOPED_TRACE("outcome 5 always takes another type");
    AnomalyWorld w;
    classAnomalyType* never = w.Type("Never", ANOMALY_NEVER);
    for (const char* name : {"CashA", "CashB", "CashC"}) w.Type(name, ANOMALY_TREASURY, 100);
    classAnomaly* anomaly = w.Anomaly(never);
    GetRandomAnomaly(anomaly, w.Explorer(kAI));
    ASSERT_NE(anomaly->GetType(), nullptr);
    EXPECT_EQ(anomaly->GetType()->m_lType, ANOMALY_TREASURY);
    EXPECT_EQ(w.ai->Treasury().GetTreasury(), 100);
  }
  {
    SCOPED_TRACE("every type barred: nothing, and a log line");
    AnomalyWorld w;
    // Both types of this world are barred, so a re-roll without a bound would never return. The
    // log line shows that it gave up.
    classAnomalyType* never = w.Type("Never", ANOMALY_NEVER);
    w.Type("Beast", ANOMALY_MONSTER);  // no monsters in this game
    GetRandomAnomaly(w.Anomaly(never), w.Explorer(kAI));
    EXPECT_NE(w.World().Log().find("no anomaly type is allowed"), std::string::npos);
  }
}

TEST(AnomalyOutcome, TheBeastWakesLeftOfTheShip) {
  AnomalyWorld w;
  w.AllowMonsters();
  classAnomaly* anomaly = w.Anomaly(w.Type("Nest", ANOMALY_MONSTER));
  EXPECT_FALSE(anomaly->IsOutcomeExcluded(kAI));
  w.Galaxy().Calendar().SetTurnNumber(120);
  GetRandomAnomaly(anomaly, w.Explorer(kAI, 10, 10));
  classStarShip* beast = w.Galaxy().Objects().FindShipByName("Anomaly Beast");
  ASSERT_NE(beast, nullptr);
  EXPECT_EQ(beast->GetOwner(), kMonsters);
  // The ship stands on (10, 10), so one tile to the left is x = 9 in the same row.
  EXPECT_EQ(beast->GetTileX(), 9);
  EXPECT_EQ(beast->GetTileY(), 10);
  EXPECT_TRUE(beast->HasAbilityFlags(SHIP_ABILITY_MONSTER));
  EXPECT_EQ(beast->m_lAttackBonus, 21);
  // Compared with the beast's own maximum, so the check does not depend on what the test hull and
  // driver add up to.
  EXPECT_EQ(beast->m_lHitPoints, beast->CalcMaxHitPoints() / 5);

  // At the left edge the tile to the right is taken.
  GetRandomAnomaly(w.Anomaly(w.Type("Nest", ANOMALY_MONSTER), 0, 4), w.Explorer(kAI, 0, 4));
  // Both beasts bear the same name, so a search by name could return the first one. The walk
  // through the ship list asks for name and tile together: from x = 0 the beast goes to x = 1.
  bool right = false;
  for (classStarShip* ship = w.Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    right = right || (ship->GetName() == "Anomaly Beast" && ship->GetTileX() == 1 && ship->GetTileY() == 4);
  EXPECT_TRUE(right);
}

TEST(AnomalyOutcome, PopulationChangesOnlyForQuantityZeroOrOne) {
  struct Case {
    LONG quantity;
    LONG expected;
  };
  // The quantity picks the direction and the power of 10 is a percentage: 0 takes 100 from 1000, 1
  // adds 100, and 2 leaves the population alone.
  for (const Case& c : {Case{0, 900}, Case{1, 1100}, Case{2, 1000}}) {
    SCOPED_TRACE(c.quantity);
    // A fresh world for each case, or the second would start from the population the first one
    // left.
    AnomalyWorld w;
    classColony* colony = w.AddColony(20, 20, kAI, 1000);
    GetRandomAnomaly(w.Anomaly(w.Type("Plague", ANOMALY_POPULATION, c.quantity, 10.0f)), w.Explorer(kAI));
    EXPECT_EQ(colony->GetPopulation(), c.expected);
  }
}

TEST(AnomalyOutcome, ShipBonusesByKind) {
  AnomalyWorld w;
  classStarShip* ship = w.Explorer(kAI);
  // Some damage is needed beforehand, or the check for 0 below would pass without anything being
  // repaired.
  ship->m_lDamage = 3;
  const LONG hitPoints = ship->m_lHitPoints;
  // One ship collects all five gifts. The kind is part of the type's name so that each gift has a
  // record of its own.
  for (LONG kind : {ANOMALY_BONUS_MOVES, ANOMALY_BONUS_HIT_POINTS, ANOMALY_BONUS_EXPERIENCE,
                    ANOMALY_BONUS_ATTACK, ANOMALY_BONUS_DEFENSE})
    GetRandomAnomaly(
        w.Anomaly(w.Type(("Gift" + std::to_string(kind)).c_str(), ANOMALY_SHIP_BONUS, 0, 5.7f, kind)), ship);
  // The power of 5.7 arrives as 5 in every bonus: the fraction is cut off, where rounding would
  // give 6.
  EXPECT_EQ(ship->m_lSpeedBonus, 5);
  EXPECT_EQ(ship->m_lHitPointBonus, 5);
  // The hit point gift raises the current hit points along with the bonus, hence the value noted
  // before the loop.
  EXPECT_EQ(ship->m_lHitPoints, hitPoints + 5);
  EXPECT_EQ(ship->m_lDamage, 0);
  EXPECT_EQ(ship->m_lExperience, 5);
  EXPECT_EQ(ship->m_lAttackBonus, 5);
  EXPECT_EQ(ship->m_lDefenseBonus, 5);
}

TEST(AnomalyOutcome, AFailedThrowLeavesTheShipWhereItIs) {
  AnomalyWorld w;
  // Without an explored tile the outcome would be barred for the local player, and the test would
  // never reach the search for a free tile.
  w.Galaxy().SmallObjects().MarkExplored(30, 30);
  classAnomaly* anomaly = w.Anomaly(w.Type("Fold", ANOMALY_TELEPORT));
  EXPECT_FALSE(anomaly->IsOutcomeExcluded(kLocal));
  // Every tile is blocked: no free tile anywhere.
  w.World().Mapper().BlockTiles(22, 22, 30);
  classStarShip* ship = w.Explorer(kLocal, 10, 10);
  GetRandomAnomaly(anomaly, ship);
  EXPECT_EQ(ship->GetTileX(), 10);
  EXPECT_EQ(ship->GetTileY(), 10);
  // The mark is set only by a throw that succeeds; the next test sees it become 1.
  EXPECT_EQ(ship->m_lTeleported, 0);
  EXPECT_NE(w.World().Log().find("found no free tile"), std::string::npos);
}

TEST(AnomalyOutcome, ThrowingIsBarredForThePlayerUntilSpaceIsExplored) {
  AnomalyWorld w;
  classAnomaly* anomaly = w.Anomaly(w.Type("Fold", ANOMALY_TELEPORT));
  EXPECT_TRUE(anomaly->IsOutcomeExcluded(kLocal));
  // The bar concerns the local player alone: the AI empire may be thrown although nothing has been
  // explored.
  EXPECT_FALSE(anomaly->IsOutcomeExcluded(kAI));
  classStarShip* ship = w.Explorer(kAI, 10, 10);
  GetRandomAnomaly(anomaly, ship);
  EXPECT_EQ(ship->m_lTeleported, 1);
  // The landing tile is not known beforehand, so only the two positions are compared. An anomaly
  // left behind on (10, 10) would not match a ship that has moved.
  EXPECT_EQ(anomaly->GetPosition().x, ship->GetPosition().x);
  EXPECT_EQ(anomaly->GetPosition().y, ship->GetPosition().y);
}

TEST(AnomalyExplored, PopupsOffStillApplyTheOutcomeAndRemoveTheAnomaly) {
  for (const bool popups : {true, false}) {
    SCOPED_TRACE(popups ? "popups on" : "popups off");
    // Declared before the world, so the setting is in place while the world is built and lasts
    // until the world is gone.
    qvtest::PreferencesScope preferences(popups ? "" : "[GameOptions]\nShowAnomalyPopup=0\n");
    AnomalyWorld w;
    classAnomaly* anomaly = w.Anomaly(w.Type("Cash", ANOMALY_TREASURY, 250));
    classStarShip* ship = w.Explorer(kLocal);
    // Set by hand so that the check below can see OnExplored clear it. A ship must not keep a
    // removed anomaly as its target.
    ship->m_pTargetAnomaly = anomaly;
    anomaly->OnExplored(ship);
    EXPECT_EQ(w.local->Treasury().GetTreasury(), 250);
    EXPECT_TRUE(anomaly->IsRemoved());
    EXPECT_FALSE(anomaly->IsActive());
    EXPECT_EQ(ship->m_pTargetAnomaly, nullptr);
    const auto& ui = w.World().Ui();
    EXPECT_EQ(ui.eventScreens.size(), popups ? 1u : 0u);
    EXPECT_EQ(ui.messages.size(), popups ? 1u : 0u);
    // The first-anomaly screen comes once a game.
    w.World().Ui().Clear();
    // A second anomaly for the same ship in the same game. Only the event screens are checked,
    // since the ordinary message may come again.
    w.Anomaly(w.Type("Cash", ANOMALY_TREASURY, 250))->OnExplored(ship);
    EXPECT_TRUE(ui.eventScreens.empty());
  }
}

// The anomaly must survive the visit, so that a ship with the ability can still explore it later.
TEST(AnomalyExplored, AShipWithoutSurveyOnlyLearnsItCannot) {
  AnomalyWorld w;
  classAnomaly* anomaly = w.Anomaly(w.Type("Cash", ANOMALY_TREASURY, 250));
  anomaly->OnExplored(w.Ship(w.warship, 10, 10, kLocal));
  EXPECT_FALSE(anomaly->IsRemoved());
  EXPECT_EQ(w.local->Treasury().GetTreasury(), 0);
  EXPECT_EQ(w.World().Ui().messages.size(), 1u);
}

// Two objects are compared by the bytes they save, which covers all that Save writes without
// naming the fields. The bytes start with four that Load does not take, so callers pass data() + 4
// and a size smaller by 4.
template <class T>
std::vector<BYTE> SaveOf(const T& object) {
  MemBuffer buffer(nullptr);
  object.Save(&buffer);
  return qvtest::WrittenBytes(buffer);
}

TEST(AnomalyRecords, TypesAndAnomaliesRoundTripAndLongNamesAreCut) {
  AnomalyWorld w;
  classAnomalyType* type = w.Type("Crystal", ANOMALY_RESEARCH, 40, 2.5f, 3);
  const std::vector<BYTE> typeBytes = SaveOf(*type);
  classAnomalyType copy;
  DWORD used = 0;
  ASSERT_EQ(copy.Load(typeBytes.data() + 4, static_cast<DWORD>(typeBytes.size() - 4), &used, SAVE_VERSION),
            0);
  EXPECT_EQ(SaveOf(copy), typeBytes);

  classAnomaly* anomaly = w.Anomaly(type);
  const std::vector<BYTE> bytes = SaveOf(*anomaly);
  classAnomaly loaded;
  ASSERT_EQ(loaded.Load(bytes.data() + 4, static_cast<DWORD>(bytes.size() - 4), &used, SAVE_VERSION), 0);
  // The same pointer, not an equal copy: an anomaly is saved with the name of its type and finds
  // the record in the registries again, so the types have to be there before anomalies are loaded.
  EXPECT_EQ(loaded.GetType(), type);

  // A name block longer than its 50-byte field: the field is kept, the rest
  // skipped.
  MemBuffer longer(nullptr);
  // The qualified call writes the base class part only, so that the test can add the name block by
  // hand. No four leading bytes are written here, and the body is loaded from its start.
  anomaly->QVObject::Save(&longer);
  std::string name(80, 'x');
  // The first seven characters become the name and the eighth its end; the 72 letters behind are
  // filler that must not show up in the name.
  name.replace(0, 7, "Crystal");
  name[7] = '\0';
  longer.WriteValue(static_cast<DWORD>(name.size()));
  longer.Write(name.data(), static_cast<DWORD>(name.size()));
  const std::vector<BYTE> body = qvtest::WrittenBytes(longer);
  classAnomaly cut;
  ASSERT_EQ(cut.Load(body.data(), static_cast<DWORD>(body.size()), &used, SAVE_VERSION), 0);
  // All 80 bytes of the block must count as used, not just the 50 kept, or whatever follows in a
  // save would be read from the wrong place.
  EXPECT_EQ(used, body.size());
  EXPECT_EQ(cut.GetType(), type);
}

TEST(AnomalyRecords, WithoutAnyTypeAnUnknownNameLoadsWithoutOne) {
  AnomalyWorld w;
  classAnomaly anomaly;
  const std::vector<BYTE> bytes = SaveOf(anomaly);
  classAnomaly loaded;
  DWORD used = 0;
  // A type that cannot be found is no load error: Load returns 0, and the anomaly is left without
  // a type.
  ASSERT_EQ(loaded.Load(bytes.data() + 4, static_cast<DWORD>(bytes.size() - 4), &used, SAVE_VERSION), 0);
  EXPECT_EQ(loaded.GetType(), nullptr);
  EXPECT_NE(w.World().Log().find("no types at all"), std::string::npos);
  // Such an anomaly gives nothing.
  GetRandomAnomaly(&loaded, w.Explorer(kAI));
  EXPECT_EQ(w.ai->Treasury().GetTreasury(), 0);
}

TEST(ResourceRecords, TypesOfNowAndOfOlderSaves) {
  AnomalyWorld w;
  classResourceType* type = w.Galaxy().Registries().GetOrCreateResourceType("Crystals");
  type->m_lNumber = 4;
  type->m_lType = 2;
  type->m_Title = "Crystals";
  const std::vector<BYTE> bytes = SaveOf(*type);
  classResourceType copy;
  DWORD used = 0;
  ASSERT_EQ(copy.Load(bytes.data() + 4, static_cast<DWORD>(bytes.size() - 4), &used, SAVE_VERSION), 0);
  EXPECT_EQ(SaveOf(copy), bytes);

  // Version 11: the five texts in fixed fields of one width.
  MemBuffer old(nullptr);
  old.WriteValue(LONG{3});
  // The width stands once before the texts and holds for all five, so each takes exactly 8 bytes.
  old.WriteValue(DWORD{8});
  for (const char* text : {"Desc", "Model", "Ore", "Ore Belt", "img"}) {
    char field[8] = {};
    // copy adds no terminator. Shorter texts end in the zeros of the field, but "Ore Belt" fills
    // all 8 bytes, so the reader has to stop at the width and not look for a zero.
    std::string(text).copy(field, 8);
    old.Write(field, 8);
  }
  old.WriteValue(LONG{20});
  old.WriteValue(LONG{7});
  const std::vector<BYTE> body = qvtest::WrittenBytes(old);
  classResourceType older;
  // The version passed in, 11, is what selects the old layout; the bytes do not carry it.
  ASSERT_EQ(older.Load(body.data(), static_cast<DWORD>(body.size()), &used, 11), 0);
  EXPECT_EQ(older.m_InternalName, "Ore");
  EXPECT_EQ(older.m_Title, "Ore Belt");
  EXPECT_EQ(older.m_lNumber, 7);

  classResource resource;
  resource.SetResourceType(type);
  // The resource answers with the record's m_lType, which is 2, and not with its m_lNumber, which
  // is 4.
  EXPECT_EQ(resource.GetResourceType(), 2);
  const std::vector<BYTE> resourceBytes = SaveOf(resource);
  classResource loaded;
  ASSERT_EQ(loaded.Load(resourceBytes.data() + 4, static_cast<DWORD>(resourceBytes.size() - 4), &used,
                        SAVE_VERSION),
            0);
  EXPECT_EQ(loaded.GetTypeRecord(), type);
}

}  // namespace
