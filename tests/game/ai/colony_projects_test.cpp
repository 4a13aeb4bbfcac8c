// The computer empires' colony projects: the focus a colony takes, the
// unsigned open-tile count, the rating boosts, the queue limit, the quota
// boundary, the first-fit approval rule, and the by-id property reads
// against the by-name ones over many turns.
//
// Draws are scripted where a case depends on them: with every draw 0 the
// scored chooser's draw is S / 5, so it takes the record of the highest
// score (the earlier one on ties).
#include "ai/colony_projects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;
using qvtest::DatabaseRef;
using qvtest::LoadDatabase;
using qvtest::SurfaceProbe;

// A colony world whose improvement database is the test's own; the AI
// empire (slot 1) plans.
class ProjectWorld {
 public:
  explicit ProjectWorld(const char* improvements, unsigned seed = 1)
      : world(seed), database(LoadDatabase(improvements)) {
    world.Galaxy().Improvements().SetPlanetImpDatabase(database.Get());
    world.Galaxy().Calendar().m_lYear = 2230;
    world.Galaxy().Calendar().SetTurnNumber(20);
    civ = world.ai;
    civ->Race().m_IntelligenceRating = 50;
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    // The empire's obsolescence table covers every record: none obsolete.
    civ->Improvements().SetImprovementObsolete(static_cast<LONG>(database->GetNextIndex()), false);
  }
  ~ProjectWorld() { crt_rand_script_clear(); }

  struct Made {
    classColony* colony;
    SurfaceProbe* surface;
  };
  Made Colony(LONG planetClass, LONG population = 5000) {
    classColony* colony =
        world.AddColony(next % 40 + 2, next / 40 + 2, civ->m_PlayerID, population, planetClass);
    ++next;
    colony->m_lMorale = 60;
    return {colony, world.AttachSurface(colony)};
  }
  IPlanetImprovement* Make(const char* name) {
    IPlanetImprovement* improvement = nullptr;
    EXPECT_TRUE(database->FindRecord(name)->CreateImprovement(&improvement)) << name;
    return improvement;
  }
  // count completed improvements of the name, from the first tile on.
  void Fill(SurfaceProbe* surface, const char* name, LONG count) {
    for (LONG i = 0; i < count; ++i) {
      IPlanetImprovement* improvement = Make(name);
      surface->PutOnTile(improvement, PlanetTile{i / SURFACE_COLUMNS, i % SURFACE_COLUMNS}, true);
      improvement->Release();
    }
  }
  void Enqueue(SurfaceProbe* surface, const char* name, LONG tileIndex) {
    IPlanetImprovement* improvement = Make(name);
    surface->Enqueue(improvement, PlanetTile{tileIndex / SURFACE_COLUMNS, tileIndex % SURFACE_COLUMNS});
    improvement->Release();
  }
  void Run(ProjectChooser chooser, PropertyReads reads = PropertyReads::ById) {
    RunColonyProjects(*civ, chooser, reads);
  }

  ColonyWorld world;
  DatabaseRef database;
  classCivilization* civ = nullptr;
  LONG next = 0;
};

// The internal names queued on the surface, front first.
std::vector<std::string> QueueNames(IPlanetSurface* surface) {
  std::vector<IPlanetImprovement*> entries;
  surface->CopyQueue(entries);
  std::vector<std::string> out;
  for (IPlanetImprovement* entry : entries) {
    std::string name;
    entry->GetInternalName(name);
    out.push_back(name);
  }
  return out;
}

const char* const kPlainRecords = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Park</S_InternalName><Cost>40</Cost></Improvement>
  <Improvement><S_InternalName>Monument</S_InternalName><S_Type>S</S_Type><Cost>40</Cost></Improvement>
</PlanetImprovements>)";

TEST(AIColonyProjects, TheFocusOfANewColonyFollowsClassAndCapital) {
  struct Case {
    LONG planetClass;
    bool capital;
    int firstDraw;
    int secondDraw;
    LONG focus;
  } cases[] = {
      {8, false, 2, 0, 3},   // the draw
      {8, true, 2, 0, 4},    // a capital
      {4, true, 0, 0, 5},    // a small world, capital or not
      {12, false, 1, 2, 2},  // economy stays on a large world
      {12, true, 1, 2, 3},   // a large capital draws again
  };
  for (const Case& c : cases) {
    ProjectWorld w(kPlainRecords);
    ProjectWorld::Made made = w.Colony(c.planetClass);
    if (c.capital) made.colony->GetPlanet()->SetCapital(true, false);
    const int draws[] = {c.firstDraw, c.secondDraw};
    crt_rand_script(draws, 2, 0);
    w.Run(ProjectChooser::General);
    EXPECT_EQ(made.colony->m_AIFocus, c.focus) << c.planetClass << " " << c.capital;
  }
}

TEST(AIColonyProjects, ProductionModeAndWeightsOfAPlannedColony) {
  ProjectWorld w(kPlainRecords);
  // Class 8, 1 built: open 7 > 2 and 14 > 8 after 2227: social mode.
  ProjectWorld::Made open = w.Colony(8);
  w.Fill(open.surface, "Park", 1);
  open.colony->m_AIFocus = 2;
  // Class 8, 6 built: open 2.
  ProjectWorld::Made full = w.Colony(8);
  w.Fill(full.surface, "Park", 6);
  full.colony->m_AIFocus = 2;
  full.colony->m_lFocus = COLONY_FOCUS_MILITARY;
  crt_rand_script(nullptr, 0, 0);
  w.Run(ProjectChooser::General);
  EXPECT_EQ(open.colony->m_lFocus, COLONY_FOCUS_SOCIAL);
  EXPECT_EQ(full.colony->m_lFocus, COLONY_FOCUS_NONE);
  // t = 80 / (2 colonies + 1) = 26; focus 2 of the General table.
  const LONG expected[4] = {26 + 25, 26 + 40, 26 + 90, 26 + 10};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(open.colony->m_AIWeight[i], expected[i]) << i;
}

TEST(AIColonyProjects, MoreImprovementsThanTheClassCountAsManyOpenTiles) {
  // Built 6 on class 3: open is -3, which the special-project bonus
  // compares unsigned, so the monument outscores the park. On class 9
  // (open 3) the two tie and the earlier park wins.
  for (const auto& [planetClass, chosen] : {std::pair<LONG, const char*>{3, "Monument"}, {9, "Park"}}) {
    ProjectWorld w(kPlainRecords);
    ProjectWorld::Made made = w.Colony(planetClass);
    w.Fill(made.surface, "Park", 6);
    made.colony->m_AIFocus = 2;
    crt_rand_script(nullptr, 0, 0);
    w.Run(ProjectChooser::General);
    EXPECT_EQ(QueueNames(made.surface), std::vector<std::string>{chosen}) << planetClass;
  }
}

TEST(AIColonyProjects, AQueueOfThreeTakesNothingNewNotEvenEnhancements) {
  const char* records = R"(<PlanetImprovements>
    <Improvement><S_InternalName>Park</S_InternalName><Cost>40</Cost></Improvement>
    <Improvement><S_InternalName>Terraform</S_InternalName><Cost>40</Cost><EnhanceLevel>1</EnhanceLevel>
    </Improvement>
  </PlanetImprovements>)";
  for (LONG queued : {3, 2}) {
    ProjectWorld w(records);
    ProjectWorld::Made made = w.Colony(8);
    made.colony->m_AIFocus = 2;
    made.surface->SetTileLockAt(PlanetTile{5, 5}, 1);
    for (LONG i = 0; i < queued; ++i) w.Enqueue(made.surface, "Park", i);
    crt_rand_script(nullptr, 0, 0);
    w.Run(ProjectChooser::General);
    // Below the limit the enhancement goes in at once and the chosen
    // record after it.
    EXPECT_EQ(made.surface->GetQueueSize(), queued == 3 ? 3 : 4) << queued;
    if (queued == 2) {
      EXPECT_EQ(QueueNames(made.surface)[2], "Terraform");
    }
  }
}

TEST(AIColonyProjects, TheBestAIsPutTheirOwnProductionIntoTheCurrentProject) {
  // Rating 150, the arcology costing 301: 150 / 5 + 150 + 150 + 150 = 480
  // points, all to the front of the queue, which here is a large project
  // already there.
  const char* records = R"(<PlanetImprovements>
    <Improvement><S_InternalName>Arcology</S_InternalName><Cost>301</Cost></Improvement>
    <Improvement><S_InternalName>Dome</S_InternalName><Cost>5000</Cost></Improvement>
  </PlanetImprovements>)";
  ProjectWorld w(records);
  w.civ->Race().m_IntelligenceRating = 150;
  ProjectWorld::Made made = w.Colony(8);
  made.colony->m_AIFocus = 2;
  w.Enqueue(made.surface, "Dome", 0);
  crt_rand_script(nullptr, 0, 0);
  w.Run(ProjectChooser::General);
  EXPECT_EQ(QueueNames(made.surface), (std::vector<std::string>{"Dome", "Arcology"}));
  EXPECT_EQ(made.surface->GetCurrentQueueEntry()->GetProgress(), 480);
  EXPECT_EQ(w.civ->Treasury().m_Treasury, 0);
}

TEST(AIColonyProjects, PurchaseRulesChargeTheTreasury) {
  const char* records = R"(<PlanetImprovements>
    <Improvement><S_InternalName>Mill</S_InternalName><Cost>100</Cost><Industry>2</Industry></Improvement>
  </PlanetImprovements>)";
  struct Case {
    LONG rating;
    LONG treasury;
    LONG built;
    int coin;
    LONG treasuryAfter;
    bool bought;
  } cases[] = {
      {50, 2001, 0, 1, 2001 - 600, true},  // rule 1: 20 x 100 below the treasury, a coin, built < 6
      {50, 2001, 0, 0, 2001, false},       // no coin; the other rules need a rating above 50
      // Rating 70 first boosts the mill by 14 points: 86 remain.
      {70, 689, 3, 0, 689 - 516, true},  // rule 2: 8 x 86 below the treasury, built < 4
      {70, 688, 3, 0, 688, false},       // not below; rules 3 and 4 need built < 3
      {70, 650, 2, 0, 650 - 516, true},  // rule 4 (rule 3's draw is not 2): industry on a young colony
  };
  for (const Case& c : cases) {
    ProjectWorld w(records);
    w.civ->Race().m_IntelligenceRating = c.rating;
    w.civ->Treasury().m_Treasury = c.treasury;
    ProjectWorld::Made made = w.Colony(12);
    w.Fill(made.surface, "Mill", c.built);
    made.colony->m_AIFocus = 1;
    // Weight draw, record draw, then the coin.
    const int draws[] = {0, 0, c.coin};
    crt_rand_script(draws, 3, 0);
    w.Run(ProjectChooser::General);
    EXPECT_EQ(w.civ->Treasury().m_Treasury, c.treasuryAfter) << c.rating << " " << c.treasury;
    EXPECT_EQ(made.surface->GetQueueSize(), c.bought ? 0 : 1) << c.rating << " " << c.treasury;
  }
}

TEST(AIColonyProjects, TheQuotaBoundaryCountsInUnsignedPercent) {
  // Class 9 with 2 other-kind improvements: 100 x 2 / 10 = 20, not above
  // the quota 20; with 3 the statue is over its quota and never drawn.
  const char* records = R"(<PlanetImprovements>
    <Improvement><S_InternalName>Statue</S_InternalName><Cost>10</Cost></Improvement>
  </PlanetImprovements>)";
  for (LONG others : {2, 3}) {
    ProjectWorld w(records);
    ProjectWorld::Made made = w.Colony(9);
    w.Fill(made.surface, "Statue", others);
    made.colony->m_AIFocus = 2;
    const LONG quotas[4] = {20, 40, 20, 30};
    for (int i = 0; i < 4; ++i) made.colony->m_AIWeight[i] = quotas[i];
    made.colony->m_lSocialProduction = 100;
    crt_rand_script(nullptr, 0, 1);
    w.Run(ProjectChooser::MinorRace);
    EXPECT_EQ(made.surface->GetQueueSize(), others == 2 ? 1 : 0) << others;
  }
}

TEST(AIColonyProjects, FirstFitTakesMoraleByApproval) {
  const char* records = R"(<PlanetImprovements>
    <Improvement><S_InternalName>Shrine</S_InternalName><Cost>10</Cost><MoraleBonus>3</MoraleBonus></Improvement>
    <Improvement><S_InternalName>Depot</S_InternalName><Cost>10</Cost></Improvement>
  </PlanetImprovements>)";
  for (const auto& [approval, chosen] :
       {std::pair<LONG, const char*>{40, "Shrine"}, {50, "Shrine"}, {60, "Depot"}}) {
    ProjectWorld w(records);
    ProjectWorld::Made made = w.Colony(8);
    made.colony->m_lMorale = approval;
    crt_rand_script(nullptr, 0, 0);
    w.Run(ProjectChooser::FirstFit);
    EXPECT_EQ(QueueNames(made.surface), std::vector<std::string>{chosen}) << approval;
  }
}

// A colony's plan and surface in one number: focus, weights, production
// mode, every tile's improvement and progress, the queue; and the
// treasury.
unsigned long long Digest(const classCivilization& civ, const std::vector<ProjectWorld::Made>& colonies) {
  unsigned long long h = 1469598103934665603ull;
  auto mix = [&h](long long v) {
    h ^= static_cast<unsigned long long>(v);
    h *= 1099511628211ull;
  };
  mix(civ.Treasury().m_Treasury);
  for (const ProjectWorld::Made& made : colonies) {
    mix(made.colony->m_AIFocus);
    for (LONG w : made.colony->m_AIWeight) mix(w);
    mix(made.colony->m_lFocus);
    for (LONG row = 0; row < SURFACE_ROWS; ++row)
      for (LONG column = 0; column < SURFACE_COLUMNS; ++column) {
        IPlanetImprovement* standing = made.surface->GetImprovement(row, column);
        mix(standing != nullptr ? standing->GetRecord()->GetIndex() : -1);
        mix(standing != nullptr ? standing->GetProgress() : -1);
      }
    std::vector<IPlanetImprovement*> queue;
    made.surface->CopyQueue(queue);
    for (IPlanetImprovement* entry : queue) mix(entry->GetRecord()->GetIndex());
  }
  return h;
}

const char* const kVariedRecords = R"(<PlanetImprovements>
  <Improvement><S_InternalName>BasicStarport</S_InternalName><Cost>40</Cost></Improvement>
  <Improvement><S_InternalName>Farm</S_InternalName><Cost>30</Cost><Food>4</Food></Improvement>
  <Improvement><S_InternalName>Factory</S_InternalName><Cost>90</Cost><Industry>3</Industry>
    <ManufactureBonus>10</ManufactureBonus></Improvement>
  <Improvement><S_InternalName>Lab</S_InternalName><Cost>80</Cost><Research>4</Research>
    <ResearchBonus>10</ResearchBonus></Improvement>
  <Improvement><S_InternalName>Bank</S_InternalName><Cost>50</Cost><EconomicBonus>10</EconomicBonus></Improvement>
  <Improvement><S_InternalName>Theatre</S_InternalName><Cost>60</Cost><MoraleBonus>4</MoraleBonus>
    <PrestigeBonus>3</PrestigeBonus></Improvement>
  <Improvement><S_InternalName>OrbitalFleetManager</S_InternalName><Cost>200</Cost></Improvement>
  <Improvement><S_InternalName>Foundry</S_InternalName><S_Type>S</S_Type><Cost>400</Cost><Industry>6</Industry>
  </Improvement>
  <Improvement><S_InternalName>Wonder</S_InternalName><S_Type>G</S_Type><Cost>900</Cost>
    <Research>9</Research></Improvement>
  <Improvement><S_InternalName>Orchard</S_InternalName><Cost>70</Cost><FoodProductionBonus>20</FoodProductionBonus>
    <Food>2</Food></Improvement>
  <Improvement><S_InternalName>Demolish</S_InternalName><S_Type>D</S_Type><Cost>5</Cost></Improvement>
</PlanetImprovements>)";

// 200 turns of one chooser on five colonies, each turn followed by some
// production; the digest after every turn.
std::vector<unsigned long long> PlayTurns(ProjectChooser chooser, PropertyReads reads) {
  ProjectWorld w(kVariedRecords);
  w.civ->Race().m_IntelligenceRating = 85;
  w.civ->Treasury().m_Treasury = 5000;
  std::vector<ProjectWorld::Made> colonies;
  const LONG classes[] = {4, 7, 9, 11, 14};
  for (LONG planetClass : classes) colonies.push_back(w.Colony(planetClass, 3000 + 1000 * planetClass));
  colonies[0].colony->GetPlanet()->SetCapital(true, false);
  for (size_t i = 0; i < colonies.size(); ++i) {
    colonies[i].surface->SetBonus(PlanetTile{0, static_cast<LONG>(i)}, static_cast<LONG>(i + 1), 2.0f);
    colonies[i].colony->m_lSocialProduction = 12 + static_cast<LONG>(i);
  }
  crt_srand(4321);
  std::vector<unsigned long long> out;
  for (LONG turn = 0; turn < 200; ++turn) {
    w.world.Galaxy().Calendar().SetTurnNumber(turn);
    w.world.Galaxy().Calendar().m_lYear = 2220 + turn / 12;
    w.Run(chooser, reads);
    for (const ProjectWorld::Made& made : colonies) made.colony->ApplySocialProduction(35);
    w.civ->Treasury().m_Treasury += 150;
    out.push_back(Digest(*w.civ, colonies));
  }
  return out;
}

TEST(AIColonyProjects, ReadsByIdChooseAsReadsByNameOverTwoHundredTurns) {
  for (ProjectChooser chooser :
       {ProjectChooser::General, ProjectChooser::Vorkash, ProjectChooser::Diplomat, ProjectChooser::Crazy,
        ProjectChooser::MorVane, ProjectChooser::MinorRace, ProjectChooser::FirstFit}) {
    const std::vector<unsigned long long> byId = PlayTurns(chooser, PropertyReads::ById);
    EXPECT_EQ(byId, PlayTurns(chooser, PropertyReads::ByName)) << static_cast<int>(chooser);
    // The fixture plans something: the digest moves.
    EXPECT_NE(byId.front(), byId.back()) << static_cast<int>(chooser);
  }
}

}  // namespace
