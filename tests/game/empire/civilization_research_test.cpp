/*
 * Checks how an empire gathers research points, learns technologies and passes them on, and which
 * technologies its ethics, parts, modules and ship designs may use. Each test builds a
 * ResearchWorld, adds technologies to it, then creates empires, whose point tables are sized at
 * that moment, so that order matters. The tests then set points, targets or ethics directly, call
 * the research rules, and read the outcome back from the empire's tables, statistics and message
 * queue or from the ResearchUi recorder. An entry of the point table holds the points gathered so
 * far, or -1 once the technology is known. Prices are asked from the galaxy instead of being
 * written as numbers, because the galaxy's pricing changes the raw cost.
 */
#include "empire/civilization_research.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/empire_records.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_victory.h"
#include "objects/starbase.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Records the research windows the rules open for the local player.
class ResearchUi : public qvtest::RecordingUiPort {
 public:
  // The id is copied as text in call order, so a test can compare the whole list and catch a
  // missing, repeated or misordered window at once.
  void ShowTechResearched(classTech* tech) override { researched.push_back(tech->m_ID); }
  void ShowEthicsChoice() override { ++ethicsChoices; }
  void OfferGovernmentChange(LONG government) override { governments.push_back(government); }
  // The empire is dropped and the goal's id is kept, so a test proves which empire caused a
  // warning by the grants made just before it.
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
  // Added first so that it takes id 0; the first technology a test adds then gets id 1, which the
  // tests with shortened tables rely on.
  ResearchWorld() { Tech("Base"); }

  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  ResearchUi& Ui() { return m_ui; }
  std::string Log() const { return m_world.Log(); }

  // A technology of the cost (before the galaxy's pricing), requiring the
  // named ones.
  classTech* Tech(const char* id, DWORD cost = 100, std::vector<const char*> prerequisites = {}) {
    // Prerequisite names are turned into ids during this call, so a required technology must have
    // been added before the one that needs it.
    classTech* tech = Galaxy().Techs().GetOrCreateTech(id);
    tech->m_Cost = cost;
    tech->m_DisplayName = std::string(id) + " name";
    for (size_t i = 0; i < prerequisites.size(); ++i)
      tech->m_Requirements[i] = Galaxy().Techs().FindTechId(prerequisites[i]);
    tech->m_Resolved = 1;
    return tech;
  }
  // Call this after the last Tech() the empire should have room for: the reset sizes its table to
  // the technologies present now. Slot 0 is used where the local player's behaviour matters, other
  // slots for AI empires.
  classCivilization* Empire(LONG slot) {
    classCivilization* civ = m_world.AddEmpire(slot);
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Research().ResetResearchForGalaxy();
    return civ;
  }
  // The record is dereferenced without a check, so the name must belong to a technology already
  // added. The price is per empire and may differ from the cost given to Tech().
  LONG Price(classCivilization* civ, const char* id) {
    return civ->Research().GetResearchCost(*Galaxy().Techs().FindTech(id));
  }
  LONG Id(const char* id) { return Galaxy().Techs().FindTechId(id, true); }

 private:
  SmallGalaxy m_world;
  ResearchUi m_ui;
  // Declared after m_ui because it takes its address. Members are destroyed in reverse order, so
  // the scope ends before the recorder it points to.
  qvtest::UiPortScope m_uiScope{&m_ui};
};

// Tells apart the two ways of asking. KnowsTech compares the points with the price and changes
// nothing, while CanResearchTech, on finding a prerequisite paid for, also rewrites its entry to
// -1.
TEST(CivilizationResearch, ReachedPointsCountAsKnownBeforeTheGrant) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Lasers", 100, {"Optics"});
  classCivilization* civ = world.Empire(0);
  const LONG optics = world.Id("Optics");
  // Writing the table directly bypasses AddResearchPoints, so reaching the price here cannot run a
  // grant. One point short, Optics is unknown and therefore blocks Lasers too.
  civ->Research().m_TechPoints[static_cast<size_t>(optics)] = world.Price(civ, "Optics") - 1;
  EXPECT_FALSE(civ->Research().KnowsTech(optics));
  EXPECT_FALSE(civ->Research().CanResearchTech(world.Id("Lasers")));
  civ->Research().m_TechPoints[static_cast<size_t>(optics)] += 1;
  // The const question answers alike and leaves the points as they are.
  EXPECT_TRUE(civ->Research().KnowsTech(optics));
  EXPECT_EQ(civ->Research().GetTechPoints(optics), world.Price(civ, "Optics"));
  EXPECT_TRUE(civ->Research().CanResearchTech(world.Id("Lasers")));
  EXPECT_EQ(civ->Research().GetTechPoints(optics), -1);  // promoted for good
  // The entry now holds -1, so the percentage has to treat the known mark apart from ordinary
  // points.
  EXPECT_EQ(civ->Research().GetResearchPercent(optics), 100);
  EXPECT_EQ(civ->Research().m_ResearchCarry, 0);  // no grant ran
}

// Follows the surplus of a finished technology through m_ResearchCarry into the next target, and
// shows that points given without a target are lost.
TEST(CivilizationResearch, PointsCarryOverToTheNextTarget) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Lasers", 100, {"Optics"});
  world.Tech("Sails");
  classCivilization* civ = world.Empire(3);
  EXPECT_EQ(civ->Research().AddResearchPoints(50), 0);  // no target: dropped
  civ->Research().m_ResearchTarget = world.Id("Optics");
  const LONG price = world.Price(civ, "Optics");
  // Proves that the earlier 50 were dropped: had they been kept, price - 10 + 50 would already
  // have passed the price and returned 1.
  EXPECT_EQ(civ->Research().AddResearchPoints(price - 10), 0);
  EXPECT_EQ(civ->Research().AddResearchPoints(40), 1);  // 30 to spare
  EXPECT_TRUE(civ->Research().HasTech(world.Id("Optics")));
  // This empire is in slot 3 and is left without a target, whereas the empire in slot 0 of the
  // grant test is given its next one.
  EXPECT_EQ(civ->Research().m_ResearchTarget, -1);
  EXPECT_EQ(civ->Research().m_ResearchCarry, 30);
  // Two calls had Optics as their target; the first call, made without one, does not count as a
  // turn of research.
  EXPECT_EQ(civ->Statistics().m_LongestResearchTurns, 2);
  EXPECT_EQ(civ->Statistics().m_LongestResearchName, "Optics name");

  civ->Research().m_ResearchTarget = world.Id("Sails");
  EXPECT_EQ(civ->Research().AddResearchPoints(5), 0);
  // The carry is paid in with the next points, 30 + 5 = 35, and is then emptied so that it cannot
  // be spent twice.
  EXPECT_EQ(civ->Research().GetTechPoints(world.Id("Sails")), 35);
  EXPECT_EQ(civ->Research().m_ResearchCarry, 0);

  civ->Research().m_ResearchTarget = world.Id("Optics");  // known: the target goes
  EXPECT_EQ(civ->Research().AddResearchPoints(5), 0);
  EXPECT_EQ(civ->Research().m_ResearchTarget, -1);
}

// A technology is learnt when its points reach its price, not only past it.
TEST(CivilizationResearch, ResearchCompletesAtExactlyItsPrice) {
  const struct {
    LONG belowPrice;  // points short of the price (negative: beyond it)
    LONG learnt;
    LONG carry;
  } cases[] = {{1, 0, 0}, {0, 1, 0}, {-1, 1, 1}};
  for (const auto& c : cases) {
    // A fresh world for each case keeps an earlier case's known mark or carry out of the next one.
    ResearchWorld world;
    world.Tech("Optics");
    classCivilization* civ = world.Empire(3);
    civ->Research().m_ResearchTarget = world.Id("Optics");
    // The three cases add price - 1, price and price + 1 in a single call: the first learns
    // nothing, the second learns with no carry, and the third learns and carries 1.
    EXPECT_EQ(civ->Research().AddResearchPoints(world.Price(civ, "Optics") - c.belowPrice), c.learnt)
        << c.belowPrice;
    EXPECT_EQ(civ->Research().HasTech(world.Id("Optics")), c.learnt == 1) << c.belowPrice;
    EXPECT_EQ(civ->Research().m_ResearchCarry, c.carry) << c.belowPrice;
  }
}

// Follows one grant through its consequences: prerequisites, abilities, planet classes, windows,
// the next target, statistics and news. A second grant on turn 0 shows what is held back.
TEST(CivilizationResearch, GrantingATechnologyAppliesItsEffectsAndNews) {
  ResearchWorld world;
  world.Tech("Optics");
  classTech* lasers = world.Tech("Lasers", 100, {"Optics"});
  lasers->m_Category = "Military";
  lasers->m_Abilities[ABILITY_WEAPONS] = 5;
  lasers->m_Abilities[ABILITY_COLONIZE_TOXIC] = 1;
  // Mirrors and Prisms both become open once Lasers is known, so the next target is a real choice;
  // the test expects Mirrors, which was added first.
  world.Tech("Mirrors", 100, {"Lasers"});
  world.Tech("Prisms", 100, {"Lasers"});
  classCivilization* civ = world.Empire(0);
  world.Galaxy().Calendar().SetTurnNumber(12);
  civ->Research().m_ResearchTarget = world.Id("Lasers");
  // Stands for four turns already spent on the target; the grant below turns it into the longest
  // research time.
  civ->Research().m_ResearchTurns = 4;

  // The last argument is the deferral, off here, so the unlocks apply at once. Optics is missing
  // and is granted on the way, which is why the windows, refreshes and messages below come in
  // pairs.
  civ->Research().GiveTech(world.Id("Lasers"), true, true, false);

  EXPECT_TRUE(civ->Research().HasTech(world.Id("Optics")));  // the prerequisite came first
  EXPECT_EQ(civ->Abilities().GetAbilityAdjustment(ABILITY_WEAPONS), 5);
  EXPECT_EQ(civ->Abilities().GetAbility(ABILITY_WEAPONS), 5);
  EXPECT_EQ(world.Ui().planetClasses, std::vector<LONG>{4});  // toxic worlds
  EXPECT_EQ(world.Ui().researched, (std::vector<std::string>{"Optics", "Lasers"}));
  EXPECT_EQ(world.Ui().researchRefreshes, 2);
  EXPECT_EQ(civ->Research().m_ResearchTarget, world.Id("Mirrors"));  // the local player's next target
  EXPECT_EQ(civ->Statistics().m_LongestResearchTurns, 4);
  // An assertion that stops the test, because the next line reads the message at index 1. Index 0
  // belongs to Optics, as the prerequisite was granted first.
  ASSERT_EQ(civ->Messages().GetQueuedMessageCount(), 2u);
  const ONNMessage* news = civ->Messages().GetQueuedMessage(1);
  EXPECT_EQ(news->m_Kind, NEWS_TECH_RESEARCHED);
  EXPECT_EQ(news->m_Turn, 12);
  EXPECT_STREQ(news->m_Headline, "Lasers name");  // no string tables: the name alone

  // On turn 0 (the empires' starting technologies) no news is posted; with
  // deferral the unlocks wait for the next turn.
  world.Galaxy().Calendar().SetTurnNumber(0);
  civ->Research().GiveTech(world.Id("Prisms"), false, false, true);
  EXPECT_EQ(civ->Messages().GetQueuedMessageCount(), 2u);
  EXPECT_EQ(civ->Research().m_NewTechAcquired, 1);
}

// Pins the edges of the alignment bands: above 60 is good, below 40 is evil, and 40 and 60
// themselves are both still neutral.
TEST(CivilizationResearch, AnAIEmpireChoosesItsEthicsFromItsAlignment) {
  const struct {
    LONG alignment;
    LONG ethics;
  } cases[] = {{61, ETHICS_GOOD}, {60, ETHICS_NEUTRAL}, {40, ETHICS_NEUTRAL}, {39, ETHICS_EVIL}};
  for (const auto& c : cases) {
    ResearchWorld world;
    world.Tech("Xeno Ethics");
    // Done after the specially named technology has been added and before the grant that must
    // recognise it; the technology goal test keeps the same order.
    world.Galaxy().Techs().CacheSpecialTechIds();
    classCivilization* ai = world.Empire(2);
    ai->Ethics().m_Alignment = c.alignment;
    ai->Research().GiveTech(world.Id("Xeno Ethics"), false, false, false);
    EXPECT_EQ(ai->Ethics().GetEthicalType(), c.ethics) << c.alignment;
  }
  // Deferred (an empire made by an event), the choice waits.
  ResearchWorld world;
  world.Tech("Xeno Ethics");
  world.Galaxy().Techs().CacheSpecialTechIds();
  classCivilization* ai = world.Empire(2);
  ai->Research().GiveTech(world.Id("Xeno Ethics"), false, false, true);
  EXPECT_EQ(ai->Ethics().GetEthicalType(), ETHICS_UNDECIDED);
}

TEST(CivilizationResearch, TheLocalPlayerIsWarnedWhenAnAIEmpireNearsTheTechnologyGoal) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Sails");
  world.Tech("Technology Victory", 100, {"Optics", "Sails"});
  world.Galaxy().Techs().CacheSpecialTechIds();
  classCivilization* ai = world.Empire(2);
  ai->Banner().m_RaceID = 2;
  // The warning depends on this victory rule, so it is switched on before the first grant.
  world.Galaxy().Victory().m_VictoryRules[classGalaxy::VICTORY_AI_TECH] = 1;
  ai->Research().GiveTech(world.Id("Optics"), false, false, false);
  EXPECT_TRUE(world.Ui().warnings.empty());  // Sails still missing
  ai->Research().GiveTech(world.Id("Sails"), false, false, false);
  // Optics and Sails are the goal's two requirements, so the second grant is the moment the goal
  // comes within reach. Comparing the whole list also shows that the warning came once.
  EXPECT_EQ(world.Ui().warnings, std::vector<std::string>{"Technology Victory"});

  // Empire() marks this one CIV_TYPE_MAJOR as well, so the type is not what keeps the warning
  // away.
  classCivilization* minor = world.Empire(20);
  minor->Banner().m_RaceID = 20;  // not a major race: never warned about
  minor->Research().GiveTech(world.Id("Optics"), false, false, false);
  minor->Research().GiveTech(world.Id("Sails"), false, false, false);
  EXPECT_EQ(world.Ui().warnings.size(), 1u);
}

// Runs each ethical choice against three aligned technologies and an unaligned one. An undecided
// empire gets none of the aligned ones, while Wheel stays allowed throughout.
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
    civ->Ethics().SetEthicalType(c.ethics);
    EXPECT_EQ(civ->Research().IsTechAllowedNamed("Halo"), c.halo) << c.ethics;
    EXPECT_EQ(civ->Research().IsTechAllowedNamed("Balance"), c.balance) << c.ethics;
    EXPECT_EQ(civ->Research().IsTechAllowedNamed("Shadow"), c.shadow) << c.ethics;
    EXPECT_TRUE(civ->Research().IsTechAllowedNamed("Wheel"));
  }
  EXPECT_FALSE(civ->Research().IsTechAllowedNamed("Dream"));
  // Being known outweighs m_Researchable: an empire that already holds such a technology may use
  // it, though it could not have researched it.
  civ->Research().SetTechKnown(world.Id("Dream"));
  EXPECT_TRUE(civ->Research().IsTechAllowedNamed("Dream"));
  EXPECT_FALSE(civ->Research().IsTechAllowedNamed("Nothing"));
}

// Covers tables shorter than the galaxy's list, both when inheriting from another empire and when
// granting a single technology. Growth must keep existing points and start the added entries at 0.
TEST(CivilizationResearch, GrantsGrowATableSavedBeforeTheDataGrew) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Sails");
  world.Tech("Lasers");
  classCivilization* heir = world.Empire(1);
  classCivilization* donor = world.Empire(2);
  const LONG highest = world.Id("Lasers");
  donor->Research().SetTechKnown(highest);

  // A table of two entries fewer than the galaxy's, with points on Optics.
  heir->Research().ResetResearch(world.Galaxy().Techs().GetTechCount() - 2);
  // The galaxy has four technologies, so the heir's table has two entries, ids 0 and 1. Optics is
  // id 1 and still fits; Lasers is id 3 and lies past the end, where HasTech answers false.
  heir->Research().m_TechPoints[static_cast<size_t>(world.Id("Optics"))] = 7;
  EXPECT_FALSE(heir->Research().HasTech(highest));
  heir->Research().GiveAllTechsOf(donor);
  EXPECT_EQ(heir->Research().GetNumTechs(), world.Galaxy().Techs().GetTechCount());
  EXPECT_TRUE(heir->Research().HasTech(highest));
  EXPECT_EQ(heir->Research().GetTechPoints(world.Id("Optics")), 7);
  EXPECT_EQ(heir->Research().GetTechPoints(world.Id("Sails")), 0);
  EXPECT_EQ(heir->Research().m_NewTechAcquired, 1);  // inherited unlocks wait

  classCivilization* late = world.Empire(3);
  // One entry covers Base alone, so granting the highest id has to grow the table to its full
  // length before it can store the mark.
  late->Research().ResetResearch(1);
  late->Research().GiveTech(highest, false, false, false);
  EXPECT_TRUE(late->Research().HasTech(highest));
  // Ids run from 0 to the count less one, so the count itself is the first invalid id; it must
  // neither grant anything nor lengthen the table.
  late->Research().GiveTech(world.Galaxy().Techs().GetTechCount(), false, false,
                            false);  // no such record: nothing
  EXPECT_EQ(late->Research().GetNumTechs(), world.Galaxy().Techs().GetTechCount());
}

TEST(CivilizationResearch, ClearingTheTableGrowsItAndMarkingStoresTheKnownMark) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Sails");
  classCivilization* civ = world.Empire(1);
  const LONG count = world.Galaxy().Techs().GetTechCount();
  civ->Research().ResetResearch(count - 1);  // saved before Sails existed
  civ->Research().m_TechPoints[static_cast<size_t>(world.Id("Optics"))] = 40;
  // Gives the clearing a known mark to remove as well as plain points.
  civ->Research().SetTechKnown(0);

  civ->Research().ClearResearch();
  ASSERT_EQ(civ->Research().GetNumTechs(), count);
  // Entry 0 is included, so clearing wipes known marks too, and the entry gained by growth must
  // read 0.
  for (LONG id = 0; id < count; ++id) EXPECT_EQ(civ->Research().GetTechPoints(id), 0) << id;

  civ->Research().MarkTechResearched(world.Id("Sails"));
  civ->Research().MarkTechResearched(count);  // past the table: nothing
  civ->Research().MarkTechResearched(-1);
  // Reads the stored value itself, since KnowsTech would also answer true for points that merely
  // reached the price.
  EXPECT_EQ(civ->Research().m_TechPoints[static_cast<size_t>(world.Id("Sails"))], -1);
  EXPECT_TRUE(civ->Research().KnowsTech(world.Id("Sails")));
  EXPECT_FALSE(civ->Research().KnowsTech(world.Id("Optics")));
  EXPECT_EQ(civ->Research().GetNumTechs(), count);
}

// With a creativity of 10 a grant is a tenth of the target's price, limited by
// CREATIVE_POINTS_CAP. The grant comes at random, so the test repeats the call until points
// appear.
TEST(CivilizationResearch, CreativityGrantsAShareOfTheTargetUpToTheCap) {
  const struct {
    DWORD cost;
    LONG granted;
  } cases[] = {{300, 0}, {60000, classCivilization::CREATIVE_POINTS_CAP}};
  for (const auto& c : cases) {
    ResearchWorld world;
    world.Tech("Optics", c.cost);
    classCivilization* civ = world.Empire(0);
    civ->Abilities().m_Ability[ABILITY_CREATIVITY] = 10;
    civ->Research().m_ResearchTarget = world.Id("Optics");
    // A granted value of 0 in the table means the share is worked out from the price; the
    // expensive case names the cap instead.
    const LONG expected = c.granted != 0 ? c.granted : world.Price(civ, "Optics") / 10;
    // One turn in ten on average: the first grant ends the loop.
    int turns = 0;
    // The limit of 1000 makes a grant that does not come fail the checks below instead of looping
    // without end.
    while (civ->Research().GetTechPoints(world.Id("Optics")) == 0 && turns < 1000) {
      civ->Research().ApplyCreativeAbility();
      ++turns;
    }
    EXPECT_EQ(civ->Research().GetTechPoints(world.Id("Optics")), expected) << c.cost;
    // The granting call is counted too, so more than one turn means that at least one call gave
    // nothing. This relies on the random draws, which a change in their order can affect.
    EXPECT_GT(turns, 1);
  }
}

// Separates making an attempt from gaining something. Halo can be picked but is forbidden to an
// undecided thief, so attempts are counted while nothing is learnt; Crown is known to the victim
// but cannot be stolen.
TEST(CivilizationResearch, ATheftThatDrawsAForbiddenTechnologyStillUsesTheAttempt) {
  ResearchWorld world;
  world.Tech("Halo")->m_Alignment = TECH_ALIGN_GOOD;  // worth stealing, not usable by the thief
  world.Tech("Crown")->m_CanBeStolen = 0;
  world.Tech("Relic")->m_AIValue = 20;  // too valuable to be worth it
  classCivilization* thief = world.Empire(1);
  classCivilization* victim = world.Empire(2);
  victim->Research().SetTechKnown(world.Id("Halo"));
  victim->Research().SetTechKnown(world.Id("Crown"));
  LONG attempts = 0;
  // Repeated because the outcome is random; the sum then has to lie strictly between no attempts
  // and an attempt every time.
  for (int i = 0; i < 50; ++i) attempts += thief->Research().StealTech(2);
  EXPECT_GT(attempts, 0);
  EXPECT_LT(attempts, 50);  // one draw in five ends it at once
  EXPECT_FALSE(thief->Research().HasTech(world.Id("Halo")));
  EXPECT_FALSE(thief->Research().HasTech(world.Id("Crown")));

  // With nothing worth stealing there is no attempt at all.
  victim->Research().m_TechPoints[static_cast<size_t>(world.Id("Halo"))] = 0;
  victim->Research().SetTechKnown(world.Id("Relic"));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(thief->Research().StealTech(2), 0);
  EXPECT_EQ(thief->Research().StealTech(30), 0);  // an empty slot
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
  // An eliminated empire keeps its slot and its major type, so sharing has to check this flag to
  // pass it over.
  gone->Banner().m_Eliminated = 1;
  for (const char* id : {"Optics", "Sails", "Crown", "Wheel"}) giver->Research().SetTechKnown(world.Id(id));
  taker->Research().SetTechKnown(world.Id("Optics"));  // known already
  // Two entries hold Base and Optics, so Sails, with id 2, lies past the end and sharing must grow
  // the table. Optics is marked again after the reset.
  taker->Research().ResetResearch(2);                  // and a short table
  taker->Research().SetTechKnown(world.Id("Optics"));

  // Optics is passed over because the taker knows it, so this call hands over Sails and leaves
  // Wheel.
  EXPECT_EQ(giver->Research().ShareTechsWithMajors(1), 1);
  EXPECT_TRUE(taker->Research().HasTech(world.Id("Sails")));
  EXPECT_FALSE(taker->Research().HasTech(world.Id("Wheel")));
  // Wheel is the one tradeable technology the taker still lacks, so the result is 1 again; Crown
  // is held back by its trade flag.
  EXPECT_EQ(giver->Research().ShareTechsWithMajors(0), 1);
  EXPECT_TRUE(taker->Research().HasTech(world.Id("Wheel")));
  EXPECT_FALSE(taker->Research().HasTech(world.Id("Crown")));
  EXPECT_FALSE(gone->Research().HasTech(world.Id("Sails")));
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

  // Without spending there is nothing to divide by, and -1 stands for no estimate. An id past the
  // table gets the same answer further down.
  EXPECT_EQ(civ->Research().GetTurnsToResearch(optics), -1);  // no research
  civ->Treasury().m_ResearchExpenses = 100;
  civ->Research().m_ColonyResearch = 7;
  // Expenses of 100 and colony research of 7 make 107 a turn. With 214 points missing that is
  // exactly 2 turns; with 215 it rounds up to 3.
  civ->Research().m_TechPoints[static_cast<size_t>(optics)] = price - 214;
  EXPECT_EQ(civ->Research().GetTurnsToResearch(optics), 2);  // 214 at 107 a turn
  civ->Research().m_TechPoints[static_cast<size_t>(optics)] = price - 215;
  EXPECT_EQ(civ->Research().GetTurnsToResearch(optics), 3);  // a part turn is a turn
  EXPECT_EQ(civ->Research().GetResearchPercent(optics), (price - 215) * 100 / price);
  EXPECT_EQ(civ->Research().GetResearchPercent(-1), 0);
  EXPECT_EQ(civ->Research().GetTurnsToResearch(99), -1);

  other->Treasury().m_ResearchExpenses = 300;
  // 100 of 400 spent is 25 percent. The colony research of 7 stays out of it: 107 of 407 would
  // give 26.
  EXPECT_EQ(civ->Research().GetResearchShare(), 25);

  // Tech scores: the known technologies' costs / 100, and relative to the
  // living empires: n x (own x 100 / (sum + 1)).
  civ->Research().SetTechKnown(optics);
  civ->Research().SetTechKnown(world.Id("Sails"));
  other->Research().SetTechKnown(optics);
  // Sails costs the same as Optics, hence twice one price. Base adds nothing to the expected
  // score.
  EXPECT_EQ(civ->Research().GetTechScore(), 2 * price / 100);
  // Two empires are living, so n is 2. The division is cut to a whole number before the
  // multiplication: scores of 20 and 10 would give 2000 / 31 = 64, then 128. The added 1 keeps the
  // divisor above zero when nobody has a score.
  EXPECT_EQ(civ->Research().GetRelativeTechScore(),
            2 * (civ->Research().GetTechScore() * 100 /
                 (civ->Research().GetTechScore() + other->Research().GetTechScore() + 1)));
  // The other empire knows Optics, which this one has too, so there is nothing to offer. In the
  // opposite direction Sails is the difference.
  EXPECT_EQ(other->Research().FindTechToOffer(civ), nullptr);
  EXPECT_EQ(civ->Research().FindTechToOffer(other), world.Galaxy().Techs().FindTech("Sails"));
}

TEST(CivilizationResearch, PartsAndModulesNeedKnownAllowedTechnologies) {
  ResearchWorld world;
  world.Tech("Optics");
  world.Tech("Halo")->m_Alignment = TECH_ALIGN_GOOD;
  classCivilization* civ = world.Empire(1);
  // Marked known while the empire is undecided, so that the module check below can fail on ethics
  // alone.
  civ->Research().SetTechKnown(world.Id("Halo"));

  CComponentDef part;
  EXPECT_TRUE(civ->Research().CanUseComponent(&part));  // no requirement
  part.AddValue("Tech_Requirement", "Optics");
  EXPECT_FALSE(civ->Research().CanUseComponent(&part));
  civ->Research().SetTechKnown(world.Id("Optics"));
  EXPECT_TRUE(civ->Research().CanUseComponent(&part));
  part.AddValue("Tech_Requirement", "Nowhere");
  // A requirement naming no existing technology counts as unmet, even though Optics is known by
  // now.
  EXPECT_FALSE(civ->Research().CanUseComponent(&part));

  classStarbaseModule module;
  EXPECT_TRUE(civ->Research().MeetsTechRequirements(nullptr));
  EXPECT_TRUE(civ->Research().MeetsTechRequirements(&module));  // empty slots
  // A late slot is filled while the earlier ones stay empty, so the check has to skip empty slots
  // and go on instead of stopping at the first.
  module.m_RequiredTechs[3] = world.Id("Halo");
  EXPECT_FALSE(civ->Research().MeetsTechRequirements(&module));  // known, not allowed while undecided
  civ->Ethics().SetEthicalType(ETHICS_GOOD);
  EXPECT_TRUE(civ->Research().MeetsTechRequirements(&module));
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
  // Halo is known in all four cases, so the result for the second design depends on ethics alone.
  civ->Research().SetTechKnown(world.Id("Halo"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, because the promoting question at the end of a round may have
    // turned the entry into -1.
    civ->Research().m_TechPoints[static_cast<size_t>(optics)] = c.points;
    civ->Ethics().SetEthicalType(c.ethics);
    // This order matters: the non-promoting question comes first, the points are then checked to
    // be untouched, and the promoting question follows last. Swapped, the point check would see -1
    // in the second case.
    EXPECT_EQ(civ->Research().KnowsBuildableShipDesign(c.design), c.buildable);
    EXPECT_EQ(civ->Research().GetTechPoints(optics), c.points);
    EXPECT_EQ(civ->Research().CanBuildShipDesign(c.design), c.buildable);
  }
  // The last case left Optics at its full price, so this call both answers true and makes the
  // promotion checked next.
  EXPECT_TRUE(civ->Research().CanBuildShipDesign(&optical));
  EXPECT_EQ(civ->Research().GetTechPoints(optics), -1);  // the rules' question promotes the entry
  // A missing design is not buildable, unlike a missing module, whose requirements count as met.
  EXPECT_FALSE(civ->Research().KnowsBuildableShipDesign(nullptr));
}

}  // namespace
