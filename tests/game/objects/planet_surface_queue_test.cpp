// The build queue: order, production, upgrades, enhancements, and the
// placement counts it keeps honest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/objects/surface_rules_fixture.h"

namespace {

// Runs a surface's build queue through its whole life: orders go in by tile, production goes to
// the current entry, and a completed entry leaves the queue and stands on its tile. The tests
// compare three views that must agree after each step: the queue order, what occupies a tile, and
// the placement count per record. Order() turns the queue into tile strings, so a failed
// comparison shows the whole sequence. Each test builds its own situation on the fixture's
// surface, and the steps inside a test depend on the ones before.
class QueueTest : public qvtest::SurfaceRulesTest {
 protected:
  // The tiles of the queue's entries, front first, as "row,column".
  std::vector<std::string> Order() {
    std::vector<IPlanetImprovement*> entries;
    m_surface->CopyQueue(entries);
    std::vector<std::string> out;
    for (IPlanetImprovement* entry : entries)
      out.push_back(std::to_string(entry->GetTile().row) + "," + std::to_string(entry->GetTile().column));
    return out;
  }
  using Tiles = std::vector<std::string>;
};

TEST_F(QueueTest, EntriesMoveAndTheFrontTakesTheProduction) {
  IPlanetImprovement* a = Queue("Lab", {0, 0});
  Queue("Lab", {0, 1});
  IPlanetImprovement* c = Queue("Lab", {0, 2});
  EXPECT_EQ(m_surface->GetCurrentQueueEntry(), a);
  // The position counts from 0 at the front, so 1 puts c second.
  m_surface->MoveQueueEntry(c, 1);
  EXPECT_EQ(Order(), (Tiles{"0,0", "0,2", "0,1"}));
  // A negative position sends the entry to the back.
  m_surface->MoveQueueEntry(c, -5);
  EXPECT_EQ(Order(), (Tiles{"0,0", "0,1", "0,2"}));
  m_surface->MoveQueueEntryToFront(c);
  EXPECT_EQ(Order(), (Tiles{"0,2", "0,0", "0,1"}));
  EXPECT_EQ(m_surface->GetCurrentQueueEntry(), c);

  // A Lab costs 30: 20 leaves it unfinished, and the 10 after that completes it, which is what the
  // true result reports.
  EXPECT_FALSE(m_surface->AddProductionToCurrent(20));
  EXPECT_TRUE(m_surface->AddProductionToCurrent(10));
  EXPECT_TRUE(m_surface->GetImprovementAt({0, 2})->IsCompleted());
  EXPECT_EQ(Order(), (Tiles{"0,0", "0,1"}));
  EXPECT_EQ(m_surface->GetCurrentQueueEntry(), a);
  EXPECT_TRUE(m_surface->AddProductionToCurrent(30));
  EXPECT_TRUE(m_surface->AddProductionToCurrent(30));
  EXPECT_EQ(m_surface->GetQueueSize(), 0);
  EXPECT_EQ(m_surface->GetCurrentQueueEntry(), nullptr);
  // With an empty queue there is nothing to complete, so the production is refused with false.
  EXPECT_FALSE(m_surface->AddProductionToCurrent(30));
}

TEST_F(QueueTest, ASecondOrderForATileTakesTheFirstOnesPlaceUnlessQueuedFirst) {
  Queue("Lab", {0, 0});
  Queue("Lab", {0, 1});
  Queue("Lab", {0, 2});
  // The Farm takes over the middle position of the Lab ordered for the same tile instead of
  // joining the end.
  IPlanetImprovement* farm = Queue("Farm", {0, 1});
  EXPECT_EQ(Order(), (Tiles{"0,0", "0,1", "0,2"}));
  EXPECT_EQ(m_surface->FindQueueEntryAt({0, 1}), farm);
  EXPECT_EQ(NameAt({0, 1}), "Farm");
  CCoreRef<IPlanetImprovement> first = Make("Forge");
  m_surface->QueueImprovementFirstAt({0, 2}, first.Get());
  // Queueing first does not take over the older order, so tile 0,2 appears twice, at the front and
  // at the back.
  EXPECT_EQ(Order(), (Tiles{"0,2", "0,0", "0,1", "0,2"}));
  EXPECT_EQ(m_surface->GetCurrentQueueEntry(), first.Get());

  // Removing the current entry makes the next one current; the last one
  // leaves none.
  m_surface->RemoveQueueEntry(first.Get());
  EXPECT_EQ(Order(), (Tiles{"0,0", "0,1", "0,2"}));
  EXPECT_EQ(m_surface->GetCurrentQueueEntry()->GetTile().column, 0);
  // The loop ends only because each removal moves the current entry on and the last one leaves
  // null.
  while (IPlanetImprovement* current = m_surface->GetCurrentQueueEntry())
    m_surface->RemoveQueueEntry(current);
  EXPECT_EQ(m_surface->CountImprovements(), 0);
  EXPECT_EQ(Count("Farm"), 0);
}

TEST_F(QueueTest, AnUpgradeLeavesTheFinishedImprovementUntilItCompletes) {
  IPlanetImprovement* farm = Place("Farm", {0, 0}, true);
  IPlanetImprovement* big = Queue("BigFarm", {0, 0});
  EXPECT_EQ(m_surface->GetImprovementAt({0, 0}), farm);
  // 10 is too little for BigFarm, so the old Farm must still hold the tile; the next 100 completes
  // the upgrade and swaps it in.
  EXPECT_FALSE(m_surface->AddProductionToCurrent(10));
  EXPECT_EQ(m_surface->GetImprovementAt({0, 0}), farm);
  EXPECT_TRUE(m_surface->AddProductionToCurrent(100));
  EXPECT_EQ(m_surface->GetImprovementAt({0, 0}), big);
  EXPECT_TRUE(big->IsCompleted());
  EXPECT_EQ(Count("Farm"), 0);

  // QueueUpgrades puts the newer record over every finished older one and
  // into the place of queued older ones.
  Place("Farm", {1, 0}, true);
  Queue("Farm", {1, 1});
  m_surface->QueueUpgrades(Record("BigFarm"));
  std::vector<IPlanetImprovement*> entries;
  m_surface->CopyQueue(entries);
  ASSERT_EQ(entries.size(), 2u);
  std::string name;
  for (IPlanetImprovement* entry : entries) EXPECT_TRUE(entry->GetInternalName(name) && name == "BigFarm");
  // The queued Farm at 1,1 was replaced in its position, and the upgrade for the finished Farm at
  // 1,0 was added behind it.
  EXPECT_EQ(Order(), (Tiles{"1,1", "1,0"}));
  EXPECT_EQ(NameAt({1, 0}), "Farm");
  // Only the finished Farm at 1,0 still counts; the replaced order at 1,1 gave its count back.
  EXPECT_EQ(Count("Farm"), 1);
}

TEST_F(QueueTest, EnhancementLevelOpensLockedTilesAndCancelsPointlessEnhancements) {
  const struct {
    PlanetTile tile;
    LONG terrain, lock;
  } locked[] = {{{3, 0}, 1, 1}, {{3, 1}, 3, 2}, {{3, 2}, 5, 3}};
  for (const auto& l : locked) {
    m_surface->SetTerrain(l.tile.row, l.tile.column, l.terrain);
    m_surface->SetTileLockAt(l.tile, l.lock);
  }
  for (const char* enhancement : {"Till", "Dredge", "Blast"})
    m_surface->QueueEnhancement(Record(enhancement));
  ASSERT_EQ(Order(), (Tiles{"3,0", "3,1", "3,2"}));

  // The result covers every usable tile, not just the two opened here: all but the one with lock
  // 3.
  EXPECT_EQ(m_surface->ApplyEnhancementLevel(2), SURFACE_ROWS * SURFACE_COLUMNS - 1);
  for (const auto& l : locked) {
    const bool opened = l.lock <= 2;
    EXPECT_EQ(m_surface->GetTileLockAt(l.tile), opened ? 0 : 3) << l.lock;
    EXPECT_EQ(m_surface->GetTerrainAt(l.tile), opened ? 0 : l.terrain) << l.lock;
  }
  // Till and Dredge lost their purpose when their tiles opened, so only the order for lock 3 stays
  // queued.
  EXPECT_EQ(Order(), (Tiles{"3,2"}));
  EXPECT_EQ(NameAt({3, 1}), "");
  // The last one, finished, unlocks its own tile.
  EXPECT_TRUE(m_surface->AddProductionToCurrent(25));
  EXPECT_EQ(m_surface->GetTileLockAt({3, 2}), 0);
  EXPECT_EQ(m_surface->GetTerrainAt({3, 2}), 0);
}

TEST_F(QueueTest, CancellingAndDemolishingGiveBackCountsAndKeepFinishedBuildings) {
  Place("Farm", {0, 0}, true);
  Queue("Farm", {0, 1});
  // A queued Farm counts at once, before any production, so one finished and one ordered make 2.
  EXPECT_EQ(Count("Farm"), 2);
  m_surface->ClearQueue();
  EXPECT_EQ(Count("Farm"), 1);
  EXPECT_EQ(NameAt({0, 1}), "");

  // Cancelling an upgrade keeps the building it would have replaced.
  IPlanetImprovement* big = Queue("BigFarm", {0, 0});
  m_surface->CancelQueuedOfRecord(big);
  EXPECT_EQ(m_surface->GetQueueSize(), 0);
  EXPECT_EQ(NameAt({0, 0}), "Farm");
  EXPECT_EQ(Count("Farm"), 1);

  // A finished demolition order clears the building and its count.
  Queue("Clearance", {0, 0});
  // Zero production is enough to complete the demolition order.
  EXPECT_TRUE(m_surface->AddProductionToCurrent(0));
  EXPECT_EQ(NameAt({0, 0}), "");
  EXPECT_EQ(Count("Farm"), 0);
  EXPECT_FALSE(m_surface->IsPlacementLimitReached(Record("Farm")));
}

}  // namespace
