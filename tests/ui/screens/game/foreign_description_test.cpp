// The advisers' description of another empire over a phrase fixture that
// holds every tag: the topic by espionage level, the technology list by the
// local intelligence level, the first two positive abilities, the ship and
// colony sentences, the factor lines of the relations report in their
// order, and a description leaving the rule stream and the game state as
// they were.
#include "empire/civilization_banner.h"
#include "ui/screens/game/foreign_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_techs.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"
#include "tests/ui/screens/game/screens_install.h"

namespace foreign_description_test {

// Every tag, each level's topic marked with its number.
std::string FixtureTopics() {
  // The text opens with "L" and the level number, so its first two characters show which topic was
  // used. The four names follow without labels, and each later tag sits in a labelled field
  // between bars, which Part reads back.
  std::string xml = "<Topics>";
  for (int level = 0; level <= 4; ++level)
    xml +=
        "<Topic Name=\"Foreign_Descriptions_Esp" + std::to_string(level) +
        "\"><Phrase Morality=\"1\"><Speaker Name=\"Generic\"/><Listener Name=\"Generic\"/><Text>L" +
        std::to_string(level) +
        "|[TheirEmpireName]|[TheirLeaderName]|[TheirShortCivName]|[TheirHomeworld]|S:[LowShipInfo]"
        "|P:[LowPlanetInfo]|M:[MidPlanetInfo]|A:[Ability1Name]=[Ability1Value];[Ability2Name]=[Ability2Value]"
        "|T:[TechList]|W:[TechnologyName]|R:[TheirRaceDescription]</Text></Phrase></Topic>";
  return xml + "</Topics>";
}

// The part of the fixture's text after "name:" up to the next "|".
std::string Part(const std::string& text, const std::string& name) {
  // The leading bar and the colon keep a one-letter name from matching a letter inside some value.
  // For "T" the value starts three characters after the bar: the bar, the letter and the colon.
  const size_t at = text.find("|" + name + ":");
  // A missing field gives a marker rather than an empty string, because several tests expect a
  // field that is present but empty.
  if (at == std::string::npos) return "<none>";
  const size_t start = at + name.size() + 2;
  // The last field has no closing bar. The search then returns npos, the count becomes huge, and
  // substr stops at the end of the text. A value that itself held a bar would be cut short there.
  return text.substr(start, text.find('|', start) - start);
}

// Expected wording comes from the installed string table instead of literals. The table must be in
// place first, so the tests call this from their bodies, once the fixture exists.
std::string Entry(const char* table, const char* entry) { return g_pStringTable->GetString(table, entry); }

// Sets up a viewing empire and a described empire with known names, no abilities and the fixture
// topics. Tests change the described empire through SetAbility and Tech, then read the result of
// Compose. GoogleTest builds a new fixture for each test, so topics cleared by one test are loaded
// again for the next.
class ForeignDescriptionTest : public ::testing::Test {
 protected:
  ForeignDescriptionTest() {
    pugi::xml_document doc;
    const std::string xml = FixtureTopics();
    // A constructor cannot use the ASSERT macros, since they return a value-less result from the
    // function, so a failed parse is only recorded here.
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    LoadTopics(StandardTopics(), doc);
    viewer = world.local;
    described = world.ai;
    // The names all differ, so a tag filled from the wrong field shows in the text.
    described->Banner().m_DisplayName = "Veyl Compact";
    described->Banner().m_ShortEmpireName = "Veyl";
    described->Banner().m_RaceLeader = "Ossa";
    described->Banner().m_Homeworld = "Veyla";
    described->Identity().m_Description = "A patient people.";
    // Clears indices 0 to 35, so that abilities the world gave this empire cannot take one of the
    // two places in the text.
    for (int i = 0; i < 36; ++i) SetAbility(i, 0);
  }
  // The recalculation comes after the store so that it works from the new value.
  void SetAbility(int index, LONG value) {
    described->Abilities().SetRaceAbility(index, value);
    described->Abilities().RecalcAbility(index);
  }
  // The string starts filled, so a result of "" proves that the old content was cleared, not
  // merely left alone.
  std::string Compose() {
    std::string out = "old text";
    ComposeForeignDescription(described, viewer, out);
    return out;
  }
  // Creates the technology on first use and updates the same one when the name comes again, which
  // lets a test switch it between known and unknown. The display name equals the lookup name, so
  // expected lists can be written with it.
  classTech* Tech(const char* name, DWORD cost, bool known) {
    classTech* tech = world.Galaxy().Techs().GetOrCreateTech(name);
    tech->m_DisplayName = name;
    tech->m_Cost = cost;
    // Points are indexed by technology id. With three entries and id 5 the vector grows to six,
    // the new ones zero.
    if (described->Research().m_TechPoints.size() <= static_cast<size_t>(tech->m_Id))
      described->Research().m_TechPoints.resize(static_cast<size_t>(tech->m_Id) + 1, 0);
    // Here -1 marks a known technology, and 0 one without any points.
    described->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = known ? -1 : 0;
    // The maximum keeps the count from shrinking when a technology with a lower id is set again.
    described->Research().m_NumTechs = std::max(described->Research().m_NumTechs, tech->m_Id + 1);
    return tech;
  }

  // Members are built in this order and destroyed in reverse, so the install exists before the
  // world and outlasts it.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  classCivilization* viewer = nullptr;
  classCivilization* described = nullptr;
};

// Alpha Drives is known in every case, so the "none" text at levels 0 and 1 comes from the level
// and not from an empty list.
TEST_F(ForeignDescriptionTest, TheSpiesLevelPicksTheTopicAndTheIntelligenceLevelTheTechnologies) {
  Tech("Alpha Drives", 100, true);
  struct Case {
    LONG level;
    std::vector<const char*> known;  // below 300 unless named "Costly"
    std::string topic, techs;
  };
  const std::string none = Entry("SetupStrings", "NoTechsKnown");
  const std::string andText = Entry("SetupStrings", "And");
  const Case cases[] = {
      {0, {}, "L0", none},
      {1, {}, "L1", none},
      {2, {}, "L2", "Alpha Drives"},
      {2, {"Beta Optics"}, "L2", "Alpha Drives, " + andText + " Beta Optics"},
      {3, {"Beta Optics", "Costly Lenses"}, "L3", "Alpha Drives, Beta Optics, " + andText + " Costly Lenses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The cases share one world, so both technologies go back to unknown first; otherwise a case
    // would inherit those of the case before.
    Tech("Beta Optics", 200, false);
    Tech("Costly Lenses", 400, false);
    for (const char* name : c.known) Tech(name, std::string(name) == "Costly Lenses" ? 400 : 200, true);
    // The level is held by the viewer under the described empire's id, not the other way round.
    viewer->Espionage().SetEspionageLevel(described->m_PlayerID, c.level);
    const std::string text = Compose();
    EXPECT_EQ(text.substr(0, 2), c.topic) << text;
    EXPECT_EQ(Part(text, "T"), c.techs);
  }
}

TEST_F(ForeignDescriptionTest, TheFirstTwoPositiveAbilitiesFillTheTags) {
  struct Case {
    std::map<int, LONG> abilities;
    std::string expected;
  };
  const std::string a3 = Entry("Abilities", "Ability3"), a20 = Entry("Abilities", "Ability20");
  // The second case has -4 at index 1 and 5 at index 20. The negative one is passed over, so index
  // 20 takes the first pair and the second pair stays blank, leaving "=;=" when no ability is
  // positive.
  const Case cases[] = {
      {{{3, 2}, {20, 5}}, a3 + "=2;" + a20 + "=5"},
      {{{1, -4}, {20, 5}}, a20 + "=5;="},
      {{}, "=;="},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 36; ++i) SetAbility(i, 0);
    for (const auto& [index, value] : c.abilities) SetAbility(index, value);
    EXPECT_EQ(Part(Compose(), "A"), c.expected);
  }
}

TEST_F(ForeignDescriptionTest, AnEmpireWithoutShipsOrColoniesGivesTheErrorSentences) {
  const std::string text = Compose();
  const std::string error = Entry("ForeignPolicy", "Esp_InfoError");
  EXPECT_EQ(Part(text, "S"), error);
  EXPECT_EQ(Part(text, "P"), error);
  EXPECT_EQ(Part(text, "M"), error);
  // The bars at both ends make the match exact: "Veyl" alone would also be found in "Veyl Compact"
  // and "Veyla".
  EXPECT_NE(text.find("|Veyl Compact|Ossa|Veyl|Veyla|"), std::string::npos) << text;
  // No technology wanted next: the tag stays.
  EXPECT_EQ(Part(text, "W"), "[TechnologyName]");
}

TEST_F(ForeignDescriptionTest, MissingEmpiresAnEliminatedOneAndATopicWithoutPhraseGiveNoText) {
  std::string out = "old text";
  ComposeForeignDescription(nullptr, viewer, out);
  EXPECT_EQ(out, "");
  out = "old text";
  ComposeForeignDescription(described, nullptr, out);
  EXPECT_EQ(out, "");
  described->Banner().m_Eliminated = 1;
  EXPECT_EQ(Compose(), "");
  // Restored so that the last empty result can only come from the missing topics.
  described->Banner().m_Eliminated = 0;
  StandardTopics().clear();
  EXPECT_EQ(Compose(), "");
}

TEST_F(ForeignDescriptionTest, ADescriptionLeavesTheRuleStreamAndTheGameAsTheyWere) {
  world.AddColony(2, 2, described->m_PlayerID, 1200);
  world.AddColony(4, 3, described->m_PlayerID, 800);
  viewer->Espionage().SetEspionageLevel(described->m_PlayerID, 4);
  // Taken after the colonies and the espionage level are set, so those changes belong to the
  // baseline.
  const unsigned long long hash = world.Galaxy().Saves().ComputeStateHash();
  // Peeks at the next random number: save the state, draw, put the state back. A single draw from
  // this stream inside Compose would shift the later comparison.
  const unsigned int before = crt_get_state();
  const int expected = crt_rand();
  crt_set_state(before);
  const std::string text = Compose();
  // Shows that the colonies were really described, so the unchanged state is not just the result
  // of an early exit.
  EXPECT_NE(Part(text, "P"), Entry("ForeignPolicy", "Esp_InfoError"));
  EXPECT_EQ(crt_rand(), expected);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

// An empire whose attitude factors a test sets.
class FactorCiv : public CivilizationState {
 public:
  FactorCiv() { m_PlayerID = 1; }
  LONG Value(ForeignFactor factor) const {
    const auto it = values.find(factor);
    return it != values.end() ? it->second : 0;
  }
  // Finds the factor whose slot number matches, and gives 0 for a slot the test left unset.
  LONG ValueOfSlot(LONG slot) const {
    for (const auto& [factor, value] : values)
      if (ForeignFactorSlot(factor) == slot) return value;
    return 0;
  }
  // Each override answers for its own slot number and ignores the empire passed in. A factor on a
  // slot without an override here would keep the base class's answer, whatever the test put in
  // values.
  LONG GetAttitudeFactor23(classCivilization*) override { return ValueOfSlot(23); }
  LONG GetAttitudeFactor24(classCivilization*) override { return ValueOfSlot(24); }
  LONG GetAttitudeFactor25(classCivilization*) override { return ValueOfSlot(25); }
  LONG GetAttitudeFactor29(classCivilization*) override { return ValueOfSlot(29); }
  LONG GetAttitudeFactor30(classCivilization*) override { return ValueOfSlot(30); }
  LONG GetAttitudeFactor31(classCivilization*) override { return ValueOfSlot(31); }
  LONG GetAttitudeFactor32(classCivilization*) override { return ValueOfSlot(32); }
  LONG GetAttitudeFactor33(classCivilization*) override { return ValueOfSlot(33); }
  LONG GetAttitudeFactor34(classCivilization*) override { return ValueOfSlot(34); }
  LONG GetAttitudeFactor35(classCivilization*) override { return ValueOfSlot(35); }
  LONG GetAttitudeFactor36(classCivilization*) override { return ValueOfSlot(36); }
  LONG GetAttitudeFactor37(classCivilization*) override { return ValueOfSlot(37); }
  LONG GetAttitudeFactor39(classCivilization*) override { return ValueOfSlot(39); }
  LONG GetAttitudeFactor40(classCivilization*) override { return ValueOfSlot(40); }
  LONG GetAttitudeFactor41(classCivilization*) override { return ValueOfSlot(41); }
  LONG GetAttitudeFactor42(classCivilization*) override { return ValueOfSlot(42); }
  LONG GetAttitudeFactor43(classCivilization*) override { return ValueOfSlot(43); }
  LONG GetAttitudeFactor44(classCivilization*) override { return ValueOfSlot(44); }
  std::map<ForeignFactor, LONG> values;
};

TEST_F(ForeignDescriptionTest, TheFactorLinesFollowTheirOrderAndBands) {
  // Joins qualifier and factor text with nothing between them, so any space has to come from the
  // table's texts.
  const auto line = [](const char* qualifier, const char* text) {
    return Entry("ForeignReportWnd", qualifier) + Entry("ForeignReportWnd", text);
  };
  struct Case {
    std::map<ForeignFactor, LONG> values;
    std::vector<std::string> lines;
  };
  // Bands differ by factor: Military is plain at -2 and "very" at -3, Friendship is already "very"
  // at -2, and Diplomacy stays plain at 4. The sign can change the text too, as Warmonger at 1
  // reads Peaceful. Trust at -2 beside Warmonger, and Influence at 2, are expected to give no
  // line. The second case lists Military first but expects it last, so the order is the report's
  // own.
  const Case cases[] = {
      {{{ForeignFactor::Military, -2}, {ForeignFactor::Trade, 1}},
       {line("FactorNegative", "Factor_Military"), line("FactorPositive", "Factor_Trade")}},
      {{{ForeignFactor::Military, 2},
        {ForeignFactor::Treaty, 3},
        {ForeignFactor::Grudge, -1},
        {ForeignFactor::Help, 1}},
       {line("FactorVeryPositive", "Factor_Treaty"), line("FactorNegative", "Factor_Grudge"),
        line("FactorPositive", "Factor_Help"), line("FactorPositive", "Factor_Military")}},
      {{{ForeignFactor::Military, -3}}, {line("FactorVeryNegative", "Factor_Military")}},
      {{{ForeignFactor::Friendship, -1}}, {line("FactorNegative", "Factor_Animosity")}},
      {{{ForeignFactor::Friendship, -2}}, {line("FactorVeryNegative", "Factor_Friendship")}},
      {{{ForeignFactor::Friendship, 3}}, {line("FactorVeryPositive", "Factor_Friendship")}},
      {{{ForeignFactor::Warmonger, 1}, {ForeignFactor::Fear, -3}},
       {line("FactorPositive", "Factor_Peaceful"), line("FactorVeryNegative", "Factor_Fear")}},
      {{{ForeignFactor::Warmonger, -3}, {ForeignFactor::Trust, -2}},
       {line("FactorVeryNegative", "Factor_Warmonger")}},
      {{{ForeignFactor::Ethics, -1},
        {ForeignFactor::Diplomacy, 4},
        {ForeignFactor::OtherWar, 1},
        {ForeignFactor::Influence, 2}},
       {line("FactorNegative", "Factor_Ethics"), line("FactorPositive", "Factor_Diplomacy"),
        line("FactorPositive", "Factor_OtherWar")}},
  };
  // Player 1 is the id FactorCiv gives itself, and the relation value 6 selects the "Relations_6"
  // text expected below.
  viewer->Relations().SetRelation(1, 6);
  for (const Case& c : cases) {
    FactorCiv civ;
    civ.Identity().m_Description = "Patient.";
    civ.values = c.values;
    // The whole report is compared, so an extra line, a missing one or a wrong order fails.
    std::string expected = "Patient.\n\n" + Entry("ForeignReportWnd", "RelationsStatus") + "\n" +
                           Entry("ForeignPolicy", "Relations_6") + "\n\n" +
                           Entry("ForeignReportWnd", "Factors") + "\n";
    for (const std::string& text : c.lines) expected += text + "\n";
    EXPECT_EQ(ForeignRelationsReport(civ, *viewer), expected);
  }
}

}  // namespace foreign_description_test
