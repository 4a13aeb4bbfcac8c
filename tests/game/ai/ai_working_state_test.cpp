// What a loaded game gives the first AI round: the working state the empire
// record holds, or, from an older game, what the load works out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ai_turn_phases.h"
#include "core/membuffer.h"
#include "data/save_version.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "tests/game/ai/design_world.h"
#include "tests/game/save_bytes.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Two general empires on a small map, the second researching a weapon.
class TwoEmpires {
 public:
  TwoEmpires() : m_aiTestMode(g_bAITestMode) {
    classGalaxy& g = m_world.Galaxy();
    EXPECT_EQ(g.SetGalaxySize(3, true), 0);
    g.GetOrCreateTech("Root");
    m_lance = g.GetOrCreateTech("Lance");
    m_lance->m_Category = "Beam";
    m_lance->m_KindTag = "Weapons";
    m_lance->m_Cost = 100;
    g.CacheSpecialTechIds();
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
    Civ()->m_ResearchTarget = m_lance->m_Id;
    Civ()->m_LastResearchBranch = "Weapons";
  }
  ~TwoEmpires() { g_bAITestMode = m_aiTestMode; }
  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  classCivilization* Civ() { return Galaxy().GetCivilization(1); }
  std::string Save() {
    MemBuffer out(nullptr);
    EXPECT_TRUE(Galaxy().BuildSaveFile(out));
    void* data = nullptr;
    DWORD size = 0;
    out.GetData(data, size);
    return std::string(static_cast<const char*>(data), size);
  }
  int Load(const std::string& bytes) {
    return Galaxy().LoadGameFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
  }

 private:
  SmallGalaxy m_world;
  classTech* m_lance = nullptr;
  bool m_aiTestMode;
};

// What the AI's rounds carry from one round to the next comes back with the
// empire: a loaded game's first round reads what the saved game's would
// have. Every field holds a value no rebuild would give it.
TEST(AIWorkingState, ALoadedEmpireHoldsTheWorkingStateItWasSavedWith) {
  TwoEmpires world;
  classCivilization* civ = world.Civ();
  struct Field {
    const char* name;
    void* member;
    size_t bytes;
  };
  auto& census = civ->m_AICensus;
  const Field fields[] = {
      {"census notYet", &census.notYet, sizeof census.notYet},
      {"census weight", census.weight, sizeof census.weight},
      {"census colonyShips", &census.colonyShips, sizeof census.colonyShips},
      {"census freighters", &census.freighters, sizeof census.freighters},
      {"census idleConstructors", &census.idleConstructors, sizeof census.idleConstructors},
      {"census spaceTrucks", &census.spaceTrucks, sizeof census.spaceTrucks},
      {"census scouts", &census.scouts, sizeof census.scouts},
      {"census freeResources", &census.freeResources, sizeof census.freeResources},
      {"colonisable", &civ->m_CensusColonisable, sizeof civ->m_CensusColonisable},
      {"idle colonies", &civ->m_IdleColonyShare, sizeof civ->m_IdleColonyShare},
      {"invasion opportunity", &civ->m_InvasionOpportunity, sizeof civ->m_InvasionOpportunity},
      {"shipyard colony", &civ->m_ShipyardColony, sizeof civ->m_ShipyardColony},
      {"outgunned", &civ->m_OutGunned, sizeof civ->m_OutGunned},
      {"design year", &civ->m_DesignYear, sizeof civ->m_DesignYear},
      {"starbase upgrade", &civ->m_AIStarbaseUpgrade, sizeof civ->m_AIStarbaseUpgrade},
      {"threat warning year", &civ->m_ThreatWarnYear, sizeof civ->m_ThreatWarnYear},
      {"starbase warning year", &civ->m_StarbaseWarnYear, sizeof civ->m_StarbaseWarnYear},
      {"reevaluate colonies", &civ->m_ReevaluateColonies, sizeof civ->m_ReevaluateColonies},
      {"enemy might", &civ->m_EnemyMight, sizeof civ->m_EnemyMight},
      {"influence per turn", &civ->m_InfluencePerTurn, sizeof civ->m_InfluencePerTurn},
      {"research turns", &civ->m_ResearchTurns, sizeof civ->m_ResearchTurns},
      {"research bonus total", &civ->m_ResearchBonusTotal, sizeof civ->m_ResearchBonusTotal},
      {"gross income", &civ->m_GrossIncome, sizeof civ->m_GrossIncome},
      {"espionage budget", &civ->m_EspionageBudget, sizeof civ->m_EspionageBudget},
      {"total production", &civ->m_TotalProduction, sizeof civ->m_TotalProduction},
      {"ships", &civ->m_NumShips, sizeof civ->m_NumShips},
      {"attackers", &civ->m_NumAttackers, sizeof civ->m_NumAttackers},
      {"defenders", &civ->m_NumDefenders, sizeof civ->m_NumDefenders},
      {"specialized", &civ->m_NumSpecialized, sizeof civ->m_NumSpecialized},
      {"starbases", &civ->m_NumStarbases, sizeof civ->m_NumStarbases},
      {"modules built", &civ->m_NumModulesBuilt, sizeof civ->m_NumModulesBuilt},
      {"modules possible", &civ->m_NumModulesPossible, sizeof civ->m_NumModulesPossible},
      {"undefended colonies", &civ->m_NumUndefendedColonies, sizeof civ->m_NumUndefendedColonies},
      {"transports", &civ->m_NumTransports, sizeof civ->m_NumTransports},
      {"trade ships", &civ->m_NumTradeShips, sizeof civ->m_NumTradeShips},
      {"invasion ships", &civ->m_NumInvasionShips, sizeof civ->m_NumInvasionShips},
      {"mission 13 ships", &civ->m_NumMission13Ships, sizeof civ->m_NumMission13Ships},
      {"starbases of each type", civ->m_NumStarbasesOfType, sizeof civ->m_NumStarbasesOfType},
      {"human threat", &civ->m_HumanThreat, sizeof civ->m_HumanThreat},
      {"target sectors", civ->m_TargetSectors, sizeof civ->m_TargetSectors},
      {"weapon class priority", civ->m_WeaponClassPriority, sizeof civ->m_WeaponClassPriority},
      {"defence class priority", civ->m_DefenseClassPriority, sizeof civ->m_DefenseClassPriority},
      {"starbase weights", civ->m_AIStarbaseWeights, sizeof civ->m_AIStarbaseWeights},
      {"last attitude", civ->m_LastAttitude, sizeof civ->m_LastAttitude},
      {"help asked year", civ->m_HelpAskedYear, sizeof civ->m_HelpAskedYear},
      {"help gratitude", civ->m_HelpGratitude, sizeof civ->m_HelpGratitude},
      {"planets lost to", civ->m_PlanetsLostTo, sizeof civ->m_PlanetsLostTo},
      {"met", civ->m_CivMet, sizeof civ->m_CivMet},
      {"statistics", civ->m_Statistics, sizeof civ->m_Statistics},
      {"ranks", civ->m_Rank, sizeof civ->m_Rank},
  };
  // Each word of each field its own value (a float field takes the bits).
  DWORD next = 3;
  for (const Field& f : fields)
    for (size_t at = 0; at < f.bytes; at += 4, next += 7)
      std::memcpy(static_cast<char*>(f.member) + at, &next, 4);
  civ->m_WarTarget = 0;
  civ->m_LastResearchBranch = "Hulls";
  // A rank the last ranking left on a planet lost since stays until the next.
  civ->m_ColonyRank[12] = 3;
  civ->m_ShipMap.emplace(std::make_pair(LONG{4}, LONG{5}), LONG{31});
  civ->m_ShipMap.emplace(std::make_pair(LONG{4}, LONG{5}), LONG{32});
  const auto shipMap = civ->m_ShipMap;
  std::vector<std::string> saved;
  std::vector<size_t> offsets;
  for (const Field& f : fields) {
    saved.emplace_back(static_cast<const char*>(f.member), f.bytes);
    offsets.push_back(
        static_cast<size_t>(static_cast<const char*>(f.member) - reinterpret_cast<const char*>(civ)));
  }

  const std::string bytes = world.Save();
  ASSERT_EQ(world.Load(bytes), 1);
  const classCivilization* loaded = world.Civ();
  ASSERT_NE(loaded, nullptr);
  for (size_t i = 0; i < std::size(fields); ++i)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded) + offsets[i], fields[i].bytes), saved[i])
        << fields[i].name;
  EXPECT_EQ(loaded->m_WarTarget, 0);
  EXPECT_EQ(loaded->m_LastResearchBranch, "Hulls");
  EXPECT_EQ(loaded->m_ColonyRank[12], 3);
  EXPECT_EQ(loaded->m_ShipMap, shipMap);

  // A war target that names no empire slot comes back as none.
  world.Civ()->m_WarTarget = 99;
  ASSERT_EQ(world.Load(world.Save()), 1);
  EXPECT_EQ(world.Civ()->m_WarTarget, -1);
}

// A game saved before the empire record held the working state (version
// 52) still loads: the ranks, the census, the idle colonies, who the empire
// has met and the last research branch are worked out from the game.
TEST(AIWorkingState, AnOlderGameWorksTheStateOutFromTheLoadedGame) {
  TwoEmpires world;
  classGalaxy& g = world.Galaxy();
  classCivilization* civ = world.Civ();
  // What the unbroken game holds when it saves: this turn's ranks and the
  // census of the last production phase (no colony design: nothing to
  // settle).
  g.UpdateCivStatistics();
  TakeColonisationCensus(*civ, BaseProductionRules(), false);
  const LONG rank = civ->m_Rank[0];
  ASSERT_NE(rank, 0);
  ASSERT_EQ(civ->m_CensusColonisable, 0);
  civ->m_Relation[0] = 5;
  std::fill(std::begin(civ->m_CivMet), std::end(civ->m_CivMet), 0);

  std::string bytes = world.Save();
  const DWORD older = SAVE_AI_STATE_SINCE - 1;
  std::memcpy(bytes.data(), &older, sizeof older);
  // The older game's reader passes over the record's newer field, as it
  // would pass over the end of a record it cannot read.
  ASSERT_EQ(world.Load(bytes), 1);

  const classCivilization* loaded = world.Civ();
  EXPECT_EQ(loaded->m_Rank[0], rank);
  EXPECT_EQ(loaded->m_CensusColonisable, 0);
  EXPECT_EQ(loaded->m_LastResearchBranch, "Weapons");
  // No colonies: every colony it has (none) is idle.
  EXPECT_EQ(loaded->m_IdleColonyShare, 100);
  EXPECT_EQ(loaded->m_CivMet[0], 1);
  EXPECT_EQ(loaded->m_CivMet[1], 1);
  EXPECT_EQ(loaded->m_CivMet[2], 0);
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
    RebuildAIWorkingState(*civ, false);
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

// An empire whose round accepted role designs that the end of the AI moves
// has not published yet, saved in the middle of the turn. The first round
// gives every role a design, published; better beams make the second one
// replace the warships' designs, which then wait, and switch the shipyard
// that built the first fighter to the waiting one.
class WaitingDesigns {
 public:
  WaitingDesigns() : m_aiTestMode(g_bAITestMode) {
    g_bAITestMode = true;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    EXPECT_EQ(Galaxy().SetGalaxySize(3, true), 0);
    m_world.Civ();
    const LONG planet = World().AddPlanet(5, 5, 0)->GetIndex();
    auto* yard = new classColony();
    yard->SetPlanetIndex(planet);
    yard->SetOwner(0);
    yard->m_lPopulation = 500;
    Galaxy().SetColony(planet, yard);
    // Once through a file first: the hand-built empire and colony take the
    // values a load gives them.
    EXPECT_EQ(qvtest::LoadSaved(Galaxy(), qvtest::SaveBytes(Galaxy())), 1);
    civ = Galaxy().GetCivilization(0);
    colony = Galaxy().GetColony(planet);
    colony->m_lStarport = 1;
    crt_srand(9);
    civ->RefreshShipDesigns();
    civ->PublishNewDesigns();
    // The shipyard builds the fighter the second round replaces.
    EXPECT_EQ(colony->BuildShip(civ->m_RoleDesign[kFighter], kFighter), 1);
    qvtest::TestPart({{"Name", "Lance"},
                      {"ComponentClass", "1"},
                      {"Class", "1"},
                      {"Damage", "14"},
                      {"Size", "3"},
                      {"Cost", "14"}});
    ++Galaxy().m_lYear;
    civ->RefreshShipDesigns();
  }
  ~WaitingDesigns() { g_bAITestMode = m_aiTestMode; }
  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  qvtest::SmallGalaxy& World() { return m_world.World(); }
  std::vector<DWORD> WaitingRoles() const {
    std::vector<DWORD> roles;
    for (DWORD role = 0; role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS); ++role)
      if (civ->m_RoleDesignPending[role] != 0) roles.push_back(role);
    return roles;
  }

  static constexpr LONG kFighter = 4;
  classCivilization* civ = nullptr;
  classColony* colony = nullptr;

 private:
  qvtest::DesignWorld m_world;
  bool m_aiTestMode;
};

// The role designs, name and parts, with a mark on the waiting ones.
std::vector<std::string> RoleDesignRows(const classCivilization& civ) {
  std::vector<std::string> out;
  for (DWORD role = 0; role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS); ++role) {
    const classShipTypes* design = civ.m_RoleDesign[role];
    out.push_back(design == nullptr ? "-"
                                    : std::string(civ.m_RoleDesignPending[role] != 0 ? "waiting " : "") +
                                          design->GetName() + ": " + qvtest::PartList(design));
  }
  return out;
}

// A game saved while role designs wait for publication gives them back and
// the shipyard's project on one of them: the loaded game hashes as the
// saved one, saves the same bytes, and the end of its AI moves publishes
// them as the unbroken game's does.
TEST(AIWorkingState, RoleDesignsWaitingForPublicationComeBackWithTheGame) {
  WaitingDesigns w;
  classGalaxy& g = w.Galaxy();
  const std::vector<DWORD> waiting = w.WaitingRoles();
  ASSERT_GE(waiting.size(), 2u);
  ASSERT_LT(waiting.size(), static_cast<size_t>(classCivilization::NUM_ROLE_SLOTS));
  const std::vector<std::string> designs = RoleDesignRows(*w.civ);
  const std::string project = w.civ->m_RoleDesign[WaitingDesigns::kFighter]->GetName();
  ASSERT_EQ(w.colony->GetMilitaryProject(), project);
  const LONG yard = w.colony->m_lPlanetIndex;
  const ULONGLONG savedHash = g.ComputeStateHash();
  const std::string saved = qvtest::SaveBytes(g);
  g.EndAITurn();
  ASSERT_TRUE(w.WaitingRoles().empty());
  const ULONGLONG publishedHash = g.ComputeStateHash();
  const std::string published = qvtest::SaveBytes(g);

  ASSERT_EQ(qvtest::LoadSaved(g, saved), 1) << w.World().Log();
  const classCivilization* loaded = g.GetCivilization(0);
  EXPECT_EQ(RoleDesignRows(*loaded), designs);
  for (DWORD role : waiting) EXPECT_EQ(loaded->m_RoleDesign[role]->GetRoleSlot(), static_cast<LONG>(role));
  EXPECT_EQ(g.ComputeStateHash(), savedHash);
  EXPECT_EQ(g.GetColony(yard)->GetMilitaryProject(), project);
  EXPECT_TRUE(qvtest::SaveBytes(g) == saved);
  g.EndAITurn();
  EXPECT_EQ(g.ComputeStateHash(), publishedHash);
  EXPECT_TRUE(qvtest::SaveBytes(g) == published);
}

// The waiting designs of a damaged file are outside input: a count past the
// role slots or the bytes, a missing design, a role slot past the table or
// given twice, a record longer than what is left or damaged inside refuse
// the game with a log line naming the field, and nothing is read out of
// bounds.
TEST(AIWorkingState, DamagedWaitingDesignsRefuseTheGame) {
  WaitingDesigns w;
  classGalaxy& g = w.Galaxy();
  const std::vector<DWORD> waiting = w.WaitingRoles();
  ASSERT_GE(waiting.size(), 2u);
  MemBuffer record(nullptr);
  w.civ->m_RoleDesign[waiting[0]]->Save(record);
  void* data = nullptr;
  DWORD size = 0;
  record.GetData(data, size);
  // The waiting designs' count, the first one's role slot and its record.
  std::string tail(8, '\0');
  const DWORD head[2] = {static_cast<DWORD>(waiting.size()), waiting[0]};
  std::memcpy(tail.data(), head, sizeof head);
  tail.append(static_cast<const char*>(data), size);
  const std::string saved = qvtest::SaveBytes(g);
  const size_t at = saved.find(tail);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(saved.find(tail, at + 1), std::string::npos);

  const size_t second = at + 8 + size;  // the second design's role slot
  const struct {
    size_t offset;
    DWORD value;
    const char* field;
  } cases[] = {
      {at, classCivilization::NUM_ROLE_SLOTS + 1, "the waiting role design count"},
      {at, 0xFFFFFFFFu, "the waiting role design count"},
      {at, static_cast<DWORD>(waiting.size() + 1), "a waiting design's role slot"},
      {at + 4, classCivilization::NUM_ROLE_SLOTS, "a waiting design's role slot"},
      {second, waiting[0], "a waiting design's role slot"},
      {at + 8, 0, "a waiting design's length"},
      {at + 8, 0x7FFFFFFFu, "a waiting design's length"},
      {at + 8 + 16, 5000, "a waiting design's record"},  // its name's length
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "word at " << c.offset - at << " = " << c.value);
    std::string bad = saved;
    std::memcpy(bad.data() + c.offset, &c.value, sizeof c.value);
    const size_t logged = w.World().Log().size();
    EXPECT_EQ(qvtest::LoadSaved(g, bad), 0);
    EXPECT_NE(w.World().Log().find(std::string("Empire record: ") + c.field, logged), std::string::npos);
    EXPECT_EQ(g.GetCivilization(0), nullptr);
  }
  // The file as saved still loads.
  EXPECT_EQ(qvtest::LoadSaved(g, saved), 1);
}

}  // namespace
