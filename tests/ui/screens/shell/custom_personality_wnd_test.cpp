// The race editor's personality page over its shipped package, the shipped
// flavour texts and the editor frame: the intelligence level of a value,
// the description topics at their edges, a typed description kept while a
// generated one follows the leader's name, the behaviour preset of a tag,
// the financial slider's offset, and the sliders aimed at the selected
// opponent's intelligence.
#include "empire/civilization_banner.h"
#include "ui/screens/shell/custom_personality_wnd.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "empire/civilization_identity.h"
#include "empire/civilization_race.h"
#include "empire/phrase_database.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/spinner.h"
#include "ui/screens/shell/custom_race_wnd.h"

namespace {

// Upper bounds are inclusive: 15 is still level 0, 16 starts level 1, and 20 is the last value of
// level 1 before 21 moves on to 2. Values outside 0 to 150 are not clamped to the nearest end: -1
// and 151 both give 4, the same level as 50.
TEST(LevelForValue, EveryValueGivesTheLowestLevelThatCoversIt) {
  const struct {
    LONG value;
    int level;
  } cases[] = {{-1, 4}, {0, 0}, {15, 0}, {16, 1}, {20, 1}, {21, 2}, {50, 4}, {51, 5}, {150, 11}, {151, 4}};
  for (const auto& c : cases) EXPECT_EQ(LevelForValue(c.value), c.level) << c.value;
}

// Each row puts all three values on the same side of their edges. The middle band includes both
// ends: 30 to 70 for aggression and abilities, 50 to 150 for money, so 29 and 71, or 49 and 151,
// fall outside it.
TEST(PersonalityTopics, EachSliderChoosesItsTopicAtItsEdges) {
  const struct {
    int aggression, money, abilities;
    const char* part1;
    const char* part2;
    const char* part3;
  } cases[] = {
      {29, 49, 29, "CustomRace_Part1_LowAgression", "CustomRace_Part2_LowCashBoost",
       "CustomRace_Part3_LowNaturalAbility"},
      {30, 50, 30, "CustomRace_Part1_MidAgression", "CustomRace_Part2_MidCashBoost",
       "CustomRace_Part3_MidNaturalAbility"},
      {70, 150, 70, "CustomRace_Part1_MidAgression", "CustomRace_Part2_MidCashBoost",
       "CustomRace_Part3_MidNaturalAbility"},
      {71, 151, 71, "CustomRace_Part1_HighAgression", "CustomRace_Part2_HighCashBoost",
       "CustomRace_Part3_HighNaturalAbility"},
  };
  for (const auto& c : cases) {
    // Fresh strings for each row, so a topic left over from the row before cannot satisfy a check.
    std::string topics[3];
    CCustomPersonalityWnd::DescriptionTopics(c.aggression, c.money, c.abilities, topics);
    EXPECT_EQ(topics[0], c.part1) << c.aggression;
    EXPECT_EQ(topics[1], c.part2) << c.money;
    EXPECT_EQ(topics[2], c.part3) << c.abilities;
  }
}

class CustomPersonalityWndTest : public ::testing::Test {
 protected:
  // The flavour texts go in before the editor exists, because showing the page may already
  // generate a description from them. The load is checked with EXPECT, since a fatal ASSERT cannot
  // be used in a constructor.
  CustomPersonalityWndTest() {
    // The shipped flavour texts: the galaxy's data folder is the test's own.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file("Data/English/PreGameFlavorText.xml"));
    LoadTopics(StandardTopics(), doc);
    editor = CreateCustomRaceWindow(world.harness().root());
    editor->Create();
    editor->Show();
    page = g_pCustomPersonalityWnd;
  }
  classCivilization& Race() { return *g_pCustomRaceCiv; }
  std::string Description() {
    return page->GetFieldWindow(page->GetFieldId("Personality_Discription_FText"))->text;
  }
  // Hands the page the message directly. It does two jobs in these tests: it renews a generated
  // description, and it makes the page store what its sliders say.
  void NamesChanged() { page->OnMessage(page, MWinMessage(0x8301, 0), 0, 0); }

  // Declared first and so destroyed last; the two pointers below refer to windows under its root,
  // which the fixture does not delete itself.
  qvtest::RaceScreensWorld world;
  CCustomRaceWnd* editor = nullptr;
  CCustomPersonalityWnd* page = nullptr;
};

TEST_F(CustomPersonalityWndTest, AGeneratedDescriptionFollowsTheLeaderAndATypedOneStays) {
  ASSERT_NE(page, nullptr);
  Race().Banner().m_RaceLeader = "Ves Arrun";
  // Starting empty means that the text found after Show was written by the page.
  Race().Identity().m_Description.clear();
  Race().Race().m_Aggression = 20;
  page->Show();
  EXPECT_NE(Race().Identity().m_Description.find("Ves Arrun"), std::string::npos)
      << Race().Identity().m_Description;
  EXPECT_EQ(Race().Identity().m_GeneratedDescription, 1);
  EXPECT_EQ(Description(), Race().Identity().m_Description);

  Race().Banner().m_RaceLeader = "Oru Tal";
  NamesChanged();
  EXPECT_NE(Race().Identity().m_Description.find("Oru Tal"), std::string::npos)
      << Race().Identity().m_Description;
  // The old leader must be gone: the text is built anew, not added to.
  EXPECT_EQ(Race().Identity().m_Description.find("Ves Arrun"), std::string::npos);

  Race().Identity().SetDescription("Our own words.");
  // The flag decides whether a change of names may rewrite the text: 1 marks it as generated, 0 as
  // the player's own words.
  Race().Identity().m_GeneratedDescription = 0;
  Race().Banner().m_RaceLeader = "Someone Else";
  NamesChanged();
  EXPECT_EQ(Race().Identity().m_Description, "Our own words.");
  EXPECT_EQ(Description(), "Our own words.");

  Race().Identity().SetDescription("No description yet.");  // the editor's placeholder is replaced
  // The flag was last set to 0 here, yet the placeholder counts as no description and gives way to
  // a generated one.
  page->UpdateDescription();
  EXPECT_NE(Race().Identity().m_Description.find("Someone Else"), std::string::npos)
      << Race().Identity().m_Description;
}

TEST_F(CustomPersonalityWndTest, ATagWhosePresetDiffersShowsGenericAndTheFinancialSliderIsOffset) {
  Race().Identity().m_DialogueTag = "Selvani";
  Race().Identity().m_AIPersonality = 8;
  page->UpdateFields();
  auto* behaviour =
      dynamic_cast<Spinner*>(page->GetFieldWindow(page->GetFieldId("Personality_Behavior_Spinner_Back")));
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->GetSelectedIndex(), CCustomPersonalityWnd::kGenericPreset);

  // An opponent's race: the page is open and stores what the sliders say.
  editor->LoadRace("Custom", false);
  // Fills the sliders from the race, so it has to come before they are moved by hand.
  page->UpdateFields();
  // The stored resources are the slider plus 10: 90 here becomes 100 in the race and "(+100%)" in
  // the text.
  page->SetSliderValue("Personality_Money_Slider_Back", 90);
  page->SetSliderValue("Personality_Abilities_Slider_Back", 70);
  page->OnMessage(page, MWinMessage(0x8301, 0), 0, 0);
  EXPECT_EQ(Race().Race().m_FinancialResources, 100);
  EXPECT_EQ(std::string(page->GetFieldWindow(page->GetFieldId("Personality_Money_Value"))->text), "(+100%)");
  EXPECT_EQ(Race().Identity().m_DialogueTag, "Generic");
  EXPECT_EQ(Race().Identity().m_AIPersonality, 11);
}

TEST_F(CustomPersonalityWndTest, WithoutASelectedSlotTheSlidersAimAtValueFifty) {
  // Level 2 from the sliders: moved to value 50.
  Race().Race().m_AIAbilities = 50;
  // The slider shows 50 - 10 = 40, so the value is (40 + 50 - 30) / 2 = 30. Aiming at 50 adds 20
  // to each slider: 60 and 70 give (60 + 70 - 30) / 2 = 50.
  Race().Race().m_FinancialResources = 50;
  page->UpdateFields();
  EXPECT_EQ(page->SliderValue("Personality_Abilities_Slider_Back"), 70);
  EXPECT_EQ(page->SliderValue("Personality_Money_Slider_Back"), 60);
  // UpdateFields does more than display: the moved sliders are written back into the race, the
  // money one with its offset, 60 + 10 = 70.
  EXPECT_EQ(Race().Race().m_AIAbilities, 70);
  EXPECT_EQ(Race().Race().m_FinancialResources, 70);

  // (40 + 80 - 30) / 2 = 45 is level 4 already: nothing moves.
  Race().Race().m_AIAbilities = 80;
  // The first half left 70 here, so the resources are set back. The levels are compared, not the
  // values: 45 and 50 share level 4, so the sliders stay although 45 is not 50.
  Race().Race().m_FinancialResources = 50;
  page->UpdateFields();
  EXPECT_EQ(page->SliderValue("Personality_Abilities_Slider_Back"), 80);
  EXPECT_EQ(page->SliderValue("Personality_Money_Slider_Back"), 40);
  EXPECT_EQ(Race().Race().m_FinancialResources, 50);
}

}  // namespace
