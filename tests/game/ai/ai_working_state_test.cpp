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
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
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
    EXPECT_EQ(g.Settings().SetGalaxySize(3, true), 0);
    g.Techs().GetOrCreateTech("Root");
    m_lance = g.Techs().GetOrCreateTech("Lance");
    m_lance->m_Category = "Beam";
    m_lance->m_KindTag = "Weapons";
    m_lance->m_Cost = 100;
    g.Techs().CacheSpecialTechIds();
    g_bAITestMode = true;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    for (LONG slot = 0; slot < 2; ++slot) {
      classCivilization* civ = NewCivilizationForPersonality(AI_PERSONALITY_GENERAL, 0).release();
      civ->m_PlayerID = slot;
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Identity().SetAIPersonality(AI_PERSONALITY_GENERAL);
      g.SetCivilization(static_cast<ULONG>(slot), civ);
      civ->Research().ResetResearchForGalaxy();
    }
    Civ()->Research().m_ResearchTarget = m_lance->m_Id;
    Civ()->Research().m_LastResearchBranch = "Weapons";
  }
  ~TwoEmpires() { g_bAITestMode = m_aiTestMode; }
  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  classCivilization* Civ() { return Galaxy().GetCivilization(1); }
  std::string Save() {
    MemBuffer out(nullptr);
    EXPECT_TRUE(Galaxy().Saves().BuildSaveFile(out));
    void* data = nullptr;
    DWORD size = 0;
    out.GetData(data, size);
    return std::string(static_cast<const char*>(data), size);
  }
  int Load(const std::string& bytes) {
    return Galaxy().Saves().LoadGameFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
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
  auto& census = civ->AI().m_AICensus;
  const Field fields[] = {
      {"census notYet", &census.notYet, sizeof census.notYet},
      {"census weight", census.weight, sizeof census.weight},
      {"census colonyShips", &census.colonyShips, sizeof census.colonyShips},
      {"census freighters", &census.freighters, sizeof census.freighters},
      {"census idleConstructors", &census.idleConstructors, sizeof census.idleConstructors},
      {"census spaceTrucks", &census.spaceTrucks, sizeof census.spaceTrucks},
      {"census scouts", &census.scouts, sizeof census.scouts},
      {"census freeResources", &census.freeResources, sizeof census.freeResources},
      {"colonisable", &civ->AI().m_CensusColonisable, sizeof civ->AI().m_CensusColonisable},
      {"idle colonies", &civ->AI().m_IdleColonyShare, sizeof civ->AI().m_IdleColonyShare},
      {"invasion opportunity", &civ->AI().m_InvasionOpportunity, sizeof civ->AI().m_InvasionOpportunity},
      {"shipyard colony", &civ->AI().m_ShipyardColony, sizeof civ->AI().m_ShipyardColony},
      {"outgunned", &civ->AI().m_OutGunned, sizeof civ->AI().m_OutGunned},
      {"design year", &civ->AI().m_DesignYear, sizeof civ->AI().m_DesignYear},
      {"starbase upgrade", &civ->AI().m_AIStarbaseUpgrade, sizeof civ->AI().m_AIStarbaseUpgrade},
      {"threat warning year", &civ->AI().m_ThreatWarnYear, sizeof civ->AI().m_ThreatWarnYear},
      {"starbase warning year", &civ->AI().m_StarbaseWarnYear, sizeof civ->AI().m_StarbaseWarnYear},
      {"reevaluate colonies", &civ->Planets().m_ReevaluateColonies,
       sizeof civ->Planets().m_ReevaluateColonies},
      {"enemy might", &civ->AI().m_EnemyMight, sizeof civ->AI().m_EnemyMight},
      {"influence per turn", &civ->Influence().m_InfluencePerTurn,
       sizeof civ->Influence().m_InfluencePerTurn},
      {"research turns", &civ->Research().m_ResearchTurns, sizeof civ->Research().m_ResearchTurns},
      {"research bonus total", &civ->Research().m_ResearchBonusTotal,
       sizeof civ->Research().m_ResearchBonusTotal},
      {"gross income", &civ->Treasury().m_GrossIncome, sizeof civ->Treasury().m_GrossIncome},
      {"espionage budget", &civ->Espionage().m_EspionageBudget, sizeof civ->Espionage().m_EspionageBudget},
      {"total production", &civ->Statistics().m_TotalProduction, sizeof civ->Statistics().m_TotalProduction},
      {"ships", &civ->Statistics().m_NumShips, sizeof civ->Statistics().m_NumShips},
      {"attackers", &civ->Statistics().m_NumAttackers, sizeof civ->Statistics().m_NumAttackers},
      {"defenders", &civ->Statistics().m_NumDefenders, sizeof civ->Statistics().m_NumDefenders},
      {"specialized", &civ->Statistics().m_NumSpecialized, sizeof civ->Statistics().m_NumSpecialized},
      {"starbases", &civ->Statistics().m_NumStarbases, sizeof civ->Statistics().m_NumStarbases},
      {"modules built", &civ->Statistics().m_NumModulesBuilt, sizeof civ->Statistics().m_NumModulesBuilt},
      {"modules possible", &civ->Statistics().m_NumModulesPossible,
       sizeof civ->Statistics().m_NumModulesPossible},
      {"undefended colonies", &civ->Statistics().m_NumUndefendedColonies,
       sizeof civ->Statistics().m_NumUndefendedColonies},
      {"transports", &civ->Statistics().m_NumTransports, sizeof civ->Statistics().m_NumTransports},
      {"trade ships", &civ->Statistics().m_NumTradeShips, sizeof civ->Statistics().m_NumTradeShips},
      {"invasion ships", &civ->AI().m_NumInvasionShips, sizeof civ->AI().m_NumInvasionShips},
      {"mission 13 ships", &civ->AI().m_NumMission13Ships, sizeof civ->AI().m_NumMission13Ships},
      {"starbases of each type", civ->Statistics().m_NumStarbasesOfType,
       sizeof civ->Statistics().m_NumStarbasesOfType},
      {"human threat", &civ->AI().m_HumanThreat, sizeof civ->AI().m_HumanThreat},
      {"target sectors", civ->AI().m_TargetSectors, sizeof civ->AI().m_TargetSectors},
      {"weapon class priority", civ->AI().m_WeaponClassPriority, sizeof civ->AI().m_WeaponClassPriority},
      {"defence class priority", civ->AI().m_DefenseClassPriority, sizeof civ->AI().m_DefenseClassPriority},
      {"starbase weights", civ->AI().m_AIStarbaseWeights, sizeof civ->AI().m_AIStarbaseWeights},
      {"last attitude", civ->AI().m_LastAttitude, sizeof civ->AI().m_LastAttitude},
      {"help asked year", civ->AI().m_HelpAskedYear, sizeof civ->AI().m_HelpAskedYear},
      {"help gratitude", civ->AI().m_HelpGratitude, sizeof civ->AI().m_HelpGratitude},
      {"planets lost to", civ->AI().m_PlanetsLostTo, sizeof civ->AI().m_PlanetsLostTo},
      {"met", civ->Relations().m_CivMet, sizeof civ->Relations().m_CivMet},
      {"statistics", civ->Statistics().m_Statistics, sizeof civ->Statistics().m_Statistics},
      {"ranks", civ->Statistics().m_Rank, sizeof civ->Statistics().m_Rank},
  };
  // Each word of each field its own value (a float field takes the bits).
  DWORD next = 3;
  for (const Field& f : fields)
    for (size_t at = 0; at < f.bytes; at += 4, next += 7)
      std::memcpy(static_cast<char*>(f.member) + at, &next, 4);
  civ->AI().m_WarTarget = 0;
  civ->Research().m_LastResearchBranch = "Hulls";
  // A rank the last ranking left on a planet lost since stays until the next.
  civ->Statistics().m_ColonyRank[12] = 3;
  civ->AI().m_ShipMap.emplace(std::make_pair(LONG{4}, LONG{5}), LONG{31});
  civ->AI().m_ShipMap.emplace(std::make_pair(LONG{4}, LONG{5}), LONG{32});
  const auto shipMap = civ->AI().m_ShipMap;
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
  EXPECT_EQ(loaded->AI().m_WarTarget, 0);
  EXPECT_EQ(loaded->Research().m_LastResearchBranch, "Hulls");
  EXPECT_EQ(loaded->Statistics().m_ColonyRank[12], 3);
  EXPECT_EQ(loaded->AI().m_ShipMap, shipMap);

  // A war target that names no empire slot comes back as none.
  world.Civ()->AI().m_WarTarget = 99;
  ASSERT_EQ(world.Load(world.Save()), 1);
  EXPECT_EQ(world.Civ()->AI().m_WarTarget, -1);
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
  g.CivTurns().UpdateCivStatistics();
  TakeColonisationCensus(*civ, BaseProductionRules(), false);
  const LONG rank = civ->Statistics().m_Rank[0];
  ASSERT_NE(rank, 0);
  ASSERT_EQ(civ->AI().m_CensusColonisable, 0);
  civ->Relations().m_Relation[0] = 5;
  std::fill(std::begin(civ->Relations().m_CivMet), std::end(civ->Relations().m_CivMet), 0);

  std::string bytes = world.Save();
  const DWORD older = SAVE_AI_STATE_SINCE - 1;
  std::memcpy(bytes.data(), &older, sizeof older);
  // The older game's reader passes over the record's newer field, as it
  // would pass over the end of a record it cannot read.
  ASSERT_EQ(world.Load(bytes), 1);

  const classCivilization* loaded = world.Civ();
  EXPECT_EQ(loaded->Statistics().m_Rank[0], rank);
  EXPECT_EQ(loaded->AI().m_CensusColonisable, 0);
  EXPECT_EQ(loaded->Research().m_LastResearchBranch, "Weapons");
  // No colonies: every colony it has (none) is idle.
  EXPECT_EQ(loaded->AI().m_IdleColonyShare, 100);
  EXPECT_EQ(loaded->Relations().m_CivMet[0], 1);
  EXPECT_EQ(loaded->Relations().m_CivMet[1], 1);
  EXPECT_EQ(loaded->Relations().m_CivMet[2], 0);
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
    civ->AI().RefreshShipDesigns();
    civ->AI().PublishNewDesigns();
    std::vector<std::string> names;
    for (const classShipTypes* design : civ->AI().m_RoleDesign)
      names.emplace_back(design != nullptr ? design->GetName() : "");
    ASSERT_EQ(names[7].substr(0, 2), "0-");
    ASSERT_TRUE(names[0].empty());
    g.Calendar().m_lMonth = c.month;
    g.Calendar().m_lWeekOfMonth = c.week;

    // What a load leaves before the working state is rebuilt.
    for (classShipTypes*& design : civ->AI().m_RoleDesign) design = nullptr;
    civ->AI().m_DesignYear = 0;
    RebuildAIWorkingState(*civ, false);
    const classCivilization* loaded = civ;
    for (DWORD role = 0; role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS); ++role) {
      const classShipTypes* design = loaded->AI().m_RoleDesign[role];
      EXPECT_EQ(design != nullptr ? std::string(design->GetName()) : std::string(), names[role]) << role;
      if (design != nullptr) {
        EXPECT_EQ(design->GetRoleSlot(), static_cast<LONG>(role));
      }
      EXPECT_EQ(loaded->AI().m_RoleDesignPending[role], 0) << role;
    }
    EXPECT_EQ(loaded->AI().m_DesignYear, c.designYear) << c.month << " " << c.week;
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
    EXPECT_EQ(Galaxy().Settings().SetGalaxySize(3, true), 0);
    m_world.Civ();
    const LONG planet = World().AddPlanet(5, 5, 0)->GetIndex();
    auto* yard = new classColony();
    yard->SetPlanetIndex(planet);
    yard->SetOwner(0);
    yard->m_lPopulation = 500;
    Galaxy().Objects().SetColony(planet, yard);
    // Once through a file first: the hand-built empire and colony take the
    // values a load gives them.
    EXPECT_EQ(qvtest::LoadSaved(Galaxy(), qvtest::SaveBytes(Galaxy())), 1);
    civ = Galaxy().GetCivilization(0);
    colony = Galaxy().Objects().GetColony(planet);
    colony->m_lStarport = 1;
    crt_srand(9);
    civ->AI().RefreshShipDesigns();
    civ->AI().PublishNewDesigns();
    // The shipyard builds the fighter the second round replaces.
    EXPECT_EQ(colony->BuildShip(civ->AI().m_RoleDesign[kFighter], kFighter), 1);
    qvtest::TestPart({{"Name", "Lance"},
                      {"ComponentClass", "1"},
                      {"Class", "1"},
                      {"Damage", "14"},
                      {"Size", "3"},
                      {"Cost", "14"}});
    ++Galaxy().Calendar().m_lYear;
    civ->AI().RefreshShipDesigns();
  }
  ~WaitingDesigns() { g_bAITestMode = m_aiTestMode; }
  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  qvtest::SmallGalaxy& World() { return m_world.World(); }
  std::vector<DWORD> WaitingRoles() const {
    std::vector<DWORD> roles;
    for (DWORD role = 0; role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS); ++role)
      if (civ->AI().m_RoleDesignPending[role] != 0) roles.push_back(role);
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
    const classShipTypes* design = civ.AI().m_RoleDesign[role];
    out.push_back(design == nullptr ? "-"
                                    : std::string(civ.AI().m_RoleDesignPending[role] != 0 ? "waiting " : "") +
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
  const std::string project = w.civ->AI().m_RoleDesign[WaitingDesigns::kFighter]->GetName();
  ASSERT_EQ(w.colony->GetMilitaryProject(), project);
  const LONG yard = w.colony->m_lPlanetIndex;
  const ULONGLONG savedHash = g.Saves().ComputeStateHash();
  const std::string saved = qvtest::SaveBytes(g);
  g.Turn().EndAITurn();
  ASSERT_TRUE(w.WaitingRoles().empty());
  const ULONGLONG publishedHash = g.Saves().ComputeStateHash();
  const std::string published = qvtest::SaveBytes(g);

  ASSERT_EQ(qvtest::LoadSaved(g, saved), 1) << w.World().Log();
  const classCivilization* loaded = g.GetCivilization(0);
  EXPECT_EQ(RoleDesignRows(*loaded), designs);
  for (DWORD role : waiting)
    EXPECT_EQ(loaded->AI().m_RoleDesign[role]->GetRoleSlot(), static_cast<LONG>(role));
  EXPECT_EQ(g.Saves().ComputeStateHash(), savedHash);
  EXPECT_EQ(g.Objects().GetColony(yard)->GetMilitaryProject(), project);
  EXPECT_TRUE(qvtest::SaveBytes(g) == saved);
  g.Turn().EndAITurn();
  EXPECT_EQ(g.Saves().ComputeStateHash(), publishedHash);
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
  w.civ->AI().m_RoleDesign[waiting[0]]->Save(record);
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
