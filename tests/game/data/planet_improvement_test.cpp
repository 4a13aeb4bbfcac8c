#include "data/planet_improvement.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/edition.h"
#include "core/membuffer.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::DatabaseRef;
using qvtest::TestSurface;

const char* const kImprovements = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Factory</S_InternalName><S_Name>Factory</S_Name><Cost>60</Cost>
    <Industry>3</Industry><PrestigeBonus>4</PrestigeBonus><ResearchBonus>-2</ResearchBonus><AI>7</AI>
    <Maintenance>2</Maintenance><AbilityType>9</AbilityType><AbilityAmount>5</AbilityAmount>
    <F_AbilityFactor>0.25</F_AbilityFactor><S_IconName>factory.png</S_IconName>
    <S_UpgradeTarget>Workshop</S_UpgradeTarget><CanHaveAgents>1</CanHaveAgents></Improvement>
  <Improvement><S_InternalName>Wonder</S_InternalName><S_Type>G</S_Type><Cost>500</Cost></Improvement>
  <Improvement><S_InternalName>Bunker</S_InternalName><Cost>10</Cost><Indestructable>0</Indestructable></Improvement>
  <Improvement><S_InternalName>Demolish</S_InternalName><S_Type>D</S_Type><Cost>30</Cost></Improvement>
  <Improvement><S_InternalName>Terraform2</S_InternalName><Cost>20</Cost><EnhanceLevel>2</EnhanceLevel></Improvement>
</PlanetImprovements>)";

class PlanetImprovementTest : public ::testing::Test {
 protected:
  PlanetImprovementTest() : m_db(qvtest::LoadDatabase(kImprovements)) {
    m_surface = new TestSurface();
    m_surface->AddRef();
  }
  ~PlanetImprovementTest() override { m_surface->Release(); }

  // A new improvement of the record, with one reference owned by the test.
  IPlanetImprovement* Make(const char* name) {
    IPlanetImprovement* improvement = nullptr;
    EXPECT_TRUE(m_db->FindRecord(name)->CreateImprovement(&improvement)) << name;
    return improvement;
  }

  DatabaseRef m_db;
  TestSurface* m_surface;
};

TEST_F(PlanetImprovementTest, ReadsItsDefinitionThroughTheParentHolder) {
  IPlanetImprovement* factory = Make("Factory");
  EXPECT_EQ(factory->GetCost(), 60);
  EXPECT_EQ(factory->GetInt("Industry"), 3);
  EXPECT_EQ(factory->GetInt(std::string("AI")), 7);
  EXPECT_EQ(factory->GetAI(), 7);
  EXPECT_EQ(factory->GetMaintenance(), 2);
  EXPECT_EQ(factory->GetAbilityType(), 9);
  EXPECT_EQ(factory->GetAbilityAmount(), 5);
  EXPECT_FLOAT_EQ(factory->GetFloat("F_AbilityFactor"), 0.25f);
  EXPECT_EQ(factory->GetInt("Missing"), 0);
  EXPECT_EQ(factory->GetNameText(), "Factory");
  std::string name;
  EXPECT_TRUE(factory->GetInternalName(name));
  EXPECT_EQ(name, "Factory");
  EXPECT_EQ(factory->GetIconName(), "factory.png");
  EXPECT_EQ(factory->GetQueryGraphicName(), " ");  // none in the definition: one blank
  EXPECT_TRUE(factory->CanHaveAgents());
  EXPECT_TRUE(factory->HasUpgradeTarget());
  EXPECT_EQ(factory->GetType(), 0);
  EXPECT_EQ(factory->GetSpecialID(), 0);  // its index

  ICorePropertyHolder* holder = nullptr;
  ASSERT_TRUE(factory->QueryInterface(IID_ICorePropertyHolder, reinterpret_cast<void**>(&holder)));
  EXPECT_TRUE(holder->HasProperty("Industry"));
  EXPECT_FALSE(holder->HasOwnProperty("Industry"));
  holder->Release();
  factory->Release();
}

// The internal name is kept after the first read (the ship rules ask for it
// many times a turn); an improvement pointed at another record answers that
// record's name, not the kept one.
TEST_F(PlanetImprovementTest, TheInternalNameFollowsTheRecordItIsPointedAt) {
  IPlanetImprovement* improvement = Make("Factory");
  std::string name;
  ASSERT_TRUE(improvement->GetInternalName(name));
  EXPECT_EQ(name, "Factory");
  improvement->Init(m_db->FindRecord("Bunker"));
  ASSERT_TRUE(improvement->GetInternalName(name));
  EXPECT_EQ(name, "Bunker");
  ASSERT_TRUE(improvement->GetInternalName(name));
  EXPECT_EQ(name, "Bunker");
  improvement->Release();
}

TEST_F(PlanetImprovementTest, BonusesAreReadOnce) {
  IPlanetImprovement* factory = Make("Factory");
  EXPECT_EQ(factory->GetBonus(3), 4);
  EXPECT_EQ(factory->GetBonus(6), -2);
  EXPECT_EQ(factory->GetBonus(10), 0);
  EXPECT_EQ(factory->GetBonus(-1), 0);
  // A later change of the definition does not reach the cached bonus.
  ICorePropertyHolder* record = nullptr;
  ASSERT_TRUE(m_db->FindRecord("Factory")->QueryInterface(IID_ICorePropertyHolder,
                                                          reinterpret_cast<void**>(&record)));
  CCoreVariant nine;
  nine.SetUInt(9);
  record->SetProperty("PrestigeBonus", nine);
  record->Release();
  EXPECT_EQ(factory->GetBonus(3), 4);
  factory->Release();
}

// The base game's records have no growth, food-production or agent
// properties: what a data file holds under those names counts for nothing
// there, on the record and on an improvement made from it alike.
TEST(PlanetImprovementEditions, TheBaseGameReadsNoExpansionOnlyProperty) {
  DatabaseRef db = qvtest::LoadDatabase(R"(<PlanetImprovements>
  <Improvement><S_InternalName>Farm</S_InternalName><Cost>40</Cost><Food>4</Food>
    <PopulationGrowthBonus>5</PopulationGrowthBonus><FoodProductionBonus>25</FoodProductionBonus>
    <CanHaveAgents>1</CanHaveAgents></Improvement>
</PlanetImprovements>)");
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    IPlanetImpDBRecord* record = db->FindRecord("Farm");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetInt("Food"), 4u);
    EXPECT_EQ(record->GetInt("FoodProductionBonus"), base ? 0u : 25u);
    IPlanetImprovement* farm = nullptr;
    ASSERT_TRUE(record->CreateImprovement(&farm));
    EXPECT_EQ(farm->GetInt("Food"), 4);
    EXPECT_EQ(farm->GetBonus(8), base ? 0 : 5);   // population growth
    EXPECT_EQ(farm->GetBonus(9), base ? 0 : 25);  // food production
    EXPECT_EQ(farm->GetInt("CanHaveAgents"), base ? 0 : 1);
    farm->Release();
  }
}

TEST_F(PlanetImprovementTest, CostAndIndestructibility) {
  IPlanetImprovement* factory = Make("Factory");
  EXPECT_EQ(factory->SetCost(15), 15);
  EXPECT_EQ(factory->SetCost(0), 60);  // back to the definition's Cost
  EXPECT_EQ(factory->GetRemainingCost(), 60);

  IPlanetImprovement* wonder = Make("Wonder");
  IPlanetImprovement* bunker = Make("Bunker");
  EXPECT_FALSE(wonder->IsIndestructible());  // unfinished
  EXPECT_FALSE(bunker->IsIndestructible());
  wonder->SetCompleted(true);
  bunker->SetCompleted(true);
  factory->SetCompleted(true);
  EXPECT_TRUE(wonder->IsIndestructible());
  EXPECT_TRUE(bunker->IsIndestructible());  // the flag's presence counts, not its value
  EXPECT_FALSE(factory->IsIndestructible());
  for (IPlanetImprovement* i : {factory, wonder, bunker}) i->Release();
}

TEST_F(PlanetImprovementTest, ProductionCompletesOnlyWhenFinished) {
  IPlanetImprovement* factory = Make("Factory");
  EXPECT_FALSE(factory->AddProduction(m_surface, 70, false));
  EXPECT_EQ(factory->GetProgress(), 70);
  EXPECT_FALSE(factory->IsCompleted());
  EXPECT_TRUE(factory->AddProduction(m_surface, 0, true));
  EXPECT_TRUE(factory->IsCompleted());
  EXPECT_FALSE(factory->AddProduction(m_surface, 10, true));  // completed: ignored
  EXPECT_EQ(factory->GetProgress(), 70);
  factory->Release();
}

// The surface keeps its answer to "which improvements of this name stand
// here" between questions; every way a tile's improvement changes must show.
TEST_F(PlanetImprovementTest, StandingByNameFollowsEveryTileChange) {
  auto tiles = [this](const char* name) {
    std::vector<std::pair<LONG, LONG>> out;
    for (const CPlanetSurface::NamedImprovement& found : m_surface->FindStandingNamed(name))
      out.emplace_back(found.tile.row, found.tile.column);
    return out;
  };
  using Tiles = std::vector<std::pair<LONG, LONG>>;
  IPlanetImprovement* late = Make("Factory");
  IPlanetImprovement* early = Make("Factory");
  IPlanetImprovement* bunker = Make("Bunker");
  EXPECT_EQ(tiles("Factory"), Tiles{});
  ASSERT_TRUE(m_surface->PlaceImprovementAt({5, 3}, late, true));
  ASSERT_TRUE(m_surface->PlaceImprovementAt({2, 1}, early, false));  // not completed: listed too
  m_surface->Place(bunker, {0, 0}, true);
  EXPECT_EQ(tiles("Factory"), (Tiles{{2, 1}, {5, 3}}));
  EXPECT_EQ(tiles("Bunker"), (Tiles{{0, 0}}));
  m_surface->ReleaseImprovementAt({2, 1});
  EXPECT_EQ(tiles("Factory"), (Tiles{{5, 3}}));
  m_surface->SetTerrain(5, 3, 3);  // not prairie: what stands there goes
  EXPECT_EQ(tiles("Factory"), Tiles{});
  m_surface->Clear();
  EXPECT_EQ(tiles("Bunker"), Tiles{});
  for (IPlanetImprovement* improvement : {late, early, bunker}) improvement->Release();
}

TEST_F(PlanetImprovementTest, OrdersAndEnhancementsClearTheirTile) {
  IPlanetImprovement* order = Make("Demolish");
  m_surface->Place(order, {3, 2}, false);
  EXPECT_TRUE(order->AddProduction(m_surface, 1, true));  // any amount
  EXPECT_EQ(m_surface->ImprovementAt({3, 2}), nullptr);
  EXPECT_FALSE(order->IsCompleted());
  EXPECT_EQ(order->GetProgress(), 30);
  order->Release();

  // Lock 2 is within the enhancement's level: the tile is unlocked.
  IPlanetImprovement* terraform = Make("Terraform2");
  m_surface->SetTerrain(1, 1, 3);  // locked ground: set the terrain, then the level
  m_surface->SetTileLockAt({1, 1}, 2);
  m_surface->Place(terraform, {1, 1}, false);
  terraform->Release();  // the tile holds the last reference
  EXPECT_TRUE(terraform->AddProduction(m_surface, 20, true));
  EXPECT_EQ(m_surface->ImprovementAt({1, 1}), nullptr);
  EXPECT_EQ(m_surface->GetTileLockAt({1, 1}), 0);
  EXPECT_EQ(m_surface->TerrainAt({1, 1}), 0);

  // Lock 3 is beyond it: the order goes, the tile stays locked.
  IPlanetImprovement* tooWeak = Make("Terraform2");
  m_surface->SetTerrain(2, 1, 5);
  m_surface->SetTileLockAt({2, 1}, 3);
  m_surface->Place(tooWeak, {2, 1}, false);
  EXPECT_TRUE(tooWeak->AddProduction(m_surface, 20, true));
  EXPECT_EQ(m_surface->ImprovementAt({2, 1}), nullptr);
  EXPECT_EQ(m_surface->GetTileLockAt({2, 1}), 3);
  EXPECT_EQ(m_surface->TerrainAt({2, 1}), 5);
  tooWeak->Release();
}

std::string Saved(IPlanetImprovement* improvement) {
  MemBuffer buffer(nullptr);
  improvement->Save(buffer);
  return qvtest::WrittenText(buffer);
}

TEST_F(PlanetImprovementTest, SaveLoadSaveAndOlderLayouts) {
  IPlanetImprovement* factory = Make("Factory");
  m_surface->Place(factory, {4, 5}, false);
  factory->AddProduction(m_surface, 25, false);
  const std::string first = Saved(factory);
  const LONG want[] = {24, 25, 60, 0, 4, 5, 0};  // length, progress, cost, completed, row, column, index
  ASSERT_EQ(first.size(), sizeof(want));
  EXPECT_EQ(first, std::string(reinterpret_cast<const char*>(want), sizeof(want)));

  IPlanetImprovement* copy = Make("Factory");
  DWORD consumed = 0;
  ASSERT_TRUE(copy->Load(first.data() + 4, 24, consumed, 52));
  EXPECT_EQ(consumed, 24u);
  EXPECT_EQ(Saved(copy), first);
  EXPECT_EQ(copy->GetTile().row, 4);

  // Version 6: no cost saved, the definition's stays; version 31: the
  // cached kind, ability type and bonuses follow. Progress above the cost
  // leaves a building under construction one point short; a finished one
  // keeps it (an upgrade over it is priced by it).
  LONG v6[] = {10, 1, 2, 3, 0, 5, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  IPlanetImprovement* old = Make("Factory");
  for (const LONG completed : {1, 0}) {
    v6[1] = completed;
    old->SetCost(5);
    ASSERT_TRUE(old->Load(v6, sizeof(v6), consumed, 6));
    EXPECT_EQ(consumed, sizeof(v6));
    EXPECT_EQ(old->GetCost(), 5);
    EXPECT_EQ(old->GetProgress(), completed == 1 ? 10 : 4);
    EXPECT_EQ(old->IsCompleted(), completed == 1);
  }

  const LONG v31[] = {1,  60, 0,  0,  0,  0,  /*kind*/ 2, /*ability*/ 3, 10, 11, 12,
                      13, 14, 15, 16, 17, 18, 19,         /*cached*/ 1};
  IPlanetImprovement* older = Make("Factory");
  ASSERT_TRUE(older->Load(v31, sizeof(v31), consumed, 31));
  EXPECT_EQ(consumed, sizeof(v31));
  EXPECT_EQ(older->GetType(), 2);
  EXPECT_EQ(older->GetAbilityType(), 3);
  EXPECT_EQ(older->GetBonus(3), 13);

  // A record cut short is refused.
  EXPECT_FALSE(older->Load(v31, 8, consumed, 52));
  for (IPlanetImprovement* i : {factory, copy, old, older}) i->Release();
}

// Saved games are outside input: a cost or progress the arithmetic cannot
// carry fails the record with a log line; a free building's progress one
// short of its cost (-1) still loads and saves back unchanged.
TEST_F(PlanetImprovementTest, LoadRefusesCostAndProgressOutOfRange) {
  qvtest::LogCapture log;
  const struct {
    LONG progress, cost;
    bool loads;
  } cases[] = {
      {0, static_cast<LONG>(0x80000000u), false},
      {5, -1, false},
      {0, 100000001, false},
      {static_cast<LONG>(0x80000000u), 60, false},
      {0x7FFFFFFF, 60, false},
      {-1, 0, true},
      {100000000, 100000000, true},
  };
  for (const auto& c : cases) {
    const LONG record[] = {c.progress, c.cost, 0, 1, 2, 0};
    IPlanetImprovement* loaded = Make("Factory");
    DWORD consumed = 0;
    EXPECT_EQ(loaded->Load(record, sizeof(record), consumed, 52), c.loads) << c.progress << " " << c.cost;
    if (c.loads) {
      EXPECT_EQ(Saved(loaded).substr(4), std::string(reinterpret_cast<const char*>(record), sizeof(record)));
    }
    loaded->Release();
  }
  EXPECT_TRUE(log.Contains("out of range"));
}

}  // namespace
