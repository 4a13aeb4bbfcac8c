// The colony's saved record: round trips, older layouts, stored lengths
// that do not fit, and what is rebuilt after a load.
//
// Byte offsets below are those of the record body (after its length word):
// ten words (40), the project text (4 + 40), four words (100), the military
// spending at 100, three words (116), the last ordered type at 116 (4 bytes
// when none), two words (128), the 2-byte turn (130), eight words (162), the
// purchase text (206), five words (226), spare5 at 226, the enhance count at
// 230, the reserved block at 234 (4 + 16 bytes, 254 in all).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/membuffer.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

constexpr DWORD kNewest = 52;
constexpr size_t kSpendingAt = 100;
constexpr size_t kLastOrderedAt = 116;
constexpr size_t kSpare5At = 226;
constexpr size_t kBlockAt = 234;

// The record body Save writes (without the length word).
std::string Body(const classColony& colony) {
  MemBuffer buffer(nullptr);
  colony.Save(&buffer);
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  return std::string(static_cast<const char*>(data) + 4, size - 4);
}

std::string Word(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// Loads the body into a fresh colony of the galaxy; 0 on success.
LONG LoadInto(classColony& colony, const std::string& body, DWORD version) {
  DWORD read = 0;
  return colony.Load(body.data(), static_cast<DWORD>(body.size()), &read, version);
}

classColony* Saved(ColonyWorld& world) {
  classColony* colony = world.AddColony(5, 5, 0, 12345);
  colony->m_lMorale = 61;
  colony->m_lIncome = 17;
  colony->m_lProduction = 40;
  colony->m_lStarport = 1;
  colony->BuildShip(world.scout, 2);
  colony->m_lMilitaryProgress = 30;
  colony->m_lMilitaryProduction = 9;
  colony->m_lMilitarySpending = 8;
  colony->m_lSocialProduction = 7;
  colony->RecordOwnerChange(300, ACQUIRED_CONQUERED, 4);
  colony->m_ulPropagandaPercent = 15;
  colony->m_ulApprovalBoostCap = 50;
  colony->m_lFocus = COLONY_FOCUS_RESEARCH;
  colony->m_lSpare5 = 77;
  colony->m_Bonuses[COLONY_BONUS_ENHANCE_COUNT] = 3;
  colony->m_AIFocus = 9;
  for (LONG i = 0; i < 4; ++i) colony->m_AIWeight[i] = 10 + i;
  colony->SetRallyDestination(world.World().AddRallyPoint(8, 8, 0));
  return colony;
}

TEST(ColonySavedRecord, ASecondSaveGivesTheSameBytes) {
  ColonyWorld world;
  classColony* colony = Saved(world);
  colony->m_lLastOrderedKind = classColony::LAST_ORDERED_NAME;
  colony->m_LastOrderedType = "Warship";
  const std::string first = Body(*colony);
  ASSERT_EQ(first.size(), 254u + 40);  // the name takes its 40 bytes
  classColony loaded;
  ASSERT_EQ(LoadInto(loaded, first, kNewest), 0);
  EXPECT_EQ(Body(loaded), first);
  EXPECT_EQ(loaded.m_lLoaded, 1);
  EXPECT_EQ(loaded.GetPlanet(), colony->GetPlanet());
  EXPECT_EQ(loaded.GetRallyDestination(), colony->GetRallyDestination());
  EXPECT_STREQ(loaded.GetMilitaryProject(), "Scout");
  EXPECT_STREQ(loaded.GetLastOrderedType(), "Warship");
  EXPECT_EQ(loaded.GetBonus(COLONY_BONUS_ENHANCE_COUNT), 3);
  EXPECT_EQ(loaded.GetAcquisitionYear(), 2232);
}

TEST(ColonySavedRecord, OlderLayouts) {
  ColonyWorld world;
  const std::string body = Body(*Saved(world));
  {
    // Before version 9 there is no military spending: it takes the
    // military production.
    std::string old = body;
    old.erase(kSpendingAt, 4);
    classColony loaded;
    ASSERT_EQ(LoadInto(loaded, old, 8), 0);
    EXPECT_EQ(loaded.m_lMilitarySpending, 9);
    EXPECT_EQ(loaded.m_lSocialProduction, 7);
    EXPECT_EQ(loaded.m_lFocus, COLONY_FOCUS_RESEARCH);
  }
  {
    // Before version 23 there is no spare word.
    std::string old = body;
    old.erase(kSpare5At, 4);
    classColony loaded;
    ASSERT_EQ(LoadInto(loaded, old, 22), 0);
    EXPECT_EQ(loaded.m_lSpare5, 0);
    EXPECT_EQ(loaded.GetBonus(COLONY_BONUS_ENHANCE_COUNT), 3);
  }
  {
    // A record that ends after the focus: no spare word read, no enhance
    // count, no reserved block.
    classColony loaded;
    ASSERT_EQ(LoadInto(loaded, body.substr(0, kSpare5At), 22), 0);
    EXPECT_EQ(loaded.GetBonus(COLONY_BONUS_ENHANCE_COUNT), 0);
    EXPECT_EQ(loaded.m_AIFocus, 0);
    EXPECT_EQ(loaded.m_AIWeight[0], 0);
  }
}

TEST(ColonySavedRecord, StoredLengthsNeverWritePastTheirFields) {
  ColonyWorld world;
  const std::string body = Body(*Saved(world));
  struct Case {
    const char* what;
    std::string record;
    LONG result;
  };
  std::string longName = body;  // 60 stored bytes: the first 39 characters are kept
  longName.replace(kLastOrderedAt, 4, Word(60) + "Scout" + std::string(55, '\0'));
  std::string longBlock = body;  // 20 stored bytes: 16 kept, 4 passed over
  longBlock.replace(kBlockAt, 20, Word(20) + std::string(16, '\x01') + "tail");
  std::string hugeBlock = body;
  hugeBlock.replace(kBlockAt, 4, Word(1000));
  std::string hugeName = body;
  hugeName.replace(kLastOrderedAt, 4, Word(100000));
  const Case cases[] = {
      {"a long name", longName, 0},
      {"a long block", longBlock, 0},
      {"a block past the record", hugeBlock, 1},
      {"a name past the record", hugeName, 1},
  };
  for (const Case& c : cases) {
    classColony loaded;
    EXPECT_EQ(LoadInto(loaded, c.record, kNewest), c.result) << c.what;
  }
  classColony named;
  ASSERT_EQ(LoadInto(named, longName, kNewest), 0);
  EXPECT_STREQ(named.GetLastOrderedType(), "Scout");
  classColony blocked;
  ASSERT_EQ(LoadInto(blocked, longBlock, kNewest), 0);
  EXPECT_EQ(blocked.m_AIWeight[3], 0x01010101);
  EXPECT_NE(world.World().Log().find("Colony record of planet 0 is damaged"), std::string::npos);
}

TEST(ColonySavedRecord, DesignsThatWentAway) {
  ColonyWorld world;
  classColony* colony = Saved(world);
  colony->m_lLastOrderedKind = classColony::LAST_ORDERED_NAME;
  colony->m_LastOrderedType = "Scout";
  const std::string body = Body(*colony);
  classColony loaded;
  ASSERT_EQ(LoadInto(loaded, body, kNewest), 0);
  loaded.ResolveSavedReferences();
  EXPECT_STREQ(loaded.GetMilitaryProject(), "Scout");  // its design exists

  world.Galaxy().Clearing().KillGalaxyObjects();  // no ship points at a design any more
  world.Galaxy().Ships().ClearShipDesigns();
  loaded.ResolveSavedReferences();
  EXPECT_STREQ(loaded.GetMilitaryProject(), "");
  // The saved name was the colony's own project: it follows the project, as
  // a running game's does.
  EXPECT_STREQ(loaded.GetLastOrderedType(), "");
  classColony again;
  ASSERT_EQ(LoadInto(again, Body(loaded), kNewest), 0);
  // Loaded without the design, the name follows the colony's own project.
  EXPECT_EQ(again.m_lLastOrderedKind, classColony::LAST_ORDERED_PROJECT);
}

// A save and load rebuilds the sums from the surface: with an improvement
// of ResistBonus and an agent on another improvement's tile they come back
// unchanged.
TEST(ColonySavedRecord, BonusSumsSurviveASaveAndLoad) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  surface->SetBonus({0, 1}, 6, 1.5f);
  const char* const names[] = {"Lab", "Farm", "Factory"};
  IPlanetImprovement* built[3];
  for (LONG i = 0; i < 3; ++i) {
    built[i] = world.Make(names[i]);
    surface->PutOnTile(built[i], {0, i + 1}, true);
    colony->ApplyImprovementEffects(built[i]);
  }
  // An agent of slot 1 sits on the farm.
  ASSERT_TRUE(surface->PlaceAgent(0, 2, 1));
  ASSERT_EQ(colony->GetBonus(COLONY_BONUS_RESIST), 5);

  classColony loaded;
  ASSERT_EQ(LoadInto(loaded, Body(*colony), kNewest), 0);
  for (LONG i = 0; i < NUM_COLONY_BONUSES; ++i) EXPECT_EQ(loaded.GetBonus(i), colony->GetBonus(i)) << i;
  for (IPlanetImprovement* improvement : built) improvement->Release();
}

}  // namespace
