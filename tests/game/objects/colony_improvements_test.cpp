// How improvements change a colony's bonus sums and flags, and the count
// of improvements by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "empire/civilization_espionage.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;
using Sums = std::array<LONG, NUM_COLONY_BONUSES>;

// Returns a copy by value, so a snapshot taken before an operation stays as it was while the
// colony changes. std::array also compares element by element with ==, which the raw member array
// would not.
Sums SumsOf(const classColony& colony) {
  Sums sums{};
  std::copy(std::begin(colony.m_Bonuses), std::end(colony.m_Bonuses), sums.begin());
  return sums;
}

// A colony with a surface and a starting set of sums that no operation
// below should disturb.
struct Lab {
  // The order of these members matters: colony, surface and lab are all made through world, so
  // world has to be initialised first. It is also destroyed after them, once the destructor's body
  // has released the lab.
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  IPlanetImprovement* lab = world.Make("Lab");
  Sums start{};

  Lab() {
    // Each sum starts at a different value, so an amount added at the wrong index shows up, and
    // none starts at 0.
    for (LONG i = 0; i < NUM_COLONY_BONUSES; ++i) colony->m_Bonuses[i] = 100 + i;
    // Taken before the tile is prepared. The tests compare against it later, so they also fail if
    // setting a tile bonus or putting the lab on the tile moves a sum by itself.
    start = SumsOf(*colony);
    surface->SetBonus({2, 3}, 6, 1.5f);  // precursor artifacts: research x 1.5
    surface->PutOnTile(lab, {2, 3}, true);
  }
  ~Lab() { lab->Release(); }
};

TEST(ColonyImprovements, AResearchTileAddsItsShare) {
  Lab t;
  t.colony->ApplyImprovementEffects(t.lab);
  // Whole arrays are compared, so a sum not listed below must have stayed at its starting value.
  // The call gets only the improvement; the multiplier 1.5 has to come from the tile the lab
  // stands on.
  Sums expected = t.start;
  expected[COLONY_BONUS_RESEARCH_POINTS] += 4 + 2;  // "Research" 4 and (1.5 - 1) x 4 from the tile
  expected[COLONY_BONUS_RESEARCH] += 10;
  expected[COLONY_BONUS_RESIST] += 5;
  expected[COLONY_BONUS_MORALE] -= 3;
  expected[COLONY_BONUS_MAINTENANCE] += 2;
  EXPECT_EQ(SumsOf(*t.colony), expected);
}

// Every pair of operations is an exact opposite, ResistBonus included, and
// removal clamps no sum.
TEST(ColonyImprovements, AdditionAndRemovalAreExactOpposites) {
  enum Pair { kEffects, kBonuses };
  for (Pair pair : {kEffects, kBonuses}) {
    // A new lab for each pair, so that an error left by the first pair cannot show up in the
    // second.
    Lab t;
    if (pair == kEffects) {
      t.colony->ApplyImprovementEffects(t.lab);
      t.colony->RemoveImprovementEffects(t.lab);
    } else {
      t.colony->AddImprovementBonuses(t.lab, 1.5f, 6);
      // Sums start at 100 plus their index, so 100 + 7 is the untouched resist sum and 5 is the
      // lab's gain. In the same way 100 + 10 below is maintenance with nothing added, while
      // ApplyImprovementEffects would add 2.
      EXPECT_EQ(t.colony->GetBonus(COLONY_BONUS_RESIST), 100 + 7 + 5);
      EXPECT_EQ(t.colony->GetBonus(COLONY_BONUS_MAINTENANCE), 100 + 10);  // upkeep stays
      t.colony->RemoveImprovementBonuses(t.lab, 1.5f, 6);
    }
    EXPECT_EQ(SumsOf(*t.colony), t.start) << pair;
  }
  Lab t;
  // Starting from zero, removal must go negative: resist 0 - 5 and research points 0 - (4 + 2). If
  // a sum stopped at 0, adding the lab again would leave resist at 5 instead of 0.
  std::fill(std::begin(t.colony->m_Bonuses), std::end(t.colony->m_Bonuses), 0);
  t.colony->RemoveImprovementBonuses(t.lab, 1.5f, 6);
  EXPECT_EQ(t.colony->GetBonus(COLONY_BONUS_RESIST), -5);
  EXPECT_EQ(t.colony->GetBonus(COLONY_BONUS_RESEARCH_POINTS), -6);
}

TEST(ColonyImprovements, AnAgentOnTheTileHoldsTheYieldsBack) {
  Lab t;
  // The agent is set up by hand in two places, the mark on the tile and the record with the
  // planet's owner. Both name tile 2, 3, where the lab stands, and both are in place before the
  // effects are applied.
  t.surface->SetAgent({2, 3}, 1);
  auto* agent = new classSpyAgent(t.world.ai, t.world.local, t.colony->GetPlanet(), "No Improvement", 2, 3);
  t.world.local->Espionage().AddForeignAgent(agent);
  t.colony->ApplyImprovementEffects(t.lab);
  Sums expected = t.start;
  expected[COLONY_BONUS_MAINTENANCE] += 2;  // only the upkeep
  EXPECT_EQ(SumsOf(*t.colony), expected);
  // Applying the effects also writes the improvement's display name into the agent's record; "Lab"
  // is only the internal name. Removing them sets the record back to "No Improvement".
  EXPECT_EQ(agent->GetImprovementName(), "Laboratory");
  // Removal has to take the agent into account as well. Only the upkeep of 2 went in, so taking
  // out the full share would leave research points 6 below the start.
  t.colony->RemoveImprovementEffects(t.lab);
  EXPECT_EQ(SumsOf(*t.colony), t.start);
  EXPECT_EQ(agent->GetImprovementName(), "No Improvement");
}

// What agents change: the tile, the planet's count, both empires' records
// and the colony's sums.
struct AgentState {
  Sums sums;
  LONG tileOwner;
  LONG planetAgents;
  size_t spyRecords;
  size_t ownerRecords;
  LONG spyAvailable;
  // The defaulted comparison covers every field, so a field added here is compared without further
  // work. StateOf fills the fields by position, though, and must keep the same order: two swapped
  // LONG fields would still compile.
  bool operator==(const AgentState&) const = default;
};

AgentState StateOf(Lab& t) {
  return {SumsOf(*t.colony),
          t.surface->GetAgentOwner(2, 3),
          t.colony->GetPlanet()->m_lAgentCount,
          t.world.ai->Espionage().GetOwnAgents().size(),
          t.world.local->Espionage().GetForeignAgents().size(),
          t.world.ai->Espionage().m_AgentsAvailable};
}

// The lab built and counted in the colony, an AI spy (slot 1) ready.
struct SpiedLab : Lab {
  // Lab's constructor has already run, so the lab is on its tile. The start sums are taken again
  // here to include its share, which is what the agent tests subtract from.
  SpiedLab() {
    colony->ApplyImprovementEffects(lab);
    start = SumsOf(*colony);
    // With two available, one is left after a first placement, so the refusal of a second agent of
    // this empire does not come from having run out.
    world.ai->Espionage().m_AgentsAvailable = 2;
  }
};

TEST(ColonyAgents, RefusedOrdersChangeNothing) {
  struct Case {
    const char* what;
    LONG terrain;   // of the lab's tile
    LONG placedBy;  // an agent already there, or -1
    bool recall;    // else a placement
    LONG by;
  };
  // Empire 0 owns the planet, 1 is the spy and 2 a third party. The rows with an agent already
  // present use prairie, where the first placement has to succeed.
  const Case cases[] = {
      {"water", TERRAIN_WATER, -1, false, 1},
      {"desert", TERRAIN_DESERT, -1, false, 1},
      {"a cleared tile", TERRAIN_NONE, -1, false, 1},
      {"a second agent of the same empire", TERRAIN_PRAIRIE, 1, false, 1},
      {"a second agent of another empire", TERRAIN_PRAIRIE, 1, false, 2},
      {"a recall by the planet's owner", TERRAIN_PRAIRIE, 1, true, 0},
      {"a recall by a third empire", TERRAIN_PRAIRIE, 1, true, 2},
  };
  for (const Case& c : cases) {
    SpiedLab t;
    t.world.World().AddEmpire(2);
    t.surface->SetTerrain(2, 3, c.terrain);
    if (c.placedBy != -1) {
      ASSERT_TRUE(t.surface->PlaceAgent(2, 3, c.placedBy)) << c.what;
    }
    // Taken after the terrain change and any first placement, so that only the refused order is
    // measured.
    const AgentState before = StateOf(t);
    const bool done = c.recall ? t.surface->RecallAgent(2, 3, c.by, -1) : t.surface->PlaceAgent(2, 3, c.by);
    EXPECT_FALSE(done) << c.what;
    EXPECT_TRUE(StateOf(t) == before) << c.what;
  }
}

// Placing an agent takes the tile's share out of the colony, ResistBonus
// included, and recalling it puts back exactly that.
TEST(ColonyAgents, PlaceThenRecallLeavesEverythingAsBefore) {
  SpiedLab t;
  const AgentState before = StateOf(t);
  ASSERT_TRUE(t.surface->PlaceAgent(2, 3, 1));
  // The signs are the reverse of the lab's own effects: its morale penalty of 3 goes away, so
  // morale rises. Maintenance is not listed because the upkeep is still paid while the agent is
  // there.
  Sums held = t.start;
  held[COLONY_BONUS_RESEARCH_POINTS] -= 4 + 2;
  held[COLONY_BONUS_RESEARCH] -= 10;
  held[COLONY_BONUS_RESIST] -= 5;
  held[COLONY_BONUS_MORALE] += 3;
  EXPECT_EQ(SumsOf(*t.colony), held);
  // An ASSERT, because the next line reads element 0.
  ASSERT_EQ(t.world.local->Espionage().GetForeignAgents().size(), 1u);
  EXPECT_EQ(t.world.local->Espionage().GetForeignAgents()[0]->GetImprovementName(), "Laboratory");
  ASSERT_TRUE(t.surface->RecallAgent(2, 3, 1, -1));
  EXPECT_TRUE(StateOf(t) == before);
  EXPECT_EQ(SumsOf(*t.colony), t.start);
  EXPECT_FALSE(t.surface->HasAgent(2, 3));
}

TEST(ColonyImprovements, NamedImprovementsSetFlags) {
  struct Case {
    const char* name;
    bool starport;
    bool manufacturingCapital;
  };
  const Case cases[] = {
      {"OrbitalStarportPlus", true, false},  // any name with "Starport" in it
      {"ManufacturingCapital", false, true},
      {"ManufacturingCapitalAnnex", false, false},  // capitals are whole names
  };
  for (const Case& c : cases) {
    // No surface is attached here, so the flags have to follow from the improvement's name alone.
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, 1000);
    IPlanetImprovement* improvement = world.Make(c.name);
    improvement->SetCompleted(true);
    colony->ApplyImprovementEffects(improvement);
    EXPECT_EQ(colony->m_lStarport != 0, c.starport) << c.name;
    EXPECT_EQ(colony->GetPlanet()->m_CapitalFlags[1] != 0, c.manufacturingCapital) << c.name;
    // Gives the starport row a project for the removal to clear. In the other rows the colony has
    // no starport, the order is refused and the project is empty from the start.
    colony->BuildShip(world.scout, 0);
    colony->RemoveImprovementEffects(improvement);
    EXPECT_EQ(colony->m_lStarport, 0) << c.name;
    EXPECT_EQ(colony->GetPlanet()->m_CapitalFlags[1], 0) << c.name;
    EXPECT_STREQ(colony->GetMilitaryProject(), "") << c.name;  // no starport, no project
    improvement->Release();
  }
}

TEST(ColonyImprovements, CountByKind) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  const char* const names[] = {"Factory", "CapitalCity", "Lab", "Bank", "Farm", "Farm"};
  for (LONG i = 0; i < 6; ++i) {
    IPlanetImprovement* improvement = world.Make(names[i]);
    surface->PutOnTile(improvement, {i, 0}, true);
    // The test gives up its reference at once, so the surface must hold its own for the counts
    // below to work.
    improvement->Release();
  }
  IPlanetImprovement* queued = world.Make("Factory");
  surface->PutOnTile(queued, {6, 0}, false);  // not completed: not counted
  queued->Release();
  // Kind 1 is Factory and CapitalCity, and the queued Factory would make it 3. The four counts add
  // up to the six completed improvements, so each is counted under one kind only.
  EXPECT_EQ(colony->CountImprovementsByKind(1), 2);  // industry first: the capital has some
  EXPECT_EQ(colony->CountImprovementsByKind(2), 1);
  EXPECT_EQ(colony->CountImprovementsByKind(3), 1);
  EXPECT_EQ(colony->CountImprovementsByKind(0), 2);
}

// The improvements on the surface by tile, and the tiles' multipliers.
struct Placed {
  std::string name;
  PlanetTile tile;
  float multiplier;
};

// Scans row by row and then by column, so the result is in grid order; InitialColony relies on
// this when it checks placed[0] and placed[1]. It also expects every improvement found to be
// completed.
std::vector<Placed> PlacedOn(qvtest::SurfaceProbe& surface) {
  std::vector<Placed> out;
  for (LONG row = 0; row < SURFACE_ROWS; ++row)
    for (LONG column = 0; column < SURFACE_COLUMNS; ++column)
      if (IPlanetImprovement* improvement = surface.GetImprovement(row, column)) {
        std::string name;
        improvement->GetInternalName(name);
        EXPECT_TRUE(improvement->IsCompleted()) << name;
        out.push_back({name, {row, column}, surface.GetBonusStrength(row, column)});
      }
  return out;
}

TEST(ColonyImprovements, InitialColony) {
  enum Bonuses { kTwoBonusTiles, kEveryTileABonus };
  struct Case {
    const char* what;
    bool firstColony;
    Bonuses bonuses;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"the first colony", true, kTwoBonusTiles, {"CapitalCity", "BasicStarport"}},
      {"a second colony", false, kTwoBonusTiles, {"InitialColony"}},
      {"every tile a bonus: the first two", true, kEveryTileABonus, {"CapitalCity", "BasicStarport"}},
  };
  for (const Case& c : cases) {
    ColonyWorld world;
    // The other colony has to exist before the tested one is set up, since that is what makes the
    // tested one a second colony.
    if (!c.firstColony) world.AddColony(9, 9, 0, 1000);
    // A class of 72 keeps every tile of the grid usable.
    classColony* colony = world.AddColony(5, 5, 0, 1000, SURFACE_ROWS * SURFACE_COLUMNS);
    qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
    // Either only tiles (0, 0) and (0, 1) get a bonus, 4.0 and 2.0, or every tile does, with 4.0
    // at (0, 0) and 2.0 elsewhere.
    for (LONG row = 0; row < SURFACE_ROWS; ++row)
      for (LONG column = 0; column < SURFACE_COLUMNS; ++column)
        if (c.bonuses == kEveryTileABonus || (row == 0 && column < 2))
          surface->SetBonus({row, column}, 3, row == 0 && column == 0 ? 4.0f : 2.0f);
    colony->SetupInitialColony();
    const std::vector<Placed> placed = PlacedOn(*surface);
    ASSERT_EQ(placed.size(), c.names.size()) << c.what;
    std::vector<std::string> names;
    for (const Placed& p : placed) names.push_back(p.name);
    // Grid order depends on which tiles were chosen, so both name lists are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << c.what;
    if (c.bonuses == kTwoBonusTiles) {
      // With plain tiles available, nothing may be placed on a bonus tile.
      for (const Placed& p : placed) EXPECT_EQ(p.multiplier, 1.0f) << c.what << ": " << p.name;
    } else {
      // Sorted by multiplier, the 2.0 tiles come first, in the grid's order.
      EXPECT_EQ(placed[0].tile.row, 0);
      // Column 0 is skipped: its 4.0 sorts after all the 2.0 tiles, so the two improvements go to
      // columns 1 and 2.
      EXPECT_EQ(placed[0].tile.column, 1);
      EXPECT_EQ(placed[1].tile.row, 0);
      EXPECT_EQ(placed[1].tile.column, 2);
    }
    // Setup must apply the effects as well as place the improvements: the starport flag is set,
    // and the upkeep is 3 for the first colony's pair or 1 for InitialColony.
    EXPECT_EQ(colony->m_lStarport, c.firstColony ? 1 : 0) << c.what;
    EXPECT_EQ(colony->GetBonus(COLONY_BONUS_MAINTENANCE), c.firstColony ? 2 + 1 : 1) << c.what;
  }
}

TEST(ColonyImprovements, ALoadedColonyKeepsItsSurface) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000, SURFACE_ROWS * SURFACE_COLUMNS);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  // Has to be set before the setup call. The colony is otherwise made like the first colony above,
  // which receives two improvements, so the empty surface is due to this flag.
  colony->m_lLoaded = 1;
  colony->SetupInitialColony();
  EXPECT_TRUE(PlacedOn(*surface).empty());
}

}  // namespace
