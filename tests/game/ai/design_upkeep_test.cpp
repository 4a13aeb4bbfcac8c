// The upkeep of the AI's role designs: the yearly refresh and its pending
// slots, the publication on the main thread, the warships of galaxy events
// and the thumbnail deletion.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ai_military.h"
#include "ai/role_designs.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_records.h"
#include "empire/civilization_ships.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "support/test_support.h"
#include "tests/game/ai/design_world.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::DesignWorld;

bool IsListed(const classGalaxy& galaxy, const classShipTypes* design) {
  for (const classShipTypes* d = galaxy.Ships().GetFirstShipType(); d != nullptr;
       d = static_cast<const classShipTypes*>(d->GetNext()))
    if (d == design) return true;
  return false;
}

TEST(DesignUpkeep, ARefreshFillsTheSlotsThatAreNotPending) {
  DesignWorld w;
  auto* civ = w.Civ();
  crt_srand(9);
  civ->AI().RefreshShipDesigns();
  EXPECT_EQ(civ->AI().m_DesignYear, 2226);
  EXPECT_EQ(civ->AI().m_RoleDesignsMade, 1);
  // Every role of the base rows gets a design in the fixture.
  for (DWORD role : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 10u, 11u, 12u, 15u, 16u, 17u}) {
    ASSERT_NE(civ->AI().m_RoleDesign[role], nullptr) << role;
    EXPECT_EQ(civ->AI().m_RoleDesignPending[role], 1) << role;
    EXPECT_EQ(civ->AI().m_RoleDesignVersion[role], 1) << role;
    EXPECT_EQ(civ->AI().m_RoleDesign[role]->GetRoleSlot(), static_cast<LONG>(role));
    EXPECT_FALSE(IsListed(w.Galaxy(), civ->AI().m_RoleDesign[role])) << role;
  }
  EXPECT_EQ(civ->AI().m_RoleDesign[0], nullptr);

  // A year on, every slot still pending: nothing moves but the year.
  classShipTypes* before = civ->AI().m_RoleDesign[1];
  w.Galaxy().Calendar().m_lYear = 2227;
  civ->AI().RefreshShipDesigns();
  EXPECT_EQ(civ->AI().m_DesignYear, 2227);
  EXPECT_EQ(civ->AI().m_RoleDesign[1], before);
  EXPECT_EQ(civ->AI().m_RoleDesignVersion[1], 1);
  // The galaxy's destruction frees the pending designs with the empire
  // (the sanitizer build sees a leak otherwise).
}

TEST(DesignUpkeep, PublicationListsThePendingDesignsOnce) {
  DesignWorld w;
  auto* civ = w.Civ();
  crt_srand(9);
  civ->AI().RefreshShipDesigns();
  classShipTypes* defender = civ->AI().m_RoleDesign[1];

  // With nothing marked as made, even a pending flag publishes nothing.
  civ->AI().m_RoleDesignsMade = 0;
  civ->AI().PublishNewDesigns();
  EXPECT_FALSE(IsListed(w.Galaxy(), defender));
  EXPECT_EQ(civ->AI().m_RoleDesignPending[1], 1);

  civ->AI().m_RoleDesignsMade = 1;
  civ->AI().PublishNewDesigns();
  EXPECT_TRUE(IsListed(w.Galaxy(), defender));
  EXPECT_NE(defender->GetIdentifier(), -1);
  EXPECT_EQ(civ->AI().m_RoleDesignPending[1], 0);
  EXPECT_EQ(civ->AI().m_RoleDesignsMade, 0);

  // The next refresh, on the same parts: each new design equals its
  // published one and is dropped; the slots and their counters stay.
  w.Galaxy().Calendar().m_lYear = 2227;
  civ->AI().RefreshShipDesigns();
  EXPECT_EQ(civ->AI().m_RoleDesign[1], defender);
  EXPECT_EQ(civ->AI().m_RoleDesignVersion[1], 1);
  EXPECT_EQ(defender->IsObsolete(), 0);

  // A better weapon makes a new defender: the old one turns obsolete and
  // stays listed.
  qvtest::TestPart({{"Name", "Railgun"},
                    {"ComponentClass", "1"},
                    {"Class", "0"},
                    {"Damage", "40"},
                    {"Size", "2"},
                    {"Cost", "9"}});
  civ->AI().RefreshShipDesigns();
  ASSERT_NE(civ->AI().m_RoleDesign[1], defender);
  EXPECT_EQ(civ->AI().m_RoleDesignVersion[1], 2);
  EXPECT_EQ(defender->IsObsolete(), 1);
  EXPECT_TRUE(IsListed(w.Galaxy(), defender));
  EXPECT_EQ(std::string(civ->AI().m_RoleDesign[1]->GetName()), "0-Defender M2");
}

TEST(DesignUpkeep, WarshipsOfAnEventFormFleetsWithinAThirdOfTheLogistics) {
  DesignWorld w;
  auto* civ = w.Civ();
  civ->Abilities().SetRaceAbility(ABILITY_LOGISTICS, 8);  // L = 8 / 3 = 2
  civ->Abilities().RecalcAllAbilities();
  const WorldPoint at = w.World().Mapper().TileToWorld(10, 10);
  // Without a design of the three warship roles, and none made first.
  EXPECT_EQ(civ->AI().SpawnWarships(5, at.x, at.y, at.z, 0), 0);
  EXPECT_EQ(w.Galaxy().Objects().GetFirstShip(), nullptr);

  crt_srand(2);
  EXPECT_EQ(civ->AI().SpawnWarships(0, at.x, at.y, at.z, 1), 0);
  EXPECT_EQ(civ->AI().SpawnWarships(5, at.x, at.y, at.z, 1), 5);
  for (DWORD role : {AI_ROLE_FIGHTER, AI_ROLE_HEAVY_FIGHTER, AI_ROLE_ATTACKER}) {
    ASSERT_NE(civ->AI().m_RoleDesign[role], nullptr) << role;
    EXPECT_TRUE(IsListed(w.Galaxy(), civ->AI().m_RoleDesign[role])) << role;
    EXPECT_EQ(civ->AI().m_RoleDesignPending[role], 0) << role;
  }
  EXPECT_EQ(civ->AI().m_RoleDesignsMade, 1);  // until the next publication
  // Every ship costs 1 logistics: fleets of 2, 2 and 1, on mission 3.
  std::vector<LONG> members;
  LONG ships = 0;
  for (classStarShip* s = w.Galaxy().Objects().GetFirstShip(); s != nullptr;
       s = static_cast<classStarShip*>(s->GetNext())) {
    if (s->IsFleet()) {
      members.push_back(static_cast<CFleet*>(s)->GetLogisticsCost());
      EXPECT_EQ(s->m_lAiMission, kMissionAttack);
      EXPECT_EQ(s->m_lAiRole, 2);
    } else {
      ++ships;
      EXPECT_EQ(s->m_lAiMission, kMissionAttack);
    }
  }
  EXPECT_EQ(ships, 5);
  EXPECT_EQ(members, (std::vector<LONG>{2, 2, 1}));
}

TEST(DesignUpkeep, TheBestDesignScoresStayFiniteForFreeDesigns) {
  qvtest::ColonyWorld w;
  classCivilization* civ = w.ai;
  EXPECT_EQ(civ->AI().FindBestDesignForRole(5), nullptr);  // no shipyard colony
  classColony* yard = w.AddColony(20, 20, 1, 500);
  civ->AI().m_ShipyardColony = yard->m_lPlanetIndex;
  ASSERT_EQ(civ->AI().GetShipyardColony(), yard);

  // Two designs of cost 0 (a mod's): divided by 0 both scores would be
  // infinite and the first would stay; with every divisor at least 1 the
  // stronger wins.
  CComponentDef* hull = qvtest::TestPart(
      {{"Name", "FreeHull"}, {"ComponentClass", "6"}, {"Size", "40"}, {"HP", "30"}, {"Cost", "0"}});
  CComponentDef* gun = qvtest::TestPart(
      {{"Name", "FreeGun"}, {"ComponentClass", "1"}, {"Class", "0"}, {"Damage", "4"}, {"Size", "2"}});
  for (const auto& [name, guns] : {std::pair{"Light", 2}, std::pair{"Heavy", 4}}) {
    auto* design = new classShipTypes();
    design->SetName(name);
    design->AddComponent(hull);
    for (int i = 0; i < guns; ++i) design->AddComponent(gun);
    w.Galaxy().Ships().AddShipType(design);
  }
  const char* best = civ->AI().FindBestDesignForRole(5);
  ASSERT_NE(best, nullptr);
  EXPECT_STREQ(best, "Heavy");
  // The cheapest colony ship, buildable or not; a type outside the table
  // has none.
  EXPECT_STREQ(civ->AI().FindBestDesignForRole(7), w.settler->GetName());
  EXPECT_EQ(civ->AI().FindBestDesignForRole(6), nullptr);
}

// Two AI empires on the fixture parts play 30 turns: the worker refreshes
// (every turn while an empire has no colony ship, then yearly) and the main
// thread publishes. Both worker modes give the same hashes, which carry the
// role slots; the threaded run is the one the thread sanitizer watches.
std::vector<unsigned long long> PlayDesignGame(AIWorkerMode mode, LONG* published) {
  const ULONG localBefore = g_ulLocalPlayerID;
  const bool testModeBefore = g_bAITestMode;
  std::vector<unsigned long long> hashes;
  {
    DesignWorld w;
    classGalaxy& g = w.Galaxy();
    g.Settings().m_lGameSeed = 5;
    g.Calendar().SetTurnNumber(0);
    for (LONG slot : {0, 1}) {
      auto* civ = w.Civ(slot);
      civ->Abilities().SetRaceAbility(ABILITY_LOGISTICS, 100);
      civ->Abilities().RecalcAllAbilities();
    }
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    g_bAITestMode = true;
    g.Turn().SeedTurnRandom();
    {
      CAIGameRunner runner(g, mode);
      EXPECT_TRUE(runner.RunTurns(30, 3000));
      for (const AiTurnRecord& r : runner.Records()) hashes.push_back(r.stateHash);
    }
    *published = 0;
    for (const classShipTypes* d = g.Ships().GetFirstShipType(); d != nullptr;
         d = static_cast<const classShipTypes*>(d->GetNext()))
      if (d->IsAIDesigned() != 0) ++*published;
  }
  g_ulLocalPlayerID = localBefore;
  g_bAITestMode = testModeBefore;
  return hashes;
}

TEST(DesignUpkeep, RefreshAndPublicationAgreeInBothWorkerModes) {
  LONG syncPublished = 0;
  LONG threadedPublished = 0;
  const auto sync = PlayDesignGame(AIWorkerMode::Synchronous, &syncPublished);
  const auto threaded = PlayDesignGame(AIWorkerMode::Threaded, &threadedPublished);
  ASSERT_EQ(sync.size(), 30u);
  EXPECT_EQ(threaded, sync);
  EXPECT_GT(syncPublished, 0);
  EXPECT_EQ(threadedPublished, syncPublished);
}

// The working directory of a test, put back on every way out.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : m_before(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() { std::filesystem::current_path(m_before); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path m_before;
};

TEST(DesignUpkeep, AThumbnailIsDeletedOnlyInsideItsFolder) {
  // The cache is ./Gfx/Thumbnails of the working directory. A prefix or a
  // model that would lead out of it deletes nothing, nor does a game
  // without a map view; the design's own thumbnail goes last.
  qvtest::TempFolders folders;
  const std::string inside = folders.WriteFile("Gfx/Thumbnails/Ok_HullR3.png", "png");
  const std::string outside = folders.WriteFile("Gfx/Evil_HullR3.png", "png");
  WorkingDirectory here(folders.Root());
  const struct {
    const char* prefix;
    const char* model;
    LONG enabled;
    bool deleted;
  } cases[] = {
      {"../Evil", "Hull", 1, false}, {"..\\Evil", "Hull", 1, false}, {"Ok", "../../Evil_Hull", 1, false},
      {"Ok", "x/Hull", 1, false},    {"Ok", "Hull", 0, false},       {"Ok", "Hull", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + c.model);
    classShipTypes design;
    design.SetModel(c.model);
    EXPECT_EQ(DeleteDesignThumbnail(&design, c.prefix, 3, c.enabled), c.deleted);
    EXPECT_EQ(plat::FileExists(inside), !c.deleted);
    EXPECT_TRUE(plat::FileExists(outside));
  }
}

}  // namespace
