#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/empire_records.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "objects/starbase.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Records the research windows the rules open for the local player.
class ResearchUi : public qvtest::RecordingUiPort {
 public:
  void ShowTechResearched(classTech* tech) override { researched.push_back(tech->m_ID); }
  void ShowEthicsChoice() override { ++ethicsChoices; }
  void OfferGovernmentChange(LONG government) override { governments.push_back(government); }
  void WarnAITechVictory(classCivilization*, classTech* goal) override { warnings.push_back(goal->m_ID); }
  void RefreshPlanetClass(LONG planetClass) override { planetClasses.push_back(planetClass); }
  void RefreshResearchDisplay() override { ++researchRefreshes; }

  std::vector<std::string> researched;
  std::vector<std::string> warnings;
  std::vector<LONG> governments;
  std::vector<LONG> planetClasses;
  int ethicsChoices = 0;
  int researchRefreshes = 0;
};

// A small galaxy with a technology table: "Base" (id 0, always known) and
// the technologies a test adds; the empires' tables are sized to it.
class ResearchWorld {
 public:
  ResearchWorld() { Tech("Base"); }

  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  ResearchUi& Ui() { return m_ui; }
  std::string Log() const { return m_world.Log(); }

  // A technology of the cost (before the galaxy's pricing), requiring the
  // named ones.
  classTech* Tech(const char* id, DWORD cost = 100, std::vector<const char*> prerequisites = {}) {
    classTech* tech = Galaxy().GetOrCreateTech(id);
    tech->m_Cost = cost;
    tech->m_DisplayName = std::string(id) + " name";
    for (size_t i = 0; i < prerequisites.size(); ++i)
      tech->m_Requirements[i] = Galaxy().FindTechId(prerequisites[i]);
    tech->m_Resolved = 1;
    return tech;
  }
  classCivilization* Empire(LONG slot) {
    classCivilization* civ = m_world.AddEmpire(slot);
    civ->m_CivType = CIV_TYPE_MAJOR;
    civ->ResetResearchForGalaxy();
    return civ;
  }
  LONG Price(classCivilization* civ, const char* id) { return civ->GetResearchCost(*Galaxy().FindTech(id)); }
  LONG Id(const char* id) { return Galaxy().FindTechId(id, true); }

 private:
  SmallGalaxy m_world;
  ResearchUi m_ui;
  qvtest::UiPortScope m_uiScope{&m_ui};
};

TEST(CivilizationResearch, ReachedPointsCountAsKnownBeforeTheGrant) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Lasers", 100, {"Optics"});
  classCivilization* civ = world.Empire(0);
  const LONG optics = world.Id("Optics");
  civ->m_TechPoints[static_cast<size_t>(optics)] = world.Price(civ, "Optics") - 1;
  EXPECT_FALSE(civ->KnowsTech(optics));
  EXPECT_FALSE(civ->CanResearchTech(world.Id("Lasers")));
  civ->m_TechPoints[static_cast<size_t>(optics)] += 1;
  // The const question answers alike and leaves the points as they are.
  EXPECT_TRUE(civ->KnowsTech(optics));
  EXPECT_EQ(civ->GetTechPoints(optics), world.Price(civ, "Optics"));
  EXPECT_TRUE(civ->CanResearchTech(world.Id("Lasers")));
  EXPECT_EQ(civ->GetTechPoints(optics), -1);  // promoted for good
  EXPECT_EQ(civ->GetResearchPercent(optics), 100);
  EXPECT_EQ(civ->m_ResearchCarry, 0);  // no grant ran
}

TEST(CivilizationResearch, PointsCarryOverToTheNextTarget) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Lasers", 100, {"Optics"});
  world.Tech("Sails");
  classCivilization* civ = world.Empire(3);
  EXPECT_EQ(civ->AddResearchPoints(50), 0);  // no target: dropped
  civ->m_ResearchTarget = world.Id("Optics");
  const LONG price = world.Price(civ, "Optics");
  EXPECT_EQ(civ->AddResearchPoints(price - 10), 0);
  EXPECT_EQ(civ->AddResearchPoints(40), 1);  // 30 to spare
  EXPECT_TRUE(civ->HasTech(world.Id("Optics")));
  EXPECT_EQ(civ->m_ResearchTarget, -1);
  EXPECT_EQ(civ->m_ResearchCarry, 30);
  EXPECT_EQ(civ->m_LongestResearchTurns, 2);
  EXPECT_EQ(civ->m_LongestResearchName, "Optics name");

  civ->m_ResearchTarget = world.Id("Sails");
  EXPECT_EQ(civ->AddResearchPoints(5), 0);
  EXPECT_EQ(civ->GetTechPoints(world.Id("Sails")), 35);
  EXPECT_EQ(civ->m_ResearchCarry, 0);

  civ->m_ResearchTarget = world.Id("Optics");  // known: the target goes
  EXPECT_EQ(civ->AddResearchPoints(5), 0);
  EXPECT_EQ(civ->m_ResearchTarget, -1);
}

// A technology is learnt when its points reach its price, not only past it.
TEST(CivilizationResearch, ResearchCompletesAtExactlyItsPrice) {
  const struct {
    LONG belowPrice;  // points short of the price (negative: beyond it)
    LONG learnt;
    LONG carry;
  } cases[] = {{1, 0, 0}, {0, 1, 0}, {-1, 1, 1}};
  for (const auto& c : cases) {
    ResearchWorld world;
    world.Tech("Optics");
    classCivilization* civ = world.Empire(3);
    civ->m_ResearchTarget = world.Id("Optics");
    EXPECT_EQ(civ->AddResearchPoints(world.Price(civ, "Optics") - c.belowPrice), c.learnt) << c.belowPrice;
    EXPECT_EQ(civ->HasTech(world.Id("Optics")), c.learnt == 1) << c.belowPrice;
    EXPECT_EQ(civ->m_ResearchCarry, c.carry) << c.belowPrice;
  }
}

TEST(CivilizationResearch, GrantingATechnologyAppliesItsEffectsAndNews) {
  ResearchWorld world;
  world.Tech("Optics");
  classTech* lasers = world.Tech("Lasers", 100, {"Optics"});
  lasers->m_Category = "Military";
  lasers->m_Abilities[ABILITY_WEAPONS] = 5;
  lasers->m_Abilities[ABILITY_COLONIZE_TOXIC] = 1;
  world.Tech("Mirrors", 100, {"Lasers"});
  world.Tech("Prisms", 100, {"Lasers"});
  classCivilization* civ = world.Empire(0);
  world.Galaxy().SetTurnNumber(12);
  civ->m_ResearchTarget = world.Id("Lasers");
  civ->m_ResearchTurns = 4;

  civ->GiveTech(world.Id("Lasers"), true, true, false);

  EXPECT_TRUE(civ->HasTech(world.Id("Optics")));  // the prerequisite came first
  EXPECT_EQ(civ->GetAbilityAdjustment(ABILITY_WEAPONS), 5);
  EXPECT_EQ(civ->GetAbility(ABILITY_WEAPONS), 5);
  EXPECT_EQ(world.Ui().planetClasses, std::vector<LONG>{4});  // toxic worlds
  EXPECT_EQ(world.Ui().researched, (std::vector<std::string>{"Optics", "Lasers"}));
  EXPECT_EQ(world.Ui().researchRefreshes, 2);
  EXPECT_EQ(civ->m_ResearchTarget, world.Id("Mirrors"));  // the local player's next target
  EXPECT_EQ(civ->m_LongestResearchTurns, 4);
  ASSERT_EQ(civ->GetQueuedMessageCount(), 2u);
  const ONNMessage* news = civ->GetQueuedMessage(1);
  EXPECT_EQ(news->m_Kind, NEWS_TECH_RESEARCHED);
  EXPECT_EQ(news->m_Turn, 12);
  EXPECT_STREQ(news->m_Headline, "Lasers name");  // no string tables: the name alone

  // On turn 0 (the empires' starting technologies) no news is posted; with
  // deferral the unlocks wait for the next turn.
  world.Galaxy().SetTurnNumber(0);
  civ->GiveTech(world.Id("Prisms"), false, false, true);
  EXPECT_EQ(civ->GetQueuedMessageCount(), 2u);
  EXPECT_EQ(civ->m_NewTechAcquired, 1);
}

TEST(CivilizationResearch, AnAIEmpireChoosesItsEthicsFromItsAlignment) {
  const struct {
    LONG alignment;
    LONG ethics;
  } cases[] = {{61, ETHICS_GOOD}, {60, ETHICS_NEUTRAL}, {40, ETHICS_NEUTRAL}, {39, ETHICS_EVIL}};
  for (const auto& c : cases) {
    ResearchWorld world;
    world.Tech("Xeno Ethics");
    world.Galaxy().CacheSpecialTechIds();
    classCivilization* ai = world.Empire(2);
    ai->m_Alignment = c.alignment;
    ai->GiveTech(world.Id("Xeno Ethics"), false, false, false);
    EXPECT_EQ(ai->GetEthicalType(), c.ethics) << c.alignment;
  }
  // Deferred (an empire made by an event), the choice waits.
  ResearchWorld world;
  world.Tech("Xeno Ethics");
  world.Galaxy().CacheSpecialTechIds();
  classCivilization* ai = world.Empire(2);
  ai->GiveTech(world.Id("Xeno Ethics"), false, false, true);
  EXPECT_EQ(ai->GetEthicalType(), ETHICS_UNDECIDED);
}

TEST(CivilizationResearch, TheLocalPlayerIsWarnedWhenAnAIEmpireNearsTheTechnologyGoal) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Sails");
  world.Tech("Technology Victory", 100, {"Optics", "Sails"});
  world.Galaxy().CacheSpecialTechIds();
  classCivilization* ai = world.Empire(2);
  ai->m_RaceID = 2;
  world.Galaxy().m_VictoryRules[classGalaxy::VICTORY_AI_TECH] = 1;
  ai->GiveTech(world.Id("Optics"), false, false, false);
  EXPECT_TRUE(world.Ui().warnings.empty());  // Sails still missing
  ai->GiveTech(world.Id("Sails"), false, false, false);
  EXPECT_EQ(world.Ui().warnings, std::vector<std::string>{"Technology Victory"});

  classCivilization* minor = world.Empire(20);
  minor->m_RaceID = 20;  // not a major race: never warned about
  minor->GiveTech(world.Id("Optics"), false, false, false);
  minor->GiveTech(world.Id("Sails"), false, false, false);
  EXPECT_EQ(world.Ui().warnings.size(), 1u);
}

TEST(CivilizationResearch, EthicsAllowTheirOwnAlignedTechnologiesOnly) {
  ResearchWorld world;
  world.Tech("Halo")->m_Alignment = TECH_ALIGN_GOOD;
  world.Tech("Balance")->m_Alignment = TECH_ALIGN_NEUTRAL;
  world.Tech("Shadow")->m_Alignment = TECH_ALIGN_EVIL;
  world.Tech("Wheel");
  world.Tech("Dream")->m_Researchable = 0;  // requires the impossible
  classCivilization* civ = world.Empire(1);
  const struct {
    LONG ethics;
    bool halo, balance, shadow;
  } cases[] = {
      {ETHICS_UNDECIDED, false, false, false},
      {ETHICS_GOOD, true, false, false},
      {ETHICS_NEUTRAL, false, true, false},
      {ETHICS_EVIL, false, false, true},
  };
  for (const auto& c : cases) {
    civ->SetEthicalType(c.ethics);
    EXPECT_EQ(civ->IsTechAllowedNamed("Halo"), c.halo) << c.ethics;
    EXPECT_EQ(civ->IsTechAllowedNamed("Balance"), c.balance) << c.ethics;
    EXPECT_EQ(civ->IsTechAllowedNamed("Shadow"), c.shadow) << c.ethics;
    EXPECT_TRUE(civ->IsTechAllowedNamed("Wheel"));
  }
  EXPECT_FALSE(civ->IsTechAllowedNamed("Dream"));
  civ->SetTechKnown(world.Id("Dream"));
  EXPECT_TRUE(civ->IsTechAllowedNamed("Dream"));
  EXPECT_FALSE(civ->IsTechAllowedNamed("Nothing"));
}

TEST(CivilizationResearch, GrantsGrowATableSavedBeforeTheDataGrew) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Sails");
  world.Tech("Lasers");
  classCivilization* heir = world.Empire(1);
  classCivilization* donor = world.Empire(2);
  const LONG highest = world.Id("Lasers");
  donor->SetTechKnown(highest);

  // A table of two entries fewer than the galaxy's, with points on Optics.
  heir->ResetResearch(world.Galaxy().GetTechCount() - 2);
  heir->m_TechPoints[static_cast<size_t>(world.Id("Optics"))] = 7;
  EXPECT_FALSE(heir->HasTech(highest));
  heir->GiveAllTechsOf(donor);
  EXPECT_EQ(heir->GetNumTechs(), world.Galaxy().GetTechCount());
  EXPECT_TRUE(heir->HasTech(highest));
  EXPECT_EQ(heir->GetTechPoints(world.Id("Optics")), 7);
  EXPECT_EQ(heir->GetTechPoints(world.Id("Sails")), 0);
  EXPECT_EQ(heir->m_NewTechAcquired, 1);  // inherited unlocks wait

  classCivilization* late = world.Empire(3);
  late->ResetResearch(1);
  late->GiveTech(highest, false, false, false);
  EXPECT_TRUE(late->HasTech(highest));
  late->GiveTech(world.Galaxy().GetTechCount(), false, false, false);  // no such record: nothing
  EXPECT_EQ(late->GetNumTechs(), world.Galaxy().GetTechCount());
}

TEST(CivilizationResearch, ClearingTheTableGrowsItAndMarkingStoresTheKnownMark) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Sails");
  classCivilization* civ = world.Empire(1);
  const LONG count = world.Galaxy().GetTechCount();
  civ->ResetResearch(count - 1);  // saved before Sails existed
  civ->m_TechPoints[static_cast<size_t>(world.Id("Optics"))] = 40;
  civ->SetTechKnown(0);

  civ->ClearResearch();
  ASSERT_EQ(civ->GetNumTechs(), count);
  for (LONG id = 0; id < count; ++id) EXPECT_EQ(civ->GetTechPoints(id), 0) << id;

  civ->MarkTechResearched(world.Id("Sails"));
  civ->MarkTechResearched(count);  // past the table: nothing
  civ->MarkTechResearched(-1);
  EXPECT_EQ(civ->m_TechPoints[static_cast<size_t>(world.Id("Sails"))], -1);
  EXPECT_TRUE(civ->KnowsTech(world.Id("Sails")));
  EXPECT_FALSE(civ->KnowsTech(world.Id("Optics")));
  EXPECT_EQ(civ->GetNumTechs(), count);
}

TEST(CivilizationResearch, CreativityGrantsAShareOfTheTargetUpToTheCap) {
  const struct {
    DWORD cost;
    LONG granted;
  } cases[] = {{300, 0}, {60000, classCivilization::CREATIVE_POINTS_CAP}};
  for (const auto& c : cases) {
    ResearchWorld world;
    world.Tech("Optics", c.cost);
    classCivilization* civ = world.Empire(0);
    civ->m_Ability[ABILITY_CREATIVITY] = 10;
    civ->m_ResearchTarget = world.Id("Optics");
    const LONG expected = c.granted != 0 ? c.granted : world.Price(civ, "Optics") / 10;
    // One turn in ten on average: the first grant ends the loop.
    int turns = 0;
    while (civ->GetTechPoints(world.Id("Optics")) == 0 && turns < 1000) {
      civ->ApplyCreativeAbility();
      ++turns;
    }
    EXPECT_EQ(civ->GetTechPoints(world.Id("Optics")), expected) << c.cost;
    EXPECT_GT(turns, 1);
  }
}

TEST(CivilizationResearch, ATheftThatDrawsAForbiddenTechnologyStillUsesTheAttempt) {
  ResearchWorld world;
  world.Tech("Halo")->m_Alignment = TECH_ALIGN_GOOD;  // worth stealing, not usable by the thief
  world.Tech("Crown")->m_CanBeStolen = 0;
  world.Tech("Relic")->m_AIValue = 20;  // too valuable to be worth it
  classCivilization* thief = world.Empire(1);
  classCivilization* victim = world.Empire(2);
  victim->SetTechKnown(world.Id("Halo"));
  victim->SetTechKnown(world.Id("Crown"));
  LONG attempts = 0;
  for (int i = 0; i < 50; ++i) attempts += thief->StealTech(2);
  EXPECT_GT(attempts, 0);
  EXPECT_LT(attempts, 50);  // one draw in five ends it at once
  EXPECT_FALSE(thief->HasTech(world.Id("Halo")));
  EXPECT_FALSE(thief->HasTech(world.Id("Crown")));

  // With nothing worth stealing there is no attempt at all.
  victim->m_TechPoints[static_cast<size_t>(world.Id("Halo"))] = 0;
  victim->SetTechKnown(world.Id("Relic"));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(thief->StealTech(2), 0);
  EXPECT_EQ(thief->StealTech(30), 0);  // an empty slot
}

TEST(CivilizationResearch, TheSenateSharesTradeableTechnologiesWithTheLivingMajors) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Sails");
  world.Tech("Crown")->m_CanBeTraded = 0;
  world.Tech("Wheel");
  classCivilization* giver = world.Empire(1);
  classCivilization* taker = world.Empire(2);
  classCivilization* gone = world.Empire(3);
  gone->m_Eliminated = 1;
  for (const char* id : {"Optics", "Sails", "Crown", "Wheel"}) giver->SetTechKnown(world.Id(id));
  taker->SetTechKnown(world.Id("Optics"));  // known already
  taker->ResetResearch(2);                  // and a short table
  taker->SetTechKnown(world.Id("Optics"));

  EXPECT_EQ(giver->ShareTechsWithMajors(1), 1);
  EXPECT_TRUE(taker->HasTech(world.Id("Sails")));
  EXPECT_FALSE(taker->HasTech(world.Id("Wheel")));
  EXPECT_EQ(giver->ShareTechsWithMajors(0), 1);
  EXPECT_TRUE(taker->HasTech(world.Id("Wheel")));
  EXPECT_FALSE(taker->HasTech(world.Id("Crown")));
  EXPECT_FALSE(gone->HasTech(world.Id("Sails")));
}

TEST(CivilizationResearch, TheResearchFiguresTheScreensShow) {
  ResearchWorld world;
  world.Tech("Optics", 1000);
  world.Tech("Sails", 1000);
  world.Tech("Penny", 1);
  classCivilization* civ = world.Empire(0);
  classCivilization* other = world.Empire(1);
  const LONG optics = world.Id("Optics");
  const LONG price = world.Price(civ, "Optics");

  EXPECT_EQ(civ->GetTurnsToResearch(optics), -1);  // no research
  civ->m_ResearchExpenses = 100;
  civ->m_ColonyResearch = 7;
  civ->m_TechPoints[static_cast<size_t>(optics)] = price - 214;
  EXPECT_EQ(civ->GetTurnsToResearch(optics), 2);  // 214 at 107 a turn
  civ->m_TechPoints[static_cast<size_t>(optics)] = price - 215;
  EXPECT_EQ(civ->GetTurnsToResearch(optics), 3);  // a part turn is a turn
  EXPECT_EQ(civ->GetResearchPercent(optics), (price - 215) * 100 / price);
  EXPECT_EQ(civ->GetResearchPercent(-1), 0);
  EXPECT_EQ(civ->GetTurnsToResearch(99), -1);

  other->m_ResearchExpenses = 300;
  EXPECT_EQ(civ->GetResearchShare(), 25);

  // Tech scores: the known technologies' costs / 100, and relative to the
  // living empires: n x (own x 100 / (sum + 1)).
  civ->SetTechKnown(optics);
  civ->SetTechKnown(world.Id("Sails"));
  other->SetTechKnown(optics);
  EXPECT_EQ(civ->GetTechScore(), 2 * price / 100);
  EXPECT_EQ(civ->GetRelativeTechScore(),
            2 * (civ->GetTechScore() * 100 / (civ->GetTechScore() + other->GetTechScore() + 1)));
  EXPECT_EQ(other->FindTechToOffer(civ), nullptr);
  EXPECT_EQ(civ->FindTechToOffer(other), world.Galaxy().FindTech("Sails"));
}

TEST(CivilizationResearch, PartsAndModulesNeedKnownAllowedTechnologies) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Halo")->m_Alignment = TECH_ALIGN_GOOD;
  classCivilization* civ = world.Empire(1);
  civ->SetTechKnown(world.Id("Halo"));

  CComponentDef part;
  EXPECT_TRUE(civ->CanUseComponent(&part));  // no requirement
  part.AddValue("Tech_Requirement", "Optics");
  EXPECT_FALSE(civ->CanUseComponent(&part));
  civ->SetTechKnown(world.Id("Optics"));
  EXPECT_TRUE(civ->CanUseComponent(&part));
  part.AddValue("Tech_Requirement", "Nowhere");
  EXPECT_FALSE(civ->CanUseComponent(&part));

  classStarbaseModule module;
  EXPECT_TRUE(civ->MeetsTechRequirements(nullptr));
  EXPECT_TRUE(civ->MeetsTechRequirements(&module));  // empty slots
  module.m_RequiredTechs[3] = world.Id("Halo");
  EXPECT_FALSE(civ->MeetsTechRequirements(&module));  // known, not allowed while undecided
  civ->SetEthicalType(ETHICS_GOOD);
  EXPECT_TRUE(civ->MeetsTechRequirements(&module));
}

}  // namespace

namespace {

// A screen asks whether the empire can build a design without promoting the
// technologies it asks about; the rules' own question promotes them. Both
// give the same answer.
TEST(CivilizationResearch, ADesignsBuildabilityIsAskedWithoutPromotingItsTechnologies) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Halo")->m_Alignment = TECH_ALIGN_GOOD;
  classCivilization* civ = world.Empire(1);
  CComponentDef lens;
  lens.AddValue("Name", "Lens");
  lens.AddValue("Tech_Requirement", "Optics");
  CComponentDef aura;
  aura.AddValue("Name", "Aura");
  aura.AddValue("Tech_Requirement", "Halo");
  classShipTypes optical;
  optical.AddComponent(&lens);
  classShipTypes holy;
  holy.AddComponent(&aura);
  const LONG optics = world.Id("Optics");
  const LONG price = world.Price(civ, "Optics");
  struct Case {
    const char* what;
    const classShipTypes* design;
    LONG points;  // Optics' entry
    LONG ethics;
    bool buildable;
  };
  const Case cases[] = {
      {"short of the price", &optical, price - 1, ETHICS_UNDECIDED, false},
      {"the price reached, not yet promoted", &optical, price, ETHICS_UNDECIDED, true},
      {"an aligned technology while undecided", &holy, price, ETHICS_UNDECIDED, false},
      {"an aligned technology of the empire's ethics", &holy, price, ETHICS_GOOD, true},
  };
  civ->SetTechKnown(world.Id("Halo"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    civ->m_TechPoints[static_cast<size_t>(optics)] = c.points;
    civ->SetEthicalType(c.ethics);
    EXPECT_EQ(civ->KnowsBuildableShipDesign(c.design), c.buildable);
    EXPECT_EQ(civ->GetTechPoints(optics), c.points);
    EXPECT_EQ(civ->CanBuildShipDesign(c.design), c.buildable);
  }
  EXPECT_TRUE(civ->CanBuildShipDesign(&optical));
  EXPECT_EQ(civ->GetTechPoints(optics), -1);  // the rules' question promotes the entry
  EXPECT_FALSE(civ->KnowsBuildableShipDesign(nullptr));
}

}  // namespace
