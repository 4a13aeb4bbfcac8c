// What a loaded game gives the first AI round that the file does not hold:
// the ranks, the colonisation census and the last research branch, as the
// game that was saved would have read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ai_turn_phases.h"
#include "core/membuffer.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/crt_rand.h"
#include "tests/game/ai/design_world.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

TEST(AIWorkingState, ALoadGivesBackTheRanksCensusAndBranchTheRoundReads) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.SetGalaxySize(3, true), 0);
  g.GetOrCreateTech("Root");
  classTech* lance = g.GetOrCreateTech("Lance");
  lance->m_Category = "Beam";
  lance->m_KindTag = "Weapons";
  lance->m_Cost = 100;
  g.CacheSpecialTechIds();
  const bool aiTestMode = g_bAITestMode;
  g_bAITestMode = true;
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  for (LONG slot = 0; slot < 2; ++slot) {
    classCivilization* civ = NewCivilizationForPersonality(AI_PERSONALITY_GENERAL, 0).release();
    civ->m_PlayerID = slot;
    civ->m_CivType = CIV_TYPE_MAJOR;
    civ->SetAIPersonality(AI_PERSONALITY_GENERAL);
    g.SetCivilization(static_cast<ULONG>(slot), civ);
    civ->ResetResearchForGalaxy();
  }
  classCivilization* civ = g.GetCivilization(1);
  civ->m_ResearchTarget = lance->m_Id;
  civ->m_LastResearchBranch = "Weapons";
  // What the unbroken game holds when it saves: this turn's ranks and the
  // census of the last production phase (no colony design: nothing to
  // settle).
  g.UpdateCivStatistics();
  TakeColonisationCensus(*civ, BaseProductionRules(), false);
  const LONG rank = civ->m_Rank[0];
  ASSERT_NE(rank, 0);
  ASSERT_EQ(civ->m_CensusColonisable, 0);

  MemBuffer out(nullptr);
  ASSERT_TRUE(g.BuildSaveFile(out));
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  const std::string bytes(static_cast<const char*>(data), size);
  ASSERT_EQ(g.LoadGameFromMemory(bytes.data(), static_cast<DWORD>(bytes.size())), 1);

  const classCivilization* loaded = g.GetCivilization(1);
  EXPECT_EQ(loaded->m_Rank[0], rank);
  EXPECT_EQ(loaded->m_CensusColonisable, 0);
  EXPECT_EQ(loaded->m_LastResearchBranch, "Weapons");
  // No colonies: every colony it has (none) is idle.
  EXPECT_EQ(loaded->m_IdleColonyShare, 100);
  g_bAITestMode = aiTestMode;
}

// The role designs and the year of the last refresh are not saved: the
// designs come back from the galaxy's list under the name each role's count
// gave them, and the year from the calendar (the refresh of the empire's own
// month, month 1 for slot 0) and the designs' turns, so the first round
// after a load refreshes only where the unbroken game would. The designs
// here were made on turn 0 of the year.
TEST(AIWorkingState, ALoadGivesBackTheRoleDesignsAndTheYearOfTheLastRefresh) {
  const struct { LONG month, week, designYear; } cases[] = {{2, 1, 2226}, {1, 2, 2226}, {1, 1, 0}};
  for (const auto& c : cases) {
    qvtest::DesignWorld w;
    classGalaxy& g = w.Galaxy();
    const bool aiTestMode = g_bAITestMode;
    g_bAITestMode = true;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    auto* civ = w.Civ();
    crt_srand(9);
    civ->RefreshShipDesigns();
    civ->PublishNewDesigns();
    std::vector<std::string> names;
    for (const classShipTypes* design : civ->m_RoleDesign)
      names.emplace_back(design != nullptr ? design->GetName() : "");
    ASSERT_EQ(names[7].substr(0, 2), "0-");
    ASSERT_TRUE(names[0].empty());
    g.m_lMonth = c.month;
    g.m_lWeekOfMonth = c.week;

    // What a load leaves before the working state is rebuilt.
    for (classShipTypes*& design : civ->m_RoleDesign) design = nullptr;
    civ->m_DesignYear = 0;
    RebuildAIWorkingState(*civ);
    const classCivilization* loaded = civ;
    for (DWORD role = 0; role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS); ++role) {
      const classShipTypes* design = loaded->m_RoleDesign[role];
      EXPECT_EQ(design != nullptr ? std::string(design->GetName()) : std::string(), names[role]) << role;
      if (design != nullptr) {
        EXPECT_EQ(design->GetRoleSlot(), static_cast<LONG>(role));
      }
      EXPECT_EQ(loaded->m_RoleDesignPending[role], 0) << role;
    }
    EXPECT_EQ(loaded->m_DesignYear, c.designYear) << c.month << " " << c.week;
    g_bAITestMode = aiTestMode;
  }
}

}  // namespace
